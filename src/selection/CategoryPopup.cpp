/*
 * Drops a board of category pictures over the season screen and sells the season shown on it. init
 * builds the board and its price panel, and onTouchBegan sends a tap to Close or Buy. The price
 * panel's opacity is the purchase state: 255 means still for sale, anything lower refuses the tap.
 * Whether or not something was bought, Close tells the parent screen to refresh before the board
 * slides away.
 */
#include "selection/CategoryPopup.h"

#include "app/Effects.h"
#include "app/GameEvents.h"
#include "app/GameState.h"
#include "app/VuSoundAction.h"
#include "engine/scene/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "menus/InsufficientCoinPopup.h"
#include "menus/MainLevelScreen.h"
#include "menus/MenuKit.h"

using namespace menus;

namespace {
constexpr float kColumns[3] = {188, 382, 576};
constexpr float kRows[5] = {799, 733, 667, 601, 534};
}  // namespace

// Slots fill row by row, three to a row: j = 5 gives column 4 % 3 = 1 and row 4 / 3 = 1, so (382,
// 733). Only 1 to 15 are valid; other numbers index outside the tables.
eng::Vec2 CategoryPopup::Slot(int j) {
    return eng::Vec2{kColumns[(j - 1) % 3], kRows[(j - 1) / 3]};
}

CategoryPopup* CategoryPopup::create() {
    auto* layer = new CategoryPopup();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool CategoryPopup::init() {
    if (!eng::Layer::init()) return false;
    HideHostPromotion();
    const eng::Size win = WinSize();
    dimmer_ = WindowPicture(this, "Complete_PopupBg.png");

    board_ = DropInBoard(this, 1.0f);

    createSprite(board_, "CategoryPopup.png", eng::Vec2{win.width / 2, 570});
    createSprite(board_, "CategoryTitle" + std::to_string(WhichSeason) + ".png", eng::Vec2{385, 940});
    for (int j = 1; j <= kShown; ++j) {
        const std::string file = "CategoryName" + std::to_string(WhichSeason) + "_" + std::to_string(j) + ".png";
        categories_[j - 1] = createSprite(board_, file, Slot(j));
    }
    close_ = createSprite(board_, "Category_Close.png", eng::Vec2{675, 896});
    coinPanel_ = createSprite(board_, "Category_Coin_Panel.png", eng::Vec2{384, 254});
    // Season 1 shows no price.
    coinPanel_->setVisible(WhichSeason != 1);
    TextStyle style;
    style.size = 40;
    style.box = eng::Size{125, 39};
    style.shrink = true;
    const eng::Size cs = coinPanel_->getContentSize();
    price_ = Text(coinPanel_, std::to_string(kPrice), eng::Vec2{cs.width / 2 + 25, cs.height / 2 - 5}, style);

    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [](eng::KeyCode, eng::Event*) {};
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    ShieldKeysBelow(this);
    touch_ = AddTouchListener(this, true, [this](eng::Touch* t) { return onTouchBegan(t); });
    return true;
}

void CategoryPopup::Close() {
    TapSound();
    touch_->setEnabled(false);
    // The board needs 0.3 s of delay and 1.0 s of sliding, so the popup is normally removed before
    // this timer would let touches in again.
    scheduleOnce([this](float) { touch_->setEnabled(true); }, 1.5f, "EnableTouch");
    TapEffect(close_);
    // Under any other parent the cast gives null and the refresh is skipped.
    if (auto* seasons = dynamic_cast<MainLevelScreen*>(getParent())) seasons->UnlockLevel();
    board_->runAction(Seq(eng::DelayTime::create(0.3f),
                          Together(eng::EaseBackInOut::create(eng::MoveTo::create(1.0f, eng::Vec2{0, 1200})),
                                   VuSoundAction::create("panel exit.mp3", 0.12f, 0)),
                          Call([this] {
                              touch_->setSwallowTouches(false);
                              removeFromParent();
                          }),
                          eng::DelayTime::create(0.5f)));
}

void CategoryPopup::Buy() {
    TapSound();
    TapEffect(coinPanel_);
    // Exactly 500 coins are enough; with 499 the notice opens and nothing is charged or unlocked.
    if (getCoin() < kPrice) {
        if (auto* notice = InsufficientCoinPopup::create()) addChild(notice, 100);
        return;
    }
    GameEvent("bought", {{"season", std::to_string(WhichSeason)}, {"coins", std::to_string(kPrice)}});
    DECCoin(kPrice);
    setSeasonUnlock(WhichSeason);
    // Any opacity other than 255 makes onTouchBegan ignore the panel, so a second tap cannot
    // charge again.
    coinPanel_->setOpacity(150);
    if (price_) price_->setString("Purchased");
}

bool CategoryPopup::onTouchBegan(eng::Touch* touch) {
    if (Hit(close_, touch)) {
        Close();
    } else if (Hit(coinPanel_, touch) && coinPanel_->getOpacity() == 255) {
        Buy();
    }
    // Every touch is claimed, also one that hits neither button.
    return true;
}
