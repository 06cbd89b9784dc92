// The book of designs of the chosen category, open over the customer's body part: its pages turn in
// perspective with two buttons, a tapped free design goes on to the next screen, and a locked one asks
// for a rewarded video that unlocks the whole category for good.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/base/Types.h"

namespace eng {
class FiniteTimeAction;
class Node;
class Sprite;
class Texture2D;
}  // namespace eng

class TattooSelectionView : public eng::Layer {
public:
    // The layer's tag is its busy marker: touches that begin while it is busy are refused.
    static constexpr int kBusy = -1;
    static constexpr int kReady = 0;
    // Degrees a page turns each frame, whatever the frame time.
    static constexpr float kTurnStep = 5.0f;

    static eng::Scene* createScene();
    static TattooSelectionView* create();
    TattooSelectionView() = default;
    ~TattooSelectionView() override;
    bool init() override;
    void onEnter() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    // One step of the running page turn.
    void update(float dt) override;

    void View_Start();
    void ChangePage();
    virtual void Redirect(int design);
    void isVideoPlay();
    void EnabledKeyBack();

    // Where design i lies: on page (i + 2) / 4, on its back face when i mod 4 is 0 or 1, in the upper
    // slot when i is even. Page 0 carries only designs 0 and 1, on its back.
    static int PageOf(int design) { return (design + 2) / 4; }
    static bool OnBackFace(int design) { return design % 4 < 2; }
    static eng::Vec2 SlotOf(int design);

    // Read by tests and by the screens that follow.
    int getSpreadIndex() const { return spreadIndex; }
    int getTurningPage() const { return turningPage; }
    int getDesignCount() const { return designCount; }
    int getPageCount() const { return pageCount; }
    int getLockedCount() const { return lockedCount; }
    eng::Sprite* getDesign(int i) const { return designs[i]; }
    // Whether design i holds its own picture now (the book lets go of those far from the open spread).
    bool ShowsPicture(int design) const;
    eng::Sprite* getPage(int k) const { return pages[k]; }
    eng::Sprite* getVideoLock(int k) const { return videoLocks[k]; }
    eng::Sprite* getPrevButton() const { return prevButton; }
    eng::Sprite* getNextButton() const { return nextButton; }
    eng::Sprite* getMenuButton() const { return menuButton; }
    eng::Layer* getBookLayer() const { return bookLayer; }
    bool isLocked(int design) const;
    // Design i's place in this layer's space, through its page as the page lies now.
    eng::Vec2 DesignCentre(int design) const;

protected:
    // What a book holds, taken from the category when the book is built.
    struct Contents {
        int designCount = 0;
        int pageCount = 0;
        int lockedCount = 0;
        std::vector<std::string> pictures;  // one per design
    };
    virtual Contents BookContents() const;
    // The bool key that, when true, opens every locked design of this book.
    virtual std::string UnlockKey() const;
    // Built before everything else (the letter book's coin panel).
    virtual void BeforeBook() {}
    // The buttons after spreadIndex changed.
    virtual void AdjustButtons();
    // The design under a tap (in this layer's space), or -1.
    virtual int HitDesign(const eng::Vec2& point) const;
    virtual eng::FiniteTimeAction* PressAnimation() const;
    // Seconds from the tap of a free design to Redirect (0: at once).
    virtual float HandOverDelay() const { return 0.5f; }
    // Whether a tap on a locked design keeps touches away for the next second.
    virtual bool LockedTapPausesTouches(bool rightHalf) const { return rightHalf; }

    // The search order of a tap: the right half from design 0 upwards, the left half from the last one
    // down, so the first design found lies on the top page of the stack under the finger.
    std::vector<int> SearchOrder(const eng::Vec2& point) const;
    // A design that may take a tap: shown, and on a page that lies on top of its stack.
    bool Tappable(int design) const;
    // Pushes the drawing screen through a fade through black, or stays usable when there is none.
    void PushDrawingScreen();
    // A hand-over that found no next screen: the book takes touches again.
    void BackToReady(const char* missing);
    // A design's picture is kept only near the open spread: the four designs seen, and those a turn from
    // here may show (the faces the turning page passes, the page it uncovers). Pictures further away are
    // let go of (they lie turned away or under the top pages) and loaded again, one a frame, after a turn
    // brings them near; a little further away still they are kept, so turning to and fro loads nothing.
    static bool PictureWanted(int design, int spread) { return design >= 4 * spread - 4 && design < 4 * spread + 8; }
    static bool PictureKept(int design, int spread) { return design >= 4 * spread - 8 && design < 4 * spread + 12; }
    // Loads one wanted picture that is missing; when none is, lets go of those no longer kept and stops.
    void LoadNextPicture();
    // Every wanted picture at once, before a turn from that spread shows them.
    void LoadWantedPictures(int spread);
    // Once a design is chosen the book is never shown again as it was: the pictures it will not draw
    // any more go (the hidden faces' at once, all of the book's when the next screen covers it), and the
    // designs' come back if the book has to take touches again.
    void LetGoOfHiddenDesignPictures();
    void LetGoOfEveryPicture(eng::Node* node);
    void LetGoOfPicture(eng::Sprite* sprite);
    void TakeBackDesignPictures();
    void LetGoOfPicture(int design);
    // Shows design's picture again (loading it if need be); false when it cannot be loaded.
    bool TakeBackPicture(int design);
    // The book shows each design through its thumbnail ("DarkLineThumb…" beside "DarkLineSticker…"), a
    // picture of the size the book draws it at, standing for the whole picture; the whole picture is
    // loaded when there is no thumbnail. Null when neither loads.
    eng::Texture2D* LoadPicture(int design) const;
    static std::string ThumbnailOf(const std::string& picture);
    // The picture's size from its file's header; zero when it cannot be read.
    static eng::Size PictureSize(const std::string& picture);
    // Shows the clear texel over rect of the sprite's picture; false when that texel cannot be made.
    bool ShowBlank(eng::Sprite* sprite, const eng::Rect& rect);

    int category = 0;  // SelectedCategory when the book was made
    eng::Sprite* menuButton = nullptr;
    eng::Layer* bookLayer = nullptr;
    std::vector<eng::Sprite*> pages;
    std::vector<eng::Sprite*> designs;
    std::vector<std::string> designPictures;  // the file each design shows
    std::vector<eng::Size> designSizes;       // its size in pixels, from the file's header
    // What a design shows while its picture is let go of: one clear texel. The sprite still draws its
    // quad, so the pages drawn after it keep their depth steps and the frame stays exactly the same.
    eng::Texture2D* blankPicture = nullptr;
    bool handedOver = false;  // a free design was chosen
    std::vector<eng::Sprite*> videoLocks;
    std::vector<eng::Sprite*> videoLockBacks;
    eng::Sprite* prevButton = nullptr;
    eng::Sprite* nextButton = nullptr;
    int designCount = 0;
    int pageCount = 0;
    int lockedCount = 0;
    int spreadIndex = 0;
    int turningPage = 0;
    bool turningForward = false;
    bool turningBack = false;
    eng::Vec2 touchStart;
    // Per page: whether the designs of its back face are the ones shown (the face marker).
    std::vector<bool> backShown;
    int turnFrames = 0;
    eng::EventListenerTouchOneByOne* touchListener = nullptr;
    eng::EventListenerKeyboard* keyListener = nullptr;

private:
    using eng::Layer::onTouchBegan;
    bool onTouchBegan(eng::Touch* touch);
    using eng::Layer::onTouchEnded;
    void onTouchEnded(eng::Touch* touch);
    void BuildPages();
    void BuildLocks();
    void DesignTapped(int design);
    void ShowFaces(int page, bool back);
    void SetLocksOpen();
};
