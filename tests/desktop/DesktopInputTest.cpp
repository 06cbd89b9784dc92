// The command line, input scripts and the way scripts and the window become finger and key input.

#include "DesktopOptions.h"
#include "DesktopPaths.h"
#include "InputScript.h"
#include "ScriptPlayer.h"
#include "WindowInput.h"
#include "WindowShape.h"
#include "WindowSize.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

bool parseArgs(std::vector<const char*> args, DesktopOptions& o, std::string& error) {
    args.insert(args.begin(), "ink-parlour");
    return parseDesktopOptions(static_cast<int>(args.size()), args.data(), o, error);
}

InputScript script(const std::string& text) {
    InputScript s;
    std::string error;
    EXPECT_TRUE(InputScript::parse(text, "s.txt", s, error)) << error;
    return s;
}

using K = InputEvent::Kind;

} // namespace

TEST(DesktopOptionsTest, ReadsEveryOption) {
    DesktopOptions o;
    std::string error;
    ASSERT_TRUE(parseArgs({"--headless", "--assets", "a", "--data-dir=d", "--seed", "42", "--now",
                           "2026-03-01 09:30:00", "--script", "s.txt", "--frames", "120", "--screenshot-dir", "shots",
                           "--trace", "--window", "300x400", "--video-fail"},
                          o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.fixedStep); // implied
    EXPECT_TRUE(o.trace);
    EXPECT_TRUE(o.videoFail);
    EXPECT_EQ(o.assetsDir, "a");
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.scriptFile, "s.txt");
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.screenshotDir, "shots");
    EXPECT_EQ(o.windowWidth, 300);
    EXPECT_EQ(o.windowHeight, 400);
    ASSERT_TRUE(o.now.has_value());
    std::tm tm{};
    localtime_r(&*o.now, &tm);
    EXPECT_EQ(tm.tm_year, 126);
    EXPECT_EQ(tm.tm_mon, 2);
    EXPECT_EQ(tm.tm_mday, 1);
    EXPECT_EQ(tm.tm_hour, 9);
    EXPECT_EQ(tm.tm_min, 30);
}

TEST(DesktopOptionsTest, RejectsBadOptionsNamingThem) {
    struct Case {
        std::vector<const char*> args;
        const char* mentions;
    };
    const Case cases[] = {
        {{"--fast"}, "--fast"},
        {{"--seed"}, "--seed"},
        {{"--seed", "-1"}, "-1"},
        {{"--seed", "12x"}, "12x"},
        {{"--frames", "0"}, "--frames"},
        {{"--window", "600"}, "600"},
        {{"--window", "0x800"}, "0x800"},
        {{"--now", "2026-02-30 10:00:00"}, "2026-02-30"},
        {{"--now", "2026-01-01"}, "--now"},
        {{"--trace=yes"}, "--trace"},
        {{"--data-dir", ""}, "--data-dir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        DesktopOptions o;
        std::string error;
        EXPECT_FALSE(parseArgs(c.args, o, error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

// --help and the manual page are made from the option table; every option the parser takes is in both,
// with the name of its value.
TEST(DesktopOptionsTest, HelpAndManualListEveryOption) {
    const std::string usage = desktopUsage(), manual = desktopManPage();
    auto roffed = [](std::string s) {
        for (size_t i = 0; (i = s.find('-', i)) != std::string::npos; i += 2) s.insert(i, "\\");
        return s;
    };
    for (const DesktopOption& d : desktopOptionTable()) {
        SCOPED_TRACE(d.name);
        EXPECT_NE(usage.find("  " + (d.shortName.empty() ? "" : d.shortName + ", ") + d.name +
                             (d.value.empty() ? "  " : " " + d.value + " ")),
                  std::string::npos)
            << usage;
        EXPECT_NE(manual.find("\\fB" + roffed(d.name) + "\\fR"), std::string::npos);
        EXPECT_NE(manual.find(d.help.substr(0, 12)), std::string::npos);
        // Anything --help lists is taken (with one of a few kinds of value), and a flag refuses a value.
        std::string error;
        bool taken = false;
        if (d.value.empty()) {
            DesktopOptions o;
            taken = parseArgs({d.name.c_str()}, o, error);
            EXPECT_FALSE(parseArgs({(d.name + "=1").c_str()}, o, error));
        }
        for (const char* sample : {"3", "300x400", "2026-03-01 09:30:00", "some-folder"}) {
            DesktopOptions o;
            taken = taken || (!d.value.empty() && parseArgs({d.name.c_str(), sample}, o, error));
        }
        EXPECT_TRUE(taken) << error;
    }
    DesktopOptions o;
    std::string error;
    ASSERT_TRUE(parseArgs({"--version"}, o, error));
    EXPECT_TRUE(o.version);
    EXPECT_FALSE(o.help);
    ASSERT_TRUE(parseArgs({"-h"}, o, error));
    EXPECT_TRUE(o.help);
    EXPECT_EQ(desktopVersionLine(), "ink-parlour " INK_PARLOUR_VERSION);
    // No line of the manual starts with a stray request character.
    std::istringstream lines(manual);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.empty() || line[0] != '\'') << line;
}

TEST(InputScriptTest, ParsesCommandsAndComments) {
    InputScript s = script("# warm-up\n"
                           "wait 1.5\n"
                           "tap 100 200   # the play button\n"
                           "\n"
                           "down 1 2\nmove 3 4\nup 5 6\n"
                           "drag 0 0 100 50 0.5\n"
                           "pinch 384 512 100 300 1\n"
                           "key back\nshot main-1.png\nquit\n");
    using C = ScriptCommand::Kind;
    std::vector<C> kinds;
    for (const auto& c : s.commands) kinds.push_back(c.kind);
    EXPECT_EQ(kinds, (std::vector<C>{C::Wait, C::Tap, C::Down, C::Move, C::Up, C::Drag, C::Pinch, C::KeyBack, C::Shot,
                                     C::Quit}));
    EXPECT_EQ(s.commands[1].args, (std::vector<float>{100, 200}));
    EXPECT_EQ(s.commands[1].line, 3);
    EXPECT_EQ(s.commands[8].name, "main-1.png");
}

TEST(InputScriptTest, BadLinesAreNamedByFileAndNumber) {
    const char* bad[] = {
        "tapp 1 2",            // unknown command
        "tap 1",               // too few numbers
        "tap 1 2 3",           // too many
        "tap one 2",           // not a number
        "wait -1",             // negative time
        "wait nan",            // not a finite number
        "key home",            // the only key is back
        "shot ../escape.png",  // shots stay in the screenshot folder
        "shot picture.jpg",
        "shot /x.png",           // nor anywhere else
        "pinch 1 2 0 10 1",    // fingers on top of each other
        "move 1 2",            // no finger down
        "up 1 2",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        InputScript s;
        std::string error;
        EXPECT_FALSE(InputScript::parse(std::string("wait 0\n# fine so far\n") + line + "\n", "s.txt", s, error));
        EXPECT_EQ(error.rfind("s.txt:3: ", 0), 0u) << error;
        EXPECT_NE(error.find(line), std::string::npos) << error;
    }
    InputScript s;
    std::string error;
    EXPECT_FALSE(InputScript::parse("down 1 2\ntap 3 4\n", "s.txt", s, error));
    EXPECT_EQ(error.rfind("s.txt:2: ", 0), 0u) << error;
}

TEST(ScriptPlayerTest, WaitsCountFixedSteps) {
    ScriptPlayer p(script("tap 10 20\nwait 1\nkey back\n"), 1.0 / 60);
    FrameInput f0 = p.nextFrame();
    ASSERT_EQ(f0.events.size(), 1u);
    EXPECT_EQ(f0.events[0].kind, K::Began);
    EXPECT_EQ(f0.events[0].fingers[0].x, 10);
    FrameInput f1 = p.nextFrame(); // the tap ends one frame later; the wait starts
    ASSERT_EQ(f1.events.size(), 1u);
    EXPECT_EQ(f1.events[0].kind, K::Ended);
    for (int frame = 2; frame < 61; ++frame) ASSERT_TRUE(p.nextFrame().events.empty()) << frame;
    FrameInput f61 = p.nextFrame(); // 60 frames of 1/60 s after the wait began
    ASSERT_EQ(f61.events.size(), 2u);
    EXPECT_EQ(f61.events[0].kind, K::KeyBack);
    EXPECT_EQ(f61.events[1].kind, K::KeyBackReleased);
    EXPECT_TRUE(p.isFinished());
}

TEST(ScriptPlayerTest, DragIsSpreadOverItsFrames) {
    ScriptPlayer p(script("drag 0 0 100 40 0.1\nshot end.png\n"), 1.0 / 60); // 6 frames
    FrameInput f = p.nextFrame();
    EXPECT_EQ(f.events.at(0).kind, K::Began);
    std::vector<float> xs;
    for (int i = 1; i <= 6; ++i) {
        f = p.nextFrame();
        ASSERT_EQ(f.events.at(0).kind, K::Moved);
        xs.push_back(f.events[0].fingers[0].x);
        if (i < 6) {
            EXPECT_EQ(f.events.size(), 1u);
        }
    }
    EXPECT_NEAR(xs[0], 100.0f / 6, 1e-3);
    EXPECT_NEAR(xs[2], 50.0f, 1e-3);
    ASSERT_EQ(f.events.size(), 2u);
    EXPECT_EQ(f.events[1].kind, K::Ended);
    EXPECT_EQ(f.events[1].fingers[0].x, 100);
    EXPECT_EQ(f.events[1].fingers[0].y, 40);
    EXPECT_EQ(f.shots, std::vector<std::string>{"end.png"});
    EXPECT_TRUE(p.isFinished());
}

TEST(ScriptPlayerTest, PinchMovesTwoFingersAboutTheCentre) {
    ScriptPlayer p(script("pinch 400 500 100 300 0.05\n"), 1.0 / 60); // 3 frames
    FrameInput f = p.nextFrame();
    // The fingers come down one by one, in the same frame.
    ASSERT_EQ(f.events.size(), 2u);
    for (const InputEvent& e : f.events) {
        EXPECT_EQ(e.kind, K::Began);
        ASSERT_EQ(e.fingers.size(), 1u);
    }
    EXPECT_EQ(f.events[0].fingers[0].x, 350);
    EXPECT_EQ(f.events[1].fingers[0].x, 450);
    EXPECT_NE(f.events[0].fingers[0].id, f.events[1].fingers[0].id);
    for (int i = 0; i < 3; ++i) f = p.nextFrame();
    ASSERT_EQ(f.events.size(), 2u);
    EXPECT_EQ(f.events[1].kind, K::Ended);
    EXPECT_EQ(f.events[1].fingers[0].x, 250);
    EXPECT_EQ(f.events[1].fingers[1].x, 550);
    EXPECT_EQ(f.events[1].fingers[1].y, 500);
}

TEST(ScriptPlayerTest, QuitStopsTheScript) {
    ScriptPlayer p(script("shot a.png\nquit\ntap 1 1\n"), 1.0 / 60);
    FrameInput f = p.nextFrame();
    EXPECT_TRUE(f.quit);
    EXPECT_EQ(f.shots, std::vector<std::string>{"a.png"});
    EXPECT_TRUE(f.events.empty());
    EXPECT_TRUE(p.isFinished());
}

namespace {

SDL_Event mouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// A touchscreen finger's event at a fraction of the window.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

} // namespace

// A 300 x 400 window shows the whole 768 x 1024 design area, origin bottom-left.
TEST(WindowInputTest, MouseIsOneFingerInDesignUnits) {
    WindowInput in(768, 1024);
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 150, 100), 300, 400);
    in.handle(mouseMotion(75, 400), 300, 400);
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 75, 400), 300, 400);
    in.handle(mouseMotion(10, 10), 300, 400); // no button held: nothing
    FrameInput f = in.takeFrame();
    ASSERT_EQ(f.events.size(), 3u);
    EXPECT_EQ(f.events[0].kind, K::Began);
    EXPECT_FLOAT_EQ(f.events[0].fingers[0].x, 384);
    EXPECT_FLOAT_EQ(f.events[0].fingers[0].y, 768);
    EXPECT_FLOAT_EQ(f.events[1].fingers[0].x, 192);
    EXPECT_FLOAT_EQ(f.events[1].fingers[0].y, 0);
    EXPECT_EQ(f.events[2].kind, K::Ended);
    EXPECT_TRUE(in.takeFrame().events.empty());
}

// A wheel notch is a pinch over three frames: the fingers come down one by one (a phone's zoom counts two
// touches begun apart, never two landing at once), the last one on the cursor, then spread or close.
TEST(WindowInputTest, WheelPinchesAtTheCursorOverThreeFrames) {
    WindowInput in(768, 1024);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    wheel.wheel.mouseX = 75; // a quarter across, a quarter down the 300 x 400 window
    wheel.wheel.mouseY = 100;
    in.handle(wheel, 300, 400);
    wheel.wheel.y = -2; // a second turn, the other way, is played after the first
    in.handle(wheel, 300, 400);
    std::vector<FrameInput> frames;
    for (int i = 0; i < 7; ++i) frames.push_back(in.takeFrame());
    for (int first : {0, 3}) {
        SCOPED_TRACE(first);
        const auto& down = frames[first].events;
        ASSERT_EQ(down.size(), 2u);
        for (const InputEvent& e : down) {
            EXPECT_EQ(e.kind, K::Began);
            ASSERT_EQ(e.fingers.size(), 1u);
        }
        EXPECT_NE(down[0].fingers[0].id, down[1].fingers[0].id);
        EXPECT_FLOAT_EQ(down[1].fingers[0].x, 192); // the last finger down is on the cursor
        EXPECT_LT(down[0].fingers[0].x, 192);
        ASSERT_EQ(frames[first + 1].events.at(0).kind, K::Moved);
        ASSERT_EQ(frames[first + 2].events.size(), 2u);
        EXPECT_EQ(frames[first + 2].events[1].kind, K::Ended);
        for (int f = first + 1; f < first + 3; ++f)
            for (const InputEvent& e : frames[f].events) {
                ASSERT_EQ(e.fingers.size(), 2u);
                EXPECT_FLOAT_EQ(e.fingers[1].x, 192);
                EXPECT_FLOAT_EQ(e.fingers[0].y, 768);
                EXPECT_FLOAT_EQ(e.fingers[1].y, 768);
            }
    }
    auto gap = [](const InputEvent& e) { return e.fingers[1].x - e.fingers[0].x; };
    const float start = frames[0].events[1].fingers[0].x - frames[0].events[0].fingers[0].x;
    EXPECT_NEAR(gap(frames[2].events[1]) / start, 1.15f, 1e-4);              // up spreads: zoom in
    EXPECT_NEAR(gap(frames[5].events[1]) / start, 1 / (1.15f * 1.15f), 1e-4); // down closes: zoom out
    EXPECT_TRUE(frames[6].events.empty());
}

TEST(WindowInputTest, CtrlDragIsAPinch) {
    WindowInput in(768, 1024);
    SDL_SetModState(KMOD_LCTRL);
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 150, 200), 300, 400);
    SDL_SetModState(KMOD_NONE);
    in.handle(mouseMotion(150, 150), 300, 400); // up by 128 design units
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 150, 150), 300, 400);
    FrameInput f = in.takeFrame();
    ASSERT_EQ(f.events.size(), 4u);
    EXPECT_EQ(f.events[0].kind, K::Began); // one finger, then the other
    EXPECT_EQ(f.events[1].kind, K::Began);
    ASSERT_EQ(f.events[0].fingers.size(), 1u);
    ASSERT_EQ(f.events[1].fingers.size(), 1u);
    EXPECT_FLOAT_EQ(f.events[1].fingers[0].x, 384); // where the drag began
    const float startGap = f.events[1].fingers[0].x - f.events[0].fingers[0].x;
    for (int i : {2, 3}) ASSERT_EQ(f.events[i].fingers.size(), 2u);
    const float endGap = f.events[3].fingers[1].x - f.events[3].fingers[0].x;
    EXPECT_NEAR(endGap / startGap, 2.28f, 1e-4); // 100 units up doubles the distance
    EXPECT_FLOAT_EQ(f.events[3].fingers[0].y, 512); // about the point where the drag began
}

TEST(WindowInputTest, BackKeysAndBackground) {
    WindowInput in(768, 1024);
    // Each key pressed, held long enough to repeat, and released, in a frame of its own.
    struct Case {
        SDL_Keycode key;
        std::vector<K> kinds;
    };
    const Case cases[] = {{SDLK_ESCAPE, {K::KeyBack, K::KeyBackReleased}},
                          {SDLK_BACKSPACE, {K::KeyBack, K::KeyBackReleased}},
                          {SDLK_AC_BACK, {K::KeyBack, K::KeyBackReleased}},
                          {SDLK_a, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        for (const auto& [type, repeat] : {std::pair{SDL_KEYDOWN, 0}, std::pair{SDL_KEYDOWN, 1}, std::pair{SDL_KEYUP, 0}}) {
            SDL_Event e{};
            e.type = type;
            e.key.repeat = static_cast<Uint8>(repeat);
            e.key.keysym.sym = c.key;
            in.handle(e, 300, 400);
        }
        std::vector<K> kinds;
        for (const auto& event : in.takeFrame().events) kinds.push_back(event.kind);
        EXPECT_EQ(kinds, c.kinds);
    }

    in.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), 300, 400);
    in.handle(windowEvent(SDL_WINDOWEVENT_MINIMIZED), 300, 400); // still one trip to the background
    EXPECT_EQ(in.takeBackgroundChange(), 1);
    EXPECT_EQ(in.takeBackgroundChange(), 0);
    in.handle(windowEvent(SDL_WINDOWEVENT_RESTORED), 300, 400);
    in.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), 300, 400);
    EXPECT_EQ(in.takeBackgroundChange(), -1);
}

TEST(WindowInputTest, TouchscreenFingersPassThroughWithTheirOwnIds) {
    WindowInput in(768, 1024);
    in.handle(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), 300, 400);
    in.handle(finger(SDL_FINGERDOWN, 9, 0.25f, 0.5f), 300, 400);
    in.handle(finger(SDL_FINGERUP, 7, 0.5f, 0.25f), 300, 400);
    FrameInput f = in.takeFrame();
    ASSERT_EQ(f.events.size(), 3u);
    EXPECT_FLOAT_EQ(f.events[0].fingers[0].x, 384);
    EXPECT_FLOAT_EQ(f.events[0].fingers[0].y, 768);
    EXPECT_NE(f.events[0].fingers[0].id, f.events[1].fingers[0].id);
    EXPECT_EQ(f.events[2].fingers[0].id, f.events[0].fingers[0].id);
    EXPECT_NE(f.events[0].fingers[0].id, 0); // never the mouse's finger
}

// SDL sends one motion event per finger; the game measures a pinch on a move that carries both fingers,
// as a phone's does.
TEST(WindowInputTest, ATouchMoveCarriesEveryFingerDown) {
    WindowInput in(768, 1024);
    in.handle(finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f), 300, 400);
    in.handle(finger(SDL_FINGERDOWN, 9, 0.75f, 0.5f), 300, 400);
    in.handle(finger(SDL_FINGERMOTION, 9, 1.0f, 0.5f), 300, 400);
    in.handle(finger(SDL_FINGERUP, 7, 0.25f, 0.5f), 300, 400);
    in.handle(finger(SDL_FINGERMOTION, 9, 0.5f, 0.5f), 300, 400);
    FrameInput f = in.takeFrame();
    ASSERT_EQ(f.events.size(), 5u);
    const InputEvent& spread = f.events[2];
    EXPECT_EQ(spread.kind, InputEvent::Kind::Moved);
    ASSERT_EQ(spread.fingers.size(), 2u);
    EXPECT_EQ(spread.fingers[0].id, f.events[0].fingers[0].id);
    EXPECT_FLOAT_EQ(spread.fingers[0].x, 192);  // the finger that stayed, where it is
    EXPECT_EQ(spread.fingers[1].id, f.events[1].fingers[0].id);
    EXPECT_FLOAT_EQ(spread.fingers[1].x, 768);
    ASSERT_EQ(f.events[4].fingers.size(), 1u);  // a lifted finger is gone from later moves
    EXPECT_FLOAT_EQ(f.events[4].fingers[0].x, 384);
}

// Full screen on a 1024 x 768 display shows the 3:4 game as 576 x 768 from x = 224; a window that already
// has the game's shape, or misses it by a pixel, has no bars.
TEST(WindowSizeTest, TheGameKeepsItsAspectBetweenBars) {
    const double aspect = 768.0 / 1024.0;
    struct Case {
        int w, h;
        ViewArea area;
    };
    const Case cases[] = {
        {1024, 768, {224, 0, 576, 768}},  {600, 800, {0, 0, 600, 800}},   {601, 800, {0, 0, 601, 800}},
        {600, 1000, {0, 100, 600, 800}}, {1920, 1080, {555, 0, 810, 1080}}, {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(fittedArea(c.w, c.h, aspect), c.area);
    }
}

// Clicks in the area between the bars land in the design area as they would in a window of that size.
TEST(WindowInputTest, MouseMapsThroughTheViewArea) {
    WindowInput in(768, 1024);
    in.setViewArea(ViewArea{224, 0, 576, 768});
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 224 + 144, 192), 1024, 768);
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 224 + 576, 768), 1024, 768);
    FrameInput f = in.takeFrame();
    ASSERT_EQ(f.events.size(), 2u);
    EXPECT_FLOAT_EQ(f.events[0].fingers[0].x, 192);
    EXPECT_FLOAT_EQ(f.events[0].fingers[0].y, 768);
    EXPECT_FLOAT_EQ(f.events[1].fingers[0].x, 768);
    EXPECT_FLOAT_EQ(f.events[1].fingers[0].y, 0);
}

// Full screen leaves the windowed size alone, and the display's size reported on the way back is answered
// with the windowed size, not taken as the player dragging an edge.
TEST(WindowShapeTest, FullScreenComesBackToTheWindowedSize) {
    WindowShape shape(WindowSize{300, 400}, 0.75);
    EXPECT_EQ(shape.resized(WindowSize{450, 400}), (WindowSize{450, 600})); // a drag keeps 3:4
    EXPECT_EQ(shape.resized(WindowSize{450, 600}), std::nullopt);
    EXPECT_EQ(shape.setFullScreen(true), std::nullopt);
    EXPECT_EQ(shape.resized(WindowSize{1024, 768}), std::nullopt);
    EXPECT_EQ(shape.setFullScreen(false), (WindowSize{450, 600}));
    EXPECT_EQ(shape.resized(WindowSize{1024, 768}), (WindowSize{450, 600}));
    EXPECT_EQ(shape.resized(WindowSize{450, 600}), std::nullopt);
    EXPECT_EQ(shape.resized(WindowSize{600, 600}), (WindowSize{600, 800})); // dragging again as before
    // A manager that will not give the size back is asked a few times, then left alone.
    shape.setFullScreen(true);
    EXPECT_EQ(shape.setFullScreen(false), (WindowSize{600, 800}));
    int asked = 0;
    for (int i = 0; i < 10; ++i) asked += shape.resized(WindowSize{1024, 768}) == WindowSize{600, 800};
    EXPECT_EQ(asked, 3);
}

// A drag keeps 3:4 only where that size fits on the screen; beyond it, and while the window manager holds
// the window maximised, the window keeps the size it was given and the game shows between bars.
TEST(WindowShapeTest, KeepsTheAspectOnlyWhereItFits) {
    struct Case {
        const char* name;
        WindowSize now, room;
        bool maximised;
        std::optional<WindowSize> asked;
    };
    const Case cases[] = {
        {"widened, fits", {700, 800}, {1024, 1081}, false, WindowSize{700, 933}},
        {"widened beyond the screen's height", {1000, 800}, {1024, 1081}, false, std::nullopt},
        {"taller than the screen is wide", {600, 1500}, {1024, 1600}, false, std::nullopt},
        {"room unknown", {1000, 800}, {0, 0}, false, WindowSize{1000, 1333}},
        {"maximised", {1024, 1081}, {1024, 1081}, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowShape shape(WindowSize{600, 800}, 0.75);
        shape.setMaximised(c.maximised);
        EXPECT_EQ(shape.resized(c.now, c.room), c.asked);
        // A size not asked for is the one the window keeps, and the next drag starts from it.
        if (!c.asked) {
            EXPECT_EQ(shape.windowedSize(), c.maximised ? (WindowSize{600, 800}) : c.now);
        }
    }
    // Back from maximised, dragging keeps the aspect again.
    WindowShape shape(WindowSize{600, 800}, 0.75);
    shape.setMaximised(true);
    EXPECT_EQ(shape.resized(WindowSize{1024, 1081}, {1024, 1081}), std::nullopt);
    shape.setMaximised(false);
    EXPECT_EQ(shape.resized(WindowSize{600, 800}, {1024, 1081}), std::nullopt);
    EXPECT_EQ(shape.resized(WindowSize{600, 700}, {1024, 1081}), (WindowSize{525, 700}));
}

// Full screen from a maximised window comes back maximised: no windowed size is asked for, whatever the
// flags said while the window was full screen.
TEST(WindowShapeTest, FullScreenFromMaximisedComesBackMaximised) {
    WindowShape shape(WindowSize{600, 800}, 0.75);
    shape.setMaximised(true);
    EXPECT_EQ(shape.setFullScreen(true), std::nullopt);
    shape.setMaximised(false);
    EXPECT_EQ(shape.resized(WindowSize{1024, 1100}, {1024, 1081}), std::nullopt);
    EXPECT_EQ(shape.setFullScreen(false), std::nullopt);
    EXPECT_TRUE(shape.isMaximised());
    EXPECT_EQ(shape.resized(WindowSize{1024, 1081}, {1024, 1081}), std::nullopt);
    EXPECT_EQ(shape.windowedSize(), (WindowSize{600, 800}));
}

TEST(ScreenshotPlaceTest, PicturesFolderFromUserDirs) {
    struct Case {
        const char* text;
        const char* folder;
    };
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/ann/Bilder"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"/data/pics\"  \n", "/data/pics"},
        {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "/home/ann/B"}, // the last one wins
        {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/ann"},
        {"XDG_PICTURES_DIR=\"$HOME/Fotos und Bilder/\"\r\n", "/home/ann/Fotos und Bilder"},
        {"", ""},
        {"#XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", ""},
        {"XDG_PICTURES_DIR=$HOME/Bilder\n", ""},                       // not quoted
        {"XDG_PICTURES_DIR=\"Bilder\"\n", ""},                         // relative
        {"XDG_PICTURES_DIR=\"$XDG_DATA_HOME/x\"\n", ""},               // another variable
        {"XDG_PICTURES_DIR=\"$HOME/$(rm -rf ~)\"\n", ""},              // a command is never run
        {"XDG_PICTURES_DIR=\"/srv/`id`\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/ok\"\nXDG_PICTURES_DIR=\"bad\"\n", ""}, // the last one wins, and is refused
        {"XDG_PICTURES_DIRS=\"/x\"\n", ""},
        {"XDG_PICTURES_DIR=\"/srv/a\x1d\x1d" "b\"\n", ""},        // a damaged file's control bytes
        {"XDG_PICTURES_DIR=\"$HOME/a\tb\"\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(picturesDirFromUserDirs(c.text, "/home/ann"), c.folder);
    }
}

// Shots taken within one second get names of their own, and a file that is there is never written over.
TEST(ScreenshotPlaceTest, ClaimedFilesNeverReplaceAShot) {
    testing_support::TempDir dir;
    const std::string folder = dir.file("Pictures/Ink Parlour");
    std::tm when{};
    when.tm_year = 126, when.tm_mon = 4, when.tm_mday = 4, when.tm_hour = 10, when.tm_isdst = -1;
    const std::time_t t = std::mktime(&when);
    std::string first = claimScreenshotFile(folder, t);
    EXPECT_EQ(first, folder + "/Ink Parlour 2026-05-04 10-00-00.png");
    std::ofstream(first) << "an earlier shot";
    std::ofstream(folder + "/Ink Parlour 2026-05-04 10-00-00 (3).png") << "another";
    EXPECT_EQ(claimScreenshotFile(folder, t), folder + "/Ink Parlour 2026-05-04 10-00-00 (2).png");
    EXPECT_EQ(claimScreenshotFile(folder, t), folder + "/Ink Parlour 2026-05-04 10-00-00 (4).png");
    std::ifstream in(first);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an earlier shot");
    // A folder that cannot be made gives no file.
    std::ofstream(dir.file("plain")) << "x";
    EXPECT_EQ(claimScreenshotFile(dir.file("plain/sub"), t), "");
}
