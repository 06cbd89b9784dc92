#include "ProgramRun.h"

#include <unistd.h>

#include <csignal>
#include <map>
#include <sstream>

#include "ChildProcess.h"

int ProgramRun::Count(const std::string& line) const {
    int n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
}

int ProgramRun::CountPrefix(const std::string& prefix) const { return static_cast<int>(WithPrefix(prefix).size()); }

std::vector<std::string> ProgramRun::WithPrefix(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

std::vector<std::pair<std::string, std::string>> ProgramRun::LastStoreValues() const {
    // A later write replaces an earlier one, and the result comes out sorted by key, not in the
    // order written.
    std::map<std::string, std::string> last;
    for (const auto& l : lines) {
        if (l.rfind("store ", 0) != 0) continue;
        const size_t eq = l.find('=');
        // Splits at the first equals sign, so a value may contain more of them: "store
        // GameCoin=150" gives "GameCoin" and "150".
        if (eq != std::string::npos) last[l.substr(6, eq - 6)] = l.substr(eq + 1);
    }
    return {last.begin(), last.end()};
}

std::string ProgramRun::Dump() const {
    // The interesting part of a failed run is where the bot stopped: its last lines.
    std::string out;
    // The size is unsigned, so subtracting 200 from a shorter run would wrap around; 260 lines
    // start at 60.
    const size_t from = lines.size() > 200 ? lines.size() - 200 : 0;
    for (size_t i = from; i < lines.size(); ++i) out += lines[i] + "\n";
    return out;
}

ProgramRun RunProgram(const std::string& dataDir, const std::vector<std::string>& more, KillWhen killWhen) {
    ProgramRun run;
    std::vector<std::string> args = {INK_PARLOUR_EXE, "--headless", "--draw-shots-only", "--assets", INK_ASSET_DIR,
                                     "--data-dir", dataDir, "--now", "2026-03-10 12:00:00"};
    args.insert(args.end(), more.begin(), more.end());
    testing_support::ChildProcess child(args);
    if (!child.started()) return run;
    std::string text;
    size_t scanned = 0;  // text before this has been split into lines
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(child.output(), buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
        for (size_t end; !run.killed && (end = text.find('\n', scanned)) != std::string::npos; scanned = end + 1) {
            run.lines.push_back(text.substr(scanned, end - scanned));
            if (killWhen && killWhen(run.lines.back(), static_cast<long>(run.lines.size()))) {
                child.Kill();
                run.killed = true;
            }
        }
    }
    run.exitCode = child.Wait();
    if (!child.signalled()) run.killed = false;  // it ended by itself before the kill
    // What came after the line it was killed at is kept too; a line cut off by the kill is not something
    // the program said.
    if (scanned < text.size()) {
        std::istringstream rest(text.substr(scanned));
        for (std::string line; std::getline(rest, line);)
            if (!rest.eof()) run.lines.push_back(line);
    }
    return run;
}
