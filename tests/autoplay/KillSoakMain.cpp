// kill-soak --kills N --seed S [--chains C] [--dir DIR]: the kill soak of scripts/soak --kills. C chains
// (each its own save, seeded S, S + 1, ...) run side by side and share the N kills; the same arguments
// choose the same kills. Prints the figures and every fault; exits 1 on any fault.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "KillSoak.h"

int main(int argc, char** argv) {
    int kills = 1000, chains = 1;
    uint32_t seed = 1;
    std::string dir;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--kills") kills = std::atoi(value.c_str());
        else if (option == "--seed") seed = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        else if (option == "--chains") chains = std::atoi(value.c_str());
        else if (option == "--dir") dir = value;
        else {
            std::fprintf(stderr, "kill-soak: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    // atoi gives 0 for text that is not a number, so a mistyped count ends here as well. Exit code
    // 2 marks a bad command line and keeps it apart from the 1 of a soak that found faults.
    if (kills <= 0 || chains <= 0 || dir.empty()) {
        std::fprintf(stderr, "usage: kill-soak --kills N --seed S [--chains C] --dir DIR\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    // Sized in full before a thread starts, so the elements never move; each chain writes its own
    // one and needs no lock for it.
    std::vector<KillSoakFigures> results(static_cast<size_t>(chains));
    std::mutex printing;
    std::vector<std::thread> threads;
    for (int c = 0; c < chains; ++c) {
        // The first kills % chains chains take one round more: 1000 kills over 3 chains make 334,
        // 333 and 333.
        const int rounds = kills / chains + (c < kills % chains ? 1 : 0);
        // c and rounds are copied because both change or end with the loop pass while the thread
        // runs on; what is taken by reference lives until after the joins.
        threads.emplace_back([&, c, rounds] {
            const std::string save = dir + "/chain-" + std::to_string(c + 1);
            std::filesystem::create_directories(save);
            results[static_cast<size_t>(c)] =
                RunKillSoak(save, rounds, seed + static_cast<uint32_t>(c), 1500, [&](int round, const KillSoakFigures& f) {
                    if (round % 50 != 0) return;
                    // The chains report from their own threads; the lock keeps each line and its
                    // flush together.
                    std::lock_guard lock(printing);
                    std::printf("  chain %d: %d kills, %d levels open\n", c + 1, f.kills, f.levelsOpen);
                    std::fflush(stdout);
                });
        });
    }
    // The results may be read only once every chain has ended.
    for (auto& t : threads) t.join();
    KillSoakFigures total;
    for (const auto& r : results) {
        total.rounds += r.rounds;
        total.kills += r.kills;
        total.galleryKills += r.galleryKills;
        total.partialsLeft += r.partialsLeft;
        total.pictures += r.pictures;
        // Levels and pictures are each chain's closing state, so the sum counts a level once per
        // save: two chains with 5 open give 10.
        total.levelsOpen += r.levelsOpen;
        total.linesSeen += r.linesSeen;
        total.faults.insert(total.faults.end(), r.faults.begin(), r.faults.end());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("kill-soak: seed %u, %d chains: %d rounds, %d kills (%d as a tattoo went to the gallery), "
                "%ld lines seen before the kills\n",
                seed, chains, total.rounds, total.kills, total.galleryKills, total.linesSeen);
    std::printf("  after the kills: %d times a half-written picture under its hidden name, %d whole pictures, "
                "%d levels open, %d faults; %.0f s\n",
                total.partialsLeft, total.pictures, total.levelsOpen, static_cast<int>(total.faults.size()), seconds);
    for (const auto& f : total.faults) std::printf("kill-soak: FAULT: %s\n", f.c_str());
    // A chain that breaks off early has equal rounds and kills, so its recorded fault is what
    // fails the run.
    return total.faults.empty() && total.kills == total.rounds ? 0 : 1;
}
