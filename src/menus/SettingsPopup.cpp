/*
 * Shows the settings board and keeps its two switches in step with the globals music and effects.
 * init builds the board out of view and schedules Start_Vocal, which drops it in. A tap on a
 * switch goes through Toggle, which changes the global first and then draws the switch and sets
 * the volume from it. As long as the dimmer runs an action, onTouchBegan claims touches without
 * acting on them; Lock and the entrance both use this.
 */
#include "menus/SettingsPopup.h"

#include "app/AppConfig.h"
#include "app/Effects.h"
#include "app/GameState.h"
#include "app/VuSoundAction.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UrlOpener.h"
#include "menus/MenuKit.h"
#include "menus/RateUsPopup.h"

using namespace menus;

namespace {
const eng::Color4B kCaptionBlue{0, 156, 248, 255};
const eng::Color4B kWhite{255, 255, 255, 255};

eng::Label* BoardText(eng::Node* parent, const std::string& text, float size, eng::Vec2 at, eng::Color4B colour,
                      int outline, eng::Size box = eng::Size{0, 0}) {
    TextStyle style;
    style.size = size;
    style.colour = colour;
    style.box = box;
    // Shrinking needs a box to fit into, so it is on only when a width is given; the default box
    // of 0 x 0 leaves the text at its own size.
    style.shrink = box.width > 0;
    style.outline = outline;
    return Text(parent, text, at, style);
}
}  // namespace

SettingsPopup* SettingsPopup::create() {
    auto* layer = new SettingsPopup();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool SettingsPopup::init() {
    if (!eng::Layer::init()) return false;
    HideHostPromotion();
    AddIdleKeyListener(this);
    ShieldKeysBelow(this);
    touch_ = AddTouchListener(this, true, [this](eng::Touch* t) { return onTouchBegan(t); });

    dimmer_ = WindowPicture(this, "Complete_PopupBg.png");
    board_ = eng::Layer::create();
    board_->setPosition(0, 1200);
    addChild(board_);
    close_ = createSprite(board_, "Setting_close.png", Scaled(621, 784), 100);
    createSprite(board_, "Settings_Popup.png", Scaled(384, 581));

    BoardText(board_, "SETTiNG", 30, Scaled(380, 821), eng::Color4B{173, 126, 0, 255}, 1);
    BoardText(board_, "Music", 35, Scaled(275, 729), kCaptionBlue, 2, eng::Size{83, 45});
    BoardText(board_, "Sound", 35, Scaled(487, 729), kCaptionBlue, 2, eng::Size{85, 45});
    music_ = MakeSwitch(Scaled(273, 680), "Settings_MusicOn.png", "Settings_MusicOff.png");
    sound_ = MakeSwitch(Scaled(486, 680), "Settings_SoundOn.png", "Settings_SoundOff.png");

    const eng::Vec2 moreAt = Scaled(385, 471);
    // The 90 is added after scaling and does not grow with the window: y is 471 + 90 = 561 at
    // design size and 942 + 90 = 1032 at twice the height.
    moreApps_ = createSprite(board_, "Settings_credit.png", eng::Vec2{moreAt.x, moreAt.y + 90});
    // The caption is a child of the button, so it moves and scales with it, and its position
    // counts from the button's corner.
    BoardText(moreApps_, "MORE APPS\nADS", 18, Scaled(132, 30), kCaptionBlue, 2);
    const eng::Vec2 rateAt = Scaled(386, 380);
    rate_ = createSprite(board_, "Settings_rate-us.png", eng::Vec2{rateAt.x, rateAt.y + 90});
    BoardText(rate_, "Rate us", 20, Scaled(133, 30), kCaptionBlue, 2);

    // Settings live in the globals; the board is built showing them.
    ShowSwitch(sound_, effects != 0, "ON", "OFF");
    if (effects == 0) eng::AudioEngine::getInstance()->setEffectsVolume(0);
    ShowSwitch(music_, music != 0, "ON", "OFF");
    if (music == 0) eng::AudioEngine::getInstance()->setBackgroundMusicVolume(0);

    // With a delay of 0 the entrance starts on a later scheduler tick, after init has returned and
    // the opener could add the popup.
    scheduleOnce([this](float) { Start_Vocal(); }, 0.0f, "Start_Vocal");
    return true;
}

// The switch keeps the two file names as bare pointers, so they must outlive it; string literals
// do.
SettingsPopup::Switch SettingsPopup::MakeSwitch(eng::Vec2 at, const char* knobOn, const char* knobOff) {
    Switch sw;
    sw.knobOn = knobOn;
    sw.knobOff = knobOff;
    sw.panel = createSprite(board_, "Settings_PanelOn.png", at);
    const eng::Size cs = sw.panel->getContentSize();
    sw.knob = createSprite(sw.panel, knobOn, eng::Vec2{cs.width - 25, cs.height / 2});
    sw.state = BoardText(sw.panel, "ON", 25, eng::Vec2{cs.width / 2 - 20, cs.height / 2}, kWhite, 0, eng::Size{80, 40});
    return sw;
}

void SettingsPopup::ShowSwitch(Switch& sw, bool on, const char* onText, const char* offText) {
    sw.panel->setTexture(on ? "Settings_PanelOn.png" : "Settings_PanelOff.png");
    sw.knob->setTexture(on ? sw.knobOn : sw.knobOff);
    // Measured after the texture change, so that the places fit the panel now shown. On a panel
    // 150 wide the knob is at 125 when on and 20 when off, and the text at 55 or 95, on the side
    // the knob leaves free.
    const eng::Size cs = sw.panel->getContentSize();
    sw.knob->setPosition(on ? cs.width - 25 : 20.0f, cs.height / 2);
    if (sw.state) {
        sw.state->setString(on ? onText : offText);
        sw.state->setPosition(cs.width / 2 + (on ? -20.0f : 20.0f), cs.height / 2);
    }
}

// setting is a reference to one of the globals and musicVolume picks the volume that goes with it.
// Nothing ties the two together, so the caller has to pass a matching pair.
void SettingsPopup::Toggle(Switch& sw, int& setting, bool musicVolume) {
    Lock(0.5f);
    TapEffect(sw.panel);
    TapSound();
    // 1 becomes 0 and any other value becomes 1. The drawing and the volume below read the new
    // value, so the flip has to come first.
    setting = setting == 1 ? 0 : 1;
    ShowSwitch(sw, setting == 1, "On", "Off");
    auto* audio = eng::AudioEngine::getInstance();
    const float volume = setting == 1 ? 1.0f : 0.0f;
    if (musicVolume) {
        audio->setBackgroundMusicVolume(volume);
    } else {
        audio->setEffectsVolume(volume);
    }
}

void SettingsPopup::Start_Vocal() {
    const eng::Vec2 s{board_->getScaleX(), board_->getScaleY()};
    board_->runAction(Seq(eng::DelayTime::create(0.1f), eng::MoveTo::create(0.4f, eng::Vec2{0, -100}),
                          eng::MoveTo::create(0.4f, eng::Vec2{0, 0}), eng::DelayTime::create(1.0f),
                          eng::ScaleTo::create(0.2f, s.x + 0.1f, s.y - 0.1f),
                          eng::ScaleTo::create(0.2f, s.x - 0.1f, s.y + 0.1f), eng::ScaleTo::create(0.2f, s.x, s.y)));
    // The sound runs on the dimmer and not on the board, so the popup also ignores touches during
    // the 0.4-second wait and until the sound action ends.
    dimmer_->runAction(Seq(eng::DelayTime::create(0.4f), VuSoundAction::create("level popup up in.mp3", 0.52f, 0)));
    PopupItemEffect(moreApps_, 1.2f, 0.2f, true);
    PopupItemEffect(rate_, 1.4f, 0.2f, true);
}

void SettingsPopup::Lock(float seconds) {
    // Older actions are stopped so that the lock lasts exactly the given time from now.
    dimmer_->stopAllActions();
    dimmer_->runAction(eng::DelayTime::create(seconds));
}

bool SettingsPopup::onTouchBegan(eng::Touch* touch) {
    if (Busy(dimmer_)) return true;
    if (Hit(close_, touch)) {
        // Locked for longer than the 0.4 + 1.0 = 1.4 seconds until the popup is removed, so no
        // other button reacts during the slide.
        Lock(1.5f);
        TapEffect(close_);
        TapSound();
        board_->runAction(Seq(eng::DelayTime::create(0.4f),
                              eng::EaseBackInOut::create(eng::MoveTo::create(1.0f, eng::Vec2{0, 1200})), Call([this] {
                                  touch_->setSwallowTouches(false);
                                  removeFromParent();
                              }),
                              eng::DelayTime::create(0.5f)));
    } else if (Hit(moreApps_, touch)) {
        dimmer_->runAction(eng::DelayTime::create(0.5f));
        TapEffect(moreApps_);
        TapSound();
        scheduleOnce([](float) { eng::UrlOpener::openURL(AppConfig::get().developerPageUrl); }, 0.4f, "MoreApps");
    } else if (Hit(rate_, touch)) {
        Lock(0.5f);
        TapEffect(rate_);
        TapSound();
        // Added to this popup, not to the screen, so it goes away with the settings. Its own
        // listener swallows touches, which keeps the board beneath from reacting.
        if (auto* popup = RateUsPopup::create()) addChild(popup, 1000);
    } else if (Hit(music_.panel, touch)) {
        Toggle(music_, music, true);
    } else if (Hit(sound_.panel, touch)) {
        Toggle(sound_, effects, false);
    }
    // A touch that hits nothing is claimed too; together with swallowing, this keeps the screen
    // below from getting it.
    return true;
}
