/*
 * Puts the game into a named, repeatable state and lets a test draw it and read the pixels back.
 * show() finds the name in a table, resets the engine singletons and game globals through start(),
 * then runs that entry's function, which builds a scene, advances it and taps its way to the
 * wanted moment, giving false if it did not arrive. The helpers at the top send touches through
 * the Director and move time in fixed frames, so they need a scene already run. Drawing is a
 * separate step: drawFrame() renders without moving time, and readPixels() then reads the result.
 * The singletons belong to the whole process, so one screen is open at a time.
 */
#include "GameScreens.h"

#include <unistd.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "app/GameState.h"
#include "app/SplashScreen.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/store/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/render/Image.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "app/ScreenLinks.h"
#include "drawing/TattoDrawView.h"
#include "drawing/VuSpriteFloodFill.h"
#include "engine/scene/EventDispatcher.h"
#include "menus/ExitPopUp.h"
#include "menus/InsufficientCoinPopup.h"
#include "menus/MainLevelScreen.h"
#include "menus/MainScreen.h"
#include "menus/RateUsPopup.h"
#include "menus/SettingsPopup.h"
#include "menus/SubLevelScreen.h"
#include "selection/CategoryPopup.h"
#include "selection/CategorySelectionView.h"
#include "selection/TattooSelectionView.h"
#include "shop/PlayArea.h"
#include "shop/PurchaseCoinPopup.h"
#include "shop/TalkingPopup.h"

namespace {

// One frame. until() and advance() turn seconds into frames with a literal 60, so the two have to
// change together.
constexpr float kStep = 1.0f / 60.0f;

// The first child of the running scene: the screen's own layer, where its popups go.
eng::Node* screenLayer(GameScreens& s) {
    eng::Scene* scene = s.running();
    // Null when nothing runs or the scene is still empty; the popup entries test for that before
    // they create anything.
    return scene && !scene->getChildren().empty() ? scene->getChildren()[0] : nullptr;
}

// First node below root (depth first) of type T.
template <class T>
T* find(eng::Node* root) {
    // A null root gives null, so the result of running() can be passed in unchecked.
    if (!root) return nullptr;
    // The root is tested before its children, so it can be the match itself.
    if (auto* self = dynamic_cast<T*>(root)) return self;
    for (eng::Node* child : root->getChildren())
        if (T* found = find<T>(child)) return found;
    return nullptr;
}

// A node's position is in its parent's space, so the parent does the conversion. The node must be
// non-null and have a parent.
eng::Vec2 windowOf(const eng::Node* node) {
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

// Id of the finger now in use. A new press raises it first, and the moves and the lift that follow
// reuse it, so they belong to the same touch. A finger left down must be lifted before the next
// tap(), which moves on to a new id.
int g_finger = 1;

void touch(eng::TouchPhase phase, eng::Vec2 at) {
    eng::Director::getInstance()->getEventDispatcher()->dispatchTouches(phase, {{g_finger, at}});
}

// Presses and lifts at one point, with a frame after each, so the scene has had time to react to
// both when this returns.
void tap(GameScreens& s, eng::Vec2 at) {
    ++g_finger;
    touch(eng::TouchPhase::BEGAN, at);
    s.advance(kStep);
    touch(eng::TouchPhase::ENDED, at);
    s.advance(kStep);
}

// Steps until done holds or the time is up.
bool until(GameScreens& s, const std::function<bool()>& done, float seconds) {
    // The condition is tested before the first step, so one that already holds costs no time. With
    // 3 seconds the frames run from 0 to 180, which makes 181 tests and steps.
    for (int frame = 0; frame <= static_cast<int>(seconds * 60); ++frame) {
        if (done()) return true;
        s.advance(kStep);
    }
    // Looks once more, since the last step of the loop has not been tested yet.
    return done();
}

// Day 16 of season 1 drawn for six customers, all seated, and the artist at the counter; null when the
// floor is not that.
PlayArea* openShopFloor(GameScreens& s) {
    WhichSeason = 1;
    WhichDay = 16;
    eng::KeyValueStore::getInstance()->setBool("isFirstTimeHintForCharacter", true);
    // Each random draw made while the scene is built yields 2, which fixes who comes. The source
    // is taken away before the scene runs, so createScene() has to stay between the two calls.
    eng::Random::setSource([] { return 2u; });
    eng::Scene* scene = PlayArea::createScene();
    eng::Random::setSource({});
    if (!s.run(scene)) return nullptr;
    // 2160 frames, time for the customers to walk in and sit down; the checks below refuse a floor
    // where that has not happened.
    s.advance(36.0f);
    PlayArea* shop = find<PlayArea>(s.running());
    // The count is checked first because the loop asks for the states of customers 0 to 5.
    if (!shop || shop->customers().size() != 6) return nullptr;
    for (int i = 0; i < 6; ++i)
        if (shop->stateOf(i) != PlayArea::CustomerState::Seated) return nullptr;
    return shop;
}

// The drawing screen pushed over a stand-in for the shop floor, with a job's order and design, as it
// opens; null when it did not open.
TattoDrawView* openDrawingStart(GameScreens& s) {
    WhichCharacter = 2;
    SelectedBodyPart = 4;
    SelectedCategory = 2;
    SelectedTattoo = 0;
    if (!s.run(eng::Scene::create())) return nullptr;
    eng::Scene* scene = TattoDrawView::createScene();
    if (!scene) return nullptr;
    eng::Director::getInstance()->pushScene(scene);
    // find() searches the running scene, so the pushed scene must have taken over from the empty
    // one by the end of these two frames.
    s.advance(2 * kStep);
    return find<TattoDrawView>(s.running());
}

// The same, sized, peeled and with its tools in; null when it did not get there.
TattoDrawView* openDrawingScreen(GameScreens& s) {
    auto* view = openDrawingStart(s);
    if (!view) return nullptr;
    s.advance(1.1f);
    tap(s, windowOf(view->sizeDoneButton()));
    s.advance(0.6f);
    tap(s, windowOf(view->blueLineSticker()));
    s.advance(1.6f);
    // The only check on the two taps above: if either missed its target or came too early, the
    // phase is not Tracing and the caller gets null.
    return view->phase() == TattoDrawView::Phase::Tracing ? view : nullptr;
}

// Takes the tattoo machine and traces: `moves` moves with its tip on the design; the finger stays down
// where it returns. False when the machine was not taken or the moves did not all count.
bool trace(GameScreens& s, TattoDrawView* view, int moves, eng::Vec2& finger) {
    // Pressed by hand instead of with tap(), because the finger has to stay down for the moves.
    ++g_finger;
    finger = windowOf(view->tracingTool());
    touch(eng::TouchPhase::BEGAN, finger);
    s.advance(kStep);
    // The machine exists only once the press has taken it up, and the lines below use it.
    if (!view->tattooMachine()) return false;
    // The machine's tip (its box's lower-left corner) sits away from the finger.
    const eng::Vec2 tipFromFinger = view->tattooMachine()->getBoundingBox().origin - view->convertToNodeSpace(finger);
    // Where the finger must be for the tip to land on the sticker. If the tip is 30 left of and 40
    // below the finger, the offset is (-30, -40), and a sticker at (300, 500) needs the finger at
    // (330, 540).
    const eng::Vec2 at = view->convertToNodeSpace(windowOf(view->blueLineSticker())) - tipFromFinger;
    for (int i = 0; i < moves; ++i) {
        // Shifts by 0 to 4 units in turn, so successive moves are at different points while the
        // tip stays close to the sticker. The caller's finger is updated too, and so ends at the
        // last point touched.
        finger = view->convertToWorldSpace(at + eng::Vec2{static_cast<float>(i % 5), 0});
        touch(eng::TouchPhase::MOVED, finger);
        s.advance(kStep);
    }
    // Below kTracedOpacity one counted move is one step of opacity, so 120 moves must leave
    // exactly 120. From kTracedOpacity on, the sign of success is the colouring layer showing.
    return moves >= TattoDrawView::kTracedOpacity ? view->colouringLayer()->isVisible()
                                                 : view->darkLineSticker2()->getOpacity() == moves;
}

// The conversation tapped on to the given step, its line just started; null when it did not get there.
TalkingPopup* openConversation(GameScreens& s, int step) {
    PlayArea* shop = openShopFloor(s);
    if (!shop) return nullptr;
    tap(s, windowOf(shop->customers()[0]));
    if (!until(s, [&] { return find<TalkingPopup>(shop) != nullptr; }, 3.0f)) return nullptr;
    TalkingPopup* talk = find<TalkingPopup>(shop);
    // Next shows when a line is typed and hides when it is tapped.
    while (talk->step() < step) {
        // Both waits are needed. Without the second, the loop could come round while the old
        // button is still visible and tap it again for the same line.
        if (!until(s, [&] { return talk->nextButton()->isVisible(); }, 4.0f)) return nullptr;
        tap(s, windowOf(talk->nextButton()));
        if (!until(s, [&] { return !talk->nextButton()->isVisible(); }, 1.0f)) return nullptr;
    }
    return talk;
}

// A popup added over the screen's own layer (or over parent), given time to come in; null when it could
// not be made.
template <class Popup>
Popup* addPopup(GameScreens& s, int z, float settle, eng::Node* parent = nullptr) {
    if (!parent) parent = screenLayer(s);
    // With no parent the popup is not created at all. Once added it belongs to the parent, and the
    // pointer returned is only for looking at it.
    Popup* popup = parent ? Popup::create() : nullptr;
    if (!popup) return nullptr;
    parent->addChild(popup, z);
    s.advance(settle);
    return popup;
}

// The y is drawn in towards the middle height, 512, by a factor of 0.8: 206 lies 306 below it,
// which becomes 244.8, so the tap goes to 267.2.
constexpr eng::Vec2 kBookNext{504, 512 + (206 - 512) * 0.8f};

}  // namespace

// Built on the first call and kept, so the reference stays good. An entry's function expects the
// state start() leaves: no scene, an empty store and reset globals. It must therefore set whatever
// it depends on itself.
const std::vector<GameScreens::Screen>& GameScreens::all() {
    static const std::vector<Screen> screens = {
        {"splash",
         [](GameScreens& s) {
             if (!s.run(SplashScreen::createScene())) return false;
             s.advance(0.5f);
             return find<SplashScreen>(s.running()) != nullptr;
         }},
        {"main",
         [](GameScreens& s) {
             if (!s.run(MainScreen::createScene())) return false;
             s.advance(1.5f);
             return find<MainScreen>(s.running()) != nullptr;
         }},
        {"season_spotlight",
         [](GameScreens& s) {
             // A first visit: the spotlight opens a second after the screen and fades in over 1.2 s.
             eng::KeyValueStore::getInstance()->setBool("isFirstTimeHintForSeason", false);
             if (!s.run(MainLevelScreen::createScene())) return false;
             // One second of waiting and 1.2 of fading make 2.2, so the spotlight is fully in with
             // 0.3 to spare.
             s.advance(2.5f);
             return find<MainLevelScreen>(s.running()) != nullptr;
         }},
        {"season_offer",
         [](GameScreens& s) {
             // Set to true to keep the spotlight away; the store was emptied by start(), so the
             // flag cannot be left over from another entry.
             eng::KeyValueStore::getInstance()->setBool("isFirstTimeHintForSeason", true);
             if (!s.run(MainLevelScreen::createScene())) return false;
             s.advance(1.0f);
             eng::Node* layer = screenLayer(s);
             auto* offer = layer ? CategoryPopup::create() : nullptr;
             if (!offer) return false;
             layer->addChild(offer, 100);
             s.advance(1.5f);
             return true;
         }},
        {"level",
         [](GameScreens& s) {
             if (!s.run(SubLevelScreen::createScene())) return false;
             s.advance(2.0f);
             return find<SubLevelScreen>(s.running()) != nullptr;
         }},
        {"coin_shop_over_level",
         [](GameScreens& s) {
             if (!s.run(SubLevelScreen::createScene())) return false;
             s.advance(1.0f);
             eng::Node* layer = screenLayer(s);
             auto* shop = layer ? PurchaseCoinPopup::create() : nullptr;
             if (!shop) return false;
             layer->addChild(shop, 100);
             s.advance(1.5f);
             return true;
         }},
        {"shop_floor", [](GameScreens& s) { return openShopFloor(s) != nullptr; }},
        {"conversation_step5",
         [](GameScreens& s) {
             TalkingPopup* talk = openConversation(s, 5);
             if (!talk) return false;
             s.advance(2.0f);  // the wish typed out
             return talk->step() == 5 && talk->getParent() != nullptr;
         }},
        // The artist's longest line typed out, with Next shown at the artist's place.
        {"conversation_artist",
         [](GameScreens& s) {
             TalkingPopup* talk = openConversation(s, 3);
             if (!talk) return false;
             s.advance(3.5f);
             return talk->step() == 3 && talk->nextButton()->isVisible();
         }},
        {"exit_over_shop_floor",
         [](GameScreens& s) { return openShopFloor(s) && addPopup<ExitPopUp>(s, 1000, 1.5f); }},
        {"settings",
         [](GameScreens& s) {
             if (!s.run(SubLevelScreen::createScene())) return false;
             s.advance(1.0f);
             return addPopup<SettingsPopup>(s, 100, 3.0f) != nullptr;
         }},
        {"rate_us_over_settings",
         [](GameScreens& s) {
             if (!s.run(SubLevelScreen::createScene())) return false;
             s.advance(1.0f);
             auto* settings = addPopup<SettingsPopup>(s, 100, 3.0f);
             // Added to the settings popup and not to the layer, so its z of 1000 counts among the
             // children of that popup.
             return settings && addPopup<RateUsPopup>(s, 1000, 3.5f, settings);
         }},
        {"not_enough_coins",
         [](GameScreens& s) {
             eng::KeyValueStore::getInstance()->setBool("isFirstTimeHintForSeason", true);
             if (!s.run(MainLevelScreen::createScene())) return false;
             s.advance(1.0f);
             auto* offer = addPopup<CategoryPopup>(s, 100, 1.5f);
             return offer && addPopup<InsufficientCoinPopup>(s, 100, 1.5f, offer);
         }},
        {"category_board",
         [](GameScreens& s) {
             PlayArea* shop = openShopFloor(s);
             WhichCharacter = 2;
             SelectedBodyPart = 3;
             auto* board = shop ? CategorySelectionView::create() : nullptr;
             if (!board) return false;
             shop->addChild(board, 100);
             s.advance(1.5f);
             return true;
         }},
        {"design_book",
         [](GameScreens& s) {
             SelectedCategory = 2;
             if (!s.run(DesignBookScene())) return false;
             s.advance(1.0f);
             return find<TattooSelectionView>(s.running()) != nullptr;
         }},
        {"design_book_turning",
         [](GameScreens& s) {
             SelectedCategory = 2;
             if (!s.run(DesignBookScene())) return false;
             s.advance(1.0f);
             auto* book = find<TattooSelectionView>(s.running());
             if (!book) return false;
             tap(s, kBookNext);
             // tap() has already run two frames, so this makes eighteen since the press.
             s.advance(16 * kStep);  // half of the turn's 36 steps
             return book->getTag() == -1;  // the busy marker: a page is turning
         }},
        // Sizing the sticker, the pinch hint showing.
        {"drawing_sizing",
         [](GameScreens& s) {
             TattoDrawView* view = openDrawingStart(s);
             if (!view) return false;
             s.advance(1.3f);
             return view->phase() == TattoDrawView::Phase::Sizing;
         }},
        {"drawing_tracing",
         [](GameScreens& s) {
             TattoDrawView* view = openDrawingScreen(s);
             eng::Vec2 finger;
             return view && trace(s, view, 120, finger);
         }},
        {"drawing_colouring",
         [](GameScreens& s) {
             TattoDrawView* view = openDrawingScreen(s);
             eng::Vec2 finger;
             if (!view || !trace(s, view, TattoDrawView::kTracedOpacity, finger)) return false;
             // The lift has to come before the tap below, which changes g_finger; after that, an
             // ENDED would no longer carry the tracing finger's id.
             touch(eng::TouchPhase::ENDED, finger);
             s.advance(0.6f);
             tap(s, windowOf(view->colourTool()));
             s.advance(1.8f);
             return view->phase() == TattoDrawView::Phase::Colouring;
         }},
    };
    return screens;
}

GameScreens::GameScreens() : GameScreens(eng::GLContext::createHeadless(kWide, kHigh)) {}

GameScreens::GameScreens(std::unique_ptr<eng::GLContext> context) : gl_(std::move(context)) {
    // A context that cannot be made current is dropped, so it counts the same as one that was
    // never created.
    if (gl_ && !gl_->makeCurrent()) gl_.reset();
    // mkdtemp() writes the directory's name over the X's, so it needs a string it can change. Each
    // object gets its own directory, and two test processes never share a store.
    std::string pattern = (std::filesystem::temp_directory_path() / "ink-screens-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) dataDir_ = made;
}

// The order matters: the scenes go while the GL context still exists, as their textures need it to
// be deleted, and the store is closed before its directory is removed. The error_code form keeps
// remove_all() from throwing out of the destructor.
GameScreens::~GameScreens() {
    clear();
    eng::Director::destroyInstance();
    gl_.reset();
    std::error_code ignored;
    if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ignored);
}

void GameScreens::clear() {
    eng::Director::destroyInstance();
    eng::Clock::reset();
    eng::Log::setSink(nullptr);
    eng::KeyValueStore::getInstance()->close();
    // A new backend, so sounds recorded for one screen do not carry over to the next.
    eng::AudioEngine::getInstance()->setBackend(std::make_unique<eng::RecordingAudioBackend>());
}

void GameScreens::start() {
    clear();
    std::error_code ignored;
    // Removed only after clear() has closed the store, and made again before open() below, so
    // saved flags and coins do not pass from one screen to another.
    std::filesystem::remove_all(dataDir_, ignored);
    std::filesystem::create_directories(dataDir_, ignored);
    // Game time, the wall clock included, moves only with the frames: the same screen every run.
    eng::Clock::setMode(eng::Clock::Mode::Stepped);
    std::time_t start = 0;
    eng::Clock::parseLocalTime("2026-03-14 10:20:30", start);
    eng::Clock::setWallTime(start);
    auto* director = eng::Director::getInstance();
    // Frame and design size are equal, so one design unit is one pixel and positions in the game
    // can be compared directly with those in readPixels().
    director->setFramePixelSize(kWide, kHigh);
    director->setDesignResolutionSize(kWide, kHigh, eng::ResolutionPolicy::EXACT_FIT);
    eng::FileUtils::getInstance()->setSearchPaths({INK_ASSET_DIR});
    eng::KeyValueStore::getInstance()->open(dataDir_);
    eng::AudioEngine::getInstance()->setBackend(std::make_unique<eng::RecordingAudioBackend>());
    eng::Random::seed(7);
    eng::Log::setSink([](const std::string&, const std::string&) {});
    // Has to come before the launch values below and before an entry sets its own globals, or it
    // could undo them.
    ResetGameGlobals();
    // What the launch sets for every screen.
    isIphone5 = true;
    BtnScaleY = 0.95f;
    I5_Height = 130;
}

bool GameScreens::show(const std::string& name) {
    const auto& screens = all();
    const auto it = std::find_if(screens.begin(), screens.end(), [&](const Screen& s) { return s.name == name; });
    // An unknown name or a missing context returns before anything is reset, so the screen that
    // was open stays.
    if (!ok() || it == screens.end()) return false;
    // Another object may have made its own context current since the constructor ran.
    gl_->makeCurrent();
    start();
    return it->show(*this) && running() != nullptr;
}

bool GameScreens::run(eng::Scene* scene) {
    if (!scene) return false;
    eng::Director::getInstance()->runWithScene(scene);
    // One frame for the Director to take the scene up, so that running() and find() see it on
    // return.
    advance(kStep);
    return true;
}

void GameScreens::advance(float seconds) {
    // Rounds to the nearest frame and never below one: 0.5 s gives 30, 1.1 s gives 66, and 0.001 s
    // still gives 1. Small fixed steps let timers and actions go through their stages as in play,
    // where one long step could jump over them.
    const int frames = std::max(1, static_cast<int>(seconds * 60.0f + 0.5f));
    for (int i = 0; i < frames; ++i) eng::Director::getInstance()->step(kStep);
}

eng::Scene* GameScreens::running() const {
    return eng::Director::getInstance()->getRunningScene();
}

void GameScreens::drawFrame(eng::Renderer& renderer, eng::Node* root) {
    renderer.beginFrame();
    // Without a root the running scene is drawn; with neither, the frame is begun and ended empty.
    if (!root) root = running();
    if (root) root->visit(renderer, eng::Mat4::IDENTITY, 0);
    renderer.endFrame();
    // Waits until GL has carried out the drawing, so the cost falls here and not on whatever the
    // caller does next.
    glFinish();
}

std::vector<uint8_t> GameScreens::readPixels() { return readPixels(0, 0, kWide, kHigh); }

// x and y count from the lower-left corner, as GL does, but the rows come back top first. A point
// at height h above the foot of the full frame is therefore in row kHigh - 1 - h.
std::vector<uint8_t> GameScreens::readPixels(int x, int y, int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    // The buffer has no padding between rows; an alignment of 8 left by other code would add some
    // for an odd width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<uint8_t> topFirst(pixels.size());
    const size_t row = size_t(width) * 4;
    // Turns the rows over: with a height of 4, row 0 of the result is GL's row 3.
    for (int r = 0; r < height; ++r)
        std::copy_n(&pixels[size_t(height - 1 - r) * row], row, &topFirst[size_t(r) * row]);
    return topFirst;
}

eng::Node* GameScreens::makeReferencePicture() {
    std::vector<uint8_t> px(size_t(kWide) * kHigh * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        const size_t p = i / 4;
        // The casts keep the low 8 bits, so the values wrap. Pixel 100, in the first row, gets red
        // 700 - 512 = 188, green 0 and blue 1305 - 1280 = 25. Neighbours in a row differ in red
        // and blue, so a shift by one pixel shows.
        px[i] = uint8_t(p * 7);
        px[i + 1] = uint8_t(p / kWide);
        px[i + 2] = uint8_t(p * 13 + 5);
        px[i + 3] = 255;
    }
    eng::Image image;
    image.initWithRawData(px.data(), kWide, kHigh);
    auto* texture = new eng::Texture2D();
    texture->initWithImage(&image);
    eng::Sprite* picture = eng::Sprite::createWithTexture(texture);
    // Gives up the reference that came with new, leaving the sprite's own to keep the texture
    // alive.
    texture->release();
    picture->setAnchorPoint(eng::Vec2(0, 0));
    // The caller holds this reference and has to release the picture, while the GL context still
    // exists.
    picture->retain();
    return picture;
}
