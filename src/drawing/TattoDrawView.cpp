/*
 * Runs the screen on which a design is sized on a body part, peeled, traced and coloured. Setup
 * builds the nodes, and ViewStart then loads the colouring layer and opens the sizing. From there
 * touches drive everything: the done button, the sticker and the two tools each lead to the next
 * step, and the final button saves the picture and leaves. What a touch means is decided by
 * pinch_, zoomMode_, fillArmed_ and the tags of the sticker, tracing tool and marker, not by
 * phase_, which is set and reported. TouchesOff blocks input while a step's animations run.
 */
#include "drawing/TattoDrawView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "app/Effects.h"
#include "app/GameEvents.h"
#include "app/GameState.h"
#include "app/ParticleSetup.h"
#include "app/ScreenLinks.h"
#include "app/demoClass.h"
#include "drawing/EXZoomController.h"
#include "drawing/HintAnimation.h"
#include "app/ContentTables.h"
#include "drawing/StickerPlacement.h"
#include "drawing/TattooGallery.h"
#include "drawing/VuSpriteFloodFill.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/nodes/Animation.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/nodes/Label.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "menus/ExitPopUp.h"
#include "menus/MenuKit.h"
#include "shop/CommonClass.h"

using menus::Seq;

namespace {

// Where the sticker is first placed, before the body part's own place is known; the body layer pivots here.
const eng::Vec2 kFirstStickerPlace{381, 662};
// Where both tools wait, in the tool panel's coordinates, until ToolStep slides them in.
const eng::Vec2 kOffWindowTool{404, -235.5f};
// From the finger to the machine's position; taking the tool and tracing use the same offset, so
// the machine does not jump on the first move.
const eng::Vec2 kMachineOffset{-130, -100};
const eng::Vec2 kColourToolHint{580.5f, 261};
// Any red value below 255 makes a tool ignore taps, so this tint also switches a tool off.
const eng::Color3B kGreyed{150, 150, 150};
// Side of the square at the lower-left corner of the machine's box that counts as its tip.
constexpr float kTipSide = 20;
// Side of the traceable square for a sticker layer at scale 1; at scale 0.6 the square is 300
// wide.
constexpr float kSquarePerScale = 500;
// A finger lifted this far or farther from where it came down is a drag and fills nothing.
constexpr float kTapSlop = 10;
// Seconds before the machine sound may be started again while tracing goes on.
constexpr float kMachineSoundGate = 3.6f;
constexpr int kPaperFrames = 3;

const char* const kSizeText = "Adjust the size of the tattoo and tap the done button";
const char* const kPeelText = "Tap the sticker to remove it";
const char* const kFillText = "Fill the colours as per the requirement";

const char* PhaseName(TattoDrawView::Phase phase) {
    switch (phase) {
    case TattoDrawView::Phase::Opening: return "opening";
    case TattoDrawView::Phase::Sizing: return "sizing";
    case TattoDrawView::Phase::Peeling: return "peeling";
    case TattoDrawView::Phase::Tracing: return "tracing";
    case TattoDrawView::Phase::Colouring: return "colouring";
    case TattoDrawView::Phase::Finished: return "finished";
    }
    return "?";
}

// Shortest decimal text of a coordinate or scale, for the trace.
std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// Shows another picture on the sprite running the action.
eng::FiniteTimeAction* swap(const char* picture) {
    // The lambda keeps the bare pointer, so the text must outlive the action; string literals do.
    // The action must run on a sprite because of the unchecked cast.
    return eng::CallFuncN::create([picture](eng::Node* node) { static_cast<eng::Sprite*>(node)->setTexture(picture); });
}

eng::FiniteTimeAction* Pulse() {
    return Seq(eng::ScaleTo::create(0.2f, 1.1f), eng::ScaleTo::create(0.1f, 1.0f));
}

// A tool reacts only while its colour is untouched: greyed tools ignore taps.
bool Usable(const eng::Node* tool) {
    // Tints run over time: a tool being greyed stops reacting as soon as its red drops, and one
    // being brightened reacts again when its red is back at 255.
    return tool->getColor().r == 255;
}

float Distance(eng::Vec2 a, eng::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

eng::Scene* TattoDrawView::createScene() {
    auto* layer = TattoDrawView::create();
    if (!layer) return nullptr;
    auto* scene = eng::Scene::create();
    if (!scene) return nullptr;
    scene->addChild(layer);
    return scene;
}

TattoDrawView* TattoDrawView::create() {
    auto* layer = new (std::nothrow) TattoDrawView();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// The order matters here: the nodes must exist before the sticker is placed and the zoom
// controller is given the body layer, and the touch listener must exist before TouchesOff uses it.
// A false return makes create delete the half-built layer.
bool TattoDrawView::init() {
    if (!eng::Layer::init()) return false;
    male_ = IsMaleCustomer(WhichCharacter);
    ExtraCoinVarReset();

    particles_ = ParticleSetup::create();
    if (!particles_) return false;
    addChild(particles_, 100);
    menus::HideHostPromotion();

    topOffset_ = 0;
    if (isIphone5) {
        topOffset_ = 130;
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        if (win.height >= win.width)
            setScaleY(menus::kTallSqueeze);
        else
            setScaleX(menus::kTallSqueeze);
    }
    smallestScale_ = kSmallestScale;
    largestScale_ = 1.0f;
    pictures_ = ChosenDesignPictures();

    hint_ = HintAnimation::create();
    hintPanel_ = CommonClass::create();
    if (!hint_ || !hintPanel_) return false;
    addChild(hint_, 100);
    addChild(hintPanel_, 100);
    hintPanel_->ShowHintPanel();
    BuildNodes();

    // The three stickers have to share one centre, as the dark art is revealed exactly over the
    // blue lines.
    const StickerPlacement place = PlacementFor(SelectedBodyPart, male_);
    largestScale_ = place.largestScale;
    blueSticker_->setPosition(place.stickerCentre);
    darkSticker1_->setPosition(blueSticker_->getPosition());
    darkSticker2_->setPosition(blueSticker_->getPosition());
    // The sticker starts at about 71 percent of its largest scale, so it can be pinched both ways:
    // a largest scale of 1.4 starts at 1.0.
    stickerLayer_->setScale(largestScale_ / 1.4f);

    ColourShadePanels::Hooks hooks;
    // The panels call back into this layer through these hooks, so both lambdas rely on the layer
    // being alive.
    hooks.touchesOff = [this](float seconds) { TouchesOff(seconds); };
    hooks.showColour = [this](eng::Color3B colour) { markerColour_->setColor(colour); };
    if (!panels_.Build(this, std::move(hooks))) return false;

    auto* events = eng::Director::getInstance()->getEventDispatcher();
    keys_ = eng::EventListenerKeyboard::create();
    keys_->onKeyReleased = [](eng::KeyCode, eng::Event*) {};  // the back key does nothing here
    keys_->setEnabled(false);
    events->addEventListenerWithSceneGraphPriority(keys_, this);
    scheduleOnce([this](float) { EnabledKeyBack(); }, 1.0f, "EnabledKeyBack");
    touches_ = addMultiTouchListener();
    events->setEnabled(true);
    // Sizing needs two fingers; EndSizing turns this off again.
    demoClass::setMultiTouchOn(true);

    scheduleOnce([this](float) { ViewStart(); }, 0.0f, "ViewStart");

    pinchPointer_ = eng::Sprite::create("PinchPointer01.png");
    handIndicator_ = eng::Sprite::create("HandIndicaiton.png");
    if (!pinchPointer_ || !handIndicator_) return false;
    pinchPointer_->setPosition(692, 570);
    pinchPointer_->setScale(2.0f);
    pinchPointer_->setVisible(false);
    addChild(pinchPointer_, 60);
    // Far outside the window until HintShow places it on the tracing tool.
    handIndicator_->setPosition(100000, 100000);
    // The point of the picture that lands on a target, near its top-left corner.
    handIndicator_->setAnchorPoint(eng::Vec2{0.22f, 0.95f});
    addChild(handIndicator_, 100);

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    menus::TextStyle style;
    style.size = 100;
    style.colour = eng::Color4B{0, 0, 0, 255};
    style.box = eng::Size{710, 40};
    style.shrink = true;
    style.outline = 2;
    style.outlineColour = eng::Color4B{255, 255, 255, 255};
    label_ = menus::Text(this, kSizeText, eng::Vec2{win.width / 2, 250}, style, 25);
    if (!label_) return false;

    zoom_ = EXZoomController::controllerWithNode(bodyLayer_);
    if (!zoom_) return false;
    addChild(zoom_);
    // Window and bounding part are the same area, so at scale 1 the body layer can stand only at
    // 0,0 and panning has an effect only once it is enlarged.
    zoom_->setWindowRect(eng::Rect{0, 0, 768, 900});
    zoom_->setBoundingRect(eng::Rect{0, 0, 768, 900});
    zoom_->zoomInLimit = 6.0f;
    zoom_->zoomOutLimit = 1.0f;
    // The controller stays deaf until a touch on the design during colouring, so it cannot move
    // the body while the sticker is being sized or traced.
    zoom_->touchesDisabled = true;

    StartPinchHint();
    TouchesOff(1.0f);
    SetPhase(Phase::Opening);
    return true;
}

// The nesting carries the scaling: the body picture and the sticker layer lie in the body layer,
// and the stickers in the sticker layer. Sizing scales the sticker layer alone, while the
// colouring zoom scales the body layer and takes the body along.
void TattoDrawView::BuildNodes() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    background_ = createSprite(this, "PlayArea_Bg.png", eng::Vec2{win.width / 2, win.height / 2}, 0);
    exitButton_ = createSprite(this, "Setting_menu.png", eng::Vec2{win.width - 60, win.height - 60 + topOffset_}, 50);
    exitButton_->setScaleY(BtnScaleY);
    finalDone_ =
        createSprite(this, "Setting_FinalDone.png", eng::Vec2{win.width - 60, win.height - 160 + topOffset_}, 50);
    // Zero scale both hides the button and makes HitInParent refuse it, until TakeColourTool grows
    // it.
    finalDone_->setScale(0.0f);

    bodyLayer_ = eng::Layer::create();
    bodyLayer_->setPosition(0, 0);
    addChild(bodyLayer_, 1);
    stickerLayer_ = eng::Layer::create();
    stickerLayer_->setPosition(0, 0);
    stickerLayer_->setVisible(false);
    bodyLayer_->addChild(stickerLayer_, 5);
    // Body parts count from 1 but the picture names from 0: character 3 with body part 1 loads
    // BodyPart4Girl03_0.png.
    body_ = createSprite(bodyLayer_,
                         "BodyPart4Girl0" + std::to_string(WhichCharacter) + "_" +
                             std::to_string(SelectedBodyPart - 1) + ".png",
                         eng::Vec2{win.width / 2, win.height / 2}, 2);

    sizeDone_ = createSprite(this, "Setting_done.png", eng::Vec2{win.width - 60, win.height - 160 + topOffset_}, 50);
    sizeDone_->setVisible(false);
    ScaleInOutEffect(sizeDone_);

    blueSticker_ = createSprite(stickerLayer_, pictures_.blueLine, kFirstStickerPlace, 5);
    darkSticker1_ = createSprite(stickerLayer_, pictures_.darkLine, kFirstStickerPlace, 5);
    darkSticker2_ = createSprite(stickerLayer_, pictures_.darkLine, kFirstStickerPlace, 5);
    // Both dark stickers start fully transparent; tracing raises their opacity from here.
    darkSticker1_->setOpacity(0);
    darkSticker2_->setOpacity(0);
    paper_ = createSprite(blueSticker_, "StickerWhitePaper0.png", eng::Vec2{261.5f, 275.5f}, 5);

    // Scaling the body layer (the zoom while colouring) pivots about the sticker.
    const eng::Size body = bodyLayer_->getContentSize();
    // The anchor is a fraction of the layer's size: on a 768 x 1024 layer, 381 and 662 become
    // about 0.496 and 0.646.
    bodyLayer_->setAnchorPoint(eng::Vec2{kFirstStickerPlace.x / body.width, kFirstStickerPlace.y / body.height});

    lowerPanel_ = createSprite(this, "PlayArea_panel.png", eng::Vec2{win.width / 2, 158}, 20);
    if (isIphone5) {
        lowerPanel_->setPosition(384, 149.18f);
        lowerPanel_->setScaleY(1.75f * DesignScaleY());
    }
    toolPanel_ = createSprite(this, "PlayArea_panel1.png", eng::Vec2{win.width / 2, 158}, 20);
    BuildTools();

    marker_ = createSprite(this, "TattooUseTool2.png", eng::Vec2{1162, 817}, 50);
    // This tag tells TestSticker whether colouring has begun; TakeColourTool makes it active.
    marker_->setTag(kIdle);
    const eng::Size mark = marker_->getContentSize();
    markerColour_ = createSprite(marker_, "TattooUseTool2_1.png", eng::Vec2{mark.width / 2, mark.height / 2}, 50);
}

void TattoDrawView::BuildTools() {
    auto tool = [this](const std::string& picture, const std::string& shadow) {
        // The shadow is a child of its tool, behind it, so it follows when the tool slides or is
        // scaled to nothing.
        eng::Sprite* sprite = createSprite(toolPanel_, picture, kOffWindowTool, 1);
        const eng::Size size = sprite->getContentSize();
        createSprite(sprite, shadow, eng::Vec2{size.width / 2, size.height / 2}, -1);
        return sprite;
    };
    tracingTool_ = tool("TattooThumbTool1.png", "TattooThumbTool1shadow.png");
    colourTool_ = tool("TattooThumbTool2.png", "TattooThumbTool2_shadow.png");
}

void TattoDrawView::StartPinchHint() {
    // The pointer appears after one second and swaps its two pictures every half second, six
    // times, so it goes again at four seconds.
    pinchPointer_->runAction(Seq(eng::DelayTime::create(1.0f), eng::Show::create(), swap("PinchPointer02.png"),
                                 eng::DelayTime::create(0.5f), swap("PinchPointer01.png"), eng::DelayTime::create(0.5f),
                                 swap("PinchPointer02.png"), eng::DelayTime::create(0.5f), swap("PinchPointer01.png"),
                                 eng::DelayTime::create(0.5f), swap("PinchPointer02.png"), eng::DelayTime::create(0.5f),
                                 swap("PinchPointer01.png"), eng::DelayTime::create(0.5f), eng::Hide::create()));
}

void TattoDrawView::SetPhase(Phase phase) {
    phase_ = phase;
    GameEvent("phase", {{"name", PhaseName(phase)}});
}

// Loads what colouring needs and opens the sizing step. Without a colouring layer the screen still
// works through its steps; every later use of colouring_ checks for null, so taps on the design
// then fill nothing.
void TattoDrawView::ViewStart() {
    pinch_ = true;
    playBackgroundMusic("play area music.mp3");

    colouring_ = VuSpriteFloodFill::create();
    if (colouring_) {
        // Depth 2 lies below the stickers at 5, so the line art stays on top of the filled
        // colours.
        stickerLayer_->addChild(colouring_, 2);
    } else {
        eng::Log::debug("draw", "no room for the colouring layer: the design cannot be coloured");
    }
    blueSticker_->setTexture(pictures_.blueLine);
    darkSticker1_->setTexture(pictures_.darkLine);
    darkSticker2_->setTexture(pictures_.darkLine);
    if (colouring_) {
        // The black lines only size the layer here and are drawn once by the load: the sprite that measures
        // them lets go of their picture at once, so the load can drop it as soon as it has been drawn.
        eng::Sprite* outline = eng::Sprite::create(pictures_.blackLine);
        const bool sized = colouring_->createTexture(outline, pictures_.blackLine, pictures_.darkLine);
        if (outline) outline->setTexture(nullptr);
        // The pictures are loaded only if createTexture succeeded, as the condition stops at the
        // first failure.
        if (!sized || !colouring_->Change_Picture(pictures_.blackLine, pictures_.darkLine, eng::Color4B{0, 0, 0, 255}))
            eng::Log::debug("draw", "could not load " + pictures_.blackLine + " for colouring");
    }
    stickerLayer_->setVisible(true);
    sizeDone_->setVisible(true);
    if (colouring_) {
        colouring_->setPosition(44, 85);
        // Kept hidden until CompleteTracing, since the art is not to be seen before it has been
        // traced.
        colouring_->setVisible(false);
        colouring_->setPosition(PlacementFor(SelectedBodyPart, male_).colouringOrigin);
    }
    SetPhase(Phase::Sizing);
}

// Reached through the timer that TouchesOff sets. During the fade it only leaves a note, and
// onEnterTransitionDidFinish calls it again.
void TattoDrawView::EnableTouch() {
    // While the fade into the screen runs, input goes to the fade and never reaches the screen: the
    // touches come on (and say so) once it has handed over.
    if (!isTransitionFinished()) {
        touchesWhenEntered_ = true;
        return;
    }
    touchesWhenEntered_ = false;
    touches_->setEnabled(true);
    GameEvent("touches", {{"on", "1"}});
}

void TattoDrawView::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    if (touchesWhenEntered_) EnableTouch();
}

void TattoDrawView::DisableTouch() {
    touches_->setEnabled(false);
}

void TattoDrawView::EnabledKeyBack() {
    keys_->setEnabled(true);
}

void TattoDrawView::UINevigate(int which) {
    if (which != 1) return;
    if (auto* popup = ExitPopUp::create()) addChild(popup, 1000);
}

// A new call replaces the pending one, so the latest duration counts even if it is shorter: 3
// seconds followed at once by 1 second gives 1. The note left for the end of the fade is cleared
// too, or the touches could come on early.
void TattoDrawView::TouchesOff(float seconds) {
    DisableTouch();
    touchesWhenEntered_ = false;
    unschedule("EnableTouch");
    scheduleOnce([this](float) { EnableTouch(); }, seconds, "EnableTouch");
}

// Gives the node's position in this layer's coordinates through all scaled parents. Hints,
// particles and the machine are children of this layer, while the stickers lie in scaled layers,
// so their raw positions would not match.
eng::Vec2 TattoDrawView::ToScreen(const eng::Node* node) const {
    const eng::Node* parent = node->getParent();
    return parent ? convertToNodeSpace(parent->convertToWorldSpace(node->getPosition())) : node->getPosition();
}

// The box is tested in the parent's coordinates, so zoomed layers need no special care. A zero
// scale on either axis never hits, which is how the buttons and the held tracing tool are switched
// off. Visibility and opacity are not looked at: callers that care must test them.
bool TattoDrawView::HitInParent(const eng::Node* node, const eng::Vec2& world) const {
    const eng::Node* parent = node ? node->getParent() : nullptr;
    if (!parent || node->getScaleX() == 0.0f || node->getScaleY() == 0.0f) return false;
    return node->getBoundingBox().containsPoint(parent->convertToNodeSpace(world));
}

// ---- touches ---------------------------------------------------------------------------------------

void TattoDrawView::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event*) {
    if (touches.empty()) return;
    const eng::Touch* first = touches.front();
    touch_ = convertToNodeSpace(first->getLocation());
    // onTouchesEnded measures from here to tell a tap from a drag.
    touchStart_ = touch_;

    // These tests do not stop one another, so one touch may act on several of them; only a panel's
    // Stop ends the chain, before the marker.
    TestButtons(first);
    TestSticker(touches);
    TestTools(first);
    if (panels_.HandleTouch(first->getLocation()) == ColourShadePanels::Tap::Stop) return;
    TestMarker();
}

void TattoDrawView::TestButtons(const eng::Touch* touch) {
    const eng::Vec2 world = touch->getLocation();
    if (HitInParent(exitButton_, world)) {
        TouchesOff(2.0f);
        eng::AudioEngine::getInstance()->stopAllEffects();
        TapSound();
        TapEffect(exitButton_);
        // The popup comes while touches are still off, so a second tap cannot open another one.
        scheduleOnce([this](float) { UINevigate(1); }, 0.4f, "UINevigate");
    } else if (HitInParent(finalDone_, world)) {
        FinishJob();
    }
}

// Ends the job: counts the customer, restores the drawing to full view, hands it to the gallery
// and schedules the return. The body layer must be reset before the save, and the return must be
// scheduled after all timers have been dropped, or it would be dropped with them.
void TattoDrawView::FinishJob() {
    ServedCharacter += 1;
    TattooDone = true;
    TouchesOff(3.0f);
    TapEffect(finalDone_);
    eng::AudioEngine::getInstance()->stopAllEffects();
    // Every timer goes, the pending EnableTouch with them: touches stay off until the screen has gone.
    unscheduleAllCallbacks();
    TapSound();
    SetPhase(Phase::Finished);

    // The letter-and-number book lies between the design book and this screen for letters and digits.
    const int pops = (SelectedCategory == kAlphabetCategory || SelectedCategory == kNumberCategory) ? 3 : 2;
    GameEvent("done", {{"pops", std::to_string(pops)}});
    // A drawing left enlarged goes back to its own size and place: the gallery keeps the whole tattoo, and
    // the screen shows it whole while it goes.
    zoom_->touchesDisabled = true;
    bodyLayer_->setScale(1.0f);
    bodyLayer_->setPosition(eng::Vec2{0, 0});
    // Told after the job's end: the gallery writes on its own thread and traces the file when it is
    // written, which a busy machine may let happen before this thread has gone one line further.
    TattooGallery::Save(this, bodyLayer_, WhichCharacter, SelectedBodyPart);
    scheduleOnce(
        [pops](float) {
            auto* director = eng::Director::getInstance();
            // Never below the bottom scene: popping the last one would end the game.
            const int level = std::max(1, static_cast<int>(director->getSceneStackSize()) - pops);
            director->popToSceneStackLevel(level);
        },
        0.4f, "PopToShop");
}

// The cases exclude one another. The done button comes first, as it may lie over the sticker; with
// pinch_ set, a touch on the design starts a resize or, when colouring, the zoom; without it, a
// touch peels the paper while that is still visible.
void TattoDrawView::TestSticker(const std::vector<eng::Touch*>& touches) {
    const eng::Vec2 world = touches.front()->getLocation();
    if (sizeDone_->isVisible() && HitInParent(sizeDone_, world)) {
        EndSizing();
    } else if (pinch_ && (HitInParent(blueSticker_, world) || PinchCentredOnSticker(touches))) {
        // The scale is noted for the first finger only; a second finger finds the tag already
        // active and must not reset what the resize is compared with.
        if (blueSticker_->getTag() != kActive) pinchFrom_ = stickerLayer_->getScale();
        blueSticker_->setTag(kActive);
        if (touches.size() == 2) TapSound();
        if (marker_->getTag() == kActive) {
            // While colouring, a touch on the design hands pinching and panning to the zoom controller.
            zoom_->touchesDisabled = false;
            // The per-frame update watches for enough pinches to take the pointer away.
            scheduleUpdate();
            // Stops onTouchesMoved from resizing the sticker while the controller zooms the body.
            zoomMode_ = true;
            demoClass::setMultiTouchOn(true);
            if (!pinchHintShown_) {
                pinchHintShown_ = true;
                pinchPointer_->setVisible(true);
                pinchPointer_->stopAllActions();
                pinchPointer_->runAction(Seq(swap("PinchPointer02.png"), eng::DelayTime::create(0.5f),
                                             swap("PinchPointer01.png"), eng::DelayTime::create(0.5f),
                                             swap("PinchPointer02.png"), eng::DelayTime::create(0.5f),
                                             swap("PinchPointer01.png"), eng::DelayTime::create(0.5f),
                                             swap("PinchPointer02.png"), eng::DelayTime::create(0.5f),
                                             swap("PinchPointer01.png"), eng::DelayTime::create(0.5f),
                                             eng::Hide::create()));
            }
        }
    } else if (!pinch_ && HitInParent(blueSticker_, world) && paper_->isVisible()) {
        Peel();
    }
}

// Two fingers around a small sticker may both land beside it: a pinch centred on it counts as well.
bool TattoDrawView::PinchCentredOnSticker(const std::vector<eng::Touch*>& touches) const {
    // With fingers at x 200 and 500, the point tested is x 350.
    if (touches.size() != 2) return false;
    const eng::Vec2 a = touches[0]->getLocation(), b = touches[1]->getLocation();
    return HitInParent(blueSticker_, eng::Vec2{(a.x + b.x) / 2, (a.y + b.y) / 2});
}

// Fixes the sticker's size and opens the peeling step. Clearing pinch_ stops further resizing and
// lets the next touch on the sticker reach Peel. The rest waits half a second, while touches are
// off, so the button's tap effect can play.
void TattoDrawView::EndSizing() {
    particles_->ResetParticle(false, ToScreen(darkSticker1_), 0);
    sizeDone_->stopAllActions();
    TouchesOff(0.5f);
    pinch_ = false;
    demoClass::setMultiTouchOn(false);
    pinchPointer_->setVisible(false);
    TapEffect(sizeDone_);
    label_->setString("");
    eng::AudioEngine::getInstance()->stopAllEffects();
    TapSound();
    GameEvent("sticker", {{"scale", Number(stickerLayer_->getScale())}});
    SetPhase(Phase::Peeling);
    scheduleOnce(
        [this](float) {
            label_->setString(kPeelText);
            // The button stays visible but has no size, so it cannot be hit when pinch_ is set
            // again for colouring.
            sizeDone_->setScale(0.0f);
            hint_->ShowTapHintHand(ToScreen(blueSticker_), 0, 1.0f);
            // The size is final by now; TraceAt uses this square as the target. A scale of 0.7
            // gives a side of 350.
            stickerSquare_ = stickerLayer_->getScale() * kSquarePerScale;
        },
        0.5f, "SizingDone");
}

// Plays the paper frames, leaves the blue lines faint as a guide and brings in the tools. If no
// frame can be loaded, the paper is hidden at once, which matters because a visible paper would
// let the sticker be peeled again.
void TattoDrawView::Peel() {
    playSFX("tattoo sticker remove tap.mp3");
    TouchesOff(1.5f);
    hint_->HideHint();
    label_->setString("");
    std::vector<eng::Ref*> frames;
    auto* cache = eng::Director::getInstance()->getTextureCache();
    for (int i = 1; i <= kPaperFrames; ++i)
        if (eng::Texture2D* frame = cache->addImage("StickerWhitePaper" + std::to_string(i) + ".png"))
            frames.push_back(frame);
    eng::Animation* peel = frames.empty() ? nullptr : eng::Animation::create(frames, 0.1f);
    if (peel)
        paper_->runAction(Seq(eng::Animate::create(peel), eng::Hide::create()));
    else
        paper_->setVisible(false);
    blueSticker_->runAction(eng::FadeTo::create(0.3f, 100));
    particles_->ResetParticle(false, ToScreen(darkSticker1_), 0.05f);
    scheduleOnce([this](float) { ToolStep(); }, 1.0f, "ToolStep");
    // Later than ToolStep on purpose: the tool slides for 0.3 seconds from 1.0 on, and HintShow
    // reads its position once, so it must have arrived. Touches come back at the same moment.
    scheduleOnce([this](float) { HintShow(); }, 1.5f, "HintShow");
}

void TattoDrawView::ToolStep() {
    // Greyed before it slides in, so colouring cannot start until CompleteTracing brightens it.
    colourTool_->setColor(kGreyed);
    tracingTool_->runAction(eng::EaseBackInOut::create(eng::MoveTo::create(0.3f, eng::Vec2{254, 235.5f})));
    colourTool_->runAction(eng::EaseBackInOut::create(eng::MoveTo::create(0.5f, eng::Vec2{554, 235.5f})));
    SetPhase(Phase::Tracing);
}

// Loops a hand from the tool to the design and round a square of 70 units either side of its
// centre. Both places are read once per call, so the hint must be started again if they move.
void TattoDrawView::HintShow() {
    const eng::Vec2 tool = ToScreen(tracingTool_);
    const eng::Vec2 design = ToScreen(darkSticker1_);
    auto around = [design](float dx, float dy) { return design + eng::Vec2{dx, dy}; };
    handIndicator_->stopAllActions();
    handIndicator_->runAction(eng::RepeatForever::create(
        Seq(eng::DelayTime::create(0.5f), eng::Place::create(tool), eng::Show::create(), Pulse(),
            eng::MoveTo::create(2.0f, around(-70, -70)), eng::MoveTo::create(1.0f, around(-70, 70)),
            eng::MoveTo::create(1.5f, around(70, 70)), eng::MoveTo::create(1.0f, around(70, -70)),
            eng::MoveTo::create(1.0f, around(-70, -70)), Pulse(), Pulse(), eng::Hide::create(),
            eng::DelayTime::create(0.3f))));
}

void TattoDrawView::TestTools(const eng::Touch* touch) {
    const eng::Vec2 world = touch->getLocation();
    if (HitInParent(tracingTool_, world) && Usable(tracingTool_))
        TakeTracingTool();
    else if (HitInParent(colourTool_, world) && Usable(colourTool_))
        TakeColourTool();
}

void TattoDrawView::TakeTracingTool() {
    handIndicator_->stopAllActions();
    handIndicator_->setVisible(false);
    tracingTool_->setTag(kActive);
    // The tool in the panel vanishes while its machine is in use, and at zero scale it cannot be
    // taken twice.
    tracingTool_->setScale(0.0f);
    // A machine still on the screen must go first, or it would be left there with nothing pointing
    // to it.
    if (machine_) machine_->removeFromParent();
    machine_ = createSprite(this, "TattooUseTool1.png", touch_ + kMachineOffset, 25);
    machine_->setAnchorPoint(eng::Vec2{0.2f, -0.2f});
}

// Opens the colouring step: arms filling, shows the colour panels and sends both tools away. The
// tools need one second to leave, half of it waiting, and touches stay off for 1.2, until the
// final button starts to grow.
void TattoDrawView::TakeColourTool() {
    hint_->HideHint();
    fillArmed_ = true;
    TapSound();
    TapEffect(colourTool_);
    // Set again so that a touch on the design reaches the zoom branch of TestSticker; it also
    // keeps moves from tracing.
    pinch_ = true;
    marker_->setTag(kActive);
    colourTool_->setTexture("TattooThumbTool2select.png");
    if (panels_.BothOutOfView()) ColorPanelEntry();
    TouchesOff(1.2f);
    Selected_Section = 1;
    const eng::Color4B colour = panels_.CurrentColour();
    markerColour_->setColor(eng::Color3B{colour.r, colour.g, colour.b});
    // The tint makes the tool unusable, so this step cannot be run a second time.
    colourTool_->runAction(eng::TintTo::create(0.5f, kGreyed));
    const eng::Vec2 away{0, -500 - topOffset_};
    for (eng::Sprite* tool : {tracingTool_, colourTool_})
        tool->runAction(Seq(eng::DelayTime::create(0.5f), eng::MoveBy::create(0.5f, away)));
    scheduleOnce(
        [this](float) {
            label_->setString(kFillText);
            finalDone_->runAction(eng::ScaleTo::create(0.5f, 1.0f * DesignScaleX(), BtnScaleY * DesignScaleY()));
        },
        1.2f, "FinalDoneIn");
    SetPhase(Phase::Colouring);
}

void TattoDrawView::TestMarker() {
    // The marker is a direct child of this layer, so its box and touch_ are in the same
    // coordinates.
    if (!marker_->getBoundingBox().containsPoint(touch_)) return;
    fillArmed_ = true;
    zoomMode_ = false;
    demoClass::setMultiTouchOn(false);
    pinchPointer_->setVisible(false);
}

void TattoDrawView::onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::Event*) {
    if (touches.empty()) return;
    touch_ = convertToNodeSpace(touches.front()->getLocation());
    if (pinch_) {
        // Resizing needs a touch that began on the sticker, exactly two fingers and no zoom in
        // progress.
        if (blueSticker_->getTag() != kActive || zoomMode_ || touches.size() != 2) return;
        const float now = Distance(convertToNodeSpace(touches[0]->getLocation()),
                                   convertToNodeSpace(touches[1]->getLocation()));
        const float before = Distance(convertToNodeSpace(touches[0]->getPreviousLocation()),
                                      convertToNodeSpace(touches[1]->getPreviousLocation()));
        if (!(before > 0.0f)) return;  // two fingers on one spot give no ratio
        // The scale follows the ratio of the finger distances: at 1.0, fingers going from 100 to
        // 110 apart give 1.1.
        const float scale = stickerLayer_->getScale() * now / before;
        // A result at or beyond a limit is dropped, not clamped, so the sticker keeps its last
        // allowed scale.
        if (smallestScale_ < scale && scale < largestScale_) stickerLayer_->setScale(scale);
    } else if (tracingTool_->getTag() == kActive) {
        TraceAt(touch_);
    }
}

// Moves the machine with the finger and, while its tip touches the target square, darkens the art
// a little. Progress counts move events, not distance or time, and lives in the stickers' opacity,
// so it survives putting the machine down.
void TattoDrawView::TraceAt(const eng::Vec2& at) {
    if (!machine_) return;
    machine_->setPosition(at + kMachineOffset);
    const eng::Rect box = machine_->getBoundingBox();
    const eng::Rect tip{box.origin.x, box.origin.y, kTipSide, kTipSide};
    const eng::Vec2 centre = ToScreen(blueSticker_);
    const eng::Rect target{centre.x - stickerSquare_ / 2, centre.y - stickerSquare_ / 2, stickerSquare_,
                           stickerSquare_};
    if (!tip.intersectsRect(target)) return;

    // An empty action on this layer serves as a timer: as long as it runs, the sound is not
    // started again. Any other action run on the layer would hold the sound back too.
    if (getNumberOfRunningActions() == 0) {
        eng::AudioEngine::getInstance()->playEffect("tattoo machine sound.mp3", false, 1.0f, 0.0f, 1.0f);
        runAction(eng::DelayTime::create(kMachineSoundGate));
    }
    // Two copies lie over each other, so the art shows sooner than one would: with ordinary
    // blending, both at 51 of 255 cover 36 percent instead of 20. The cap at 255 keeps the byte
    // from wrapping to 0.
    for (eng::Sprite* sticker : {darkSticker1_, darkSticker2_})
        sticker->setOpacity(static_cast<uint8_t>(std::min(255, sticker->getOpacity() + 1)));
    // The background's actions are the timer for the particles in the same way, at one burst a
    // second.
    if (background_->getNumberOfRunningActions() == 0) {
        background_->runAction(eng::DelayTime::create(1.0f));
        AddParticle(machine_, "MarkerParticle.plist", eng::Vec2{7, 10}, false, true, -1);
    }
    // Must stay last, since completing the trace removes the machine used above.
    if (darkSticker2_->getOpacity() >= kTracedOpacity) CompleteTracing();
}

// Shows the finished line art, puts the machine away and swaps the tools: the tracing tool is
// greyed and the colour tool brightened, which makes it usable once the tint ends.
void TattoDrawView::CompleteTracing() {
    eng::AudioEngine::getInstance()->stopAllEffects();
    darkSticker1_->setOpacity(255);
    darkSticker2_->setOpacity(255);
    // Made transparent but not hidden or removed: its box is still what TestSticker uses to find
    // touches on the design while colouring.
    blueSticker_->setOpacity(0);
    // With the tag idle, the finger still down no longer traces, and lifting it does not call
    // PutMachineDown.
    tracingTool_->setTag(kIdle);
    if (machine_) machine_->removeFromParent();
    machine_ = nullptr;
    tracingTool_->setScale(1.0f);
    particles_->ResetParticle(false, ToScreen(darkSticker1_), 0.05f);
    if (colouring_) colouring_->setVisible(true);
    darkSticker2_->setOpacity(0);  // sticker 1 stays as the traced line art
    tracingTool_->runAction(eng::TintTo::create(0.5f, kGreyed));
    colourTool_->runAction(eng::TintTo::create(0.5f, eng::Color3B{255, 255, 255}));
    scheduleOnce([this](float) { hint_->ShowTapHintHand(kColourToolHint, 0, 1.0f); }, 0.5f, "ColourToolHint");
}

// Ends a resize or puts the machine down, then checks on its own whether the touch was a tap that
// should fill.
void TattoDrawView::onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event*) {
    if (touches.empty()) return;
    const eng::Vec2 world = touches.front()->getLocation();
    touch_ = convertToNodeSpace(world);
    if (blueSticker_->getTag() == kActive) {
        blueSticker_->setTag(kIdle);
        // A pinch that resized the sticker says where it left it.
        if (pinch_ && !zoomMode_ && stickerLayer_->getScale() != pinchFrom_)
            GameEvent("resize", {{"scale", Number(stickerLayer_->getScale())}});
    } else if (tracingTool_->getTag() == kActive)
        PutMachineDown();

    // Both points are in this layer's coordinates, so the zoom does not change the limit. A shift
    // of 3 and 4 is 5 units and still a tap; 6 and 8 make 10 and are refused.
    if (!fillArmed_ || Distance(touch_, touchStart_) >= kTapSlop || panels_.OverBacking(touch_)) return;
    // The box belongs to the sticker layer, so the point is converted there, which takes in both
    // the sticker's scale and the zoom.
    if (darkSticker1_->getBoundingBox().containsPoint(stickerLayer_->convertToNodeSpace(world))) FillAt(world);
}

void TattoDrawView::PutMachineDown() {
    // What was traced so far stays: taking the tool again goes on from there.
    eng::AudioEngine::getInstance()->stopAllEffects();
    tracingTool_->setTag(kIdle);
    tracingTool_->setScale(1.0f);
    if (machine_) machine_->removeFromParent();
    machine_ = nullptr;
    // Starts the looping hand again, which TakeTracingTool had stopped.
    HintShow();
}

void TattoDrawView::FillAt(const eng::Vec2& world) {
    if (!colouring_) return;
    const eng::Color4B colour = panels_.CurrentColour();
    // The fill must come before the event, which reports the pixel count of this fill.
    colouring_->fillFromPoint(world, colour);
    GameEvent("fill", {{"x", Number(world.x)},
                       {"y", Number(world.y)},
                       {"colour", std::to_string(colour.r) + "," + std::to_string(colour.g) + "," +
                                      std::to_string(colour.b)},
                       {"pixels", std::to_string(colouring_->getLastFillCount())}});
}

// Runs from the first zoom touch until the controller has counted three touch-began calls with
// more than one finger; then the pinch pointer is no longer needed and the update stops itself.
void TattoDrawView::update(float) {
    if (zoom_->getTwoFingerCount() < 3) return;
    unscheduleUpdate();
    pinchPointer_->setVisible(false);
}

eng::Scene* DrawingScene() { return sceneWith<TattoDrawView>(); }
