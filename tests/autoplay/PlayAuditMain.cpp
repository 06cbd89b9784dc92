// play-audit TRACE DATA_DIR: judges a bot run from the file its standard output (with --trace) went to
// and the save it left, prints each season's figures and every fault found; exits 1 on any fault.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "PlayAudit.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: play-audit TRACE DATA_DIR\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "play-audit: cannot read %s\n", argv[1]);
        return 2;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const PlayAudit audit = AuditPlay(lines, ReadSave(argv[2]));
    for (const auto& [season, s] : audit.seasons)
        std::printf("  season %d  levels %2d  customers %3d  coins %4d  wishes %3d  frames %7ld  game seconds %7.1f\n",
                    season, s.levels, s.customers, s.coins, s.wishes, s.frames, s.gameSeconds);
    std::printf("  levels %d, balance at the end %d coins\n", audit.levels, audit.coins);
    int spreads = 0, reached = 0, opened = 0;
    for (const auto& [kind, b] : audit.books) {
        spreads += b.spreads;
        reached += static_cast<int>(b.reached.size());
        opened += b.opened;
    }
    std::printf("  books: %zu kinds opened %d times, %d of their %d spreads reached\n", audit.books.size(), opened,
                reached, spreads);
    std::printf("  free coins: %d videos paid %d coins; seasons bought: %zu\n", audit.freeCoinVideos, audit.freeCoins,
                audit.seasonsBought.size());
    for (const std::string& f : audit.faults) std::printf("play-audit: FAULT: %s\n", f.c_str());
    return audit.faults.empty() ? 0 : 1;
}
