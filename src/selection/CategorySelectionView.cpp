/*
 * Shows the running season's categories during a level and passes the chosen one on to the design
 * book. init works out which categories are open and records that in the sprites' opacity, which
 * onTouchBegan later reads as the lock state. Choose stores the number in SelectedCategory, and
 * after a short delay OpenDesignBook builds the book, which reads that number while it is being
 * built. The board leaves the shop only once the book's scene exists.
 */
#include "selection/CategorySelectionView.h"

#include "app/Effects.h"
#include "app/GameEvents.h"
#include "app/GameState.h"
#include "app/ScreenLinks.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/store/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "menus/ExitPopUp.h"
#include "menus/MenuKit.h"
#include "selection/CategoryPopup.h"
#include "shop/PlayArea.h"

using namespace menus;

namespace {
constexpr uint8_t kOpen = 255;
constexpr uint8_t kLocked = 150;
constexpr float kHandOver = 0.45f;
constexpr float kMenuLock = 0.6f;
}  // namespace

CategorySelectionView* CategorySelectionView::create() {
    auto* layer = new CategorySelectionView();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool CategorySelectionView::init() {
    if (!eng::Layer::init()) return false;
    HideHostPromotion();
    const eng::Size win = WinSize();
    const eng::Vec2 centre{win.width / 2, win.height / 2};

    menu_ = createSprite(this, "Setting_menu.png", eng::Vec2{70, win.height - 60 + I5_Height}, 1);
    menu_->setScaleY(BtnScaleY);
    background_ = WindowPicture(this, "PlayArea_Bg.png");
    // SelectedBodyPart counts from 1, the picture files from 0.
    createSprite(this,
                 "BodyPart4Girl0" + std::to_string(WhichCharacter) + "_" + std::to_string(SelectedBodyPart - 1) + ".png",
                 centre);
    WindowPicture(this, "Complete_PopupBg.png");
    createSprite(this, "PlayArea_panel.png", eng::Vec2{win.width / 2, 138});

    board_ = eng::Layer::create();
    addChild(board_);
    board_->setPositionY(-30);
    createSprite(board_, "CategoryPopup.png", eng::Vec2{win.width / 2, 570});
    createSprite(board_, "CategoryTitle" + std::to_string(WhichSeason) + ".png", eng::Vec2{385, 940});

    auto* store = eng::KeyValueStore::getInstance();
    for (int j = 1; j <= kShown; ++j) {
        const int n = CategoryNumber(WhichSeason, j);
        const std::string picture = "CategoryName" + std::to_string(WhichSeason) + "_" + std::to_string(j) + ".png";
        eng::Sprite* sprite = createSprite(board_, picture, CategoryPopup::Slot(j));
        categories_[j - 1] = sprite;
        // Opacity is more than looks here: a sprite at 150 fails the check in onTouchBegan and
        // cannot be chosen.
        if (store->getInt(Key::CategoryUnlock(n)) == 0) sprite->setOpacity(kLocked);
        // Day d opens the season's first d + 2 categories, for good.
        if (j < WhichDay + 3) {
            sprite->setOpacity(kOpen);
            saveInt(Key::CategoryUnlock(n), 1);
        }
    }

    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [](eng::KeyCode, eng::Event*) {};
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    AddTouchListener(this, true, [this](eng::Touch* t) { return onTouchBegan(t); });
    return true;
}

bool CategorySelectionView::onTouchBegan(eng::Touch* touch) {
    if (Busy(background_)) return true;
    if (Hit(menu_, touch)) {
        // The empty delay on the background is the lock that Busy checks above. It lasts 0.6 s and
        // the popup comes after 0.4 s, so no touch gets through to the board in between.
        background_->runAction(eng::DelayTime::create(kMenuLock));
        eng::AudioEngine::getInstance()->stopAllEffects();
        TapSound();
        TapEffect(menu_);
        menu_->runAction(Seq(eng::DelayTime::create(0.4f), Call([this] {
                                 if (auto* popup = ExitPopUp::create()) addChild(popup, 1000);
                             })));
    }
    for (int j = 1; j <= kShown; ++j) {
        eng::Sprite* sprite = categories_[j - 1];
        if (Hit(sprite, touch) && !Busy(sprite) && sprite->getOpacity() == kOpen) Choose(j);
    }
    return true;
}

void CategorySelectionView::Choose(int j) {
    TapSound();
    TapEffect(categories_[j - 1]);
    // Stored at once, not after the delay: if another category is tapped within the 0.45 s, the
    // first hand-over already opens the book for the later choice.
    SelectedCategory = CategoryNumber(WhichSeason, j);
    GameEvent("category", {{"number", std::to_string(SelectedCategory)}});
    runAction(Seq(eng::DelayTime::create(kHandOver), Call([this] { OpenDesignBook(); })));
}

void CategorySelectionView::OpenDesignBook() {
    // The book is pushed in this very update, so the shop is not drawn again before it covers it.
    auto* shop = dynamic_cast<PlayArea*>(getParent());
    if (shop) shop->LetGoOfBackdrops();
    eng::Scene* book = DesignBookScene();
    if (!book) {
        if (shop) shop->TakeBackBackdrops();
        // The board stays so that the level can go on once the book is there.
        eng::Log::debug("CategorySelectionView", "no design book yet for category " + std::to_string(SelectedCategory));
        return;
    }
    // Removing the board also cancels a second hand-over still pending from a quick second tap.
    retain();
    removeFromParent();
    eng::Director::getInstance()->pushScene(book);
    autorelease();
}
