/*
 * Fills in the base book's hooks so that the same page-turning code shows the styles of a single
 * letter or digit. Building, paging and touch handling stay in TattooSelectionView, whose init
 * calls BeforeBook first and BookContents later. The chosen letter or digit arrives in
 * WhichAlphabet or WhichNumber, and the tapped style leaves in SelectedAlphabet or SelectedNumber
 * before the drawing screen is pushed.
 */
#include "selection/AlphabetSelectionView.h"

#include <cstdio>

#include "app/GameState.h"
#include "app/ScreenLinks.h"
#include "engine/actions/ActionInterval.h"
#include "engine/nodes/Sprite.h"
#include "menus/MenuKit.h"
#include "shop/CommonClass.h"

using namespace menus;

namespace {
constexpr uint8_t kFree = 255;
constexpr uint8_t kDimmed = 150;
}  // namespace

eng::Scene* AlphabetSelectionView::createScene() {
    auto* scene = eng::Scene::create();
    if (auto* layer = AlphabetSelectionView::create()) scene->addChild(layer);
    return scene;
}

AlphabetSelectionView* AlphabetSelectionView::create() {
    auto* layer = new AlphabetSelectionView();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

void AlphabetSelectionView::BeforeBook() {
    scorePanel = CommonClass::create();
    // Without a panel the book is still built, and getScorePanel stays null.
    if (!scorePanel) return;
    addChild(scorePanel, 100);
    scorePanel->ShowScorePanel();
}

TattooSelectionView::Contents AlphabetSelectionView::BookContents() const {
    Contents c;
    c.designCount = kStyles;
    c.pageCount = 3;  // page 2 is the blank right-hand page of the second spread
    c.lockedCount = 3;
    const int shown = Digits() ? WhichNumber : WhichAlphabet;
    // For letter 7 the pictures run from DarkLineSticker1_7_0.png to DarkLineSticker1_7_4.png;
    // digits put 52 in the first place.
    for (int style = 0; style < kStyles; ++style) {
        char name[64];
        std::snprintf(name, sizeof name, "DarkLineSticker%d_%d_%d.png", Digits() ? 52 : 1, shown, style);
        c.pictures.push_back(name);
    }
    return c;
}

std::string AlphabetSelectionView::UnlockKey() const {
    return Digits() ? Key::UnlockNumLevel(SelectedNumber) : Key::UnlockAlphaLevel(SelectedAlphabet);
}

void AlphabetSelectionView::AdjustButtons() {
    // Only page 1 ever turns: the next button works on the first spread, the previous one on the second.
    if (spreadIndex == 0) {
        prevButton->setOpacity(kDimmed);
        nextButton->setOpacity(kFree);
    } else if (spreadIndex == 1) {
        prevButton->setOpacity(kFree);
        nextButton->setOpacity(kDimmed);
    }
}

int AlphabetSelectionView::HitDesign(const eng::Vec2& point) const {
    // The style's own picture takes the tap, pressed or not.
    const eng::Vec2 world = convertToWorldSpace(point);
    for (int style : SearchOrder(point)) {
        if (!Tappable(style)) continue;
        // The bounding box is in the page's space, so the point has to go there by way of world
        // space.
        const eng::Vec2 onPage = pages[PageOf(style)]->convertToNodeSpace(world);
        if (designs[style]->getBoundingBox().containsPoint(onPage)) return style;
    }
    return -1;
}

eng::FiniteTimeAction* AlphabetSelectionView::PressAnimation() const {
    // The factors multiply to 1: a design at scale 0.3 swells to 0.33 and comes back to 0.3.
    return Seq(eng::ScaleBy::create(0.25f, 1.1f), eng::ScaleBy::create(0.25f, 0.9090909f));
}

void AlphabetSelectionView::Redirect(int style) {
    if (Digits()) SelectedNumber = style;
    else SelectedAlphabet = style;
    // HandOverDelay is 0 here, so the pause before the next screen is made at this point instead.
    scheduleOnce([this](float) { PushDrawingScreen(); }, 1.0f, "DrawingScreen");
}

eng::Scene* LetterBookScene() { return sceneWith<AlphabetSelectionView>(); }
