// The demo in a window: the bot plays at real speed until the player clicks, and from then on the game is
// the player's. A shell script on a virtual display clicks with xdotool once the bot has reached the season
// screen, and waits for the trace to answer; the steps are ordered by the trace, never by the clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempDir.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(AutoplayWindow, AClickHandsTheGameBackToThePlayer) {
    if (system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testing_support::TempDir dir;
    const std::string trace = dir.file("trace.txt");
    std::ofstream(dir.file("drive.sh")) << "#!/bin/sh\nT='" << trace << "'\n" << R"sh(
"$@" > "$T" 2>&1 &
P=$!
X() { timeout 30 xdotool "$@"; }
seen() { i=0; while [ $i -lt "$2" ]; do grep -qx "$1" "$T" && return 0; i=$((i+1)); sleep 0.1; done; return 1; }
# Waits up to $1 tenths of a second for the program to end; true when it did.
ends() { i=0; while kill -0 $P 2>/dev/null; do [ $i -ge "$1" ] && return 1; i=$((i+1)); sleep 0.1; done; }
# The program's own end within $1 tenths, else an interrupt, and a kill when even that is not heeded.
finish() { ends "$1" || { kill -INT $P; ends 600 || kill -KILL $P; }; wait $P; R=$?; }
stop() { finish 0; echo "exit $R"; exit 0; }
W=$(X search --sync --name 'Ink Parlour' | head -n 1)
# The bot presses play by itself.
seen 'scene MainLevelScreen' 600 || stop
echo seasons
# A click at the window's right edge, where the season screen has nothing to tap.
X mousemove --window "$W" 296 200 click 1
seen 'log autoplay the player takes over' 100 || stop
echo taken
# The run ends by itself at its last frame, 15 s of game time in: by then the bot, left alone, would have
# opened season 1 (2.5 s after the season screen came, on a first visit).
finish 3000
grep -qx 'scene SubLevelScreen' "$T" && echo 'the bot played on'
echo "ended $R"
)sh";
    std::filesystem::permissions(dir.file("drive.sh"), std::filesystem::perms::owner_all);
    const std::string command = "SDL_AUDIODRIVER=dummy LSAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1024x768x24' '" +
                                dir.file("drive.sh") + "' '" + INK_PARLOUR_EXE + "' --autoplay 3 --trace --fixed-step --frames 900 " +
                                "--window 300x400 --assets '" + INK_ASSET_DIR + "' --data-dir '" + dir.file("data") +
                                "' > '" + dir.file("driver.txt") + "' 2>&1";
    ASSERT_EQ(system(command.c_str()), 0) << Slurp(dir.file("driver.txt"));
    EXPECT_EQ(Slurp(dir.file("driver.txt")), "seasons\ntaken\nended 0\n") << Slurp(trace);
}

}  // namespace
