/*
 * Builds a book of turning pages with tattoo designs and leads a tapped design on to the drawing
 * screen, or to a second book for letters and digits. BookContents supplies the counts and picture
 * names, from which init makes pages, designs and locks. A button tap moves spreadIndex and starts
 * a turn that update carries on frame by frame; afterwards LoadNextPicture brings in the pictures
 * for the new spread. The layer's tag is the common gate: while it is kBusy, no touch is accepted.
 * A subclass changes contents, unlock key and tap behaviour through the virtual hooks.
 */
#include "selection/TattooSelectionView.h"

#include <cstdio>
#include <typeinfo>

#include "app/Effects.h"
#include "app/GameEvents.h"
#include "app/GameState.h"
#include "app/ScreenLinks.h"
#include "app/VuTagChange.h"
#include "app/demoClass.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/store/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/actions/TransitionFade.h"
#include "menus/ExitPopUp.h"
#include "menus/MenuKit.h"

using namespace menus;

namespace {
constexpr const char* kVideoItem = "Item1";
constexpr const char* kPoll = "isVideoPlay";
constexpr const char* kLoadPictures = "LoadNextPicture";
constexpr uint8_t kFree = 255;
// One step below opaque looks the same to the eye, yet isLocked can tell it from 255.
constexpr uint8_t kLockedMark = 254;
constexpr uint8_t kDimmed = 150;
// A design picture is drawn at 0.3 inside its page; its frame and lock icon undo that.
constexpr float kDesignScale = 0.3f;
constexpr float kInverseScale = 3.3333333f;
// Side of the square around a design that takes its taps.
constexpr float kHitSide = 290.0f;
// A touch that ends this far from where it began is not a tap.
constexpr float kTapSlop = 5.0f;
// Above the counter (z 20), which covers the lower half of the buttons' place.
constexpr int kButtonZ = 30;

// Patterns with fewer than three numbers are fine, since snprintf ignores surplus arguments. A
// name longer than 63 characters would be cut.
std::string Format(const char* pattern, int a, int b = 0, int c = 0) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, a, b, c);
    return name;
}

eng::Vec2 MiddleOf(const eng::Node* node) {
    const eng::Size s = node->getContentSize();
    return eng::Vec2{s.width / 2, s.height / 2};
}

void SetOpacity(eng::Sprite* button, uint8_t opacity) {
    if (button) button->setOpacity(opacity);
}
}  // namespace

// In page coordinates: each face of a page holds two designs, the even one above the odd one.
eng::Vec2 TattooSelectionView::SlotOf(int design) {
    return design % 2 == 0 ? eng::Vec2{165, 480} : eng::Vec2{165, 180};
}

eng::Scene* TattooSelectionView::createScene() {
    auto* scene = eng::Scene::create();
    if (auto* layer = TattooSelectionView::create()) scene->addChild(layer);
    return scene;
}

TattooSelectionView* TattooSelectionView::create() {
    auto* layer = new TattooSelectionView();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

TattooSelectionView::~TattooSelectionView() {
    // The reference from creating the texture in ShowBlank belongs to the book and is given back
    // here.
    if (blankPicture) blankPicture->release();
}

// Page 0 shows only its back with two designs, and each later page carries four. That makes 2 + 4
// * 2 = 10 designs on 3 pages and 2 + 4 * 6 = 26 on 7. The locked ones are the last in the book: 5
// to 9, or 13 to 25 for the alphabet.
TattooSelectionView::Contents TattooSelectionView::BookContents() const {
    Contents c;
    c.designCount = 10;
    c.pageCount = 3;
    c.lockedCount = 5;
    if (category == 1) {
        c.designCount = 26;
        c.pageCount = 7;
        c.lockedCount = 13;
    }
    for (int i = 0; i < c.designCount; ++i) {
        // The letters are shown in their style 3 and the digits in style 0; the next book offers the others.
        if (category == 1) c.pictures.push_back(Format("DarkLineSticker%d_%d_%d.png", 1, i, 3));
        else if (category == 52) c.pictures.push_back(Format("DarkLineSticker%d_%d_%d.png", 52, i, 0));
        else c.pictures.push_back(Format("DarkLineSticker%d_%d.png", category, i));
    }
    return c;
}

std::string TattooSelectionView::UnlockKey() const {
    return Key::UnlockLevel(category);
}

bool TattooSelectionView::init() {
    if (!eng::Layer::init()) return false;
    // Taken once and before any hook runs, because BookContents and UnlockKey both depend on it.
    // The busy tag holds off touches until the action started in View_Start has run.
    category = SelectedCategory;
    setTag(kBusy);
    BeforeBook();
    HideHostPromotion();
    auto* director = eng::Director::getInstance();
    director->setProjection(eng::Projection::_3D);

    const eng::Size win = WinSize();
    menuButton = createSprite(this, "Setting_menu.png", eng::Vec2{70, win.height - 60 + I5_Height}, 1);
    menuButton->setScaleY(BtnScaleY);
    WindowPicture(this, "PlayArea_Bg.png", 0);
    createSprite(this, "PlayArea_panel.png", eng::Vec2{win.width / 2, 138}, 20);
    eng::Sprite* body = createSprite(
        this, Format("BodyPart4Girl0%d_%d.png", WhichCharacter, SelectedBodyPart - 1), eng::Vec2{win.width / 2, win.height / 2});
    createSprite(body, "Complete_PopupBg.png", MiddleOf(body));

    bookLayer = eng::Layer::create();
    addChild(bookLayer);
    createSprite(bookLayer, "LevelBook_backCover.png", eng::Vec2{win.width / 2, win.height / 2 + 80});

    const Contents contents = BookContents();
    designCount = contents.designCount;
    pageCount = contents.pageCount;
    lockedCount = contents.lockedCount;
    designPictures = contents.pictures;
    BuildPages();
    for (int i = 0; i < designCount; ++i) {
        // Only the pictures near the open spread are loaded; the others hold their place with the size
        // their file's header gives.
        designSizes.push_back(PictureSize(contents.pictures[i]));
        // The size and the sprite must be in their lists before the next step, because
        // TakeBackPicture finds both by the design's number.
        eng::Sprite* design = eng::Sprite::create();
        designs.push_back(design);
        // A wanted picture is loaded; if it is not wanted or fails to load, the blank takes its
        // place. Should even the blank fail, the picture is loaded after all. This has to come
        // before the frame is placed, since MiddleOf needs the design's size.
        if (!(PictureWanted(i, 0) && TakeBackPicture(i)) && !ShowBlank(design, eng::Rect(eng::Vec2{}, designSizes[i])))
            TakeBackPicture(i);
        design->setPosition(SlotOf(i));
        pages[PageOf(i)]->addChild(design, 0);
        // A back face is seen from behind, which mirrors it; flipping the picture cancels that.
        design->setFlippedX(true);
        design->setScale(kDesignScale);
        eng::Sprite* frame = createSprite(design, "LevelBook_BookPage1.png", MiddleOf(design), -1);
        frame->setScale(kInverseScale);
        // With 10 designs and 5 locked, this marks numbers 5 to 9.
        if (i >= designCount - lockedCount) design->setOpacity(kLockedMark);
        // Every back face but page 0's starts turned away; a front face is seen the right way round.
        if (i >= 2) {
            if (OnBackFace(i)) design->setVisible(false);
            else design->setFlippedX(false);
        }
    }
    // Page 0 lies turned over from the start as the left side of the first spread. It never turns,
    // as update stops for any page number below 1.
    pages[0]->setRotation3D(eng::Vec3{0, -180, 0});
    // Page 1 ends up drawn last of the right-hand stack, so it lies on top.
    for (int k = pageCount - 1; k >= 1; --k) bookLayer->reorderChild(pages[k], 0);

    // The buttons stand on the counter along the bottom, so they are drawn over it.
    prevButton = createSprite(this, "LevelBook_Prev.png", eng::Vec2{264, 206}, kButtonZ);
    // AdjustButtons first runs with the first turn, so the state for spread 0 is set here.
    prevButton->setOpacity(kDimmed);
    nextButton = createSprite(this, "LevelBook_Next.png", eng::Vec2{504, 206}, kButtonZ);
    BuildLocks();

    int lockedNow = lockedCount;
    // One saved key covers the whole book: either all its locked designs are open or none is.
    if (eng::KeyValueStore::getInstance()->getBool(UnlockKey(), false)) {
        SetLocksOpen();
        lockedNow = 0;
    } else {
        for (eng::Sprite* lock : videoLocks) lock->setVisible(true);
    }
    GameEvent("book", {{"category", std::to_string(category)},
                       {"designs", std::to_string(designCount)},
                       {"locked", std::to_string(lockedNow)}});

    View_Start();
    // The whole layer is squeezed, so touch points must go through convertToNodeSpace before they
    // are compared with anything in it.
    if (isIphone5) setScaleY(kTallSqueeze);

    keyListener = eng::EventListenerKeyboard::create();
    keyListener->onKeyReleased = [](eng::KeyCode, eng::Event*) {};
    keyListener->setEnabled(false);
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyListener, this);
    // The key listener starts disabled and is switched on after the first second.
    scheduleOnce([this](float) { EnabledKeyBack(); }, 1.0f, "EnabledKeyBack");
    touchListener = AddTouchListener(
        this, true, [this](eng::Touch* t) { return onTouchBegan(t); }, [this](eng::Touch* t) { onTouchEnded(t); });
    director->getEventDispatcher()->setEnabled(true);
    return true;
}

void TattooSelectionView::BuildPages() {
    const eng::Size win = WinSize();
    for (int k = 0; k < pageCount; ++k) {
        eng::Sprite* page =
            createSprite(bookLayer, "LevelBook_pageRight.png", eng::Vec2{win.width / 2 + 4.0f * k, win.height / 2 + 80}, 0);
        // The page's left edge is the book's spine, which it turns about.
        page->setAnchorPoint(eng::Vec2{0.005f, 0.5f});
        page->setRotation3D(eng::Vec3{0, 0, 0});
        pages.push_back(page);
        // True for every page, although pages from 1 on start with their front showing. The first
        // steps of such a page's first turn therefore call ShowFaces for the front, which only
        // repeats what init has set.
        backShown.push_back(true);
    }
}

// Needs the finished designs, as each lock is a child of its picture. With 26 designs and 13
// locked, lock 0 sits on design 13. The locks stay hidden until init has looked up the unlock key.
void TattooSelectionView::BuildLocks() {
    for (int k = 0; k < lockedCount; ++k) {
        const int design = k + (designCount - lockedCount);
        eng::Sprite* picture = designs[design];
        eng::Sprite* lock = createSprite(picture, "Video_Lock.png", MiddleOf(picture));
        lock->setScale(kInverseScale);
        // Mirrored on back faces for the same reason as the picture beneath it.
        lock->setFlippedX(OnBackFace(design));
        lock->setVisible(false);
        eng::Sprite* back = createSprite(lock, "Video_Lock_Back.png", MiddleOf(lock), -1);
        videoLocks.push_back(lock);
        videoLockBacks.push_back(back);
    }
}

void TattooSelectionView::onEnter() {
    eng::Layer::onEnter();
    // The pages turn in perspective; a page lifted towards the eye hides the flat pictures drawn after it
    // (the buttons, the panel) instead of being cut by them.
    auto* director = eng::Director::getInstance();
    // Set on every entry, not just in init, because onExitTransitionDidStart takes both settings
    // away when another screen covers the book.
    director->setProjection(eng::Projection::_3D);
    director->setDepthTest(true);
}

void TattooSelectionView::onExitTransitionDidStart() {
    eng::Layer::onExitTransitionDidStart();
    // The screens around the books are flat: they get the plain projection back before they enter. The
    // book lies flat by then (it is busy while a page turns), so it looks the same during the change.
    auto* director = eng::Director::getInstance();
    director->setProjection(eng::Projection::_2D);
    director->setDepthTest(false);
}

void TattooSelectionView::onExit() {
    eng::Layer::onExit();
    // Covered after a hand-over, the book is never drawn again: it goes with the drawing screen.
    if (handedOver) LetGoOfEveryPicture(this);
}

void TattooSelectionView::LetGoOfPicture(int design) {
    LetGoOfPicture(designs[design]);
}

// Reads only the start of the file, so a size is known without decoding the picture. An unreadable
// header gives a zero size, which makes LoadPicture skip the thumbnail.
eng::Size TattooSelectionView::PictureSize(const std::string& picture) {
    const std::vector<uint8_t> header =
        eng::FileUtils::getInstance()->getDataFromFile(picture, eng::Image::kPngHeaderBytes);
    int w = 0, h = 0;
    if (!eng::Image::readPngSize(header.data(), header.size(), w, h)) return eng::Size{};
    return eng::Size{float(w), float(h)};
}

std::string TattooSelectionView::ThumbnailOf(const std::string& picture) {
    const std::string full = "DarkLineSticker", thumb = "DarkLineThumb";
    // The prefix is swapped and the rest kept: DarkLineSticker1_4_3.png becomes
    // DarkLineThumb1_4_3.png. A name without the prefix gives an empty string, meaning no
    // thumbnail.
    return picture.rfind(full, 0) == 0 ? thumb + picture.substr(full.size()) : std::string();
}

eng::Texture2D* TattooSelectionView::LoadPicture(int design) const {
    auto* cache = eng::Director::getInstance()->getTextureCache();
    const std::string& picture = designPictures[design];
    const eng::Size size = designSizes[design];
    // The thumbnail is drawn in the place of the whole picture, so everything on it stays where it was.
    if (size.width > 0 && size.height > 0) {
        const std::string thumbnail = ThumbnailOf(picture);
        if (!thumbnail.empty() && eng::FileUtils::getInstance()->isFileExist(thumbnail))
            if (eng::Texture2D* t = cache->addImage(thumbnail, int(size.width), int(size.height))) return t;
    }
    // Reached when the size is unknown or the thumbnail is missing or fails to load. The result
    // can be null, which TakeBackPicture reports as false.
    return cache->addImage(picture);
}

// Puts a single transparent pixel, made on first use and shared by all sprites of this book, in
// place of a picture. It returns false only if that texture cannot be made, and then the sprite is
// left as it was.
bool TattooSelectionView::ShowBlank(eng::Sprite* sprite, const eng::Rect& rect) {
    if (!blankPicture) {
        const uint8_t clear[4] = {0, 0, 0, 0};
        auto* blank = new eng::Texture2D();
        if (!blank->initWithData(clear, sizeof clear, eng::PixelFormat::RGBA8888, 1, 1, eng::Size{1, 1})) {
            blank->release();
            return false;
        }
        blankPicture = blank;
    }
    // The sprite keeps its size, so its children and its tap square stay where they are.
    sprite->setTexture(blankPicture);
    sprite->setTextureRect(rect);
    return true;
}

// Key and rectangle are read first, while the sprite still has its picture. The sprite must give
// the texture up before the cache is asked to drop it, or it would still count as used. If no
// blank can be made, the picture stays.
void TattooSelectionView::LetGoOfPicture(eng::Sprite* sprite) {
    eng::Texture2D* picture = sprite->getTexture();
    if (!picture || picture == blankPicture) return;
    const std::string key = picture->getKey();
    const eng::Rect rect = sprite->getTextureRect();
    if (!ShowBlank(sprite, rect)) return;
    eng::Director::getInstance()->getTextureCache()->removeTextureIfUnused(key);
}

// Walks the whole tree below the node, so pages, frames, locks and buttons lose their pictures as
// well as the designs.
void TattooSelectionView::LetGoOfEveryPicture(eng::Node* node) {
    if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) LetGoOfPicture(sprite);
    for (eng::Node* child : node->getChildren()) LetGoOfEveryPicture(child);
}

// Does nothing but return true when the real picture is already there, so callers may ask for any
// design repeatedly. False means that there is no name for it or that loading failed.
bool TattooSelectionView::TakeBackPicture(int design) {
    eng::Sprite* sprite = designs[design];
    if (sprite->getTexture() && sprite->getTexture() != blankPicture) return true;
    if (design >= int(designPictures.size())) return false;
    eng::Texture2D* picture = LoadPicture(design);
    if (picture) sprite->setTexture(picture);
    return picture != nullptr;
}

bool TattooSelectionView::ShowsPicture(int design) const {
    const eng::Texture2D* picture = designs[design]->getTexture();
    return picture && picture != blankPicture;
}

// Only designs on faces turned away are hidden. Those on pages merely covered by another page are
// still visible and keep their pictures.
void TattooSelectionView::LetGoOfHiddenDesignPictures() {
    for (int i = 0; i < int(designs.size()); ++i)
        if (!designs[i]->isVisible()) LetGoOfPicture(i);
}

void TattooSelectionView::TakeBackDesignPictures() {
    for (int i = 0; i < int(designs.size()); ++i) TakeBackPicture(i);
}

// Loads at most one picture per call, so the work is spread over several calls instead of holding
// up one frame. Only when no wanted picture is left to load does it release those that need not be
// kept and end its own schedule.
void TattooSelectionView::LoadNextPicture() {
    for (int i = 0; i < int(designs.size()); ++i) {
        if (PictureWanted(i, spreadIndex) && !ShowsPicture(i)) {
            TakeBackPicture(i);
            return;
        }
    }
    for (int i = 0; i < int(designs.size()); ++i)
        if (!PictureKept(i, spreadIndex)) LetGoOfPicture(i);
    unschedule(kLoadPictures);
}

void TattooSelectionView::LoadWantedPictures(int spread) {
    for (int i = 0; i < int(designs.size()); ++i)
        if (PictureWanted(i, spread)) TakeBackPicture(i);
}

void TattooSelectionView::View_Start() {
    playBackgroundMusic("selection area music.mp3");
    // Touches are accepted from the moment this action has finished: until then both the busy tag
    // and the running action refuse them.
    runAction(Seq(eng::DelayTime::create(0.0f), VuTagChange::create(kReady)));
}

void TattooSelectionView::EnabledKeyBack() {
    if (keyListener) keyListener->setEnabled(true);
}

bool TattooSelectionView::isLocked(int design) const {
    return designs[design]->getOpacity() != kFree;
}

// The picture's position is in its page's space, so it goes through world space into the layer's,
// where touch points are compared.
eng::Vec2 TattooSelectionView::DesignCentre(int design) const {
    const eng::Sprite* picture = designs[design];
    return convertToNodeSpace(pages[PageOf(design)]->convertToWorldSpace(picture->getPosition()));
}

bool TattooSelectionView::onTouchBegan(eng::Touch* touch) {
    const eng::Vec2 point = convertToNodeSpace(touch->getLocation());
    // Returning false also means that no onTouchEnded follows for this touch.
    if (getNumberOfRunningActions() > 0 || getTag() == kBusy) return false;
    if (menuButton->getBoundingBox().containsPoint(point)) {
        // The empty delay serves as a lock: a running action on the layer refuses new touches
        // until the popup is due.
        runAction(eng::DelayTime::create(0.4f));
        eng::AudioEngine::getInstance()->stopAllEffects();
        TapSound();
        TapEffect(menuButton);
        scheduleOnce(
            [this](float) {
                if (auto* popup = ExitPopUp::create()) addChild(popup, 1000);
            },
            0.4f, "ExitPopUp");
    }
    if (prevButton->getBoundingBox().containsPoint(point) && prevButton->getOpacity() == kFree) {
        TapEffect(prevButton);
        TapSound();
        // Page s lies between spreads s - 1 and s. Going back from spread 2 to 1 turns page 2, so
        // the number is taken before the decrement; going forward from 1 to 2 also turns page 2,
        // so there it is taken after the increment.
        turningPage = spreadIndex;
        spreadIndex -= 1;
        turningBack = true;
        ChangePage();
    } else if (nextButton->getBoundingBox().containsPoint(point) && nextButton->getOpacity() == kFree) {
        TapEffect(nextButton);
        spreadIndex += 1;
        turningPage = spreadIndex;
        TapSound();
        turningForward = true;
        ChangePage();
    }
    touchStart = point;
    return true;
}

// Expects spreadIndex, turningPage and one of the direction flags to be set already. The busy tag
// set here stays until update finishes the turn.
void TattooSelectionView::ChangePage() {
    setTag(kBusy);
    // The turn shows what was wanted at the spread it starts from; a quick second turn may come before
    // the last one's pictures were all loaded.
    unschedule(kLoadPictures);
    // spreadIndex has already moved: going forward from 1 to 2, the spread being left is 2 - 1 =
    // 1.
    LoadWantedPictures(turningForward ? spreadIndex - 1 : spreadIndex + 1);
    // The most recently reordered of equal z is drawn last: the turning page passes over both stacks.
    bookLayer->reorderChild(pages[turningPage], 1);
    turnFrames = 0;
    scheduleUpdate();
    AdjustButtons();
}

// Sets only what changes on arrival from a neighbouring spread. Spread 0 leaves the next button
// alone, 5 frees it again for someone coming back from 6, and 3 and 4 need nothing.
void TattooSelectionView::AdjustButtons() {
    switch (spreadIndex) {
    case 0:
        SetOpacity(prevButton, kDimmed);
        break;
    case 1:
        SetOpacity(prevButton, kFree);
        SetOpacity(nextButton, kFree);
        break;
    case 2:
        // The alphabet goes on to spread 6; every other book ends here.
        if (category != 1) SetOpacity(nextButton, kDimmed);
        break;
    case 5:
        SetOpacity(nextButton, kFree);
        break;
    case 6:
        SetOpacity(nextButton, kDimmed);
        break;
    default:
        break;
    }
}

// Turns by a fixed angle per frame and ignores the elapsed time, so the length of a turn depends
// on the frame rate. The end is checked against the angle left by the previous frame, and setting
// exactly -180 or 0 removes any overshoot.
void TattooSelectionView::update(float) {
    if (turningPage < 1 || turningPage >= pageCount) {
        unscheduleUpdate();
        return;
    }
    ++turnFrames;
    eng::Sprite* page = pages[turningPage];
    const float r = page->getRotation3D().y;
    bool ended = false;
    if (turningForward) {
        if (r <= -180) {
            page->setRotation3D(eng::Vec3{0, -180, 0});
            turningForward = false;
            ended = true;
        } else {
            page->setRotation3D(eng::Vec3{0, r - kTurnStep, 0});
        }
    } else if (turningBack) {
        if (r >= 0) {
            page->setRotation3D(eng::Vec3{0, 0, 0});
            turningBack = false;
            ended = true;
        } else {
            page->setRotation3D(eng::Vec3{0, r + kTurnStep, 0});
        }
    }
    if (ended) {
        // Back to 0, the value for no turn. Touches are free again before the pictures are loaded,
        // so the next turn may begin while LoadNextPicture is still at work.
        turningPage = 0;
        unscheduleUpdate();
        setTag(kReady);
        schedule([this](float) { LoadNextPicture(); }, kLoadPictures);
        GameEvent("turn", {{"spread", std::to_string(spreadIndex)}, {"frames", std::to_string(turnFrames)}});
        return;
    }
    // The faces change over as the page passes upright.
    const float now = page->getRotation3D().y;
    // backShown makes the change happen once per crossing instead of on every frame. Exactly -90
    // still counts as the front.
    if (now < -90 && !backShown[turningPage]) ShowFaces(turningPage, true);
    else if (now >= -90 && backShown[turningPage]) ShowFaces(turningPage, false);
}

void TattooSelectionView::ShowFaces(int page, bool back) {
    backShown[page] = back;
    // Page 1 has designs 2 and 3 in front and 4 and 5 on its back. For page 0 the front numbers
    // are -2 and -1, and a last page may be only partly filled: with five styles number 5 does not
    // exist. Hence the range checks below.
    const int frontFirst = 4 * page - 2, backFirst = 4 * page;
    for (int i = 0; i < 2; ++i) {
        if (frontFirst + i >= 0 && frontFirst + i < designCount) designs[frontFirst + i]->setVisible(!back);
        if (backFirst + i < designCount) designs[backFirst + i]->setVisible(back);
    }
}

std::vector<int> TattooSelectionView::SearchOrder(const eng::Vec2& point) const {
    std::vector<int> order;
    const bool right = point.x > WinSize().width / 2;
    // On the right the lower numbers lie on the upper pages, on the left the higher ones do, so
    // the search meets the uppermost design first. A point exactly in the middle counts as left.
    for (int k = 0; k < designCount; ++k) order.push_back(right ? k : designCount - 1 - k);
    return order;
}

bool TattooSelectionView::Tappable(int design) const {
    if (!designs[design]->isVisible()) return false;
    // A design on a page that another page covers is never the one under the finger, also where the
    // covering page has nothing in that slot or its design there is still being pressed.
    const int page = PageOf(design);
    // At spread 1 these are the back of page 1 with designs 4 and 5 and the front of page 2 with 6
    // and 7.
    return OnBackFace(design) ? page == spreadIndex : page == spreadIndex + 1;
}

int TattooSelectionView::HitDesign(const eng::Vec2& point) const {
    for (int i : SearchOrder(point)) {
        // A design still playing its press is skipped, so scale animations never pile up on it.
        if (!Tappable(i) || designs[i]->getNumberOfRunningActions() > 0) continue;
        const eng::Vec2 c = DesignCentre(i);
        // The tap area is a square around the centre, not the outline of the picture. The slots
        // are 300 apart, slightly more than its side of 290.
        const eng::Rect square{c.x - kHitSide / 2, c.y - kHitSide / 2, kHitSide, kHitSide};
        if (square.containsPoint(point)) return i;
    }
    return -1;
}

eng::FiniteTimeAction* TattooSelectionView::PressAnimation() const {
    // 0.9 * 1.1111112 is about 1: the design goes from 0.3 to 0.27 and back to 0.3.
    return Seq(eng::ScaleBy::create(0.25f, 0.9f), eng::ScaleBy::create(0.25f, 1.1111112f));
}

// Acts on release, so that a finger that has moved 5 units or more can be told from a tap. An open
// design goes to DesignTapped; a locked one asks for a video and starts polling for its result.
void TattooSelectionView::onTouchEnded(eng::Touch* touch) {
    const eng::Vec2 point = convertToNodeSpace(touch->getLocation());
    if (point.distance(touchStart) >= kTapSlop) return;
    const int design = HitDesign(point);
    if (design < 0) return;
    const bool right = point.x > WinSize().width / 2;
    designs[design]->runAction(PressAnimation());
    const bool locked = isLocked(design);
    GameEvent("design", {{"number", std::to_string(design)}, {"locked", locked ? "1" : "0"}});
    if (!locked) {
        DesignTapped(design);
        return;
    }
    demoClass::showVideoAd(kVideoItem);
    // Scheduled at most once, however many locked designs are tapped while the poll is waiting.
    if (!isScheduled(kPoll)) schedule([this](float) { isVideoPlay(); }, kPoll);
    if (LockedTapPausesTouches(right)) touchListener->setEnabled(false);
    scheduleOnce([this](float) { touchListener->setEnabled(true); }, 1.0f, "EnableTouch");
}

void TattooSelectionView::DesignTapped(int design) {
    touchListener->setEnabled(false);
    // The book stays busy from here on: no page turns, so the faces turned away are never drawn again.
    handedOver = true;
    // Loading has to stop first, or it could bring back pictures that the next line lets go.
    unschedule(kLoadPictures);
    LetGoOfHiddenDesignPictures();
    playSFX("tattoo selection tap.mp3");
    AddParticle(this, DesignCentre(design), true);
    // Refuses touches even if an EnableTouch timer left from an earlier tap on a locked design
    // switches the listener on again.
    setTag(kBusy);
    const float delay = HandOverDelay();
    if (delay > 0) scheduleOnce([this, design](float) { Redirect(design); }, delay, "Redirect");
    else Redirect(design);
}

void TattooSelectionView::Redirect(int design) {
    if (category == 1 || category == 52) {
        scheduleOnce(
            [this, design](float) {
                // Must be set before the scene is made, because the second book reads it in
                // BookContents while it is being built.
                if (category == 52) WhichNumber = design;
                else WhichAlphabet = design;
                eng::Scene* next = LetterBookScene();
                if (!next) {
                    BackToReady("the letter book could not be made");
                    return;
                }
                eng::Director::getInstance()->pushScene(next);
            },
            1.0f, "LetterBook");
        return;
    }
    SelectedTattoo = design;
    PushDrawingScreen();
}

// Shared by both books as their last step. A missing scene or a missing fade brings the book back
// into use instead of leaving it locked.
void TattooSelectionView::PushDrawingScreen() {
    eng::Scene* next = DrawingScene();
    eng::Scene* fade = next ? eng::TransitionFade::create(1.0f, next, eng::Color3B::BLACK) : nullptr;
    if (!fade) {
        BackToReady("the drawing screen could not be made");
        return;
    }
    eng::Director::getInstance()->pushScene(fade);
}

// Undoes what DesignTapped did. handedOver has to be cleared, or the next onExit would drop every
// picture of a book still in use. All design pictures are loaded again, not just those near the
// open spread; the loading after the next turn trims them.
void TattooSelectionView::BackToReady(const char* missing) {
    eng::Log::debug(eng::shortClassName(typeid(*this)), missing);
    handedOver = false;
    TakeBackDesignPictures();
    setTag(kReady);
    touchListener->setEnabled(true);
}

// Runs repeatedly until the video item is reported as unlocked. The item is then set back to
// false, while the book's own key keeps the unlock for later visits, when init reads it.
void TattooSelectionView::isVideoPlay() {
    if (!demoClass::isItemUnlock(kVideoItem)) return;
    saveBool(kVideoItem, false);
    const std::string key = UnlockKey();
    saveBool(key, true);
    GameEvent("unlocked", {{"key", key}});
    SetLocksOpen();
    unschedule(kPoll);
}

void TattooSelectionView::SetLocksOpen() {
    for (eng::Sprite* lock : videoLocks) lock->setVisible(false);
    // Full opacity is what isLocked takes as open, so hiding the icons alone would leave the
    // designs locked.
    for (eng::Sprite* design : designs) design->setOpacity(kFree);
}

eng::Scene* DesignBookScene() { return sceneWith<TattooSelectionView>(); }
