// The ink-parlour program run headless as a child: scripts, trace, screenshots, exit codes.

#include "engine/render/Image.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::TempDir;

namespace {

struct RunResult {
    int exitCode = -1;
    std::string out, err;
    std::vector<std::string> lines() const {
        std::vector<std::string> l;
        std::istringstream in(out);
        for (std::string s; std::getline(in, s);) l.push_back(s);
        return l;
    }
    bool has(const std::string& line) const {
        auto l = lines();
        return std::find(l.begin(), l.end(), line) != l.end();
    }
    bool hasPrefix(const std::string& prefix) const {
        for (const std::string& s : lines())
            if (s.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the program with the arguments; `unsetDisplay` takes DISPLAY and WAYLAND_DISPLAY away; with a
// `wrapper` (such as xvfb-run) the program runs under it.
RunResult runProgram(const TempDir& dir, std::vector<std::string> args, bool unsetDisplay = false,
                     std::vector<std::string> wrapper = {},
                     std::vector<std::pair<std::string, std::string>> env = {}) {
    std::string outFile = dir.file("stdout.txt"), errFile = dir.file("stderr.txt");
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        if (unsetDisplay) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        // Keep the developer's own save out of it.
        setenv("XDG_DATA_HOME", dir.file("xdg").c_str(), 1);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        for (std::string& w : wrapper) argv.push_back(w.data());
        argv.push_back(const_cast<char*>(INK_PARLOUR_PROGRAM));
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    RunResult r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(outFile);
    r.err = slurp(errFile);
    return r;
}

void writeScript(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A picture that is not one flat colour: something was drawn.
void expectDrawnPng(const std::string& path, int width, int height) {
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    eng::Image* image = new eng::Image();
    ASSERT_TRUE(image->initWithImageFile(path));
    EXPECT_EQ(image->getWidth(), width);
    EXPECT_EQ(image->getHeight(), height);
    std::set<uint32_t> colours;
    for (int y = 0; y < image->getHeight(); y += 16)
        for (int x = 0; x < image->getWidth(); x += 16) {
            eng::Color4B c = image->getPixel(x, y);
            colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
        }
    EXPECT_GT(colours.size(), 2u);
    image->release();
}

// Shell helpers of the window drivers; every wait is bounded by the clock, so a stuck X call cannot stretch
// it. X: xdotool, ten seconds at most a call. within SECONDS COMMAND...: COMMAND succeeds within that time
// (checked at once, then every tenth of a second). seen LINE COUNT TENTHS: LINE (a grep pattern) is in the
// trace at least COUNT times within TENTHS tenths of a second (generous: a loaded machine is slow, never
// wrong). ends TENTHS: the program ended within that time. stop: the program is interrupted, interrupted
// again if it does not end within a minute (the second interrupt ends it at once, even stuck outside its
// frame loop), killed as a last resort, and its exit status printed. managed: openbox has taken the screen
// (its check window names it). window: $W is the game's window, once it is there. framed: openbox manages
// the window $W. geometry WxH: the window has that size (a grep pattern) within a minute.
const char* const kDriverHelpers = R"sh(
X() { timeout 10 xdotool "$@"; }
within() { d=$(($(date +%s) + $1)); shift; until "$@"; do [ "$(date +%s)" -ge $d ] && return 1; sleep 0.1; done; }
has() { [ "$(grep -c -- "$1" "$T")" -ge "$2" ]; }
seen() { within $((($3 + 9) / 10)) has "$1" "$2"; }
gone() { ! kill -0 $P 2>/dev/null; }
ends() { within $((($1 + 9) / 10)) gone; }
stop() { kill -INT $P; ends 600 || { kill -INT $P; ends 100 || kill -KILL $P; }; wait $P; echo "exit $?"; exit 0; }
managed() { C=$(timeout 10 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p'); [ -n "$C" ] && timeout 10 xprop -id "$C" _NET_WM_NAME 2>/dev/null | grep -q Openbox; }
window() { W=$(timeout 120 xdotool search --sync --name 'Ink Parlour' | head -n 1); [ -n "$W" ]; }
frame_set() { timeout 10 xprop -id "$W" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }
framed() { within 60 frame_set; }
size_is() { X getwindowgeometry "$W" | grep -q "Geometry: $1"; }
geometry() { within 60 size_is "$1"; }
)sh";

std::vector<std::string> headless(const TempDir& dir, const std::string& script) {
    return {"--headless", "--trace", "--script", script, "--data-dir", dir.file("data"), "--screenshot-dir",
            dir.file("shots"), "--seed", "7", "--now", "2026-05-04 10:00:00"};
}

} // namespace

TEST(ProgramTest, HeadlessScriptTracesAndTakesScreenshots) {
    TempDir dir;
    writeScript(dir.file("run.txt"), "# start, look, tap, look again\n"
                                     "wait 0.5\n"
                                     "shot first.png\n"
                                     "tap 192 200\n"
                                     "wait 1.5\n"
                                     "shot second.png\n");
    RunResult r = runProgram(dir, headless(dir, dir.file("run.txt")));
    ASSERT_EQ(r.exitCode, 0) << r.err;
#ifdef INK_WITH_GAME
    // First launch on a clean save: the splash, the first-install coins, then the main screen.
    auto lines = r.lines();
    auto splash = std::find(lines.begin(), lines.end(), "scene SplashScreen");
    auto main = std::find(lines.begin(), lines.end(), "scene MainScreen");
    EXPECT_NE(splash, lines.end()) << r.out;
    EXPECT_NE(main, lines.end()) << r.out;
    EXPECT_LT(splash, main);
    EXPECT_TRUE(r.has("store FirstInstall=true")) << r.out;
    EXPECT_TRUE(r.has("store GameCoin=100")) << r.out;

    // The save is kept: a second launch the same day gives no first-install coins.
    RunResult again = runProgram(dir, headless(dir, dir.file("run.txt")));
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(again.has("scene SplashScreen"));
    EXPECT_FALSE(again.hasPrefix("store GameCoin=")) << again.out;
#else
    EXPECT_TRUE(r.has("scene DemoLayer")) << r.out;
    EXPECT_TRUE(r.has("sfx common tap.mp3")) << r.out;
    EXPECT_TRUE(r.has("store DemoTaps=1")) << r.out;
#endif
    expectDrawnPng(dir.file("shots/first.png"), 768, 1024);
    expectDrawnPng(dir.file("shots/second.png"), 768, 1024);
    EXPECT_TRUE(std::filesystem::exists(dir.file("data/ink-parlour.sqlite")));
}

TEST(ProgramTest, BadScriptLineExitsWithTwoAndWritesNothing) {
    TempDir dir;
    writeScript(dir.file("bad.txt"), "wait 0.1\ntap 100\nshot never.png\n");
    RunResult r = runProgram(dir, headless(dir, dir.file("bad.txt")));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(dir.file("bad.txt") + ":2:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("tap 100"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("data")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("shots")));
}

TEST(ProgramTest, BadOptionsExitWithTwo) {
    TempDir dir;
    for (std::vector<std::string> args : {std::vector<std::string>{"--headless", "--frames", "ten"},
                                          {"--headless", "--speed", "2"},
                                          {"--headless", "--script", dir.file("no-such-script.txt")},
                                          {"--headless", "--assets", dir.file("no-such-folder")}}) {
        SCOPED_TRACE(args[1]);
        RunResult r = runProgram(dir, args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(args[2] == "2" ? args[1] : args[2]), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("xdg")));
    }
}

// --help and --version answer and stop, before a display, a save or assets are looked for.
TEST(ProgramTest, HelpAndVersionAnswerAndCreateNothing) {
    TempDir dir;
    RunResult help = runProgram(dir, {"--help"}, /*unsetDisplay=*/true);
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_EQ(help.out.rfind("usage: ink-parlour [options]\n", 0), 0u) << help.out;
    for (const char* option : {"--headless", "--data-dir DIR", "--window WxH", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    RunResult version = runProgram(dir, {"--version", "--data-dir", dir.file("data")}, /*unsetDisplay=*/true);
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out, "ink-parlour " INK_PARLOUR_VERSION "\n");
    EXPECT_EQ(version.err, "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("xdg")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("data")));
    // A bad option is answered with the same list, on standard error.
    RunResult bad = runProgram(dir, {"--versions"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("unknown option \"--versions\""), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("usage: ink-parlour"), std::string::npos) << bad.err;
}

TEST(ProgramTest, FramesEndARunAndTheSaveGoesToXdgDataHome) {
    TempDir dir;
    RunResult r = runProgram(dir, {"--headless", "--frames", "30"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, ""); // no --trace, no trace
    EXPECT_TRUE(std::filesystem::exists(dir.file("xdg/ink-parlour/ink-parlour.sqlite")));
}

TEST(ProgramTest, WithoutADisplayItSaysWhatToDo) {
    TempDir dir;
    RunResult r = runProgram(dir, {"--frames", "1"}, /*unsetDisplay=*/true);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("xvfb-run"), std::string::npos) << r.err;
}

// A real window on a virtual X display: the window has the size asked for, and its frames are read back.
TEST(ProgramTest, OpensAWindowOnADisplay) {
    if (system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir;
    writeScript(dir.file("run.txt"), "wait 1.2\ntap 192 200\nwait 0.2\nshot window.png\nquit\n");
    RunResult r = runProgram(dir,
                             {"--trace", "--fixed-step", "--window", "300x400", "--script", dir.file("run.txt"),
                              "--data-dir", dir.file("data"), "--screenshot-dir", dir.file("shots")},
                             false, {"xvfb-run", "-a", "-s", "-screen 0 1024x768x24"},
                             // The mixer plays on SDL's dummy device. The X, D-Bus and GL driver libraries
                             // keep a few allocations until exit, which the leak checker would report as
                             // ours; the headless runs above check the program's own memory.
                             {{"SDL_AUDIODRIVER", "dummy"}, {"LSAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.hasPrefix("scene ")) << r.out;
    expectDrawnPng(dir.file("shots/window.png"), 300, 400);
}

// Skipping the frames nobody looks at changes nothing in what is looked at.
TEST(ProgramTest, DrawingOnlyTheShotFramesGivesTheSamePictures) {
    TempDir full, sparse;
    const std::string script = "wait 1.3\nshot a.png\ntap 192 200\nwait 0.7\nshot b.png\n";
    writeScript(full.file("run.txt"), script);
    writeScript(sparse.file("run.txt"), script);
    RunResult r = runProgram(full, headless(full, full.file("run.txt")));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> args = headless(sparse, sparse.file("run.txt"));
    args.push_back("--draw-shots-only");
    RunResult s = runProgram(sparse, args);
    ASSERT_EQ(s.exitCode, 0) << s.err;
    EXPECT_EQ(s.out, r.out) << "the same events in the same order";
    for (const char* shot : {"shots/a.png", "shots/b.png"}) {
        expectDrawnPng(sparse.file(shot), 768, 1024);
        EXPECT_TRUE(slurp(sparse.file(shot)) == slurp(full.file(shot))) << shot;
    }
}

// The window driven as a player would: resizing keeps 3:4 where that fits on the screen and shows the game
// between bars where it does not, a mouse click presses the play button, Escape is the back key. A shell
// script on the virtual display moves the mouse and keys with xdotool and waits for the trace to answer
// each step: the steps are ordered by the trace, never by the clock.
TEST(ProgramTest, WindowTakesMouseKeysAndResizes) {
#ifndef INK_WITH_GAME
    GTEST_SKIP() << "built without the game";
#endif
    if (system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    TempDir dir;
    const std::string trace = dir.file("trace.txt");
    std::ofstream(dir.file("drive.sh")) << "#!/bin/sh\nT='" << trace << "'\n" << kDriverHelpers << R"sh(
"$@" > "$T" 2>&1 &
P=$!
window || stop
# The main screen's music starts once its play button has grown in.
seen '^music main screen music.mp3$' 1 600 || stop
echo main
X windowsize "$W" 450 400
geometry 450x600 || stop
echo resized
# Wider than 3:4 fits on the 1024 x 768 screen: the window keeps the size, the game 300 x 400 between bars.
X windowsize "$W" 1000 400
geometry 1000x400 || stop
# The play button, at (160, 413) of the design area, in the game from x = 350.
i=0; until seen '^scene MainLevelScreen$' 1 1; do
  [ $i -ge 15 ] && stop; i=$((i+1))
  X mousemove --window "$W" 412 239 click 1
  seen '^scene MainLevelScreen$' 1 40
done
size_is 1000x400 && echo letterboxed
echo seasons
# The back key is listened to a second after the screen is built.
X windowfocus --sync "$W"
i=0; until seen '^scene MainScreen$' 2 1; do
  [ $i -ge 15 ] && stop; i=$((i+1))
  X key Escape
  seen '^scene MainScreen$' 2 40
done
echo back
stop
)sh";
    std::filesystem::permissions(dir.file("drive.sh"), std::filesystem::perms::owner_all);
    const std::string command = "SDL_AUDIODRIVER=dummy LSAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1024x768x24' '" +
                                dir.file("drive.sh") + "' '" + INK_PARLOUR_PROGRAM +
                                "' --trace --fixed-step --window 300x400 --data-dir '" + dir.file("data") + "' > '" +
                                dir.file("driver.txt") + "' 2>&1";
    ASSERT_EQ(system(command.c_str()), 0) << slurp(dir.file("driver.txt"));
    EXPECT_EQ(slurp(dir.file("driver.txt")), "main\nresized\nletterboxed\nseasons\nback\nexit 0\n") << slurp(trace);
}

// The window's own keys, on a virtual display with a window manager (full screen is the manager's to
// grant): the game's icon is on the window; F11 fills the 1024 x 768 screen with the 3:4 game between
// bars, and a click there lands where the game is drawn; F12 saves what is shown into the pictures folder
// that user-dirs.dirs names; F11 again gives the window its size back. --help and --version answer on a
// display without opening a window.
TEST(ProgramTest, WindowKeysFullScreenAndScreenshots) {
#ifndef INK_WITH_GAME
    GTEST_SKIP() << "built without the game";
#endif
    if (system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 && "
               "command -v openbox >/dev/null 2>&1 && command -v xprop >/dev/null 2>&1 && "
               "command -v wmctrl >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run, xdotool, xprop, wmctrl or openbox is not installed";
    TempDir dir;
    std::filesystem::create_directories(dir.file("home"));
    std::filesystem::create_directories(dir.file("config"));
    std::ofstream(dir.file("config/user-dirs.dirs")) << "# written by xdg-user-dirs-update\n"
                                                        "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    const std::string trace = dir.file("trace.txt");
    std::ofstream(dir.file("drive.sh")) << "#!/bin/sh\nT='" << trace << "'\n" << kDriverHelpers << R"sh(
"$@" --version | grep -qx 'ink-parlour [0-9.]*' && "$@" --help | grep -q -- '--window WxH' && echo answers
X search --name 'Ink Parlour' >/dev/null && echo 'a window was opened'
# The manager first, and the program once it has the screen: a window mapped while the manager starts
# waits on it, and full screen is the manager's to grant, to a window it manages.
# A manager that died on its way up (a loaded machine, a display still settling) is started again, twice at
# most; what it said goes to the driver's output when it never came.
wm() { openbox >> "$T.wm" 2>&1 & O=$!; }
wm
n=0; until within 30 managed; do
  n=$((n+1))
  if [ $n -ge 3 ]; then
    echo 'no window manager'
    kill -0 $O 2>/dev/null && echo 'openbox still running' || { wait $O; echo "openbox exit $?"; }
    cat "$T.wm"; exit 0
  fi
  kill -0 $O 2>/dev/null || { wait $O; echo "openbox exit $? (started again)" >> "$T.wm"; wm; }
done
"$@" > "$T" 2>&1 &
P=$!
window || stop
framed || stop
seen '^music main screen music.mp3$' 1 600 || stop
# The icon, and the class the desktop entry's StartupWMClass names.
xprop -id "$W" _NET_WM_ICON | grep -q 'Icon (128 x 128)' && xprop -id "$W" WM_CLASS | grep -q '"ink-parlour"' && echo icon
X windowfocus --sync "$W"
X key F11
seen '^log desktop full screen on$' 1 100 && geometry 1024x768 && echo full || stop
# The play button, at (160, 413) of the design area: the game is 576 x 768 from x = 224.
i=0; until seen '^scene MainLevelScreen$' 1 1; do
  [ $i -ge 15 ] && stop; i=$((i+1))
  X mousemove --window "$W" 344 458 click 1
  seen '^scene MainLevelScreen$' 1 40
done
echo seasons
X key F12
seen '^log desktop screenshot saved as ' 1 100 || stop
X key F11
seen '^log desktop full screen off$' 1 100 && geometry 300x400 && echo windowed || stop
X key F12
seen '^log desktop screenshot saved as ' 2 100 && echo shots || stop
# Maximised, the window keeps the manager's size, the whole width and the height less the title bar, and
# shows the 3:4 game between bars: a click on the main screen's play button lands on it.
i=0; until seen '^scene MainScreen$' 2 1; do
  [ $i -ge 15 ] && stop; i=$((i+1))
  X key Escape
  seen '^scene MainScreen$' 2 40
done
wmctrl -i -r "$W" -b add,maximized_vert,maximized_horz
geometry '1024x7[0-6][0-9]$' || stop
H=$(X getwindowgeometry "$W" | sed -n 's/.*Geometry: 1024x//p')
GW=$((H * 3 / 4))
i=0; until seen '^scene MainLevelScreen$' 2 1; do
  [ $i -ge 15 ] && stop; i=$((i+1))
  X mousemove --window "$W" $(((1024 - GW) / 2 + 160 * GW / 768)) $(((1024 - 413) * H / 1024)) click 1
  seen '^scene MainLevelScreen$' 2 40
done
X getwindowgeometry "$W" | grep -q "Geometry: 1024x$H$" && echo maximised
stop
)sh";
    std::filesystem::permissions(dir.file("drive.sh"), std::filesystem::perms::owner_all);
    const std::string command = "HOME='" + dir.file("home") + "' XDG_CONFIG_HOME='" + dir.file("config") +
                                "' SDL_AUDIODRIVER=dummy LSAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1024x768x24' '" +
                                dir.file("drive.sh") + "' '" + INK_PARLOUR_PROGRAM +
                                "' --trace --fixed-step --window 300x400 --data-dir '" + dir.file("data") + "' > '" +
                                dir.file("driver.txt") + "' 2>&1";
    ASSERT_EQ(system(command.c_str()), 0) << slurp(dir.file("driver.txt"));
    EXPECT_EQ(slurp(dir.file("driver.txt")), "answers\nicon\nfull\nseasons\nwindowed\nshots\nmaximised\nexit 0\n") << slurp(trace);

    // Two shots, never one over the other, the full-screen one as big as the game was shown.
    std::vector<std::string> shots;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("home/Bilder/Ink Parlour")))
        shots.push_back(entry.path().string());
    std::sort(shots.begin(), shots.end());
    ASSERT_EQ(shots.size(), 2u);
    std::set<std::pair<int, int>> sizes;
    for (const std::string& shot : shots) {
        EXPECT_EQ(std::filesystem::path(shot).filename().string().rfind("Ink Parlour 20", 0), 0u) << shot;
        eng::Image* image = new eng::Image();
        ASSERT_TRUE(image->initWithImageFile(shot)) << shot;
        sizes.insert({image->getWidth(), image->getHeight()});
        image->release();
    }
    EXPECT_EQ(sizes, (std::set<std::pair<int, int>>{{576, 768}, {300, 400}}));
    for (const std::string& shot : shots) {
        eng::Image probe;
        ASSERT_TRUE(probe.initWithImageFile(shot));
        expectDrawnPng(shot, probe.getWidth(), probe.getHeight());
    }
}
