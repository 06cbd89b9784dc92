// The drawing screen's layout and the phases of a job, played through the touch dispatcher.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "DrawScreenFixture.h"
#include "app/GameState.h"
#include "drawing/DesignPictures.h"
#include "drawing/EXZoomController.h"
#include "FrameDispatch.h"
#include "InputScript.h"
#include "ScriptPlayer.h"
#include "WindowInput.h"
#include "drawing/StickerPlacement.h"
#include "drawing/TattooGallery.h"
#include "drawing/VuSpriteFloodFill.h"
#include "engine/actions/TransitionFade.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/render/Image.h"
#include "engine/store/KeyValueStore.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "menus/ExitPopUp.h"
#include "ChildProcess.h"
#include "ScreenPixels.h"

namespace {

using DrawScreen = DrawScreenFixture;

// ---- the design's pictures and the body-part table -------------------------------------------------

TEST(DesignPictureNames, LettersAndDigitsCarryTheirStyleOtherDesignsTheirNumber) {
    // Each row fills in the letter and the digit fields together, so a name built from the wrong
    // pair shows up. The row for category 52 carries letter 25 in style 4 as well, yet must give
    // 52_7_1.
    struct Case {
        int category, design, letter, letterStyle, digit, digitStyle;
        const char* numbers;
    };
    const Case cases[] = {
        {1, 9, 25, 4, 3, 2, "1_25_4"},   // letters: the design number is not used
        {52, 9, 25, 4, 7, 1, "52_7_1"},  // digits
        {2, 0, 5, 1, 5, 1, "2_0"},
        {87, 11, 5, 1, 5, 1, "87_11"},
    };
    for (const Case& c : cases) {
        const DesignPictures p = DesignPicturesFor(c.category, c.design, c.letter, c.letterStyle, c.digit, c.digitStyle);
        EXPECT_EQ(p.blueLine, std::string("BlueLineSticker") + c.numbers + ".png");
        EXPECT_EQ(p.darkLine, std::string("DarkLineSticker") + c.numbers + ".png");
        EXPECT_EQ(p.blackLine, std::string("BlackLineSticker") + c.numbers + ".png");
    }
}

// One row of the body-part table: the order, the upper bound of the sticker's scale, the sticker's
// centre and the colouring layer's position. In these rows the last lies about 330 units left of
// and below the centre, as in 460 - 130 and 474 - 144, so a changed centre needs its origin moved
// along with it.
struct PlacementCase {
    int character, bodyPart;
    float largest;
    eng::Vec2 centre, origin;
};

// Joins the screen's helpers with a table row, because TEST_P needs a fixture that can hand out
// its parameter.
class DrawScreenPlacement : public DrawScreenFixture, public ::testing::WithParamInterface<PlacementCase> {};

// Where the genders differ both are here, and one body part where they do not; the men are customers 1, 4, 5.
INSTANTIATE_TEST_SUITE_P(
    BodyParts, DrawScreenPlacement,
    ::testing::Values(PlacementCase{2, 3, 0.6f, {381.78f, 818.11f}, {50.92f, 488.36f}},     // BACK, woman
                      PlacementCase{1, 3, 0.9f, {381.78f, 643.11f}, {50.92f, 313.36f}},     // BACK, man
                      PlacementCase{3, 1, 0.42f, {486.38f, 716.76f}, {155.43f, 386.95f}},   // ANKLE
                      PlacementCase{4, 1, 0.42f, {396.38f, 796.76f}, {65.43f, 466.95f}},
                      PlacementCase{6, 11, 0.42f, {460, 474}, {130, 144}},                  // LEG
                      PlacementCase{5, 11, 0.42f, {350, 474}, {20, 144}},
                      PlacementCase{2, 13, 0.65f, {453.23f, 588.92f}, {122.46f, 259.15f}},  // RIBCAGE
                      PlacementCase{5, 13, 0.65f, {383.23f, 588.92f}, {52.46f, 259.15f}},
                      PlacementCase{3, 14, 0.7f, {585.43f, 646.29f}, {255.43f, 316.66f}},   // SHOULDER
                      PlacementCase{1, 14, 0.7f, {395.43f, 621.29f}, {65.43f, 291.66f}},
                      PlacementCase{6, 15, 0.8f, {415.25f, 677}, {84, 347}},                // STOMACH
                      PlacementCase{4, 15, 0.8f, {355.25f, 677}, {24, 347}},
                      PlacementCase{2, 16, 0.65f, {393.23f, 555.08f}, {62.46f, 225.31f}},   // THIGH
                      PlacementCase{1, 16, 0.45f, {393.23f, 635.08f}, {62.46f, 305.31f}},
                      PlacementCase{3, 17, 0.7f, {458.28f, 594.86f}, {128.28f, 264.86f}},   // WRIST
                      PlacementCase{5, 17, 0.6f, {428.28f, 594.86f}, {98.28f, 264.86f}},
                      PlacementCase{1, 6, 0.5f, {308, 456}, {-22.5f, 126}}));               // EAR, the same for both

TEST_P(DrawScreenPlacement, StickerAndColouringLayerSitWhereTheBodyPartWantsThem) {
    const PlacementCase& c = GetParam();
    Open(Job{c.character, c.bodyPart});
    TattoDrawView* view = View();
    EXPECT_EQ(view->maleCustomer(), c.character == 1 || c.character == 4 || c.character == 5);
    EXPECT_FLOAT_EQ(view->largestScale(), c.largest);
    EXPECT_FLOAT_EQ(view->smallestScale(), 0.2f);
    // The sticker opens at the bound divided by 1.4, which leaves room to pinch it larger: a
    // woman's BACK starts at 0.6 / 1.4, about 0.429, and a man's at 0.9 / 1.4, about 0.643.
    EXPECT_FLOAT_EQ(view->stickerLayer()->getScale(), c.largest / 1.4f);
    // The blue line and both dark lines must share one centre, since tracing swaps one for the
    // other in place and an offset would make the design jump.
    for (const eng::Sprite* sticker : {view->blueLineSticker(), view->darkLineSticker1(), view->darkLineSticker2()}) {
        EXPECT_FLOAT_EQ(sticker->getPositionX(), c.centre.x);
        EXPECT_FLOAT_EQ(sticker->getPositionY(), c.centre.y);
    }
    ASSERT_NE(view->colouringLayer(), nullptr);
    EXPECT_FLOAT_EQ(view->colouringLayer()->getPositionX(), c.origin.x);
    EXPECT_FLOAT_EQ(view->colouringLayer()->getPositionY(), c.origin.y);
    EXPECT_FALSE(view->colouringLayer()->isVisible());
}

// ---- what the screen builds ----------------------------------------------------------------------

TEST_F(DrawScreen, OpensInSizingWithTheStickerShownAndEverythingElseWaiting) {
    Open(Job{2, 4, 1, 0, 7, 3});  // letter H, style 3
    TattoDrawView* view = View();
    EXPECT_EQ(view->pictures().darkLine, "DarkLineSticker1_7_3.png");
    EXPECT_EQ(view->phase(), TattoDrawView::Phase::Sizing);
    EXPECT_TRUE(view->pinchFlag());
    EXPECT_TRUE(view->stickerLayer()->isVisible());
    EXPECT_TRUE(view->sizeDoneButton()->isVisible());
    EXPECT_EQ(view->finalDoneButton()->getScale(), 0.0f);
    EXPECT_EQ(view->darkLineSticker1()->getOpacity(), 0);
    EXPECT_EQ(view->darkLineSticker2()->getOpacity(), 0);
    EXPECT_EQ(view->colourToolMarker()->getTag(), TattoDrawView::kIdle);
    EXPECT_FLOAT_EQ(view->topOffset(), 130);
    EXPECT_FLOAT_EQ(view->getScaleY(), 0.8f);  // the tall-phone squeeze
    EXPECT_TRUE(view->zoomController()->touchesDisabled);
    EXPECT_FLOAT_EQ(view->zoomController()->zoomInLimit, 6.0f);
    EXPECT_EQ(view->instructionLabel()->getString(), "Adjust the size of the tattoo and tap the done button");
    // The colour wish is judged afresh for every job.
    EXPECT_FALSE(isExtraCoinGive());
    EXPECT_EQ(GameEvents("game phase"),
              (std::vector<std::string>{"game phase name=opening", "game phase name=sizing"}));
    const auto tunes = audio().getCalls(eng::RecordingAudioBackend::Op::PlayMusic);
    ASSERT_FALSE(tunes.empty());
    EXPECT_EQ(tunes.back().file, "play area music.mp3");
    EXPECT_TRUE(tunes.back().loop);
    EXPECT_EQ(EffectsPlayed("play area music.mp3"), 0);
}

TEST_F(DrawScreen, TouchesDuringTheFirstSecondAreIgnored) {
    Open(Job{});
    TattoDrawView* view = View();
    Advance(0.5f);
    // This tap falls about half a second after opening. The later wait of 0.6 s brings the total
    // past one second, and the same tap then ends the sizing, which shows that timing alone made
    // the difference.
    TapAt(WindowOf(view->sizeDoneButton()));
    EXPECT_EQ(view->phase(), TattoDrawView::Phase::Sizing);
    Advance(0.6f);
    TapAt(WindowOf(view->sizeDoneButton()));
    EXPECT_EQ(view->phase(), TattoDrawView::Phase::Peeling);
}

// Reached through a fade longer than its first second, the screen takes touches (and says so) only once
// the fade has handed over: until then input goes to the fade, and a tap right after the line must land.
TEST_F(DrawScreen, TouchesComeOnOnlyOnceTheFadeIntoTheScreenIsOver) {
    WhichCharacter = 1;
    SelectedBodyPart = 2;
    SelectedCategory = 3;
    SelectedTattoo = 1;
    Run(eng::Scene::create());
    eng::Scene* scene = TattoDrawView::createScene();
    ASSERT_NE(scene, nullptr);
    TattoDrawView* view = Find<TattoDrawView>(scene);
    ASSERT_NE(view, nullptr);
    eng::Director::getInstance()->pushScene(eng::TransitionFade::create(2.0f, scene, eng::Color3B::BLACK));
    Advance(1.5f);
    EXPECT_TRUE(GameEvents("game touches").empty()) << "touches on while the fade still runs";
    for (int i = 0; i < 20 && running() != scene; ++i) Advance(0.1f);
    Frames(1);
    ASSERT_EQ(running(), scene);
    EXPECT_EQ(GameEvents("game touches"), std::vector<std::string>{"game touches on=1"});
    TapAt(WindowOf(view->sizeDoneButton()));
    EXPECT_EQ(view->phase(), TattoDrawView::Phase::Peeling);
}

// Every phase drawn: the pictures stand where their nodes are, tinted as the phase wants (and written to
// INK_MENU_SHOTS to look at).
TEST_F(DrawScreen, EveryPhaseIsDrawnWhereItsNodesStand) {
    using screenpixels::PictureDrawn;
    Open(Job{3, 15});  // Stella's STOMACH
    PassOpening();
    TattoDrawView* view = View();
    auto shot = Shot("draw-1-sizing.png");
    EXPECT_TRUE(PictureDrawn(shot, "BodyPart4Girl03_14.png", view->body(), {24, 0.6f}));
    EXPECT_TRUE(PictureDrawn(shot, "Setting_menu.png", view->exitButton()));
    EXPECT_TRUE(screenpixels::TextDrawn(shot, view->instructionLabel()));
    EXPECT_TRUE(screenpixels::EdgesCovered());

    FinishSizing();
    PeelSticker();
    shot = Shot("draw-2-tools.png");
    EXPECT_TRUE(PictureDrawn(shot, "TattooThumbTool1.png", view->tracingTool(), {24, 0.8f, 8}));
    EXPECT_TRUE(PictureDrawn(shot, "TattooThumbTool2.png", view->colourTool()));  // greyed: the tint is checked

    TakeMachine();
    // Stops partway so that the picture shows the machine over a half-traced design. The finger
    // stays down across the shot, and the remaining kTracedOpacity - 120 moves carry on with the
    // same hold.
    MachineMoves(120);
    shot = Shot("draw-3-tracing.png");
    EXPECT_TRUE(PictureDrawn(shot, "TattooUseTool1.png", view->tattooMachine(), {24, 0.6f}));
    MachineMoves(TattoDrawView::kTracedOpacity - 120);
    LiftMachine();
    Advance(0.6f);
    Shot("draw-4-traced.png");

    TakeColourTool();
    shot = Shot("draw-5-colouring.png");
    // The arrows and swatches lie over the backing.
    EXPECT_TRUE(PictureDrawn(shot, "Color_Panel.png", view->panels().colourBacking(), {24, 0.45f}));
    EXPECT_TRUE(PictureDrawn(shot, "ColorThumb1.png", view->panels().colourSwatch(1)));
    EXPECT_TRUE(PictureDrawn(shot, "Setting_FinalDone.png", view->finalDoneButton()));

    // No swatch has been tapped: the colouring phase opens with a fill colour already chosen, the
    // 156, 191, 230 looked for below.
    TapAt(WindowOf(view->darkLineSticker1()));
    shot = Shot("draw-6-filled.png");
    const eng::Rect design = screenpixels::ScreenBox(view->darkLineSticker1());
    // A fill reaches just the area around the tapped point, so the test asks for little more than
    // a trace of colour, over 2 % of the design's box.
    EXPECT_GT(screenpixels::ColourShare(shot, design, eng::Color3B{156, 191, 230}, 8), 0.02f);
}

// ---- sizing -------------------------------------------------------------------------------------

TEST_F(DrawScreen, OnlyMovesOfExactlyTwoFingersResizeTheSticker) {
    Open(Job{});
    PassOpening();
    TattoDrawView* view = View();
    const float start = view->stickerLayer()->getScale();
    const eng::Vec2 c = WindowOf(view->blueLineSticker());

    // One finger travels 60 units over the sticker in ten moves; the scale has to stay exactly
    // where it was.
    Down({c});
    for (int i = 1; i <= 10; ++i) Move({c + eng::Vec2{6.0f * i, 0}});
    Up({c + eng::Vec2{60, 0}});
    EXPECT_FLOAT_EQ(view->stickerLayer()->getScale(), start);

    // Two of the three fingers spread from 60 to 140, which would more than double the sticker if
    // the third were overlooked.
    auto three = [c](float d) {
        return std::vector<eng::Vec2>{c + eng::Vec2{-d / 2, 0}, c + eng::Vec2{d / 2, 0}, c + eng::Vec2{0, d / 2}};
    };
    Down(three(60));
    for (int i = 1; i <= 10; ++i) Move(three(60 + 8.0f * i));
    Up(three(140));
    EXPECT_FLOAT_EQ(view->stickerLayer()->getScale(), start);

    // A single step makes the expected ratio exact: 70 / 60 is about 1.17, below the 1.4 that
    // separates the opening scale from its upper bound, so the move is not refused.
    Pinch(c, 60, 70, 1);
    EXPECT_NEAR(view->stickerLayer()->getScale(), start * 70 / 60, 1e-4);
}

// Two fingers landing together about a small sticker both lie beside it, and the pinch still resizes it;
// two fingers beside it and apart from it do not.
TEST_F(DrawScreen, APinchCentredOnASmallStickerResizesIt) {
    Open(Job{2, 1});  // ANKLE: the smallest sticker
    PassOpening();
    TattoDrawView* view = View();
    const float start = view->stickerLayer()->getScale();
    const eng::Vec2 c = WindowOf(view->blueLineSticker());
    // The box is measured in the sticker layer's units, so the layer's scale turns it into screen
    // units. Half the width must stay under 100 because the fingers start 100 to each side of the
    // centre; otherwise they would rest on the sticker and the case would prove nothing.
    const float half = view->blueLineSticker()->getBoundingBox().size.width / 2 * start;
    ASSERT_LT(half, 100.0f);
    Pinch(c + eng::Vec2{0, 300}, 200, 230, 1);  // both fingers above the sticker
    EXPECT_FLOAT_EQ(view->stickerLayer()->getScale(), start);
    // The same finger distances as before, now centred on the sticker. The scale goes from 0.42 /
    // 1.4 = 0.3 to 0.3 * 1.15 = 0.345, still below the bound of 0.42.
    Pinch(c, 200, 230, 1);
    EXPECT_NEAR(view->stickerLayer()->getScale(), start * 230 / 200, 1e-4);
}

TEST_F(DrawScreen, PinchingNeverReachesEitherBound) {
    Open(Job{2, 3});  // BACK on a woman: largest scale 0.6
    PassOpening();
    TattoDrawView* view = View();
    const eng::Vec2 c = WindowOf(view->blueLineSticker());
    Pinch(c, 100, 400, 30);
    const float spread = view->stickerLayer()->getScale();
    EXPECT_LT(spread, 0.6f);
    // A move that would reach the bound is refused whole, not clamped. With steps of 10 % at most,
    // the scale stops no lower than 0.6 / 1.1, about 0.545; dividing by 1.11 gives 0.541 and
    // leaves a little slack for rounding.
    EXPECT_GT(spread, 0.6f / 1.11f);  // the last refused step was at most 10 % larger
    // A second spread starts from the enlarged sticker and checks that repeated pinches cannot
    // creep past the bound.
    Pinch(c, 100, 400, 30);
    EXPECT_LT(view->stickerLayer()->getScale(), 0.6f);

    // The gap shrinks by 3.5 a move, so the proportion lost grows towards the end. The last move
    // goes from 13.5 to 10, a ratio of about 0.74, hence a refused step can leave the scale as
    // high as 0.2 / 0.74 = 0.27, under the 0.28 allowed below.
    Pinch(c, 150, 10, 40);
    const float closed = view->stickerLayer()->getScale();
    EXPECT_GT(closed, 0.2f);
    EXPECT_LT(closed, 0.2f * 1.4f);  // the last refused step closed the fingers by less than a third

    FinishSizing();
    // The tracing target is fixed when sizing ends: a scale of 0.25 gives a square of 125 units.
    // Pinching smaller therefore also makes the area the machine's tip must stay in smaller.
    EXPECT_FLOAT_EQ(view->stickerSquare(), closed * 500);
    // The three pinches leave no trace of their own; the size is written once, by the done button.
    const auto sized = GameEvents("game sticker");
    ASSERT_EQ(sized.size(), 1u);
    EXPECT_NEAR(std::stof(sized[0].substr(sized[0].find('=') + 1)), closed, 1e-5);
}

// ---- peeling and tracing --------------------------------------------------------------------------

TEST_F(DrawScreen, PeelingTakesOffThePaperAndBringsTheTools) {
    Open(Job{});
    PassOpening();
    FinishSizing();
    TattoDrawView* view = View();
    EXPECT_FALSE(view->pinchFlag());
    EXPECT_EQ(view->sizeDoneButton()->getScale(), 0.0f);
    EXPECT_EQ(view->instructionLabel()->getString(), "Tap the sticker to remove it");
    PeelSticker();
    EXPECT_FALSE(view->stickerPaper()->isVisible());
    // The blue line stays faintly visible as the guide to trace over, and goes to zero when the
    // tracing is complete.
    EXPECT_EQ(view->blueLineSticker()->getOpacity(), 100);
    EXPECT_FLOAT_EQ(view->tracingTool()->getPositionX(), 254);
    EXPECT_FLOAT_EQ(view->colourTool()->getPositionX(), 554);
    EXPECT_EQ(view->colourTool()->getColor().r, 150);  // greyed until the tracing is done
    EXPECT_GT(view->handIndicator()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(EffectsPlayed("tattoo sticker remove tap.mp3"), 1);

    // The greyed colour tool ignores taps.
    TapAt(WindowOf(view->colourTool()));
    EXPECT_EQ(view->phase(), TattoDrawView::Phase::Tracing);
}

TEST_F(DrawScreen, TracingNeedsExactlyTheQualifyingMoves) {
    Open(Job{});
    PassOpening();
    FinishSizing();
    PeelSticker();
    TattoDrawView* view = View();
    TakeMachine();
    // Moves with the tip outside the target square add nothing.
    MachineMoves(20, eng::Vec2{view->stickerSquare(), 0});
    // The tip was shifted by a whole side of the target square, and the wobble only pushes it
    // further out. Had these 20 moves counted, the exact opacity expected next would be too high.
    EXPECT_EQ(view->darkLineSticker2()->getOpacity(), 0);
    // Each qualifying move adds one to the opacity, so the opacity doubles as the progress
    // counter. One move short, the tool must still be active and the colouring layer hidden.
    MachineMoves(TattoDrawView::kTracedOpacity - 1);
    EXPECT_EQ(view->darkLineSticker2()->getOpacity(), TattoDrawView::kTracedOpacity - 1);
    EXPECT_EQ(view->tracingTool()->getTag(), TattoDrawView::kActive);
    EXPECT_FALSE(view->colouringLayer()->isVisible());
    MachineMoves(1);
    // The closing move swaps the layers at once: the first dark line jumps to full opacity while
    // the second and the blue line vanish. Colouring then works on a solid outline.
    EXPECT_EQ(view->darkLineSticker1()->getOpacity(), 255);
    EXPECT_EQ(view->darkLineSticker2()->getOpacity(), 0);
    EXPECT_EQ(view->blueLineSticker()->getOpacity(), 0);
    EXPECT_TRUE(view->colouringLayer()->isVisible());
    // The machine is removed by the move itself, while the finger is still down. The lift that
    // follows must cope with having no machine to put back.
    EXPECT_EQ(view->tattooMachine(), nullptr);
    EXPECT_EQ(view->tracingTool()->getTag(), TattoDrawView::kIdle);
    // The machine's sound restarts at most every 3.6 s: the 250-odd moves took about 4.5 s.
    EXPECT_EQ(EffectsPlayed("tattoo machine sound.mp3"), 2);
    LiftMachine();
    Advance(0.6f);
    EXPECT_EQ(view->colourTool()->getColor().r, 255);
    EXPECT_EQ(view->tracingTool()->getColor().r, 150);
}

TEST_F(DrawScreen, PuttingTheMachineDownKeepsWhatWasTraced) {
    Open(Job{});
    PassOpening();
    FinishSizing();
    PeelSticker();
    TattoDrawView* view = View();
    // Two separate holds have to add up: 100 moves here and kTracedOpacity - 100 later complete
    // the design, exactly as one long hold would.
    TraceMoves(100);
    EXPECT_EQ(view->tattooMachine(), nullptr);
    EXPECT_EQ(view->tracingTool()->getTag(), TattoDrawView::kIdle);
    EXPECT_FLOAT_EQ(view->tracingTool()->getScale(), 1.0f);
    EXPECT_EQ(view->darkLineSticker1()->getOpacity(), 100);
    EXPECT_GT(view->handIndicator()->getNumberOfRunningActions(), 0u);  // the hand hint starts again
    TraceMoves(TattoDrawView::kTracedOpacity - 100);
    EXPECT_EQ(view->darkLineSticker1()->getOpacity(), 255);
    EXPECT_TRUE(view->colouringLayer()->isVisible());
}

// The desktop's mouse wheel and Ctrl-drag, and an input script's pinch, zoom the drawing while colouring,
// as two fingers do on a phone once a touch on the design has handed it the zoom; no pinch fills an area
// on the way.
TEST_F(DrawScreen, WheelCtrlDragAndScriptPinchZoomTheDrawingWhileColouring) {
    Open(Job{});
    RunToColouring();
    TattoDrawView* view = View();
    ASSERT_EQ(view->phase(), TattoDrawView::Phase::Colouring);
    const eng::Vec2 design = WindowOf(view->darkLineSticker1());
    TapAt(design);
    ASSERT_FALSE(view->zoomController()->touchesDisabled);
    const size_t fills = GameEvents("game fill").size();
    // A window of the design area's size: a window pixel is a design unit, counted from the top.
    WindowInput in(768, 1024);
    const int mx = static_cast<int>(design.x), my = static_cast<int>(1024 - design.y);
    auto play = [&] {
        for (int frame = 0; frame < 5; ++frame) {
            dispatchFrame(in.takeFrame());
            Frames(1);
        }
    };
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.mouseX = mx;
    wheel.wheel.mouseY = my;
    in.handle(wheel, 768, 1024);
    play();
    const float wheeled = view->bodyLayer()->getScale();
    EXPECT_NEAR(wheeled, 1.15f * 1.15f, 1e-3);

    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.x = mx;
    button.button.y = my;
    SDL_SetModState(KMOD_LCTRL);
    in.handle(button, 768, 1024);
    SDL_SetModState(KMOD_NONE);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = mx;
    motion.motion.y = my - 50;  // up by 50: the fingers spread by half
    in.handle(motion, 768, 1024);
    button.type = SDL_MOUSEBUTTONUP;
    button.button.y = my - 50;
    in.handle(button, 768, 1024);
    play();
    const float dragged = view->bodyLayer()->getScale();
    EXPECT_NEAR(dragged, wheeled * 1.5f, 1e-3);

    // An input script's pinch, which spreads its fingers from 100 to 120 apart.
    InputScript pinch;
    std::string error;
    ASSERT_TRUE(InputScript::parse("pinch " + std::to_string(design.x) + " " + std::to_string(design.y) +
                                       " 100 120 0.1\n",
                                   "pinch.txt", pinch, error))
        << error;
    ScriptPlayer player(pinch, 1.0 / 60);
    while (!player.isFinished()) {
        dispatchFrame(player.nextFrame());
        Frames(1);
    }
    EXPECT_NEAR(view->bodyLayer()->getScale(), dragged * 1.2f, 1e-2);
    EXPECT_EQ(GameEvents("game fill").size(), fills);
    const auto zooms = GameEvents("game zoom");
    ASSERT_EQ(zooms.size(), 3u);
    EXPECT_NEAR(std::stof(zooms[1].substr(zooms[1].find('=') + 1)), wheeled * 1.5f, 1e-3);
    EXPECT_NEAR(std::stof(zooms[2].substr(zooms[2].find('=') + 1)), dragged * 1.2f, 1e-2);
}

// ---- colouring and the end of the job -----------------------------------------------------------

TEST_F(DrawScreen, ATapFillsADragDoesNotAndNeitherDoesATapBesideTheDesign) {
    Open(Job{});
    RunToColouring();
    TattoDrawView* view = View();
    ASSERT_EQ(view->phase(), TattoDrawView::Phase::Colouring);
    // Filling is possible as soon as the colouring phase is reached, without choosing a shade.
    EXPECT_TRUE(view->fillArmed());
    const eng::Vec2 design = WindowOf(view->darkLineSticker1());
    // This box is in the sticker layer's units, so the point beside it goes through the layer's
    // transform before it becomes a window point.
    const eng::Rect box = view->darkLineSticker1()->getBoundingBox();
    // Beside the design's box, still on the body, in the screen's coordinates.
    const eng::Vec2 beside = Window(view->convertToNodeSpace(view->stickerLayer()->convertToWorldSpace(
        eng::Vec2{box.getMaxX() + 30, box.getMidY()})));
    struct Case {
        const char* what;
        eng::Vec2 down, up;
        bool fills;
    };
    // Together the two slides place the allowed drift between 9 and 12 screen units. The vertical
    // one is multiplied by 0.8 because the window shows heights squeezed: 9 units on the screen
    // are 7.2 in the window. The horizontal one needs no such factor.
    const Case cases[] = {
        {"a tap on the design", design, design, true},
        {"a finger that slid 12 away", design, design + eng::Vec2{12, 0}, false},
        {"a finger that slid 9 away", design, design + eng::Vec2{0, 9 * 0.8f}, true},
        {"a tap beside the design", beside, beside, false},
    };
    for (const Case& c : cases) {
        const size_t before = GameEvents("game fill").size();
        Down({c.down});
        Move({c.up});
        Up({c.up});
        // Counts trace lines, not paint: a fill that changes no pixel still writes its line, with
        // pixels=0.
        EXPECT_EQ(GameEvents("game fill").size(), before + (c.fills ? 1 : 0)) << c.what;
    }
    const auto fills = GameEvents("game fill");
    ASSERT_GE(fills.size(), 1u);
    EXPECT_NE(fills[0].find("colour=156,191,230 pixels="), std::string::npos) << fills[0];
    EXPECT_EQ(fills[0].find("pixels=0"), std::string::npos) << fills[0];
    // The same area tapped again with the same colour paints nothing new.
    TapAt(design);
    EXPECT_NE(GameEvents("game fill").back().find("pixels=0"), std::string::npos);
}

// Pixels of the fill colour in a shot: how many, and their mean column.
struct Painted {
    int count = 0;
    float meanX = 0;
};
Painted PaintedIn(const screenpixels::Screenshot& shot, eng::Color3B colour) {
    Painted p;
    double sumX = 0;
    for (int row = 0; row < 1024; ++row)
        for (int x = 0; x < 768; ++x) {
            const eng::Color4B c = shot.pixel(x, row);
            if (std::abs(c.r - colour.r) <= 4 && std::abs(c.g - colour.g) <= 4 && std::abs(c.b - colour.b) <= 4) {
                ++p.count;
                sumX += x;
            }
        }
    if (p.count) p.meanX = static_cast<float>(sumX / p.count);
    return p;
}

// While colouring, two fingers zoom the drawing, one finger pans it once it is enlarged, a tap on the
// enlarged design paints the area under the finger, and the job ends with the drawing back at its size.
TEST_F(DrawScreen, ZoomAndPanWhileColouring) {
    const eng::Color3B blue{156, 191, 230};  // the first shade, on the colour tool when colouring starts
    Open(Job{3, 9});                         // Stella's HAND
    RunToColouring();
    TattoDrawView* view = View();
    eng::Node* body = view->bodyLayer();
    const eng::Vec2 unzoomed = body->getPosition();
    ASSERT_FLOAT_EQ(body->getScale(), 1.0f);
    auto* events = eng::Director::getInstance()->getEventDispatcher();
    auto send = [&](eng::TouchPhase phase, std::vector<eng::TouchPoint> points) {
        events->dispatchTouches(phase, points);
        Frames(1);
    };

    // A touch on the design hands pinching and panning to the zoom controller (and paints a small area
    // that shows how the drawing is scaled and moved).
    const eng::Vec2 c = WindowOf(view->darkLineSticker1());
    send(eng::TouchPhase::BEGAN, {{1, c + eng::Vec2{0, 30}}});
    send(eng::TouchPhase::ENDED, {{1, c + eng::Vec2{0, 30}}});
    Advance(3.5f);  // the pinch hint has gone
    const Painted flat = PaintedIn(Shot("zoom-0.png"), blue);
    ASSERT_GT(flat.count, 200);

    // The pinch: one finger, then the other, both on the design, spread from 80 apart to 240.
    send(eng::TouchPhase::BEGAN, {{2, c + eng::Vec2{-40, 0}}});
    send(eng::TouchPhase::BEGAN, {{3, c + eng::Vec2{40, 0}}});
    for (int i = 1; i <= 10; ++i)
        send(eng::TouchPhase::MOVED, {{2, c + eng::Vec2{-40.0f - 8 * i, 0}}, {3, c + eng::Vec2{40.0f + 8 * i, 0}}});
    send(eng::TouchPhase::ENDED, {{2, c + eng::Vec2{-120, 0}}, {3, c + eng::Vec2{120, 0}}});
    EXPECT_NEAR(body->getScale(), 3.0f, 0.01f);
    const Painted zoomed = PaintedIn(Shot("zoom-1.png"), blue);
    // Three times as wide and as high: nine times the pixels, less what the panels now cover.
    EXPECT_GT(zoomed.count, flat.count * 5) << flat.count << " painted pixels became " << zoomed.count;

    // One finger dragged 60 to the right pans the enlarged drawing after it.
    const eng::Vec2 from = c + eng::Vec2{0, -60};
    send(eng::TouchPhase::BEGAN, {{4, from}});
    for (int i = 1; i <= 10; ++i) send(eng::TouchPhase::MOVED, {{4, from + eng::Vec2{6.0f * i, 0}}});
    send(eng::TouchPhase::ENDED, {{4, from + eng::Vec2{60, 0}}});
    const Painted panned = PaintedIn(Shot("zoom-2.png"), blue);
    EXPECT_GT(panned.meanX, zoomed.meanX + 20) << "the drawing did not follow the finger";
    EXPECT_NEAR(body->getScale(), 3.0f, 0.01f) << "one finger zoomed";

    // A tap on the enlarged design paints the area under the finger.
    const eng::Vec2 finger = WindowOf(view->darkLineSticker1());
    const auto under = [&](const screenpixels::Screenshot& shot) { return shot.at(finger); };
    const eng::Color4B was = under(Shot("zoom-3.png"));
    ASSERT_FALSE(std::abs(was.r - blue.r) <= 4 && std::abs(was.g - blue.g) <= 4 && std::abs(was.b - blue.b) <= 4);
    TapAt(finger);
    const screenpixels::Screenshot filled = Shot("zoom-4.png");
    const eng::Color4B now = under(filled);
    EXPECT_TRUE(std::abs(now.r - blue.r) <= 4 && std::abs(now.g - blue.g) <= 4 && std::abs(now.b - blue.b) <= 4)
        << "under the finger: " << int(now.r) << "," << int(now.g) << "," << int(now.b);
    const int zoomedPaint = PaintedIn(filled, blue).count;

    // The job ends with the drawing at its own size and place, and so it goes into the gallery.
    TapAt(WindowOf(view->finalDoneButton()));
    EXPECT_FLOAT_EQ(body->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(body->getPositionX(), unzoomed.x);
    EXPECT_FLOAT_EQ(body->getPositionY(), unzoomed.y);
    TattooGallery::WaitIdle();
    const auto written = GameEvents("game gallery file=");
    ASSERT_EQ(written.size(), 1u);
    eng::Image picture;
    ASSERT_TRUE(picture.initWithImageFile(dataDir_ + "/gallery/" + written[0].substr(18)));
    int galleryPaint = 0;
    for (size_t i = 0; i + 3 < size_t(picture.getWidth()) * picture.getHeight() * 4; i += 4) {
        const uint8_t* g = picture.getData() + i;
        galleryPaint += std::abs(g[0] - blue.r) <= 4 && std::abs(g[1] - blue.g) <= 4 && std::abs(g[2] - blue.b) <= 4;
    }
    EXPECT_GT(galleryPaint, flat.count);
    EXPECT_LT(galleryPaint, zoomedPaint / 3) << "the gallery kept the enlarged drawing";
}

struct PopCase {
    int category;
    int pops;
};

class DrawScreenDone : public DrawScreenFixture, public ::testing::WithParamInterface<PopCase> {};

// Categories 1 and 52 are the letters and the digits, whose extra book adds a third pop. Category
// 51 sits right beside 52 and guards against a range test that takes in too much.
INSTANTIATE_TEST_SUITE_P(Categories, DrawScreenDone,
                         ::testing::Values(PopCase{2, 2}, PopCase{1, 3}, PopCase{52, 3}, PopCase{51, 2}));

// The books lie below the screen: two scenes go (design book and this screen), three when the
// letter-and-number book was pushed too. Nothing needs colouring first.
TEST_P(DrawScreenDone, FinalDoneEndsTheJobAndPopsBackToTheShopFloor) {
    const PopCase& c = GetParam();
    // Four scenes below make a stack of five, so even three pops leave two scenes and the rule
    // that spares the last scene does not interfere with the count.
    Open(Job{2, 4, c.category}, 4);
    RunToColouring();
    TattoDrawView* view = View();
    const int served = ServedCharacter;
    const size_t stack = eng::Director::getInstance()->getSceneStackSize();
    TapAt(WindowOf(view->finalDoneButton()));
    EXPECT_EQ(ServedCharacter, served + 1);
    EXPECT_TRUE(TattooDone);
    EXPECT_EQ(view->phase(), TattoDrawView::Phase::Finished);
    EXPECT_FALSE(view->touchListener()->isEnabled());
    // The number of pops is settled and traced at the tap, before any scene has gone.
    EXPECT_EQ(GameEvents("game done"), std::vector<std::string>{"game done pops=" + std::to_string(c.pops)});
    // With frames of a sixtieth of a second, 0.4 s is 24 frames. The tap's release takes one, so
    // 21 have passed after this call, too few, and 27 after the next six, enough.
    Frames(20);
    EXPECT_EQ(eng::Director::getInstance()->getSceneStackSize(), stack);  // 0.4 s later
    Frames(6);
    EXPECT_EQ(eng::Director::getInstance()->getSceneStackSize(), stack - c.pops);
}

TEST_F(DrawScreen, FinalDoneNeverPopsTheLastScene) {
    // With one scene below, the stack is two deep and category 2 asks for two pops. The second
    // must be held back, or nothing would be left to run.
    Open(Job{}, 1);
    RunToColouring();
    TapAt(WindowOf(View()->finalDoneButton()));
    Advance(1.0f);
    auto* director = eng::Director::getInstance();
    EXPECT_EQ(director->getSceneStackSize(), 1u);
    EXPECT_NE(director->getRunningScene(), nullptr);
    EXPECT_EQ(View(), nullptr);
}

TEST_F(DrawScreen, TheExitButtonOpensTheExitPopup) {
    Open(Job{});
    PassOpening();
    TattoDrawView* view = View();
    TapAt(WindowOf(view->exitButton()));
    // The popup comes with a delay, so straight after the tap it must not be there yet; half a
    // second later it must.
    EXPECT_EQ(Find<ExitPopUp>(view), nullptr);
    Advance(0.5f);
    EXPECT_NE(Find<ExitPopUp>(view), nullptr);
}

// The exit button opens the exit popup whatever step the job has reached.
TEST_F(DrawScreen, TheExitButtonWorksInEveryPhase) {
    struct Case {
        const char* phase;
        std::function<void()> reach;
    };
    const Case cases[] = {
        {"sizing", [this] { PassOpening(); }},
        {"peeling",
         [this] {
             PassOpening();
             FinishSizing();
         }},
        {"tools in",
         [this] {
             PassOpening();
             FinishSizing();
             PeelSticker();
         }},
        {"tracing, the machine put down half way",
         [this] {
             PassOpening();
             FinishSizing();
             PeelSticker();
             TraceMoves(100);
         }},
        {"tracing done",
         [this] {
             PassOpening();
             FinishSizing();
             PeelSticker();
             TraceMoves(TattoDrawView::kTracedOpacity);
             Advance(0.6f);
         }},
        {"colouring", [this] { RunToColouring(); }},
        {"colouring, after a fill",
         [this] {
             RunToColouring();
             TapAt(WindowOf(View()->darkLineSticker1()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        Open(Job{});
        c.reach();
        TattoDrawView* view = View();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(Find<ExitPopUp>(view), nullptr);
        TapAt(WindowOf(view->exitButton()));
        Advance(0.5f);
        EXPECT_NE(Find<ExitPopUp>(view), nullptr) << "the exit button did nothing";
        eng::Director::destroyInstance();
    }
}

TEST_F(DrawScreen, EveryPhaseIsTracedInOrder) {
    Open(Job{});
    RunToColouring();
    TapAt(WindowOf(View()->finalDoneButton()));
    EXPECT_EQ(GameEvents("game phase"),
              (std::vector<std::string>{"game phase name=opening", "game phase name=sizing", "game phase name=peeling",
                                        "game phase name=tracing", "game phase name=colouring",
                                        "game phase name=finished"}));
}

// ---- the gallery ---------------------------------------------------------------------------------

TEST(TattooGalleryName, DateTimeCustomerAndBodyPart) {
    std::time_t when = 0;
    ASSERT_TRUE(eng::Clock::parseLocalTime("2026-03-10 12:04:31", when));
    // The time's colons become dashes, so 12:04:31 reads 12-04-31, and the year-first order makes
    // the names sort by date.
    EXPECT_EQ(TattooGallery::FileName(when, 2, 4), "2026-03-10_12-04-31_Lola_BICEP.png");
    EXPECT_EQ(TattooGallery::FileName(when, 5, 17), "2026-03-10_12-04-31_Hunter_WRIST.png");
}

TEST_F(DrawScreen, TheFinishedTattooGoesIntoTheGalleryAsThePlayerSawIt) {
    Open(Job{3, 9});  // Stella's HAND
    RunToColouring();
    TattoDrawView* view = View();
    TapAt(WindowOf(view->darkLineSticker1()));
    // Taken while the screen is still up, because the point is worked out through the view and its
    // layers.
    const eng::Vec2 painted = WindowOf(view->darkLineSticker1());
    TapAt(WindowOf(view->finalDoneButton()));
    // The picture is written in the background, so both the file and its trace line can be relied
    // on only after this wait.
    TattooGallery::WaitIdle();
    const auto written = GameEvents("game gallery file=");
    ASSERT_EQ(written.size(), 1u);
    const std::string name = written[0].substr(std::string("game gallery file=").size());
    EXPECT_NE(name.find("_Stella_HAND.png"), std::string::npos) << name;
    eng::Image picture;
    ASSERT_TRUE(picture.initWithImageFile(dataDir_ + "/gallery/" + name)) << name;
    ASSERT_EQ(picture.getWidth(), 768);
    ASSERT_EQ(picture.getHeight(), 1024);
    auto at = [&](eng::Vec2 window) {
        // Image rows run from the top while window heights run from the bottom, hence the flip.
        // Window point (10, 1000) is row 23, and its four bytes start at (23 * 768 + 10) * 4 =
        // 70696. The point must lie within 768 by 1024, as nothing checks it here.
        const uint8_t* p = picture.getData() + (size_t(1023 - int(window.y)) * 768 + size_t(window.x)) * 4;
        return eng::Color4B{p[0], p[1], p[2], p[3]};
    };
    // The tapped area in the fill colour, where the screen showed it; no panel, no button.
    EXPECT_EQ(at(painted), (eng::Color4B{156, 191, 230, 255}));
    // The pixel where the button stood must be opaque: the saved picture has no hole there.
    const eng::Color4B corner = at(WindowOf(view->finalDoneButton()));
    EXPECT_EQ(corner.a, 255);
    const eng::Color4B backing = at(WindowOf(view->panels().colourBacking()));
    EXPECT_NE(backing, (eng::Color4B{156, 191, 230, 255}));
}

// The gallery keeps the tattoo, not the screen: its picture is the body part with the traced and
// coloured design exactly as they look drawn alone, with no panel, button, bar, label or hint over them.
TEST_F(DrawScreen, TheGalleryPictureIsTheBodyPartAndItsColoursAlone) {
    Open(Job{3, 9});  // Stella's HAND
    RunToColouring();
    TattoDrawView* view = View();
    const eng::Vec2 design = WindowOf(view->darkLineSticker1());
    TapAt(design);
    // The hint bar and the instruction label stand where they are at the end of a job.
    TapAt(WindowOf(view->finalDoneButton()));
    TattooGallery::WaitIdle();
    const auto written = GameEvents("game gallery file=");
    ASSERT_EQ(written.size(), 1u);
    eng::Image picture;
    ASSERT_TRUE(picture.initWithImageFile(dataDir_ + "/gallery/" + written[0].substr(18)));
    ASSERT_EQ(picture.getWidth(), 768);
    ASSERT_EQ(picture.getHeight(), 1024);

    // The same moment drawn with everything but the body layer hidden.
    for (eng::Node* child : view->getChildren()) child->setVisible(child == view->bodyLayer());
    const screenpixels::Screenshot alone = Shot("gallery-expected.png");
    ASSERT_TRUE(alone.valid());

    // Where the gallery holds a whole pixel, it is the pixel drawn alone; where it holds nothing, nothing
    // was drawn alone either. Differences are counted by region, so a stray screen part is named.
    int wrong = 0, opaque = 0, painted = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < 1024; ++y) {
        for (int x = 0; x < 768; ++x) {
            const uint8_t* g = picture.getData() + (size_t(1023 - y) * 768 + size_t(x)) * 4;
            const eng::Color4B a = alone.pixel(x, 1023 - y);
            bool same = true;
            if (g[3] == 255) {
                ++opaque;
                same = std::abs(g[0] - a.r) <= 2 && std::abs(g[1] - a.g) <= 2 && std::abs(g[2] - a.b) <= 2;
                painted += g[0] == 156 && g[1] == 191 && g[2] == 230;
            }
            if (!same && wrong++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    EXPECT_GT(opaque, 768 * 1024 / 4) << "the body part is missing";
    EXPECT_GT(painted, 500) << "the colours are missing";
    EXPECT_LT(wrong, 200) << "first differing pixel at window (" << firstX << ", " << firstY << ")";
}

// The writer on its own, with a small picture: names, numbering and what a killed game left behind.
class GalleryWriter : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = (std::filesystem::temp_directory_path() /
                   ("ink-gallery-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        TattooGallery::SetFolder(folder_);
    }
    void TearDown() override {
        TattooGallery::WaitIdle();
        TattooGallery::SetFolder("");
        std::filesystem::remove_all(folder_);
    }
    static eng::Image* Picture(uint8_t red) {
        const std::vector<uint8_t> rgba = {red, 0, 0, 255, red, 0, 0, 255};
        auto* image = new eng::Image();
        image->initWithRawData(rgba.data(), 2, 1);
        return image;
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    uint8_t RedOf(const std::string& name) const {
        eng::Image image;
        if (!image.initWithImageFile(folder_ + "/" + name)) return 0;
        return image.getData()[0];
    }
    std::string folder_;
};

TEST(TattooGalleryName, NumberedNamesKeepTheirExtension) {
    struct Case {
        const char* name;
        int n;
        const char* numbered;
    };
    const Case cases[] = {
        {"2026-03-10_12-04-31_Lola_BICEP.png", 1, "2026-03-10_12-04-31_Lola_BICEP.png"},
        {"2026-03-10_12-04-31_Lola_BICEP.png", 2, "2026-03-10_12-04-31_Lola_BICEP-2.png"},
        {"2026-03-10_12-04-31_Lola_BICEP.png", 12, "2026-03-10_12-04-31_Lola_BICEP-12.png"},
        // a dot inside the stem is not where the number goes
        {"a.b.png", 3, "a.b-3.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(TattooGallery::NumberedName(c.name, c.n), c.numbered) << c.name;
    EXPECT_TRUE(TattooGallery::IsPartialName(".a.png.part"));
    EXPECT_FALSE(TattooGallery::IsPartialName("a.png"));
    EXPECT_FALSE(TattooGallery::IsPartialName(".part"));
}

TEST_F(GalleryWriter, APictureIsNeverWrittenOverAndNoPartialFileStays) {
    const std::string name = "2026-03-10_12-04-31_Lola_BICEP.png";
    std::ofstream(folder_ + "/" + name) << "the player's own file";
    for (uint8_t red : {10, 20, 30}) ASSERT_TRUE(TattooGallery::Queue(Picture(red), name));
    TattooGallery::WaitIdle();
    EXPECT_EQ(Files(), (std::vector<std::string>{"2026-03-10_12-04-31_Lola_BICEP-2.png",
                                                 "2026-03-10_12-04-31_Lola_BICEP-3.png",
                                                 "2026-03-10_12-04-31_Lola_BICEP-4.png", name}));
    std::ifstream kept(folder_ + "/" + name);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the player's own file");
    EXPECT_EQ(RedOf("2026-03-10_12-04-31_Lola_BICEP-2.png"), 10);
    EXPECT_EQ(RedOf("2026-03-10_12-04-31_Lola_BICEP-4.png"), 30);
}

TEST_F(GalleryWriter, AKilledWritesLeftoverGoesWhenItIsStaleAndNeverShowsAsAPicture) {
    // What a game killed in the middle of a write leaves: the hidden partial file, never the picture.
    const std::string stale = folder_ + "/.2026-03-09_10-00-00_Lola_BICEP.png.part";
    const std::string fresh = folder_ + "/.2026-03-10_12-04-30_Lola_BICEP.png.part";
    std::ofstream(stale) << "\x89PNG half";
    std::ofstream(fresh) << "\x89PNG still being written by another game";
    std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    ASSERT_TRUE(TattooGallery::Queue(Picture(40), "2026-03-10_12-04-31_Lola_BICEP.png"));
    TattooGallery::WaitIdle();
    EXPECT_EQ(Files(), (std::vector<std::string>{".2026-03-10_12-04-30_Lola_BICEP.png.part",
                                                 "2026-03-10_12-04-31_Lola_BICEP.png"}));
    EXPECT_EQ(RedOf("2026-03-10_12-04-31_Lola_BICEP.png"), 40);
}

// Run only as the child of the test below, which names the folder: one large picture written.
TEST(GalleryChild, DISABLED_WritesALargeNoisyPicture) {
    const char* folder = std::getenv("INK_GALLERY_CHILD_FOLDER");
    if (!folder) GTEST_SKIP() << "only as the kill test's child";
    // Noise keeps the encoded picture large, and the write long enough to be caught in it.
    std::vector<uint8_t> noise(size_t(2048) * 2048 * 4);
    uint32_t x = 2463534242u;
    for (auto& b : noise) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = static_cast<uint8_t>(x);
    }
    auto* image = new eng::Image();
    image->initWithRawData(noise.data(), 2048, 2048);
    TattooGallery::SetFolder(folder);
    ASSERT_TRUE(TattooGallery::Queue(image, "2026-03-10_12-04-31_Lola_BICEP.png"));
    TattooGallery::WaitIdle();
}

TEST_F(GalleryWriter, AKillInTheMiddleOfAWriteLeavesNoBrokenPicture) {
    // A child process writes a large picture and is killed as soon as its hidden file has bytes in it.
    const std::string name = "2026-03-10_12-04-31_Lola_BICEP.png";
    setenv("INK_GALLERY_CHILD_FOLDER", folder_.c_str(), 1);
    bool caught = false;
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        testing_support::ChildProcess child({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                                             "--gtest_filter=GalleryChild.DISABLED_WritesALargeNoisyPicture"});
        ASSERT_TRUE(child.started());
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!caught && std::chrono::steady_clock::now() < giveUp) {
            std::error_code ec;
            for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
                caught |= TattooGallery::IsPartialName(entry.path().filename().string()) &&
                          std::filesystem::file_size(entry.path(), ec) > 0;
            if (caught) child.Kill();
            else if (std::filesystem::exists(folder_ + "/" + name)) break;  // it finished first: try again
            else usleep(100);
        }
        child.Kill();
        child.Wait();
    }
    unsetenv("INK_GALLERY_CHILD_FOLDER");
    ASSERT_TRUE(caught) << "the write was never caught in the middle";
    const std::vector<std::string> left = Files();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(TattooGallery::IsPartialName(left[0])) << left[0];
    EXPECT_FALSE(eng::Image().initWithImageFile(folder_ + "/" + left[0])) << "the kill came too late to tell";
    // The next game's first picture takes the leftover away once it is stale.
    std::filesystem::last_write_time(folder_ + "/" + left[0],
                                     std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
    ASSERT_TRUE(TattooGallery::Queue(Picture(50), name));
    TattooGallery::WaitIdle();
    EXPECT_EQ(Files(), std::vector<std::string>{name});
    EXPECT_EQ(RedOf(name), 50);
}

TEST_F(DrawScreen, AGalleryThatCannotBeWrittenCostsOneLogLine) {
    // A file where the folder should be: nothing can be made there.
    const std::string blocked = dataDir_ + "/blocked";
    std::ofstream(blocked) << "not a folder";
    // Replaces the folder that SetUp chose and has to come before the final done button, which
    // starts the writing. A folder cannot be created beneath a plain file, so the failure does not
    // depend on user rights.
    TattooGallery::SetFolder(blocked + "/gallery");
    Open(Job{});
    RunToColouring();
    TapAt(WindowOf(View()->finalDoneButton()));
    TattooGallery::WaitIdle();
    Advance(0.6f);
    EXPECT_EQ(eng::Director::getInstance()->getSceneStackSize(), 1u);  // the job still ends
    // A failed write must not announce a file, since readers of the trace take the name after
    // file= as one that exists.
    EXPECT_TRUE(GameEvents("game gallery").empty());
    int complaints = 0;
    // Each comparison adds 0 or 1, so the sum counts the lines that begin with the complaint; one
    // failure may not flood the log.
    for (const std::string& line : logLines_) complaints += line.rfind("gallery could not write", 0) == 0;
    EXPECT_EQ(complaints, 1);
}

}  // namespace
