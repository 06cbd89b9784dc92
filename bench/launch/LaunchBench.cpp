// Launch to the main screen's first frame, measured on the real program as a separate process: loading the
// program and the GL driver, opening the save, the splash and the main screen's set-up, then the first main
// frame drawn (and written as a screenshot), then the exit. Headless with --draw-shots-only, so the splash's
// designed second is stepped rather than waited out and nothing but that one frame is drawn.
//
// The benchmark's time runs until the screenshot of that first frame is written and closed (seen through
// inotify), so it also counts reading the frame back and encoding it: an upper bound of "launch to first
// frame". `to_main_scene_ms` is the time until the trace reports `scene MainScreen` (the program flushes each
// trace line), `to_exit_ms` the time until the process has ended.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct Sandbox {
    fs::path dir;
    Sandbox() {
        std::string pattern = (fs::temp_directory_path() / "ink-launch-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) dir = made;
    }
    ~Sandbox() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

struct Run {
    bool ok = false;
    double toMainScene = 0;  // seconds
    double toShot = 0;       // seconds
    double toExit = 0;       // seconds
};

// Starts the program with `script`, reads its trace as it comes, and returns when it has exited.
Run Launch(const fs::path& dataDir, const fs::path& script, const fs::path& shots) {
    std::vector<std::string> args = {INK_PARLOUR_EXE, "--headless", "--draw-shots-only", "--trace",
                                     "--seed",        "1",          "--assets",          INK_ASSET_DIR,
                                     "--data-dir",    dataDir.string(), "--script",      script.string(),
                                     "--screenshot-dir", shots.string()};
    Run run;
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0 || inotify_add_watch(watch, shots.c_str(), IN_CLOSE_WRITE) < 0) return run;
    const auto start = Clock::now();
    testing_support::ChildProcess child(args);
    if (!child.started()) {
        close(watch);
        return run;
    }
    const auto since = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    std::string pending;
    bool sawMain = false, sawShot = false, open = true;
    while (open) {
        pollfd fds[2] = {{child.output(), POLLIN, 0}, {watch, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) break;
        if (fds[1].revents & POLLIN) {
            alignas(inotify_event) char events[4096];
            for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;) {
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                    if (!sawShot && e->len > 0 && std::string(e->name) == "main.png") {
                        run.toShot = since();
                        sawShot = true;
                    }
                    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                }
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[4096];
            const ssize_t n = read(child.output(), buffer, sizeof buffer);
            if (n <= 0) {
                open = false;
            } else if (!sawMain) {
                pending.append(buffer, static_cast<size_t>(n));
                if (pending.find("\nscene MainScreen\n") != std::string::npos ||
                    pending.rfind("scene MainScreen\n", 0) == 0) {
                    run.toMainScene = since();
                    sawMain = true;
                }
            }
        }
    }
    close(watch);
    const int code = child.Wait();
    run.toExit = since();
    run.ok = sawMain && sawShot && code == 0;
    return run;
}

// arg 0: a first launch (a new save every time); arg 1: a returning player (the save of the first run).
void BM_LaunchToMainScreenFrame(benchmark::State& state) {
    const bool returning = state.range(0) == 1;
    Sandbox box;
    const fs::path script = box.dir / "script.txt";
    std::ofstream(script) << "wait 1.05\nshot main.png\nquit\n";
    const fs::path shots = box.dir / "shots";
    fs::create_directories(shots);
    int run = 0;
    double toMain = 0, toExit = 0;
    if (returning && !Launch(box.dir / "save", script, shots).ok) {
        state.SkipWithError("the program did not reach the main screen");
        return;
    }
    for (auto _ : state) {
        const fs::path save = returning ? box.dir / "save" : box.dir / ("save" + std::to_string(run));
        fs::remove(shots / "main.png");
        const Run r = Launch(save, script, shots);
        if (!r.ok) {
            state.SkipWithError("the program did not reach the main screen");
            return;
        }
        state.SetIterationTime(r.toShot);
        toMain += r.toMainScene;
        toExit += r.toExit;
        ++run;
    }
    state.counters["to_main_scene_ms"] = run ? 1000.0 * toMain / run : 0.0;
    state.counters["to_exit_ms"] = run ? 1000.0 * toExit / run : 0.0;
}
BENCHMARK(BM_LaunchToMainScreenFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor: start the program and quit on the first frame (no splash second, nothing drawn).
void BM_LaunchAndQuit(benchmark::State& state) {
    Sandbox box;
    const fs::path script = box.dir / "script.txt";
    std::ofstream(script) << "quit\n";
    for (auto _ : state) {
        const auto start = Clock::now();
        std::vector<std::string> args = {INK_PARLOUR_EXE, "--headless", "--draw-shots-only", "--assets",
                                         INK_ASSET_DIR,   "--data-dir", (box.dir / "save").string(),
                                         "--script",      script.string()};
        testing_support::ChildProcess child(args);
        if (!child.started() || child.Wait() != 0) {
            state.SkipWithError("the program did not start and quit");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_LaunchAndQuit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
