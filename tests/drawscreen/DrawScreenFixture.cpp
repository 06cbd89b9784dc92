/*
 * Plays a drawing job by setting the game's global selections, pushing the screen and sending
 * touches through the engine's dispatcher. Down hands out finger ids that Move and Up reuse, so a
 * gesture must start with Down and may not gain fingers on the way. The phase helpers combine such
 * gestures with waits and must follow the job's order. TakeMachine also stores an aim point that
 * MachineMoves and LiftMachine depend on.
 */
#include "DrawScreenFixture.h"

#include "app/GameState.h"
#include "drawing/TattooGallery.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/base/Trace.h"

void DrawScreenFixture::SetUp() {
    ScreenFixture::SetUp();
    // The sink captures this fixture, so TearDown has to clear it before the object goes. The lock
    // covers lines arriving from another thread while a test reads them.
    eng::Trace::setSink([this](const std::string& line) {
        std::lock_guard lock(traceMutex_);
        trace_.push_back(line);
    });
    TattooGallery::SetFolder(dataDir_ + "/gallery");
}

void DrawScreenFixture::TearDown() {
    // The gallery's writer may still be busy with the last finished tattoo.
    TattooGallery::WaitIdle();
    TattooGallery::SetFolder("");
    eng::Trace::setSink(nullptr);
    ScreenFixture::TearDown();
}

std::vector<std::string> DrawScreenFixture::GameEvents(const std::string& prefix) const {
    std::lock_guard lock(traceMutex_);
    std::vector<std::string> out;
    // A search limited to position 0 matches only at the start of a line; an empty prefix takes
    // every line.
    for (const std::string& line : trace_)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

void DrawScreenFixture::Open(const Job& job, int below) {
    WhichCharacter = job.character;
    SelectedBodyPart = job.bodyPart;
    SelectedCategory = job.category;
    SelectedTattoo = job.design;
    // Letter and digit share one value because the category decides which counts: 1 uses the
    // letter, 52 the digit.
    WhichAlphabet = WhichNumber = job.letter;
    SelectedAlphabet = SelectedNumber = job.style;
    Run(eng::Scene::create());
    // Starts at 1 because the scene just run is the first one below: with below = 4, three more
    // are pushed and the drawing screen becomes the fifth.
    for (int i = 1; i < below; ++i) {
        eng::Director::getInstance()->pushScene(eng::Scene::create());
        Frames(1);
    }
    eng::Scene* scene = TattoDrawView::createScene();
    ASSERT_NE(scene, nullptr);
    eng::Director::getInstance()->pushScene(scene);
    Frames(2);
    ASSERT_NE(View(), nullptr);
}

// Null once the drawing screen has been popped.
TattoDrawView* DrawScreenFixture::View() const {
    return Find<TattoDrawView>(running());
}

eng::Vec2 DrawScreenFixture::Window(eng::Vec2 p) const {
    return View()->convertToWorldSpace(p);
}

// A node's position is in its parent's space, so the conversion starts there; the node must have a
// parent.
eng::Vec2 DrawScreenFixture::WindowOf(const eng::Node* node) const {
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

namespace {
std::vector<eng::TouchPoint> Points(const std::vector<int>& ids, const std::vector<eng::Vec2>& at) {
    std::vector<eng::TouchPoint> out;
    for (size_t i = 0; i < at.size(); ++i) out.push_back({ids[i], at[i]});
    return out;
}
}  // namespace

void DrawScreenFixture::Down(const std::vector<eng::Vec2>& points) {
    fingers_.clear();
    fingerAt_ = points.front();
    // Ids keep counting across gestures: a first pinch gets 100 and 101, the next touch 102.
    for (size_t i = 0; i < points.size(); ++i) fingers_.push_back(fingerBase_++);
    eng::Director::getInstance()->getEventDispatcher()->dispatchTouches(eng::TouchPhase::BEGAN,
                                                                       Points(fingers_, points));
    Frames(1);
}

void DrawScreenFixture::Move(const std::vector<eng::Vec2>& points) {
    eng::Director::getInstance()->getEventDispatcher()->dispatchTouches(eng::TouchPhase::MOVED,
                                                                       Points(fingers_, points));
    Frames(1);
}

void DrawScreenFixture::Up(const std::vector<eng::Vec2>& points) {
    eng::Director::getInstance()->getEventDispatcher()->dispatchTouches(eng::TouchPhase::ENDED,
                                                                       Points(fingers_, points));
    Frames(1);
}

void DrawScreenFixture::TapAt(eng::Vec2 window) {
    Down({window});
    Up({window});
}

void DrawScreenFixture::Pinch(eng::Vec2 c, float d0, float d1, int steps) {
    auto at = [c](float d) {
        return std::vector<eng::Vec2>{{c.x - d / 2, c.y}, {c.x + d / 2, c.y}};
    };
    Down(at(d0));
    // The last step reaches d1, so lifting there adds no spread. From 100 to 400 in 30 steps, the
    // distances are 110, 120 and so on.
    for (int i = 1; i <= steps; ++i) Move(at(d0 + (d1 - d0) * i / steps));
    Up(at(d1));
}

void DrawScreenFixture::PassOpening() {
    Advance(1.1f);
}

void DrawScreenFixture::FinishSizing() {
    TapAt(WindowOf(View()->sizeDoneButton()));
    Advance(0.6f);
}

void DrawScreenFixture::PeelSticker() {
    TapAt(WindowOf(View()->blueLineSticker()));
    Advance(1.6f);
}

void DrawScreenFixture::TakeMachine() {
    TattoDrawView* view = View();
    // The finger stays down, since the machine exists only while held.
    Down({WindowOf(view->tracingTool())});
    ASSERT_NE(view->tattooMachine(), nullptr);
    // The machine's tip (its box's lower-left corner) sits away from the finger: aim the finger so that
    // the tip lands on the design's centre.
    const eng::Rect box = view->tattooMachine()->getBoundingBox();
    // Worked in view coordinates. With the finger at (250, 100) and the tip at (230, 160), the
    // offset is (-20, 60); a design at (400, 500) then needs the finger at (420, 440).
    const eng::Vec2 tipFromFinger = box.origin - view->convertToNodeSpace(fingerAt_);
    const eng::Vec2 design = view->convertToNodeSpace(WindowOf(view->blueLineSticker()));
    traceFinger_ = design - tipFromFinger;
}

void DrawScreenFixture::MachineMoves(int moves, eng::Vec2 away) {
    // The x shift cycles through 0 to 4, so successive moves differ yet stay near the aim.
    for (int i = 0; i < moves; ++i) Move({Window(traceFinger_ + away + eng::Vec2{static_cast<float>(i % 5), 0})});
}

void DrawScreenFixture::LiftMachine() {
    Up({Window(traceFinger_)});
}

void DrawScreenFixture::TraceMoves(int moves) {
    TakeMachine();
    MachineMoves(moves);
    LiftMachine();
}

void DrawScreenFixture::TakeColourTool() {
    TapAt(WindowOf(View()->colourTool()));
    Advance(1.8f);
}

void DrawScreenFixture::RunToColouring() {
    PassOpening();
    FinishSizing();
    PeelSticker();
    // Each move on the design adds one step of opacity, so this count just completes the tracing.
    TraceMoves(TattoDrawView::kTracedOpacity);
    // The colour tool ignores taps while greyed, so it needs this time to light up.
    Advance(0.6f);
    TakeColourTool();
}
