/*
 * Builds the title screen, resets the served character, page counters and season, and leads on to
 * the season screen. init() starts the entry animations and sets timers for the music and voice,
 * the promotion button, the idle spin and the back key. A tap on play turns touch off, shows its
 * effects and replaces the scene one second later. jingle_ has no picture: a delay running on it
 * marks the title voice as playing, which the touch handler tests before starting the voice again.
 */
#include "menus/MainScreen.h"

#include "app/AppConfig.h"
#include "app/Effects.h"
#include "app/GameState.h"
#include "app/ParticleSetup.h"
#include "app/ScreenLinks.h"
#include "app/TransitionRoundFade.h"
#include "app/demoClass.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/base/Random.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UrlOpener.h"
#include "menus/MainLevelScreen.h"
#include "menus/MenuKit.h"

using namespace menus;

namespace {
// How long jingle_ stays busy after the voice starts; title taps in that time do nothing.
constexpr float kJingleSeconds = 2.64f;
const char* const kTitleVoice = "quorvel simulator game.mp3";
}  // namespace

eng::Scene* MainScreen::createScene() {
    auto* scene = eng::Scene::create();
    if (auto* layer = MainScreen::create()) scene->addChild(layer);
    return scene;
}

MainScreen* MainScreen::create() {
    auto* layer = new MainScreen();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool MainScreen::init() {
    if (!eng::Layer::init()) return false;
    HideHostPromotion();

    ServedCharacter = 0;
    // Bound by reference, so the shared counters themselves are cleared and not copies.
    for (int& page : nextPrevCount) page = 0;
    // Makes the season screen open on its first card.
    WhichSeason = 1;

    auto* particles = ParticleSetup::create();
    addChild(particles, 1000);
    MSParObj = particles;

    WindowPicture(this, "MS_Bg.png");

    if (auto* sky = eng::ParticleSystem::create("SkyParticle.plist")) {
        sky->setPosition(384, 1100);
        sky->resetSystem();
        addChild(sky, 0);
    }

    privacy_ = createFontLabel("Privacy Policy", "ARLRDBD.TTF", 35);
    if (privacy_) {
        privacy_->setTextColor(eng::Color4B{255, 255, 255, 255});
        privacy_->setPosition(150, 160);
        addChild(privacy_, 20);
    }

    artist_ = createSprite(this, "MS_Character.png", eng::Vec2{545, 248});
    artist_->setScaleY(BtnScaleY);

    // Shared by the slide and the jump after it, so the title bounces on the spot where it landed.
    const eng::Vec2 titleEnd = Scaled(385, 799 + I5_Height);
    title_ = createSprite(this, "Title_Android.png", Scaled(385, 1200 + I5_Height), 26);
    title_->setScaleX(1.0f);
    title_->setScaleY(BtnScaleY);
    // Five steps of 0.3 s, so the entry is over after 1.5 s.
    title_->runAction(Seq(
        eng::DelayTime::create(0.3f), eng::MoveTo::create(0.3f, titleEnd), eng::JumpTo::create(0.3f, titleEnd, 50, 2),
        eng::ScaleTo::create(0.3f, 1.1f, 1.1f * BtnScaleY), eng::ScaleTo::create(0.3f, 1.0f, BtnScaleY)));
    // A remainder of 0 gives 3 s and one of 2 gives 5 s. Even 3 s outlasts the entry, so the first
    // pulse doesn't fight it over the title's scale.
    const float pulseWait = 3.0f + static_cast<float>(eng::Random::next() % 3);
    title_->runAction(eng::RepeatForever::create(
        Seq(eng::DelayTime::create(pulseWait), eng::ScaleTo::create(0.5f, 0.9f), eng::ScaleTo::create(0.5f, 1.0f),
            eng::ScaleTo::create(0.5f, 0.9f), eng::ScaleTo::create(0.5f, 1.0f))));

    playBtn_ = createSprite(this, "MS_play_btn.png", Scaled(160, 388), 100);
    // Starts invisible and without size; the sequence below grows and fades it in, and ends at 0.5
    // + 0.3 + 0.3 = 1.1 s.
    playBtn_->setScale(0);
    playBtn_->setOpacity(0);
    playBtn_->runAction(
        Seq(eng::DelayTime::create(0.5f),
            Together(eng::ScaleTo::create(0.3f, 1.1f, 1.1f * BtnScaleY), eng::FadeTo::create(0.3f, 255)),
            eng::ScaleTo::create(0.3f, 1.0f, BtnScaleY)));

    scheduleOnce([this](float) { Start_Vocal(); }, 1.0f, "Start_Vocal");
    scheduleOnce([this](float) { showMoreBtn(); }, 1.0f, "showMoreBtn");
    // A remainder of 250 gives 5.25 s. The value is passed as interval and as first delay, so the
    // first spin also waits that long and comes after the button's entry.
    const float spinEvery = 5.0f + static_cast<float>(eng::Random::next() % 1000) / 1000.0f;
    schedule([this](float) { Title_Idle_Effect(); }, spinEvery, eng::REPEAT_FOREVER, spinEvery, "Title_Idle_Effect");

    jingle_ = eng::Sprite::create();
    // As a child of the screen the sprite can run actions, which is all it is for.
    addChild(jingle_);

    if (isIphone5) setScaleY(kTallSqueeze);

    keys_ = eng::EventListenerKeyboard::create();
    keys_->onKeyReleased = [](eng::KeyCode code, eng::Event*) {
        if (code == eng::KeyCode::BACK) demoClass::getInstance();
    };
    // Off until EnabledKeyBack() runs one second later, so a back key released before then is
    // ignored.
    keys_->setEnabled(false);
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys_, this);
    scheduleOnce([this](float) { EnabledKeyBack(); }, 1.0f, "EnabledKeyBack");
    touch_ = AddTouchListener(this, false, [this](eng::Touch* t) { return onTouchBegan(t); });
    eng::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    return true;
}

void MainScreen::Start_Vocal() {
    playBackgroundMusic("main screen music.mp3");
    demoClass::QelPromotion_ShowHomeScreenPopup(true);
    PlayTitleVoice();
}

// Starts the voice and the matching delay together, both for the first greeting and for a tap on
// the title, so Busy(jingle_) covers either.
void MainScreen::PlayTitleVoice() {
    eng::AudioEngine::getInstance()->playEffect(kTitleVoice, false, 1.0f, 0.0f, 1.0f);
    jingle_->runAction(eng::DelayTime::create(kJingleSeconds));
}

void MainScreen::showMoreBtn() {
    demoClass::QelPromotion_ShowMoreButton();
}

// A full turn leaves the button at the angle it had, so repeated spins don't add up to a tilt.
void MainScreen::Title_Idle_Effect() {
    playBtn_->runAction(eng::RotateBy::create(0.5f, 360.0f));
}

void MainScreen::EnabledKeyBack() {
    keys_->setEnabled(true);
}
void MainScreen::DisableKeyBack() {
    keys_->setEnabled(false);
}
void MainScreen::EnableTouch() {
    touch_->setEnabled(true);
}
void MainScreen::DisableTouch() {
    touch_->setEnabled(false);
}

bool MainScreen::onTouchBegan(eng::Touch* touch) {
    if (Hit(privacy_, touch)) {
        eng::UrlOpener::openURL(AppConfig::get().privacyPolicyUrl);
        return true;
    }
    if (Hit(title_, touch) && !Busy(jingle_)) {
        TapEffect(title_);
        PlayTitleVoice();
    }
    // The button still takes a tap during its entry or its idle spin, not while both overlap.
    if (Hit(playBtn_, touch) && playBtn_->getNumberOfRunningActions() <= 1) {
        // Touch goes off at once, so a second tap can't start another scene change during the
        // one-second wait.
        DisableTouch();
        demoClass::QelPromotion_HideMoreButton();
        TapSound();
        // The button is a direct child of the screen, as the particles are, so its position needs
        // no conversion.
        MSParObj->ResetParticle(false, playBtn_->getPosition(), 0);
        // Ends a running entry or spin before the tap effect starts; called after TapEffect() it
        // would stop any action started there as well.
        playBtn_->stopAllActions();
        TapEffect(playBtn_);
        scheduleOnce(
            [](float) {
                eng::AudioEngine::getInstance()->stopAllEffects();
                eng::Director::getInstance()->replaceScene(
                    TransitionRoundFade::create(1.0f, MainLevelScreen::createScene()));
            },
            1.0f, "ToSeasons");
    }
    return true;
}

// A free function, so a caller needs its declaration only and not the class.
eng::Scene* MainMenuScene() { return MainScreen::createScene(); }
