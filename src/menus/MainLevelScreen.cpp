/*
 * Shows the season cards on a strip, one page apart, and turns touches into page moves or a season
 * choice. WhichSeason picks the page on entry, and ChooseSeason() sets it before the level screen
 * or the offer opens. The cards carry state in their looks: update() gives scale 1 to the card of
 * the page at rest, which onTouchEnded() requires for a tap, and an opacity of 255 tells
 * ChooseSeason() that the season is open. isHintRunning holds off swipes and the home button.
 */
#include "menus/MainLevelScreen.h"

#include <cmath>

#include "app/Effects.h"
#include "app/GameState.h"
#include "app/ParticleSetup.h"
#include "app/TransitionRoundFade.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/store/KeyValueStore.h"
#include "engine/nodes/Sprite.h"
#include "menus/MainScreen.h"
#include "menus/MenuKit.h"
#include "menus/SubLevelScreen.h"
#include "selection/CategoryPopup.h"
#include "shop/CommonClass.h"

using namespace menus;

// When the layer can't be made the scene is still returned, only empty.
eng::Scene* MainLevelScreen::createScene() {
    auto* scene = eng::Scene::create();
    if (auto* layer = MainLevelScreen::create()) scene->addChild(layer);
    return scene;
}

MainLevelScreen* MainLevelScreen::create() {
    auto* layer = new MainLevelScreen();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool MainLevelScreen::init() {
    if (!eng::Layer::init()) return false;
    HideHostPromotion();
    ServedCharacter = 0;

    const eng::Size win = WinSize();
    particles_ = ParticleSetup::create();
    addChild(particles_, 1000);
    scorePanel_ = CommonClass::create();
    addChild(scorePanel_, 100);
    scorePanel_->ShowScorePanel();

    home_ = createSprite(this, "Setting_home.png", eng::Vec2{50, win.height - 60 + I5_Height}, 20);
    home_->setScaleY(BtnScaleY);
    WindowPicture(this, "TalkingPopup_Bg.png");
    WindowPicture(this, "Complete_PopupBg.png");

    strip_ = eng::Layer::create();
    // Card n stands kPage * (n - 1) to the right, so this centres the current season: season 1
    // gives 0, season 3 gives 500 - 1500 = -1000.
    strip_->setPosition(kPage - kPage * WhichSeason, 0);
    addChild(strip_);
    for (int n = 1; n <= 4; ++n) {
        const std::string file = "MainLevelScreen" + std::to_string(n) + ".png";
        eng::Sprite* card = createSprite(strip_, file, eng::Vec2{win.width / 2 + kPage * (n - 1), win.height / 2});
        card->setScale(0.7f);
        // 150 marks a locked card and 255 an open one. Season 1 starts open and gets no lock
        // picture.
        card->setOpacity(n == 1 ? 255 : 150);
        cards_[n - 1] = card;
        if (n > 1) {
            const eng::Size cs = card->getContentSize();
            locks_[n - 1] = createSprite(card, "SeasonLock.png", eng::Vec2{cs.width / 2, cs.height / 2});
            locks_[n - 1]->setOpacity(255);
        }
    }
    // Has to follow the loop, because it uses the cards and locks made there.
    UnlockLevel();
    if (isIphone5) setScaleY(kTallSqueeze);

    auto* store = eng::KeyValueStore::getInstance();
    // The flag is stored before the hint appears, so a player who leaves within the first second
    // won't get it on a later visit.
    if (!store->getBool("isFirstTimeHintForSeason")) {
        isHintRunning = false;
        store->setBool("isFirstTimeHintForSeason", true);
        store->flush();
        scheduleOnce([this](float) { HintForSeason(cards_[0]->getPosition()); }, 1.0f, "HintForSeason");
    }

    keys_ = eng::EventListenerKeyboard::create();
    keys_->onKeyReleased = [this](eng::KeyCode code, eng::Event*) {
        if (code == eng::KeyCode::BACK) LeaveToMainScreen();
    };
    // The back key stays off for the first second, until the EnableKeys timer fires.
    keys_->setEnabled(false);
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys_, this);
    scheduleOnce([this](float) { keys_->setEnabled(true); }, 1.0f, "EnableKeys");
    touch_ = AddTouchListener(
        this, false, [this](eng::Touch* t) { return onTouchBegan(t); }, [this](eng::Touch* t) { onTouchEnded(t); });
    touch_->onTouchMoved = [this](eng::Touch* t, eng::Event*) { onTouchMoved(t); };
    scheduleUpdate();
    scheduleOnce([](float) { playBackgroundMusic("level screen music.mp3"); }, 1.0f, "Music");
    eng::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    return true;
}

// Only opens cards and never locks one again, so repeated calls give the same result. A lock is
// hidden through its opacity and stays a child of its card.
void MainLevelScreen::UnlockLevel() {
    for (int n = 2; n <= 4; ++n) {
        if (!getSeasonUnlock(n)) continue;
        locks_[n - 1]->setOpacity(0);
        cards_[n - 1]->setOpacity(255);
    }
}

// The exact float comparison works because pages rest on multiples of 500, which a float holds
// exactly. At x = -500 page 1 matches, so cards_[1] gets 1.0 and the others 0.7; between pages
// nothing matches and the scales stay as they were.
void MainLevelScreen::update(float) {
    // Only a strip at rest on a page enlarges the card in the middle.
    const float x = strip_->getPosition().x;
    for (int page = 0; page < 4; ++page) {
        if (x != -kPage * page) continue;
        for (int n = 0; n < 4; ++n) cards_[n]->setScale(n == page ? 1.0f : 0.7f);
        return;
    }
}

bool MainLevelScreen::onTouchBegan(eng::Touch* touch) {
    // Kept for every touch, as both the swipe distance and the tap test are measured from it.
    touchStartX_ = touch->getLocation().x;
    if (!isHintRunning && Hit(home_, touch) && !Busy(home_)) {
        touch_->setEnabled(false);
        eng::AudioEngine::getInstance()->stopAllEffects();
        // Must come before the scheduleOnce() below, or it would cancel the scene change along
        // with the pending hint and music.
        unscheduleAllCallbacks();
        TapSound();
        TapEffect(home_);
        scheduleOnce(
            [](float) {
                eng::Director::getInstance()->replaceScene(
                    TransitionRoundFade::create(1.0f, MainScreen::createScene()));
            },
            0.4f, "ToMainScreen");
    }
    return true;
}

void MainLevelScreen::onTouchMoved(eng::Touch* touch) {
    if (isHintRunning || Busy(strip_)) return;
    // Positive when the finger has moved left: from 400 to 340 gives 60, past the threshold of 50,
    // and the strip goes on to the next season. The tests on x stop it at 0 and at -1500, the last
    // page.
    drift_ = touchStartX_ - touch->getLocation().x;
    const float x = strip_->getPosition().x;
    if (drift_ > 50 && !pageTurned_ && x > -3 * kPage) {
        // One page for each touch, however long the swipe; onTouchEnded() clears the flag.
        pageTurned_ = true;
        strip_->runAction(eng::MoveTo::create(0.3f, eng::Vec2{x - kPage, 0}));
    } else if (drift_ < -50 && !pageTurned_ && x < 0) {
        pageTurned_ = true;
        strip_->runAction(eng::MoveTo::create(0.3f, eng::Vec2{x + kPage, 0}));
    }
}

void MainLevelScreen::onTouchEnded(eng::Touch* touch) {
    pageTurned_ = false;
    if (std::fabs(touchStartX_ - touch->getLocation().x) >= 20) return;
    // The cards are children of the strip, so their bounding boxes only compare with a point in
    // the strip's space.
    const eng::Vec2 p = strip_->convertToNodeSpace(touch->getLocation());
    for (int n = 1; n <= 4; ++n) {
        eng::Sprite* card = cards_[n - 1];
        // Only the enlarged middle card passes; its neighbours stand at 0.7.
        if (card->getBoundingBox().containsPoint(p) && card->getScale() == 1.0f && !Busy(card)) {
            ChooseSeason(n);
            return;
        }
    }
}

// WhichSeason is set for a locked season too. After half a second an open season leads to its
// level screen, while a locked one gets touch and update() back and shows the offer.
void MainLevelScreen::ChooseSeason(int season) {
    eng::Sprite* card = cards_[season - 1];
    if (eng::Node* hint = getChildByTag(kHintTag)) hint->removeFromParent();
    isHintRunning = false;
    WhichSeason = season;
    touch_->setEnabled(false);
    // Otherwise update() would keep setting the card's scale while the tap effect runs.
    unscheduleUpdate();
    TapEffect(card);
    TapSound();
    const bool unlocked = card->getOpacity() == 255;
    if (unlocked) {
        auto* burst = ParticleSetup::create();
        addChild(burst, 100);
        // The card's place is taken out of the strip: the burst lives on the screen, and the strip is
        // scrolled by 500 for every season after the first.
        burst->ResetParticle(false, convertToNodeSpace(strip_->convertToWorldSpace(card->getPosition())), 0);
    }
    scheduleOnce(
        [this, season, unlocked](float) {
            scheduleUpdate();
            touch_->setEnabled(true);
            if (unlocked) {
                touch_->setEnabled(false);
                // Season 1 is open without a stored unlock, so choosing it records one here.
                setSeasonUnlock(season);
                eng::Director::getInstance()->replaceScene(
                    TransitionRoundFade::create(1.0f, SubLevelScreen::createScene()));
            } else if (auto* offer = CategoryPopup::create()) {
                addChild(offer, 100);
            }
        },
        0.5f, "SeasonChosen");
}

void MainLevelScreen::LeaveToMainScreen() {
    // Leaving during the first-visit spotlight must not leave the hint marked as running: the coin
    // panel of every later screen would stay dead.
    isHintRunning = false;
    touch_->setEnabled(false);
    keys_->setEnabled(false);
    eng::AudioEngine::getInstance()->stopAllEffects();
    // Also drops a pending SeasonChosen or ToMainScreen timer, so that it can't replace the scene
    // a second time.
    unscheduleAllCallbacks();
    eng::Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, MainScreen::createScene()));
}

// The tag is how ChooseSeason() finds the spotlight again to remove it.
void MainLevelScreen::HintForSeason(eng::Vec2 point) {
    isHintRunning = true;
    AddSpotlightHint(this, point, eng::Vec2{3.0f, 3.5f}, 1.2f, kHintTag);
}
