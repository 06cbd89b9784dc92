/*
 * Runs the game headless as a child process, collects what it prints and cuts that into lines the
 * tests can query. RunProgram reads until the output closes, killing the child on the way if a
 * time limit was given, and only then takes the exit code. The query methods work on the stored
 * lines alone, so they can be called in any order.
 */
#include "ProgramRun.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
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

ProgramRun RunProgram(const std::string& dataDir, const std::vector<std::string>& more,
                      std::optional<double> killAfterSeconds) {
    ProgramRun run;
    std::vector<std::string> args = {INK_PARLOUR_EXE, "--headless", "--draw-shots-only", "--assets", INK_ASSET_DIR,
                                     "--data-dir", dataDir, "--now", "2026-03-10 12:00:00"};
    args.insert(args.end(), more.begin(), more.end());
    testing_support::ChildProcess child(args);
    if (!child.started()) return run;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(killAfterSeconds.value_or(0)));
    std::string text;
    char buffer[65536];
    for (;;) {
        // Without a pending kill, poll waits as long as it takes.
        int timeout = -1;
        if (killAfterSeconds && !run.killed) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                child.Kill();
                run.killed = true;
                // Reading goes on after the kill, so output already written is still collected.
                continue;
            }
            timeout = static_cast<int>(left);
        }
        pollfd fd{child.output(), POLLIN, 0};
        // Zero means the time ran out with nothing to read; the next pass finds the deadline
        // reached.
        if (poll(&fd, 1, timeout) == 0) continue;
        const ssize_t n = read(child.output(), buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    // Waited for only once the output is drained, since a child stuck writing to a full pipe would
    // never exit.
    run.exitCode = child.Wait();
    if (!child.signalled()) run.killed = false;  // it ended by itself before the kill
    // A line cut off by the kill is not something the program said.
    if (!text.empty() && text.back() != '\n') text.erase(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
    return run;
}
