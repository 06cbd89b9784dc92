// The design book and the letter-and-number book run in-process: where each design lies on every spread,
// how a page turns frame by frame, which design a tap finds, the video locks and the hand-overs.
// The book's layer is squeezed vertically by 0.8 about the middle, so a point at design y is tapped at
// Squashed(y).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "app/GameState.h"
#include "app/ScreenLinks.h"
#include "bridge/HostCallbacks.h"
#include "drawing/TattoDrawView.h"
#include "engine/scene/Director.h"
#include "engine/store/KeyValueStore.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/base/Trace.h"
#include "engine/actions/TransitionFade.h"
#include "menus/ExitPopUp.h"
#include "selection/AlphabetSelectionView.h"
#include "selection/TattooSelectionView.h"
#include "shop/CommonClass.h"

namespace {

constexpr int kFrameOfTap = 1;  // Tap() dispatches the touch and steps one frame
// Frames after the scene entered until the opening tag change has made the book ready.
constexpr int kOpening = 2;
// A page turn: 36 steps of 5 degrees and the frame that ends it.
constexpr int kTurnFrames = 37;

// Where the slots of the open spread lie on the window: the left page's slots sit 165 units left of the
// spine, the right page's 165 units right of it; the upper slot is 480 and the lower one 180 units above
// the page's bottom edge (the page is 660 high, centred 80 above the middle).
struct Spot {
    float x, y;
};
const Spot kRightUpper{550, Squashed(742)};
const Spot kRightLower{550, Squashed(442)};
const Spot kLeftUpper{220, Squashed(742)};
const Spot kLeftLower{220, Squashed(442)};
const Spot kNext{504, Squashed(206)};
const Spot kPrev{264, Squashed(206)};
const Spot kMenu{70, Squashed(1024 - 60 + 130)};

eng::KeyValueStore* Store() {
    return eng::KeyValueStore::getInstance();
}

class BookTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        eng::Trace::setSink([this](const std::string& line) { trace_.push_back(line); });
    }
    void TearDown() override {
        eng::Trace::setSink(nullptr);
        ScreenFixture::TearDown();
    }

    // The design book of a category, opened the way the category board opens it, and ready for touches.
    TattooSelectionView* OpenBook(int category) {
        SelectedCategory = category;
        Show(DesignBookScene());
        Frames(kOpening);
        return Top<TattooSelectionView>();
    }
    AlphabetSelectionView* OpenLetterBook(int category, int shown) {
        SelectedCategory = category;
        (category == 52 ? WhichNumber : WhichAlphabet) = shown;
        Show(LetterBookScene());
        Frames(kOpening);
        return Top<AlphabetSelectionView>();
    }
    void Show(eng::Scene* scene) {
        if (!running()) return Run(scene);
        ASSERT_NE(scene, nullptr);
        eng::Director::getInstance()->replaceScene(scene);
        Frames(1);
    }
    template <class T>
    T* Top() const {
        return Find<T>(running());
    }

    void TapAt(const Spot& s) { Tap(s.x, s.y); }
    // Taps the button and lets the page turn to its end.
    void Turn(const Spot& button) {
        TapAt(button);
        Frames(kTurnFrames - kFrameOfTap);
    }
    void TurnTo(int spread) {
        for (int s = 0; s < spread; ++s) Turn(kNext);
    }

    std::vector<std::string> Game(const std::string& event) const {
        std::vector<std::string> out;
        for (const auto& line : trace_)
            if (line.rfind("game " + event, 0) == 0) out.push_back(line);
        return out;
    }
    bool Logged(const std::string& line) const {
        return std::find(logLines_.begin(), logLines_.end(), line) != logLines_.end();
    }
    // The window point of design i of the book as it lies now.
    static eng::Vec2 OnWindow(TattooSelectionView* book, int i) {
        return book->convertToWorldSpace(book->DesignCentre(i));
    }

    // Draws the running scene as it is now and keeps the picture for pixel checks. Unlike Shot() it steps
    // no frame, not even one of no time: a page turn moves on every step.
    void Look(const std::string& name) {
        eng::Renderer renderer;
        renderer.setViewportSize(768, 1024);
        renderer.beginFrame();
        running()->visit(renderer, eng::Mat4::IDENTITY, 0);
        renderer.endFrame();
        eng::Image* image = eng::captureFramebuffer();
        look_ = image ? screenpixels::Screenshot(image, eng::Size{768, 1024}) : screenpixels::Screenshot();
        if (const char* dir = std::getenv("INK_MENU_SHOTS"); dir && *dir) look_.save(std::string(dir) + "/" + name);
    }
    // A pixel of the last look, y counted from the bottom.
    eng::Color4B PixelAt(int x, int y) const { return look_.pixel(x, 1023 - y); }

    std::vector<std::string> trace_;
    screenpixels::Screenshot look_;
};

// --- where the designs lie ------------------------------------------------------------------------------

// Every spread of every kind of book, walked forwards with the next button and back again: which designs
// are shown (also on pages lying under the top ones), which four lie open, on which side, mirrored or not,
// how the pages lie, and which buttons work.
TEST_F(BookTest, EverySpreadShowsItsFourDesignsOnTheRightFacesAndSides) {
    struct Kind {
        int category, designs, pages, locked;
    };
    for (const Kind kind : {Kind{73, 10, 3, 5}, Kind{52, 10, 3, 5}, Kind{1, 26, 7, 13}}) {
        SCOPED_TRACE("category " + std::to_string(kind.category));
        TattooSelectionView* book = OpenBook(kind.category);
        ASSERT_NE(book, nullptr);
        ASSERT_EQ(book->getDesignCount(), kind.designs);
        ASSERT_EQ(book->getPageCount(), kind.pages);
        EXPECT_EQ(book->getLockedCount(), kind.locked);
        const int last = kind.pages - 1;
        auto check = [&](int s) {
            SCOPED_TRACE("spread " + std::to_string(s));
            ASSERT_EQ(book->getSpreadIndex(), s);
            for (int k = 0; k < kind.pages; ++k)
                EXPECT_EQ(book->getPage(k)->getRotation3D().y, k <= s ? -180.0f : 0.0f) << "page " << k;
            for (int i = 0; i < kind.designs; ++i) {
                SCOPED_TRACE("design " + std::to_string(i));
                const bool back = i % 4 < 2;
                const int page = (i + 2) / 4;
                eng::Sprite* d = book->getDesign(i);
                // Back faces show on the turned pages, front faces on the others; only two faces lie open.
                EXPECT_EQ(d->isVisible(), back ? page <= s : page > s);
                EXPECT_EQ(d->isFlippedX(), back);
                const bool open = i >= 4 * s && i < 4 * s + 4;
                if (!open) continue;
                const eng::Vec2 at = OnWindow(book, i);
                const bool left = i < 4 * s + 2;
                EXPECT_EQ(left, back);
                EXPECT_NEAR(at.x, left ? 220.65f + 4 * s : 547.35f + 4 * (s + 1), 0.5f);
                EXPECT_NEAR(at.y, i % 2 == 0 ? Squashed(742) : Squashed(442), 0.5f);
            }
            EXPECT_EQ(book->getPrevButton()->getOpacity(), s == 0 ? 150 : 255);
            EXPECT_EQ(book->getNextButton()->getOpacity(), s == last ? 150 : 255);
        };
        check(0);
        for (int s = 1; s <= last; ++s) {
            Turn(kNext);
            check(s);
            if (kind.category == 73) Look("book-73-spread" + std::to_string(s) + ".png");
        }
        Turn(kNext);  // dimmed on the last spread: nothing turns
        check(last);
        for (int s = last - 1; s >= 0; --s) {
            Turn(kPrev);
            check(s);
        }
        Turn(kPrev);  // dimmed on the first spread
        check(0);
        EXPECT_EQ(Game("turn").size(), size_t(2 * last)) << "one turn event per turn, none for a dimmed button";
        trace_.clear();
    }
}

TEST_F(BookTest, TheSecondBookHasThreeStylesOnTheFirstSpreadAndOneOnTheSecond) {
    AlphabetSelectionView* book = OpenLetterBook(1, 7);
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->getDesignCount(), 5);
    EXPECT_NE(Find<CommonClass>(book), nullptr) << "the coin total is on top";
    Look("letters-spread0.png");
    struct Step {
        const Spot* button;  // null: just look
        int spread;
        std::vector<int> shown;
        int prev, next;
    };
    const std::vector<Step> steps = {
        {nullptr, 0, {0, 1, 2, 3}, 150, 255}, {&kNext, 1, {0, 1, 4}, 255, 150},
        {&kNext, 1, {0, 1, 4}, 255, 150},  // dimmed: the right page is the blank page 2
        {&kPrev, 0, {0, 1, 2, 3}, 150, 255}, {&kPrev, 0, {0, 1, 2, 3}, 150, 255},
    };
    for (size_t n = 0; n < steps.size(); ++n) {
        const Step& step = steps[n];
        SCOPED_TRACE("step " + std::to_string(n));
        if (step.button) Turn(*step.button);
        if (n == 1) Look("letters-spread1.png");
        EXPECT_EQ(book->getSpreadIndex(), step.spread);
        for (int style = 0; style < 5; ++style)
            EXPECT_EQ(book->getDesign(style)->isVisible(),
                      std::count(step.shown.begin(), step.shown.end(), style) == 1)
                << "style " << style;
        EXPECT_EQ(book->getPrevButton()->getOpacity(), step.prev);
        EXPECT_EQ(book->getNextButton()->getOpacity(), step.next);
        EXPECT_EQ(book->getPage(2)->getRotation3D().y, 0.0f) << "page 2 never turns";
    }
    EXPECT_EQ(Game("turn").size(), 2u);
}

// What the player taps is drawn where it is tapped: the buttons (over the counter, dimmed or not), the
// menu button and the lock icons of the open spread, and the window is covered to its edges. (Where the
// designs lie is checked in numbers above: their thin lines on paper give a picture check too little.)
TEST_F(BookTest, TheButtonsAndTheOpenDesignsAreDrawnWhereTheyAreTapped) {
    struct Row {
        bool letterBook;
        int spread;
        std::vector<int> open;
    };
    for (const Row& row : {Row{false, 0, {0, 1, 2, 3}}, Row{false, 1, {4, 5, 6, 7}}, Row{false, 2, {8, 9}},
                           Row{true, 0, {0, 1, 2, 3}}, Row{true, 1, {4}}}) {
        SCOPED_TRACE((row.letterBook ? "letter book, spread " : "design book, spread ") + std::to_string(row.spread));
        TattooSelectionView* book = row.letterBook ? OpenLetterBook(1, 6) : OpenBook(73);
        ASSERT_NE(book, nullptr);
        TurnTo(row.spread);
        const screenpixels::Screenshot shot = Shot("pixels-" + std::string(row.letterBook ? "letters" : "book") +
                                                   std::to_string(row.spread) + ".png");
        EXPECT_TRUE(screenpixels::PictureDrawn(shot, "LevelBook_Prev.png", book->getPrevButton()));
        EXPECT_TRUE(screenpixels::PictureDrawn(shot, "LevelBook_Next.png", book->getNextButton()));
        EXPECT_TRUE(screenpixels::PictureDrawn(shot, "Setting_menu.png", book->getMenuButton()));
        for (int k = 0; k < book->getLockedCount(); ++k) {
            eng::Sprite* lock = book->getVideoLock(k);
            const int design = k + book->getDesignCount() - book->getLockedCount();
            if (std::count(row.open.begin(), row.open.end(), design) == 0) continue;
            EXPECT_TRUE(screenpixels::PictureDrawn(shot, "Video_Lock.png", lock)) << "lock of design " << design;
        }
        EXPECT_TRUE(screenpixels::EdgesCovered());
    }
}

// --- turning a page ----------------------------------------------------------------------------------

// A turn is 36 steps of 5 degrees and ends on the frame after the last, at any frame time; the faces change
// over as the page passes upright, and the book stays busy until the turn has ended.
TEST_F(BookTest, APageTurnsFiveDegreesAFrameAndChangesFacesAsItPassesUpright) {
    for (float dt : {1.0f / 60, 1.0f / 20, 1.0f / 144}) {
        SCOPED_TRACE("dt " + std::to_string(dt));
        TattooSelectionView* book = OpenBook(73);
        ASSERT_NE(book, nullptr);
        auto* events = eng::Director::getInstance()->getEventDispatcher();
        events->dispatchTouches(eng::TouchPhase::BEGAN, {{1, eng::Vec2{kNext.x, kNext.y}}});
        events->dispatchTouches(eng::TouchPhase::ENDED, {{1, eng::Vec2{kNext.x, kNext.y}}});
        eng::Sprite* page = book->getPage(1);
        for (int frame = 1; frame <= kTurnFrames; ++frame) {
            eng::Director::getInstance()->step(dt);
            const float expected = frame <= 36 ? -5.0f * frame : -180.0f;
            ASSERT_EQ(page->getRotation3D().y, expected) << "frame " << frame;
            // Upright (-90) still shows the front; from -95 on the back.
            const bool back = frame > 18;
            EXPECT_EQ(book->getDesign(2)->isVisible(), !back) << "frame " << frame;
            EXPECT_EQ(book->getDesign(3)->isVisible(), !back) << "frame " << frame;
            EXPECT_EQ(book->getDesign(4)->isVisible(), back) << "frame " << frame;
            EXPECT_EQ(book->getDesign(5)->isVisible(), back) << "frame " << frame;
            EXPECT_EQ(book->getTag(), frame < kTurnFrames ? TattooSelectionView::kBusy : TattooSelectionView::kReady)
                << "frame " << frame;
        }
        EXPECT_EQ(Game("turn"), std::vector<std::string>{"game turn spread=1 frames=37"});
        Frames(5);
        EXPECT_EQ(page->getRotation3D().y, -180.0f) << "the turn has stopped";
        trace_.clear();
    }
}

// The page seen at -45, -90 and -135 degrees, as a player sees it: lifted towards the eye it reaches over
// the counter along the bottom, which is drawn after the book, and hides it there instead of being cut by
// it; upright it is a hairline at the spine.
TEST_F(BookTest, TheTurningPageIsSeenOverEverythingFlatFrameByFrame) {
    TattooSelectionView* book = OpenBook(73);
    ASSERT_NE(book, nullptr);
    const auto paper = [](const eng::Color4B& c) { return c.r > 220 && c.g > 210 && c.b > 190; };
    const auto describe = [](const eng::Color4B& c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    };
    // Over the counter, below the book's lower edge, on the side the free edge swings through.
    const int counterY = 1024 - 765;
    Look("turn-0.png");
    for (int x : {100, 650}) EXPECT_FALSE(paper(PixelAt(x, counterY))) << "the counter, before the turn";
    TapAt(kNext);
    Frames(8);
    ASSERT_EQ(book->getPage(1)->getRotation3D().y, -45.0f);
    Look("turn-minus-45.png");
    EXPECT_TRUE(paper(PixelAt(650, counterY))) << describe(PixelAt(650, counterY));
    Frames(9);
    ASSERT_EQ(book->getPage(1)->getRotation3D().y, -90.0f);
    Look("turn-minus-90.png");
    int paperColumns = 0;
    for (int x = 300; x < 480; ++x) paperColumns += paper(PixelAt(x, counterY)) ? 1 : 0;
    EXPECT_LE(paperColumns, 3) << "edge-on, the page is a hairline";
    Frames(1);
    Look("turn-minus-95.png");
    Frames(8);
    ASSERT_EQ(book->getPage(1)->getRotation3D().y, -135.0f);
    Look("turn-minus-135.png");
    EXPECT_TRUE(paper(PixelAt(100, counterY))) << describe(PixelAt(100, counterY));
    EXPECT_FALSE(paper(PixelAt(650, counterY))) << "the right side shows the counter again";
}

// --- which design a tap finds ------------------------------------------------------------------------

// The design a tap reports, or -1 when none was hit.
int Tapped(const std::vector<std::string>& designEvents) {
    if (designEvents.empty()) return -1;
    const std::string& line = designEvents.front();
    const size_t at = line.find("number=");
    return std::stoi(line.substr(at + 7));
}

// The open spread's four slots take taps for the designs lying there, never for those of the pages
// underneath (whose faces are drawn too, covered); outside the 290-unit square nothing is hit.
TEST_F(BookTest, ATapFindsTheDesignOnTheTopPageOfTheStackUnderTheFinger) {
    struct Row {
        int category, spread;
        Spot at;
        int design;
    };
    const Spot kBackCover{550, Squashed(600)};
    const Spot kBesideRightUpper{551.35f + 150, Squashed(742)};  // just outside the square
    const Spot kInsideRightUpper{551.35f + 140, Squashed(742)};  // just inside it
    for (const Row& row : {Row{73, 0, kRightUpper, 2}, Row{73, 0, kRightLower, 3}, Row{73, 0, kLeftUpper, 0},
                           Row{73, 0, kLeftLower, 1}, Row{73, 1, kRightUpper, 6}, Row{73, 1, kRightLower, 7},
                           Row{73, 1, kLeftUpper, 4}, Row{73, 1, kLeftLower, 5}, Row{73, 2, kLeftUpper, 8},
                           Row{73, 2, kLeftLower, 9}, Row{73, 2, kBackCover, -1}, Row{73, 0, kBesideRightUpper, -1},
                           Row{73, 0, kInsideRightUpper, 2}, Row{1, 6, kLeftUpper, 24}, Row{1, 6, kLeftLower, 25},
                           Row{1, 5, kRightLower, 23}, Row{52, 2, kLeftLower, 9}}) {
        SCOPED_TRACE("category " + std::to_string(row.category) + " spread " + std::to_string(row.spread) + " at " +
                     std::to_string(row.at.x) + "," + std::to_string(row.at.y));
        ASSERT_NE(OpenBook(row.category), nullptr);
        TurnTo(row.spread);
        trace_.clear();
        TapAt(row.at);
        EXPECT_EQ(Tapped(Game("design")), row.design);
    }
}

// A design still being pressed takes no second tap, and the tap does not fall through to the design of
// a page lying underneath. On the left half touches stay open after a locked design; on the right they
// pause for a second.
TEST_F(BookTest, ASecondTapDuringThePressFindsNothingUnderneath) {
    struct Row {
        Spot at;
        int spread, design;
        int framesToSecondTap;
    };
    for (const Row& row : {Row{kLeftUpper, 2, 8, 5}, Row{kLeftLower, 2, 9, 12}, Row{kRightUpper, 1, 6, 5}}) {
        SCOPED_TRACE("design " + std::to_string(row.design));
        TattooSelectionView* book = OpenBook(73);
        ASSERT_NE(book, nullptr);
        TurnTo(row.spread);
        trace_.clear();
        TapAt(row.at);
        ASSERT_EQ(Game("design"), std::vector<std::string>{"game design number=" + std::to_string(row.design) +
                                                           " locked=1"});
        Frames(row.framesToSecondTap);
        TapAt(row.at);
        EXPECT_EQ(Game("design").size(), 1u) << "nothing is hit while the press runs";
        Advance(1.0f);
        TapAt(row.at);
        EXPECT_EQ(Tapped({Game("design").back()}), row.design) << "pressed again once the press is over";
        Advance(0.5f);
        EXPECT_NEAR(book->getDesign(row.design)->getScaleX(), 0.3f, 1e-4f) << "the press returns to its size";
    }
}

// The letter-and-number book takes a tap on the style's own picture, also while it swells, and never on
// a style lying under the blank lower slot of page 1's back.
TEST_F(BookTest, TheSecondBookHitsTheStylePictureItself) {
    struct Row {
        int spread;
        Spot at;
        int style;  // in the letter book; the design book's 290-unit square is wider
        int designBookDesign;
    };
    const Spot kRightUpperRim{551.35f + 120, Squashed(742)};
    for (const Row& row : {Row{0, kRightUpper, 2, 2}, Row{0, kRightUpperRim, -1, 2}, Row{1, kLeftUpper, 4, 4},
                           Row{1, kLeftLower, -1, 5}, Row{0, kLeftLower, 1, 1}}) {
        SCOPED_TRACE("spread " + std::to_string(row.spread) + " x " + std::to_string(row.at.x));
        ASSERT_NE(OpenLetterBook(1, 4), nullptr);
        TurnTo(row.spread);
        trace_.clear();
        TapAt(row.at);
        EXPECT_EQ(Tapped(Game("design")), row.style);
        ASSERT_NE(OpenBook(73), nullptr);
        TurnTo(row.spread);
        trace_.clear();
        TapAt(row.at);
        EXPECT_EQ(Tapped(Game("design")), row.designBookDesign);
    }
}

TEST_F(BookTest, PressesShrinkADesignButSwellAStyleAndBothReturn) {
    struct Row {
        bool letterBook;
        float quarter;  // the scale after the first 0.25 s
    };
    for (const Row row : {Row{false, 0.27f}, Row{true, 0.33f}}) {
        SCOPED_TRACE(row.letterBook ? "letter book" : "design book");
        TattooSelectionView* book = row.letterBook ? OpenLetterBook(52, 3) : OpenBook(52);
        ASSERT_NE(book, nullptr);
        TapAt(kRightUpper);  // locked style 2 / free digit 2
        Frames(15 - kFrameOfTap);
        EXPECT_NEAR(book->getDesign(2)->getScaleX(), row.quarter, 1e-3f);
        Frames(15);
        EXPECT_NEAR(book->getDesign(2)->getScaleX(), 0.3f, 1e-4f);
    }
}

// A locked style can be pressed again at once: every tap asks for another video and touches stay open.
TEST_F(BookTest, RepeatedTapsOnALockedStyleEachAskForAVideo) {
    ASSERT_NE(OpenLetterBook(1, 0), nullptr);
    for (int n = 0; n < 3; ++n) {
        TapAt(kRightLower);
        Frames(3);
    }
    EXPECT_EQ(Game("design").size(), 3u);
    for (const auto& line : Game("design")) EXPECT_EQ(line, "game design number=3 locked=1");
    EXPECT_EQ(std::count(trace_.begin(), trace_.end(), "store TempItem=Item1"), 3);
}

// --- locks and the video --------------------------------------------------------------------------------

TEST_F(BookTest, TheLastDesignsAreLockedUntilTheirCategoryWasUnlocked) {
    struct Row {
        int category;
        bool unlocked;
        int firstLocked, designs;
    };
    for (const Row row : {Row{73, false, 5, 10}, Row{73, true, 10, 10}, Row{1, false, 13, 26}, Row{52, false, 5, 10}}) {
        SCOPED_TRACE("category " + std::to_string(row.category) + (row.unlocked ? " unlocked" : ""));
        Store()->setBool("UnlockLevel" + std::to_string(row.category), row.unlocked);
        trace_.clear();
        TattooSelectionView* book = OpenBook(row.category);
        ASSERT_NE(book, nullptr);
        for (int i = 0; i < row.designs; ++i) {
            EXPECT_EQ(book->getDesign(i)->getOpacity(), i < row.firstLocked ? 255 : 254) << "design " << i;
            EXPECT_EQ(book->isLocked(i), i >= row.firstLocked) << "design " << i;
        }
        const int locked = row.designs - row.firstLocked;
        for (int k = 0; k < book->getLockedCount(); ++k) {
            eng::Sprite* lock = book->getVideoLock(k);
            const int design = k + row.designs - book->getLockedCount();
            EXPECT_EQ(lock->isVisible(), !row.unlocked) << "lock " << k;
            EXPECT_EQ(lock->getParent(), book->getDesign(design));
            EXPECT_EQ(lock->isFlippedX(), design % 4 < 2) << "mirrored with its back face";
        }
        EXPECT_EQ(Game("book"), std::vector<std::string>{"game book category=" + std::to_string(row.category) +
                                                         " designs=" + std::to_string(row.designs) +
                                                         " locked=" + std::to_string(locked)});
        if (row.category == 73 && !row.unlocked) {
            TurnTo(1);
            Look("book-73-locked.png");
        }
    }
}

// A watched video unlocks the category for good; a reward already waiting unlocks it on the first poll;
// without a reward the locks stay and the poll goes on; another category keeps its locks.
TEST_F(BookTest, AVideoUnlocksTheWholeCategoryForGood) {
    struct Row {
        const char* name;
        bool rewardWaiting, watched;
    };
    for (const Row row : {Row{"watched", false, true}, Row{"waiting", true, false}, Row{"not watched", false, false}}) {
        SCOPED_TRACE(row.name);
        Store()->setBool("UnlockLevel73", false);
        Store()->setBool("Item1", row.rewardWaiting);
        TattooSelectionView* book = OpenBook(73);
        ASSERT_NE(book, nullptr);
        trace_.clear();
        // Free designs ask for no video; each goes on to the drawing screen, so a fresh book follows.
        for (const Spot& free : {kLeftLower, kRightLower}) {  // designs 1 and 3
            TapAt(free);
            Advance(0.6f);
            ASSERT_FALSE(book->isScheduled("isVideoPlay")) << "only a locked design asks for a video";
            book = OpenBook(73);
            ASSERT_NE(book, nullptr);
        }
        trace_.clear();
        TurnTo(1);
        TapAt(kRightUpper);  // design 6, locked
        EXPECT_EQ(Store()->getString("TempItem"), "Item1");
        // A reward already waiting is found by the poll in the frame of the tap.
        EXPECT_EQ(book->isScheduled("isVideoPlay"), !row.rewardWaiting);
        if (row.watched) {
            Advance(2.0f);
            EXPECT_TRUE(book->isLocked(6)) << "the video is still playing";
            HostCallbacks::getReward(1);
        }
        Frames(1);
        const bool unlocked = row.watched || row.rewardWaiting;
        for (int i = 0; i < 10; ++i) EXPECT_EQ(book->isLocked(i), !unlocked && i >= 5) << "design " << i;
        for (int k = 0; k < 5; ++k) EXPECT_EQ(book->getVideoLock(k)->isVisible(), !unlocked) << "lock " << k;
        EXPECT_EQ(Store()->getBool("UnlockLevel73"), unlocked);
        EXPECT_FALSE(Store()->getBool("Item1")) << "the reward is used up";
        EXPECT_EQ(book->isScheduled("isVideoPlay"), !unlocked);
        EXPECT_EQ(Game("unlocked"), unlocked ? std::vector<std::string>{"game unlocked key=UnlockLevel73"}
                                             : std::vector<std::string>{});
        if (!unlocked) continue;
        Look("book-73-unlocked.png");
        EXPECT_TRUE(OpenBook(73)->isLocked(9) == false) << "the next book of the category opens unlocked";
        EXPECT_TRUE(OpenBook(74)->isLocked(9)) << "another category keeps its locks";
    }
}

// The letter book's key is numbered by the style chosen last, not by the letter or digit shown: after
// an unlock and a choice of style 3, the next book reads the key for 3 and shows its locks again.
TEST_F(BookTest, TheSecondBooksKeyFollowsTheStyleChosenLast) {
    struct Row {
        int category;
        const char* keyBefore;
        const char* keyAfter;
        int* style;
    };
    for (const Row row : {Row{1, "UnlockAlphaLevel2", "UnlockAlphaLevel3", &SelectedAlphabet},
                          Row{52, "UnlockNumLevel2", "UnlockNumLevel3", &SelectedNumber}}) {
        SCOPED_TRACE(row.keyBefore);
        ASSERT_EQ(*row.style, 2) << "a fresh game remembers style 2";
        AlphabetSelectionView* book = OpenLetterBook(row.category, 5);
        ASSERT_NE(book, nullptr);
        ASSERT_TRUE(book->isLocked(3));
        trace_.clear();
        TapAt(kRightLower);  // style 3, locked
        HostCallbacks::getReward(1);
        Frames(1);
        EXPECT_TRUE(Store()->getBool(row.keyBefore));
        EXPECT_EQ(Game("unlocked"), std::vector<std::string>{std::string("game unlocked key=") + row.keyBefore});
        EXPECT_FALSE(book->isLocked(3));
        Advance(1.0f);
        TapAt(kRightLower);  // style 3, free now
        EXPECT_EQ(*row.style, 3);
        AlphabetSelectionView* next = OpenLetterBook(row.category, 8);
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(next->isLocked(3)) << "the key for style 3 was never set";
        EXPECT_TRUE(next->getVideoLock(0)->isVisible());
        Store()->setBool(row.keyAfter, true);
        EXPECT_FALSE(OpenLetterBook(row.category, 8)->isLocked(4));
    }
}

// The books draw in perspective with the depth test while they run; a screen over them, and every screen
// after them, draws flat again.
TEST_F(BookTest, PerspectiveAndDepthTestLastAsLongAsABookIsShown) {
    auto* director = eng::Director::getInstance();
    const auto perspective = [director] {
        return director->getProjection() == eng::Projection::_3D && director->isDepthTest();
    };
    const auto flat = [director] {
        return director->getProjection() == eng::Projection::_2D && !director->isDepthTest();
    };
    ASSERT_NE(OpenBook(73), nullptr);
    EXPECT_TRUE(perspective());
    director->pushScene(eng::Scene::create());
    Frames(1);
    EXPECT_TRUE(flat()) << "a screen pushed over the book";
    director->popScene();
    Frames(1);
    EXPECT_TRUE(perspective()) << "back on the book";
    ASSERT_NE(OpenLetterBook(1, 3), nullptr);
    EXPECT_TRUE(perspective()) << "the second book, which replaced the first";
    director->replaceScene(eng::TransitionFade::create(1.0f, eng::Scene::create()));
    Frames(1);
    EXPECT_TRUE(flat()) << "from the start of a change away from the book";
}

// --- hand-overs -----------------------------------------------------------------------------------------

// A letter or digit opens the second book 1.5 s after the tap (0.5 s, then 1.0 s), pushed without a
// transition over the design book, which stays busy below it.
TEST_F(BookTest, ALetterOrDigitOpensTheSecondBookOneAndAHalfSecondsAfterTheTap) {
    struct Row {
        int category;
        Spot at;
        int shown;
        int* which;
    };
    for (const Row row : {Row{1, kLeftUpper, 0, &WhichAlphabet}, Row{52, kRightLower, 3, &WhichNumber}}) {
        SCOPED_TRACE("category " + std::to_string(row.category));
        *row.which = -1;
        TattooSelectionView* book = OpenBook(row.category);
        ASSERT_NE(book, nullptr);
        const size_t stack = eng::Director::getInstance()->getSceneStackSize();
        const int taps = EffectsPlayed("tattoo selection tap.mp3");
        TapAt(row.at);
        EXPECT_EQ(EffectsPlayed("tattoo selection tap.mp3"), taps + 1);
        Frames(89 - kFrameOfTap);
        EXPECT_EQ(Top<AlphabetSelectionView>(), nullptr) << "not before 1.5 s";
        EXPECT_EQ(*row.which, -1);
        Frames(1);
        AlphabetSelectionView* second = Top<AlphabetSelectionView>();
        ASSERT_NE(second, nullptr) << "at 1.5 s";
        EXPECT_EQ(*row.which, row.shown);
        EXPECT_EQ(eng::Director::getInstance()->getSceneStackSize(), stack + 1);
        EXPECT_EQ(book->getTag(), TattooSelectionView::kBusy);
        Frames(kOpening);
        Look(row.category == 1 ? "letters-for-A.png" : "digits-for-3.png");
        eng::Director::getInstance()->popScene();
        Frames(1);
    }
}

// A design hands over 0.5 s after the tap, a style at once and then 1.0 s later: both push the drawing
// screen through a 1.0 s fade through black, and the drawing screen runs once the fade is over.
TEST_F(BookTest, ADesignOrAStyleGoesOnToTheDrawingScreen) {
    struct Row {
        bool letterBook;
        int framesToHandOver;
    };
    for (const Row row : {Row{false, 30}, Row{true, 60}}) {
        SCOPED_TRACE(row.letterBook ? "letter book" : "design book");
        SelectedTattoo = SelectedAlphabet = -1;
        TattooSelectionView* book = row.letterBook ? OpenLetterBook(1, 11) : OpenBook(73);
        ASSERT_NE(book, nullptr);
        eng::Scene* own = running();
        TapAt(kLeftLower);  // design 1 / style 1, both free
        EXPECT_EQ(row.letterBook ? SelectedAlphabet : SelectedTattoo, row.letterBook ? 1 : -1)
            << "the letter book takes the style at once, the design book when it hands over";
        EXPECT_EQ(book->getTag(), TattooSelectionView::kBusy);
        Frames(row.framesToHandOver - 1 - kFrameOfTap);
        EXPECT_EQ(running(), own);
        Frames(1);
        EXPECT_EQ(row.letterBook ? SelectedAlphabet : SelectedTattoo, 1);
        auto* fade = dynamic_cast<eng::TransitionFade*>(running());
        ASSERT_NE(fade, nullptr) << "the hand-over starts a fade";
        EXPECT_FLOAT_EQ(fade->getDuration(), 1.0f);
        EXPECT_EQ(fade->getOutScene(), own);
        EXPECT_EQ(eng::Director::getInstance()->getProjection(), eng::Projection::_2D)
            << "the drawing screen enters flat";
        Frames(60);
        EXPECT_EQ(Find<TattoDrawView>(running()), nullptr) << "still fading";
        Frames(1);
        EXPECT_NE(Find<TattoDrawView>(running()), nullptr) << "the drawing screen runs after the 1.0 s fade";
        EXPECT_NE(dynamic_cast<eng::TransitionFade*>(running()), fade);
    }
}

// The books draw their designs at 0.3 from thumbnails of that size, standing in for the whole pictures (so
// everything on a design stays where it was), and opening a book decodes only the thumbnails it shows: the
// designs far from the open spread take their size from the picture's header.
TEST_F(BookTest, BooksShowThumbnailsAndDecodeOnlyWhatTheyShow) {
    for (const bool letterBook : {false, true}) {
        SCOPED_TRACE(letterBook ? "letter book" : "design book");
        eng::Director::getInstance()->getTextureCache()->removeUnusedTextures();
        eng::Texture2D::resetPeakBytes();
        TattooSelectionView* book = letterBook ? OpenLetterBook(1, 11) : OpenBook(1);
        ASSERT_NE(book, nullptr);
        // A whole design picture loaded and let go of while opening would have left its 1.7 MB in the peak.
        EXPECT_LT(eng::Texture2D::peakBytes() - eng::Texture2D::liveBytes(), 1024u * 1024u);
        int shown = 0;
        for (int i = 0; i < book->getDesignCount(); ++i) {
            SCOPED_TRACE(i);
            eng::Sprite* design = book->getDesign(i);
            EXPECT_EQ(design->getContentSize(), eng::Size(662, 661));
            if (!book->ShowsPicture(i)) continue;
            ++shown;
            const eng::Texture2D* picture = design->getTexture();
            EXPECT_EQ(picture->getKey().rfind("DarkLineThumb1_", 0), 0u) << picture->getKey();
            EXPECT_EQ(picture->getStorageBytes(), 199u * 198u * 4u);
        }
        EXPECT_GT(shown, 0);
        if (!letterBook) {
            EXPECT_LT(shown, book->getDesignCount()) << "the far spreads' designs are not loaded";
        }
        eng::Director::getInstance()->popToRootScene();
        Frames(1);
        Show(eng::Scene::create());
    }
}

// Once a free design is chosen the book is busy for good: the pictures of the faces turned away go at the
// tap (they are never drawn again), all of the book's pictures when the drawing screen covers it (it is
// popped with the drawing screen), and the drawing screen still gets the chosen design's picture.
TEST_F(BookTest, AChosenBookLetsGoOfThePicturesItWillNotDrawAgain) {
    for (const bool letterBook : {false, true}) {
        SCOPED_TRACE(letterBook ? "letter book" : "design book");
        TattooSelectionView* book = letterBook ? OpenLetterBook(1, 11) : OpenBook(73);
        ASSERT_NE(book, nullptr);
        if (!letterBook) TurnTo(1);
        Frames(8);  // the pictures the new spread brings near load one a frame
        size_t hiddenBytes = 0;
        for (int i = 0; i < book->getDesignCount(); ++i) {
            ASSERT_TRUE(book->ShowsPicture(i));
            if (!book->getDesign(i)->isVisible()) hiddenBytes += book->getDesign(i)->getTexture()->getStorageBytes();
        }
        ASSERT_GT(hiddenBytes, 0u);
        const size_t liveBefore = eng::Texture2D::liveBytes();
        const eng::Size shownSize = book->getDesign(1)->getContentSize();

        TapAt(letterBook ? kLeftLower : kLeftUpper);  // style 1 / design 4, both free
        for (int i = 0; i < book->getDesignCount(); ++i)
            EXPECT_EQ(book->ShowsPicture(i), book->getDesign(i)->isVisible()) << "design " << i;
        // The tap's sparkle may load its small picture meanwhile.
        EXPECT_LE(eng::Texture2D::liveBytes() + hiddenBytes, liveBefore + 256 * 1024) << "the hidden pictures are freed";
        EXPECT_EQ(book->getDesign(1)->getContentSize(), shownSize);

        Frames(letterBook ? 60 + 61 : 30 + 61);
        ASSERT_NE(Find<TattoDrawView>(running()), nullptr);
        for (int i = 0; i < book->getDesignCount(); ++i)
            EXPECT_FALSE(book->ShowsPicture(i)) << "design " << i << " under the drawing screen";
        // Nor does anything else of the book hold a picture of its own: at most the one clear texel.
        std::vector<eng::Node*> nodes{book};
        while (!nodes.empty()) {
            eng::Node* node = nodes.back();
            nodes.pop_back();
            for (eng::Node* child : node->getChildren()) nodes.push_back(child);
            if (auto* sprite = dynamic_cast<eng::Sprite*>(node); sprite && sprite->getTexture()) {
                EXPECT_LE(sprite->getTexture()->getStorageBytes(), 4u) << sprite->getTexture()->getKey();
            }
        }
        EXPECT_EQ(book->getDesign(1)->getContentSize(), shownSize) << "the sprites keep their size";
        Look(letterBook ? "drawing-after-letter-book.png" : "drawing-after-design-book.png");
        eng::Director::getInstance()->popToRootScene();
        Frames(1);
        Show(eng::Scene::create());
    }
}

namespace {
// The design book with every picture it let go of taken back on demand, to draw the reference frames.
class ReferenceBook : public TattooSelectionView {
public:
    static ReferenceBook* create() { return eng::createAutoreleased<ReferenceBook>(); }
    using TattooSelectionView::TakeBackDesignPictures;
};

int DifferingPixels(const screenpixels::Screenshot& a, const screenpixels::Screenshot& b) {
    int differing = 0;
    for (int row = 0; row < a.height(); ++row)
        for (int column = 0; column < a.width(); ++column) differing += a.pixel(column, row) != b.pixel(column, row);
    return differing;
}
}  // namespace

// The book keeps pictures only near the open spread; the frames must be those of a book holding every
// picture: at rest on every spread, in the middle of turns both ways, and in a turn begun the moment
// the one before ended (before the pictures it brought near were all loaded).
TEST_F(BookTest, KeepingOnlyThePicturesNearTheSpreadDrawsTheSameFrames) {
    SelectedCategory = 1;  // the letters: 26 designs on 7 pages
    eng::Scene* scene = eng::Scene::create();
    ReferenceBook* book = ReferenceBook::create();
    ASSERT_NE(book, nullptr);
    scene->addChild(book);
    Show(scene);
    Frames(kOpening);
    int without = 0;
    for (int i = 0; i < book->getDesignCount(); ++i) without += !book->ShowsPicture(i);
    EXPECT_GE(without, 18) << "the letters' book opens with only the pictures near its first spread";

    int compared = 0;
    auto compare = [&](const std::string& moment) {
        Look("near-" + moment + ".png");
        const screenpixels::Screenshot kept = look_;
        book->TakeBackDesignPictures();
        Look("all-" + moment + ".png");
        EXPECT_EQ(DifferingPixels(kept, look_), 0) << moment;
        ++compared;
    };
    // Each turn is looked at once mid-way (taking the pictures back lasts until the turn's end), at another
    // step each time; the spread at rest after the pictures have loaded.
    int turn = 0;
    auto turnAndLook = [&](const Spot& button, bool quick) {
        const int at = 3 + (turn * 7) % 33;
        TapAt(button);
        Frames(at - kFrameOfTap);
        compare("turn" + std::to_string(turn) + "-step" + std::to_string(at) + (quick ? "-quick" : ""));
        Frames(kTurnFrames - at);
        ++turn;
    };
    for (int spread = 1; spread <= 6; ++spread) {
        turnAndLook(kNext, false);
        Frames(8);
        compare("spread" + std::to_string(spread));
    }
    for (int spread = 5; spread >= 0; --spread) turnAndLook(kPrev, false);
    Frames(8);
    compare("back-at-0");
    // Quick turns: each begins in the frame the one before ended.
    for (int spread = 1; spread <= 3; ++spread) turnAndLook(kNext, true);
    EXPECT_EQ(book->getSpreadIndex(), 3);
    EXPECT_EQ(compared, 22);
}

namespace {
// A book whose next screen cannot be made.
class StrandedBook : public TattooSelectionView {
public:
    static StrandedBook* create() { return eng::createAutoreleased<StrandedBook>(); }
    void Redirect(int) override { BackToReady("no next screen"); }
};
}  // namespace

// A hand-over that finds no next screen leaves the book usable: the pictures it let go of come back and
// the pages turn as before.
TEST_F(BookTest, AStrandedHandOverTakesBackThePictures) {
    SelectedCategory = 73;
    eng::Scene* scene = eng::Scene::create();
    StrandedBook* book = StrandedBook::create();
    ASSERT_NE(book, nullptr);
    scene->addChild(book);
    Show(scene);
    Frames(kOpening);
    TapAt(kLeftLower);
    Frames(30);
    ASSERT_EQ(book->getTag(), TattooSelectionView::kReady);
    for (int i = 0; i < book->getDesignCount(); ++i) {
        ASSERT_TRUE(book->ShowsPicture(i)) << "design " << i;
        EXPECT_EQ(book->getDesign(i)->getTexture()->getKey(), "DarkLineThumb73_" + std::to_string(i) + ".png");
    }
    Turn(kNext);
    EXPECT_EQ(book->getSpreadIndex(), 1);
    for (int i = 4; i < 8; ++i) EXPECT_TRUE(book->getDesign(i)->isVisible() && book->ShowsPicture(i)) << i;
}

// --- touches the book refuses ------------------------------------------------------------------------------

TEST_F(BookTest, TouchesAreRefusedWhileOpeningTurningAndAfterTheMenuButton) {
    SelectedCategory = 73;
    Run(DesignBookScene());
    auto* book = Top<TattooSelectionView>();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->getTag(), TattooSelectionView::kBusy) << "busy until the opening tag change";
    TapAt(kNext);
    EXPECT_EQ(book->getSpreadIndex(), 0);
    Frames(kOpening);

    TapAt(kNext);
    Frames(10);
    TapAt(kNext);
    TapAt(kRightUpper);
    TapAt(kPrev);
    Frames(kTurnFrames);
    EXPECT_EQ(book->getSpreadIndex(), 1) << "one turn: the taps during it were refused";
    EXPECT_EQ(Game("turn").size(), 1u);
    EXPECT_TRUE(Game("design").empty());

    TapAt(kMenu);
    TapAt(kNext);
    Frames(21);
    EXPECT_EQ(book->getSpreadIndex(), 1) << "refused during the 0.4 s after the menu button";
    EXPECT_EQ(Find<ExitPopUp>(book), nullptr);
    Frames(1);
    ExitPopUp* popup = Find<ExitPopUp>(book);
    ASSERT_NE(popup, nullptr) << "the exit popup 0.4 s after the menu button";
    EXPECT_EQ(popup->getLocalZOrder(), 1000);
}

// A touch that ends 5 units or more from where it began is no tap; the pages turn only with the buttons.
TEST_F(BookTest, ADragIsNeitherATapNorAPageTurn) {
    struct Row {
        float dx, dy;
        bool tap;
    };
    for (const Row row : {Row{4.9f, 0, true}, Row{0, -4, true}, Row{5, 0, false}, Row{3, 4, false}, Row{-300, 0, false}}) {
        SCOPED_TRACE(std::to_string(row.dx) + "," + std::to_string(row.dy));
        TattooSelectionView* book = OpenBook(73);
        ASSERT_NE(book, nullptr);
        trace_.clear();
        // The layer is squeezed by 0.8 vertically: a window distance dy is dy / 0.8 in the book.
        Drag(kRightUpper.x, kRightUpper.y, kRightUpper.x + row.dx, kRightUpper.y + row.dy * 0.8f, 6);
        EXPECT_EQ(Game("design").size(), row.tap ? 1u : 0u);
        EXPECT_EQ(book->getSpreadIndex(), 0);
    }
}
}  // namespace
