/*
 * Shows the levels of the season in WhichSeason on two sliding pages and leads on to the play
 * area, the seasons screen or a popup. init settles a pending coin deduction, builds the nodes and
 * lets NextPrev bring up the page remembered in nextPrevCount; a page turn changes that number and
 * calls NextPrev again. A button's opacity doubles as its state: exactly 255 means it can be used,
 * and the glow and the touch tests read that back. The ways out switch touch off before the scene
 * is replaced.
 */
#include "menus/SubLevelScreen.h"

#include "app/Effects.h"
#include "app/GameEvents.h"
#include "app/GameState.h"
#include "app/ParticleSetup.h"
#include "app/TransitionRoundFade.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/store/KeyValueStore.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "menus/CongratulationPopup.h"
#include "menus/MainLevelScreen.h"
#include "menus/MenuKit.h"
#include "menus/SettingsPopup.h"
#include "shop/CommonClass.h"
#include "shop/PlayArea.h"
#include "shop/PurchaseCoinPopup.h"

using namespace menus;

namespace {
// Places for one page of ten: two rows of four and a last row of two in the middle. The second
// page uses the same table, shifted to the right.
constexpr float kFirstPageX[10] = {152, 310, 467, 624, 152, 310, 467, 624, 312, 468};
constexpr float kFirstPageY[10] = {688, 688, 688, 688, 518, 518, 518, 518, 346, 346};

eng::Label* SeasonText(eng::Node* parent, const std::string& text, eng::Vec2 at) {
    auto* label = createFontLabel(text, "ARLRDBD.TTF", 37, eng::Size{300, 100}, eng::TextHAlignment::CENTER,
                                            eng::TextVAlignment::CENTER);
    if (!label) return nullptr;
    label->setTextColor(eng::Color4B{0, 51, 80, 255});
    label->setPosition(at);
    parent->addChild(label);
    return label;
}
}  // namespace

eng::Scene* SubLevelScreen::createScene() {
    auto* scene = eng::Scene::create();
    // If the layer could not be made, the caller still gets a scene, only an empty one.
    if (auto* layer = SubLevelScreen::create()) scene->addChild(layer);
    return scene;
}

SubLevelScreen* SubLevelScreen::create() {
    auto* layer = new SubLevelScreen();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool SubLevelScreen::init() {
    if (!eng::Layer::init()) return false;
    if (DeductCoin != 0) {
        GameEvent("taken-back", {{"coins", std::to_string(DeductCoin)}});
        DECCoin(DeductCoin);
        // Cleared once charged, so that coming back to this screen does not take the same coins
        // again.
        DeductCoin = 0;
    }
    HideHostPromotion();
    ServedCharacter = 0;

    const eng::Size win = WinSize();
    const float sx = ScaleX(), sy = ScaleY();
    particles_ = ParticleSetup::create();
    addChild(particles_, 1000);
    scorePanel_ = CommonClass::create();
    addChild(scorePanel_, 100);
    scorePanel_->ShowScorePanel();

    back_ = createSprite(this, "Setting_prev.png", eng::Vec2{50, win.height - 60 + I5_Height}, 20);
    back_->setScaleY(BtnScaleY);
    background_ = WindowPicture(this, "TalkingPopup_Bg.png");
    // Its running wait keeps touches away while the screen fades in.
    background_->runAction(eng::DelayTime::create(1.6f));
    WindowPicture(this, "Complete_PopupBg.png");
    createSprite(this, "SubLS_Season_Strip.png", eng::Vec2{384, I5_Height / 2.0f + 851});
    SeasonText(this, "SEASON", eng::Vec2{440 * sx, 846 * sy + I5_Height / 2.0f});
    SeasonText(this, std::to_string(WhichSeason), eng::Vec2{607 * sx, 846 * sy + I5_Height / 2.0f});

    pages_ = eng::Layer::create();
    addChild(pages_);
    for (int i = 0; i < kLevels; ++i) {
        const int level = i + 1;
        // Index 12 (level 13) takes column entry 2: 467 + 768 + 250 = 1485 on a window 768 wide.
        // NextPrev moves the pages by -1024, which puts it at 461, close to its first-page
        // counterpart. Indexes from 20 on would fall on the second page's places again.
        const float shift = i < 10 ? 0.0f : win.width + 250;
        positions_[i] = eng::Vec2{kFirstPageX[i % 10] + shift, kFirstPageY[i % 10]};
        // Level 1 is open without asking the store, so a new season always has a level to play.
        const bool unlocked = level == 1 || getLevelUnlock(WhichSeason, level);
        const std::string file = unlocked ? "SubLevelScreen" + std::to_string(level) + ".png" : "SubLS_Lock.png";
        eng::Sprite* button = createSprite(pages_, file, positions_[i]);
        button->setScale(1.0f);
        button->setTag(i);
        // 254 looks the same as 255 but marks the button as locked. Fading a level button would
        // therefore also change whether it can be chosen.
        button->setOpacity(unlocked ? 255 : 254);
        levels_[i] = button;
    }

    next_ = createSprite(this, "SubLS_Next_Btn.png", eng::Vec2{720, 238});
    next_->setOpacity(255);
    prev_ = createSprite(this, "SubLS_Prev_Btn.png", eng::Vec2{53, 238});
    prev_->setOpacity(150);
    createSprite(this, "SubLS_Scroll_TwoBtn.png", eng::Vec2{392, 209});
    dot1_ = createSprite(this, "SubLS_Scroll_Dot.png", eng::Vec2{360, 214});
    dot2_ = createSprite(this, "SubLS_Scroll_Dot.png", eng::Vec2{420, 214});
    dot1_->setVisible(false);
    dot2_->setVisible(false);
    settings_ = createSprite(this, "Setting_setting.png", eng::Vec2{720, I5_Height + 974.0f});
    settings_->setScaleY(BtnScaleY);
    shop_ = createSprite(this, "Setting_shop.png", eng::Vec2{725, I5_Height + 889.0f});
    shop_->setScaleY(BtnScaleY);

    // Has to come after the pages, arrows and dots exist, because it uses them without a null
    // test.
    NextPrev();

    // Searches from the last level down, so the glow goes to the highest open one: with levels 1
    // to 7 open, level 7 gets it. glow_ stays null if the particle file cannot be loaded.
    for (int i = kLevels - 1; i >= 0; --i) {
        if (levels_[i]->getOpacity() != 255) continue;
        glow_ = eng::ParticleSystem::create("LevelScreenUnlockParticle.plist");
        if (glow_) {
            const eng::Size cs = levels_[i]->getContentSize();
            glow_->setPosition(cs.width / 2, cs.height / 2);
            glow_->resetSystem();
            levels_[i]->addChild(glow_, 100);
        }
        break;
    }

    // Squeezes the whole layer, children included; the two window pictures were stretched
    // beforehand to make up for it.
    if (isIphone5) setScaleY(kTallSqueeze);
    keys_ = eng::EventListenerKeyboard::create();
    keys_->onKeyReleased = [this](eng::KeyCode code, eng::Event*) {
        if (code == eng::KeyCode::BACK) LeaveToSeasons();
    };
    keys_->setEnabled(false);
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys_, this);
    scheduleOnce([this](float) { keys_->setEnabled(true); }, 1.0f, "EnableKeys");
    touch_ = AddTouchListener(this, false, [this](eng::Touch* t) { return onTouchBegan(t); });
    // Switches on the dispatcher as a whole and not just this screen's listeners, so input works
    // here even if it was turned off earlier.
    eng::Director::getInstance()->getEventDispatcher()->setEnabled(true);

    const std::string shownKey = "CongratulationPopupOpen" + std::to_string(WhichSeason);
    auto* store = eng::KeyValueStore::getInstance();
    if (getLevelUnlock(WhichSeason, 21) && !store->getBool(shownKey)) {
        // Marked as shown, per season, before the popup is made: it appears once for each season,
        // and a popup that could not be created is not tried again.
        store->setBool(shownKey, true);
        store->flush();
        if (auto* popup = CongratulationPopup::create()) {
            addChild(popup, 10000);
            GameEvent("season-cleared", {{"season", std::to_string(WhichSeason)}});
        }
    }
    return true;
}

void SubLevelScreen::NextPrev() {
    dot1_->setVisible(false);
    dot2_->setVisible(false);
    const int page = nextPrevCount[WhichSeason];
    // For any other page number the pages stay where they are and both dots remain hidden.
    if (page != 0 && page != 1) return;
    pages_->runAction(eng::MoveTo::create(0.5f, eng::Vec2{page == 1 ? -1024.0f : 0.0f, 0}));
    prev_->setOpacity(page == 1 ? 255 : 150);
    next_->setOpacity(page == 1 ? 150 : 255);
    eng::Sprite* dot = page == 1 ? dot2_ : dot1_;
    // The dot appears after 0.5 seconds, just as the slide ends.
    dot->runAction(Seq(eng::DelayTime::create(0.5f), eng::Show::create()));
}

void SubLevelScreen::TurnPage(int delta) {
    TapSound();
    TapEffect(delta > 0 ? next_ : prev_);
    // The range is not checked here. It relies on onTouchBegan, which lets an arrow through only
    // at opacity 255 and when it is not animating; NextPrev dims the arrow that has no page to go
    // to.
    nextPrevCount[WhichSeason] += delta;
    scheduleOnce([this](float) { NextPrev(); }, 0.3f, "NextPrev");
}

bool SubLevelScreen::onTouchBegan(eng::Touch* touch) {
    // During the fade-in the touch is left unclaimed, unlike in the popups, which claim it and do
    // nothing.
    if (Busy(background_)) return false;
    if (Hit(back_, touch) && !Busy(back_)) {
        touch_->setEnabled(false);
        eng::AudioEngine::getInstance()->stopAllEffects();
        // Drops pending page turns and popup openings. It has to stand before the scheduleOnce
        // below, or it would cancel the scene change too.
        unscheduleAllCallbacks();
        TapSound();
        TapEffect(back_);
        scheduleOnce(
            [](float) {
                eng::Director::getInstance()->replaceScene(
                    TransitionRoundFade::create(1.0f, MainLevelScreen::createScene()));
            },
            0.4f, "ToSeasons");
        return true;
    }
    // Only the back button returns early. The arrows, the settings and shop pair and the level
    // buttons are three separate checks, made one after another for the same touch.
    if (Hit(next_, touch) && next_->getOpacity() == 255 && !Busy(next_)) {
        TurnPage(+1);
    } else if (Hit(prev_, touch) && prev_->getOpacity() == 255 && !Busy(prev_)) {
        TurnPage(-1);
    }
    if (Hit(settings_, touch) && !Busy(settings_)) {
        TapSound();
        TapEffect(settings_);
        scheduleOnce(
            [this](float) {
                if (auto* popup = SettingsPopup::create()) addChild(popup, 100);
            },
            0.3f, "OpenSettings");
    } else if (Hit(shop_, touch) && !Busy(shop_)) {
        TapSound();
        TapEffect(shop_);
        scheduleOnce(
            [this](float) {
                if (auto* popup = PurchaseCoinPopup::create()) addChild(popup, 100);
            },
            0.3f, "OpenShop");
    }
    for (int i = 0; i < kLevels; ++i) {
        eng::Sprite* button = levels_[i];
        // Buttons of both pages are tested; those of the other page have moved off with pages_.
        // The first open button hit wins.
        if (Hit(button, touch) && !Busy(button) && button->getOpacity() == 255) {
            LevelChosen(i);
            break;
        }
    }
    return true;
}

void SubLevelScreen::LevelChosen(int index) {
    if (glow_) glow_->stopSystem();
    touch_->setEnabled(false);
    TapSound();
    TapEffect(levels_[index]);
    // Levels count from 1 and indexes from 0, so index 12 stores 13. It is set before the timer
    // below builds the play area's scene.
    WhichDay = index + 1;
    auto* burst = ParticleSetup::create();
    addChild(burst, 100);
    // The burst lives on the screen, so the button's place is taken out of the (possibly scrolled) pages.
    burst->ResetParticle(false, convertToNodeSpace(pages_->convertToWorldSpace(levels_[index]->getPosition())), 0);
    scheduleOnce(
        [](float) {
            eng::Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, PlayArea::createScene()));
        },
        0.3f, "ToPlayArea");
}

// Back-key way out, without the tap effect and its delay. Both listeners go off first, so a second
// key or touch cannot start another change.
void SubLevelScreen::LeaveToSeasons() {
    touch_->setEnabled(false);
    keys_->setEnabled(false);
    eng::AudioEngine::getInstance()->stopAllEffects();
    // Also cancels a ToPlayArea or ToSeasons timer still waiting, so pressing back within its 0.3
    // or 0.4 seconds does not lead to two scene changes.
    unscheduleAllCallbacks();
    eng::Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, MainLevelScreen::createScene()));
}
