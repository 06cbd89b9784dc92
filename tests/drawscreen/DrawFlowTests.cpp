// A tattoo job played by the real program from a clean save, through scripted input only: level 1, the
// first customer, the conversation, the category board and the design book hand over to the drawing
// screen; the job runs through sizing, peeling, tracing and colouring; the final done button goes back to
// the shop floor, which pays. Judged by the trace, the save and the gallery.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "GameRun.h"
#include "drawing/StickerPlacement.h"
#include "engine/render/Image.h"

namespace {

// Screen layers are squeezed vertically by 0.8 about the middle; every point below is in the screen's
// own units and goes through here on its way into the script.
struct At {
    float x, y;
};
std::string Point(At p) {
    std::ostringstream s;
    s << p.x << " " << SquashedY(p.y);
    return s.str();
}
std::string Tap(At p) { return "tap " + Point(p) + "\n"; }

// The way to the design book of category 2, as the shop floor and the books lay it out.
const std::string kCustomerNext = Tap({631, 278});
const std::string kArtistNext = Tap({460, 278});
const std::string kToBook = Wait(2.5f) + Tap({160, 388}) + Wait(3.5f) + Tap({384, 512}) + Wait(4.0f) +
                            Tap({152, 688}) + Wait(4.6f) + Tap({90, 250}) + Wait(6.0f) + kCustomerNext + Wait(3.8f) +
                            kArtistNext + Wait(2.8f) + kCustomerNext + Wait(3.8f) + kArtistNext + Wait(2.8f) +
                            kCustomerNext + Wait(2.8f) + kCustomerNext + Wait(3.8f) + Tap({382, 799 - 30}) +
                            Wait(1.0f);
// Design 0, the book's upper left slot: handed over 0.5 s later through a 1 s fade.
const std::string kChooseDesign = Tap({220, 742}) + Wait(2.0f);

eng::Size PictureSize(const std::string& name) {
    eng::Image image;
    if (!image.initWithImageFile(std::string(INK_ASSET_DIR) + "/" + name)) return {0, 0};
    return {static_cast<float>(image.getWidth()), static_cast<float>(image.getHeight())};
}

// Where the drawing screen puts things for one order, in the screen's units.
struct DrawingScreen {
    int character = 0, bodyPart = 0;
    float scale = 0;  // the sticker layer's
    StickerPlacement place;

    DrawingScreen(int c, int b) : character(c), bodyPart(b), place(PlacementFor(b, IsMaleCustomer(c))) {
        scale = place.largestScale / 1.4f;
    }
    // The sticker layer scales about the window's middle.
    At Sticker() const {
        return {384 + scale * (place.stickerCentre.x - 384), 512 + scale * (place.stickerCentre.y - 512)};
    }
    static At OnToolPanel(float x, float y) {
        const eng::Size panel = PictureSize("PlayArea_panel1.png");
        return {384 - panel.width / 2 + x, 158 - panel.height / 2 + y};
    }
    static At TracingTool() { return OnToolPanel(254, 235.5f); }
    static At ColourTool() { return OnToolPanel(554, 235.5f); }
    static At TopButton() { return {708, 1024 - 160 + 130}; }  // size done, later the final done
    // Where the finger goes for the machine's tip to lie on the sticker's centre.
    At TracingFinger() const {
        const eng::Size machine = PictureSize("TattooUseTool1.png");
        const At c = Sticker();
        return {c.x + 130 + 0.2f * machine.width - 10, c.y + 100 - 0.2f * machine.height - 10};
    }
    // `count` machine moves on the design, one a frame, with the finger starting on the tracing tool.
    std::string Trace(int count) const {
        std::string s = "down " + Point(TracingTool()) + "\n" + Wait(0.1f);
        const At f = TracingFinger();
        for (int i = 0; i < count; ++i) s += "move " + Point({f.x + static_cast<float>(i % 5), f.y}) + "\n" + Wait(1 / 60.0f);
        return s + "up " + Point(f) + "\n" + Wait(0.2f);
    }
};

int Count(const GameRun& run, const std::string& prefix) {
    int n = 0;
    for (int at = run.FindPrefix(prefix); at >= 0; at = run.FindPrefix(prefix, at + 1)) ++n;
    return n;
}

// The number after "key=" in a trace line.
float Field(const std::string& line, const std::string& key) {
    const size_t at = line.find(key + "=");
    return at == std::string::npos ? NAN : std::stof(line.substr(at + key.size() + 1));
}

// Panel positions (the colour panel in view): swatches, arrows, the shade panel's done button.
At ColourSwatch(int i) {
    const float ys[4] = {804, 698, 589, 484};
    return {70, ys[(i - 1) % 4]};
}
At ShadeSwatch(int i) {
    const float ys[5] = {831, 739, 645, 553, 461};
    return {70, ys[(i - 1) % 5]};
}
const At kPageDown{70, 390};
const At kShadesDone{158, 932};

// Picks shade `shade` of main colour `colour` from the colour panel and goes back to it.
std::string PickShade(int colour, int shade) {
    std::string s;
    if (colour > 4) s += Tap(kPageDown) + Wait(0.5f);
    return s + Tap(ColourSwatch(colour)) + Wait(1.2f) + Tap(ShadeSwatch(shade)) + Wait(0.5f);
}

TEST(DrawFlow, AJobFromTheBooksHandOverToThePayOut) {
    GameSandbox box;
    // Which customer sits first and what they ask for comes from the seed; read it off a first run.
    const GameRun probe = box.Play(kToBook + kChooseDesign);
    ASSERT_EQ(probe.exitCode, 0) << probe.Dump();
    const int calledAt = probe.FindPrefix("game called character=");
    const int orderAt = probe.FindPrefix("game order body=");
    ASSERT_GE(calledAt, 0) << probe.Dump();
    ASSERT_GE(orderAt, 0) << probe.Dump();
    ASSERT_GE(probe.Find("push TattoDrawView"), 0) << probe.Dump();
    const std::string order = probe.lines[orderAt];
    const DrawingScreen screen(static_cast<int>(Field(probe.lines[calledAt], "character")),
                               static_cast<int>(Field(order, "body")));
    const std::string colours = order.substr(order.find("colours=") + 8);
    const int wished[3] = {colours[0] - '0', colours[2] - '0', colours[4] - '0'};

    GameSandbox job;
    const std::string gallery = job.dataDir() + "/finished";
    // Sizing: a one-finger drag over the sticker and a spreading pinch; the size-done button.
    DrawingScreen sized = screen;
    sized.scale = screen.scale * 100 / 80;
    const At sticker = screen.Sticker();
    std::string script = kToBook + kChooseDesign + "shot job-1-sizing.png\n" + "drag " + Point(sticker) + " " +
                         Point({sticker.x + 40, sticker.y}) + " 0.3\n" + "pinch " + Point(sticker) + " 80 100 0.3\n" +
                         Wait(0.2f) + Tap(DrawingScreen::TopButton()) + Wait(0.7f) + "shot job-2-peeling.png\n";
    // Peeling: a tap on the sticker; the tools come in 1 s later.
    script += Tap(sized.Sticker()) + Wait(1.7f) + "shot job-3-tools.png\n";
    // Tracing: one move short, the machine put down; the colour tool is still greyed and ignores a tap.
    script += sized.Trace(250) + Tap(DrawingScreen::ColourTool()) + Wait(3.5f);
    // The last move (the machine's sound gate has long let go), after which the colour tool wakes up.
    script += sized.Trace(1) + Wait(0.7f) + "shot job-4-traced.png\n" + Tap(DrawingScreen::ColourTool()) + Wait(1.9f);
    // Colouring: shades of the wished colours, a fill, a drag that fills nothing.
    script += PickShade(wished[0], 2) + Tap(sized.Sticker()) + Wait(0.3f) + Tap(kShadesDone) + Wait(1.2f);
    script += PickShade(wished[1], 7) + Tap(kShadesDone) + Wait(1.2f) + PickShade(wished[2], 4);
    script += "drag " + Point(sized.Sticker()) + " " + Point({sized.Sticker().x + 15, sized.Sticker().y}) + " 0.2\n";
    script += Wait(0.3f) + "shot job-5-colouring.png\n" + Tap(DrawingScreen::TopButton()) + Wait(4.0f) +
              "shot job-6-paid.png\n";
    const GameRun run = job.Play(script, "2026-03-10 12:00:00", {"--gallery-dir", gallery});
    ASSERT_EQ(run.exitCode, 0) << run.Dump();

    // The phases in their order, each once.
    int at = run.Find("push TattoDrawView");
    ASSERT_GE(at, 0) << run.Dump();
    for (const char* phase : {"sizing", "peeling", "tracing", "colouring", "finished"}) {
        const int next = run.Find(std::string("game phase name=") + phase);
        EXPECT_EQ(run.Count(std::string("game phase name=") + phase), 1) << phase << "\n" << run.Dump();
        EXPECT_GE(next, 0) << phase;
    }
    // The one-finger drag did nothing; the pinch grew the sticker by its fingers' ratio.
    const int sizedAt = run.FindPrefix("game sticker scale=");
    ASSERT_GE(sizedAt, 0) << run.Dump();
    EXPECT_NEAR(Field(run.lines[sizedAt], "scale"), sized.scale, 1e-4) << run.lines[sizedAt];
    // 250 moves were not enough: the tap on the colour tool before the last one did nothing. The machine
    // sounds again (its 3.6 s gate long past) at the last move, and only after it does colouring begin.
    const int tracing = run.Find("game phase name=tracing");
    int lastBuzz = -1;
    for (int i = run.Find("sfx tattoo machine sound.mp3", tracing); i >= 0; i = run.Find("sfx tattoo machine sound.mp3", i + 1))
        lastBuzz = i;
    const int colouring = run.Find("game phase name=colouring");
    ASSERT_GT(lastBuzz, tracing) << run.Dump();
    EXPECT_GT(colouring, lastBuzz) << run.Dump();
    EXPECT_GE(run.Count("sfx tattoo machine sound.mp3"), 3) << "two before the pause, one at the last move";
    // Fills: the tap painted; the drag did not fill.
    EXPECT_EQ(Count(run, "game fill "), 1) << run.Dump();
    const int fill = run.FindPrefix("game fill ");
    ASSERT_GT(fill, colouring);
    EXPECT_GT(Field(run.lines[fill], "pixels"), 0) << run.lines[fill];
    // Shades of the three wished colours: the wish is met, and the shop pays the extra.
    EXPECT_EQ(Count(run, "game shade "), 3) << run.Dump();
    const int met = run.Find("game wish-met");
    ASSERT_GT(met, colouring) << run.Dump();
    EXPECT_GT(run.Find("store ExtraCoin=true", colouring), colouring);
    const int done = run.Find("game done pops=2");
    ASSERT_GT(done, met) << run.Dump();
    EXPECT_GT(run.Find("pop", done), done) << run.Dump();
    const int paid = run.FindPrefix("game paid coins=", done);
    ASSERT_GT(paid, done) << run.Dump();
    EXPECT_NE(run.lines[paid].find("extra=1"), std::string::npos) << run.lines[paid];

    // The finished tattoo in the gallery folder the option named.
    const int written = run.FindPrefix("game gallery file=", done);
    ASSERT_GT(written, done) << run.Dump();
    const std::string name = run.lines[written].substr(std::string("game gallery file=").size());
    EXPECT_TRUE(std::filesystem::exists(gallery + "/" + name)) << name;
    EXPECT_EQ(name.rfind("2026-03-10_12-", 0), 0u) << name;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The drawing screen in a real window on a virtual display, played with the mouse as a desktop player
// plays it: the script brings the job to the drawing screen, then xdotool turns the wheel over the
// sticker (a pinch), clicks the size-done button and the sticker, drags the tattoo machine over the
// design, clicks the colour tool and the design (a fill), turns the wheel over the drawing (a zoom) and
// clicks the final done button. Each step waits for the trace to answer the one before, never for the
// clock: a click taken too early for the game is taken again.
TEST(DrawWindow, WheelResizesDragTracesClickFillsWheelZooms) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    GameSandbox box;
    const GameRun probe = box.Play(kToBook + kChooseDesign);
    const int calledAt = probe.FindPrefix("game called character=");
    const int orderAt = probe.FindPrefix("game order body=");
    ASSERT_GE(orderAt, 0) << probe.Dump();
    const DrawingScreen screen(static_cast<int>(Field(probe.lines[calledAt], "character")),
                               static_cast<int>(Field(probe.lines[orderAt], "body")));
    DrawingScreen wheeled = screen;
    wheeled.scale = screen.scale * 1.15f * 1.15f;  // two notches, each spreading the fingers by 15 %

    // A 300 x 400 window shows the 768 x 1024 design area: window pixels of a point of the screen.
    constexpr float f = 300.0f / 768.0f;
    auto px = [&](At p) {
        std::ostringstream s;
        s << static_cast<int>(std::lround(p.x * f)) << " " << static_cast<int>(std::lround((1024 - SquashedY(p.y)) * f));
        return s.str();
    };
    const At finger = wheeled.TracingFinger();
    // The machine moved over the design 300 times in one xdotool run: more than the 251 moves tracing takes.
    std::string wiggle;
    for (int i = 0; i < 150; ++i)
        wiggle += " mousemove --window $W " + px(finger) + " sleep 0.01 mousemove --window $W " +
                  px({finger.x + 3, finger.y}) + " sleep 0.01";
    std::ostringstream drive;
    drive << "#!/bin/sh\nT='" << box.dataDir() << "/trace.txt'\n" << R"sh(
"$@" > "$T" 2>&1 &
P=$!
X() { timeout 30 xdotool "$@"; }
seen() { i=0; while [ $i -lt "$3" ]; do [ "$(grep -c "^$1" "$T")" -ge "$2" ] && return 0; i=$((i+1)); sleep 0.1; done; return 1; }
# Clicks at a window point until the trace has LINE COUNT times (a step taken early, while its button is
# still coming in or touches are off, is simply taken again).
until_seen() { n=0; until seen "$1" "$2" 1; do [ $n -ge 30 ] && return 1; n=$((n+1)); X mousemove --window "$W" $3 $4 click 1; seen "$1" "$2" 20 && return 0; done; }
ends() { i=0; while kill -0 $P 2>/dev/null; do [ $i -ge "$1" ] && return 1; i=$((i+1)); sleep 0.1; done; }
stop() { kill -INT $P; ends 600 || kill -KILL $P; wait $P; echo "exit $?"; exit 0; }
W=$(X search --sync --name 'Ink Parlour' | head -n 1)
seen 'game phase name=sizing' 1 1200 || stop
echo drawing
# Touches come on after the opening, as the fade into the screen ends; the screen takes input once it
# has replaced the fade (a wheel notch is not taken again). Each notch is one pinch, answered when its
# fingers lift.
seen 'game touches on' 1 600 || stop
seen 'push TattoDrawView' 1 600 || stop
)sh" << "X mousemove --window \"$W\" " << px(screen.Sticker()) << "\nX click 4\nseen 'game resize ' 1 300 || stop\n"
          << "X click 4\nseen 'game resize ' 2 300 || stop\n"
          << "until_seen 'game sticker scale=' 1 " << px(DrawingScreen::TopButton()) << " || stop\necho sized\n"
          << "seen 'game touches on' 2 600 || stop\n"
          << "until_seen 'game phase name=tracing' 1 " << px(wheeled.Sticker()) << " || stop\necho peeled\n"
          << "seen 'game touches on' 3 600 || stop\n"
          << "X mousemove --window \"$W\" " << px(DrawingScreen::TracingTool()) << " mousedown 1\n"
          << "timeout 60 xdotool" << wiggle << "\nX mouseup 1\n"
          << "until_seen 'game phase name=colouring' 1 " << px(DrawingScreen::ColourTool()) << " || stop\necho colouring\n"
          << "seen 'game touches on' 4 600 || stop\n"
          << "until_seen 'game fill ' 1 " << px(wheeled.Sticker()) << " || stop\necho filled\n"
          // The fill's touch on the design handed the zoom to the drawing: the wheel now zooms it.
          << "X click 4\nseen 'game zoom ' 1 300 || stop\necho zoomed\n"
          << "until_seen 'game done pops=2' 1 " << px(DrawingScreen::TopButton()) << " || stop\n"
          << "seen 'game paid ' 1 600 || stop\necho paid\nstop\n";
    const std::string driver = box.dataDir() + "/drive.sh";
    std::ofstream(driver) << drive.str();
    std::filesystem::permissions(driver, std::filesystem::perms::owner_all);
    const std::string scriptFile = box.dataDir() + "/to-drawing.txt";
    std::ofstream(scriptFile) << kToBook << kChooseDesign;
    const std::string command = "SDL_AUDIODRIVER=dummy LSAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1024x768x24' '" +
                                driver + "' '" + INK_PARLOUR_EXE + "' --trace --fixed-step --seed 7 --window 300x400 --assets '" +
                                INK_ASSET_DIR + "' --now '2026-03-10 12:00:00' --script '" + scriptFile + "' --data-dir '" +
                                box.dataDir() + "/window' > '" + box.dataDir() + "/driver.txt' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << Slurp(box.dataDir() + "/driver.txt");
    const std::string trace = Slurp(box.dataDir() + "/trace.txt");
    EXPECT_EQ(Slurp(box.dataDir() + "/driver.txt"), "drawing\nsized\npeeled\ncolouring\nfilled\nzoomed\npaid\nexit 0\n")
        << trace;
    // The wheel's two notches grew the sticker by 15 % each.
    const size_t sized = trace.find("game sticker scale=");
    ASSERT_NE(sized, std::string::npos);
    EXPECT_NEAR(std::stof(trace.substr(sized + 19)), wheeled.scale, 1e-3);
}

}  // namespace
