/*
 * Plays the conversation in which a customer orders a tattoo. DrawOrder picks the body part,
 * category and colours at random into the shared Selected values, from which init builds the
 * pictures and labels. Conversation then plays the line for step_ through Say, which types the
 * text and, once the line's time is over, runs a callback that usually shows the Next button. A
 * tap on Next raises step_ and calls Conversation again. The last line ends by replacing this
 * popup with the category board on the same parent.
 */
#include "shop/TalkingPopup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/ContentTables.h"
#include "app/Effects.h"
#include "app/GameEvents.h"
#include "app/GameState.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/nodes/Label.h"
#include "engine/base/Random.h"
#include "engine/nodes/Sprite.h"
#include "menus/ExitPopUp.h"
#include "menus/MenuKit.h"
#include "selection/CategorySelectionView.h"
#include "shop/CommonClass.h"

using namespace menus;

namespace {
const eng::Color4B kInk{138, 0, 5, 255};
const eng::Vec2 kCustomerLine{434, 198};
const eng::Vec2 kArtistLine{268, 198};
const eng::Vec2 kWishLine{434, 168};
// Unlike the text positions, the two Next positions are used as they stand, without Scaled.
const eng::Vec2 kCustomerNext{631, 278};
const eng::Vec2 kArtistNext{460, 278};
const eng::Vec2 kColourLabels[3] = {{313, 272}, {421, 272}, {529, 272}};
constexpr float kNextLock = 0.45f;
// The typewriter runs this far ahead of an even spread, so the first letter shows at once.
constexpr float kTypeLead = 0.25f;

// Customers 1, 4 and 5 are addressed as sir, the others as mam.
bool IsSir(int character) {
    return character == 1 || character == 4 || character == 5;
}

// Gives 1 to n, both included: for n = 3 the remainder is 0, 1 or 2, so the result is 1, 2 or 3. n
// must be above zero.
int Draw(int n) {
    return 1 + static_cast<int>(eng::Random::next() % static_cast<uint32_t>(n));
}

// Categories a customer of the season may ask for: the season's own and those of the seasons before.
int CategoriesUpToSeason(int season) {
    // Running totals indexed by season: season 2 gives 44, so categories 1 to 44 can be drawn. Any
    // season outside 1 to 4 gives 0.
    constexpr int kBound[] = {0, 22, 44, 66, 87};
    return season >= 1 && season <= 4 ? kBound[season] : 0;
}

void Style(eng::Label* label) {
    if (!label) return;
    label->setTextColor(kInk);
    // The outline has the colour of the text, so it only makes the letters bolder.
    label->enableOutline(kInk, 1);
}
}  // namespace

TalkingPopup* TalkingPopup::create() {
    auto* layer = new TalkingPopup();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Must run before init builds the body part picture and the colour labels, which read the values
// drawn here.
void TalkingPopup::DrawOrder() {
    SelectedBodyPart = Draw(kBodyPartCount);
    // A bound of 0 skips the draw and leaves SelectedCategory as it was.
    if (const int bound = CategoriesUpToSeason(WhichSeason)) SelectedCategory = Draw(bound);
    do {
        // All three are drawn again until they differ, so 2, 3, 2 is thrown away whole. The loop
        // can only end if there are at least three colours.
        SelectedColor1 = Draw(kTattooColorCount);
        SelectedColor2 = Draw(kTattooColorCount);
        SelectedColor3 = Draw(kTattooColorCount);
    } while (SelectedColor1 == SelectedColor2 || SelectedColor1 == SelectedColor3 || SelectedColor2 == SelectedColor3);
    GameEvent("order", {{"body", std::to_string(SelectedBodyPart)},
                        {"category", std::to_string(SelectedCategory)},
                        {"colours", std::to_string(SelectedColor1) + "," + std::to_string(SelectedColor2) + "," +
                                        std::to_string(SelectedColor3)}});
}

// Face, frame, name plate and name all hang below the returned panel, so hiding the panel hides
// the whole speaker.
eng::Sprite* TalkingPopup::Panel(const char* picture, float frameX, float pictureX, float pictureY, float plateX,
                                 float plateY, const std::string& name) {
    eng::Sprite* panel = createSprite(this, "TalkingPopup_Panel.png", Scaled(374, 279), 1);
    createSprite(panel, "TalkingPopup_CharacterPanel.png", Scaled(frameX, 146.5f), 1);
    eng::Sprite* face = createSprite(panel, picture, Scaled(pictureX, pictureY), 1);
    face->setScaleY(face->getScaleY() * BtnScaleY);
    eng::Sprite* plate = createSprite(panel, "TalkingPopup_NamePlate.png", Scaled(plateX, plateY), 1);
    createLabel(plate, name, "GROBOLD.ttf", 95.5f, 44.5f, 30, eng::Color3B{255, 255, 255}, 100);
    return panel;
}

bool TalkingPopup::init() {
    if (!eng::Layer::init()) return false;
    HideHostPromotion();
    topOffset_ = isIphone5 ? 130.0f : 0.0f;
    const eng::Size win = WinSize();
    const eng::Vec2 centre{win.width / 2, win.height / 2};

    scorePanel_ = CommonClass::create();
    if (scorePanel_) {
        addChild(scorePanel_, 100);
        scorePanel_->ShowScorePanel();
    }
    DrawOrder();

    menu_ = createSprite(this, "Setting_menu.png", eng::Vec2{70, win.height - 60 + topOffset_}, 1);
    menu_->setScaleY(BtnScaleY);
    // The backdrop stays empty until the customer names the body part; its sequences time each line.
    backdrop_ = eng::Sprite::create();
    backdrop_->setPosition(centre);
    addChild(backdrop_, 0);
    // File names count body parts from 0 while SelectedBodyPart counts from 1: character 4 with
    // part 3 loads BodyPart4Girl04_2.png.
    bodyPart_ = createSprite(
        this, "BodyPart4Girl0" + std::to_string(WhichCharacter) + "_" + std::to_string(SelectedBodyPart - 1) + ".png",
        centre, 0);
    bodyPart_->setVisible(false);
    // Same z-order as the backdrop and the body part but added later, so it is drawn over both.
    WindowPicture(this, "Complete_PopupBg.png", 0);

    artistPanel_ = Panel("TalkingPopup_Character0.png", 616, 609, 296.5f, 595, 72.5f, "Susanne");
    artistPanel_->setVisible(false);
    // The customer's panel stays visible and the dialogue starts at the customer's place, which is
    // why step 0 needs no call to Speaker.
    customerPanel_ = Panel(("TalkingPopup_Character" + std::to_string(WhichCharacter) + ".png").c_str(), 135, 81,
                           329.5f, 104, 74.5f, charName[WhichCharacter]);

    next_ = createSprite(this, "TalkingPopup_Next.png", kCustomerNext, 1);
    next_->setScaleY(BtnScaleY);
    next_->setVisible(false);

    dialogue_ = eng::Label::createWithSystemFont("", "GROBOLD.ttf", 23, eng::Size{330, 250}, eng::TextHAlignment::LEFT);
    if (dialogue_) {
        Style(dialogue_);
        dialogue_->setPosition(Scaled(kCustomerLine.x, kCustomerLine.y));
        addChild(dialogue_, 3);
    }
    const int wished[3] = {SelectedColor1, SelectedColor2, SelectedColor3};
    for (int i = 0; i < 3; ++i) {
        // Centred across, from the top of the box down: the names sit just above the wish line.
        eng::Label* label = createFontLabel(CustomerTattooColor[wished[i]], "ARLRDBD.TTF", 23,
                                                      eng::Size{250, 100}, eng::TextHAlignment::CENTER,
                                                      eng::TextVAlignment::TOP);
        if (!label) continue;
        Style(label);
        label->setPosition(Scaled(kColourLabels[i].x, kColourLabels[i].y));
        // Stays hidden until ColourWish finds that the customer does want particular colours.
        label->setVisible(false);
        addChild(label, 2);
        colours_[i] = label;
    }

    scheduleOnce([this](float) { Conversation(); }, 1.0f, "Conversation");
    AddIdleKeyListener(this);
    // Kept so that onTouchBegan can switch the listener off between two steps.
    touch_ = AddTouchListener(this, true, [this](eng::Touch* t) { return onTouchBegan(t); });
    // This acts on the dispatcher of the whole game: input works from here on even if it had been
    // switched off before.
    eng::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    return true;
}

// Reads the text and duration from line_ and lineTime_, so Say sets both before calling it.
void TalkingPopup::StartStory(float delay) {
    const float seconds = lineTime_;
    const size_t letters = line_.size();
    typed_ = 0;
    scheduleOnce([this](float) { eng::AudioEngine::getInstance()->playEffect(voice_); }, delay, "Voice");
    if (!dialogue_) return;
    dialogue_->setString("");
    // Letter k (from 0) shows max(0, delay + k * T / n - lead) seconds after the start.
    auto shown = [=](float elapsed) {
        // An empty line would otherwise divide by zero below.
        if (letters == 0) return size_t{0};
        const float perLetter = seconds / static_cast<float>(letters);
        // "Excuse me." has 10 letters in 1.33 s, 0.133 s each. At time 0, k is floor(0.25 / 0.133)
        // = 1, so two letters show at once, and the last appears after about 0.95 s. The 1e-4
        // absorbs rounding at a letter's exact moment; a duration of zero shows the whole line.
        const float k = perLetter > 0 ? std::floor((elapsed - delay + kTypeLead) / perLetter + 1e-4f) : 1e9f;
        // Negative while the start delay is still running, when no letter is due.
        if (k < 0) return size_t{0};
        return std::min(letters, static_cast<size_t>(k) + 1);
    };
    auto type = [this, shown, letters](float dt) {
        const size_t now = shown(typed_);
        // The label is only set when the count changes, not on each frame.
        if (dialogue_->getString().size() != now) dialogue_->setString(line_.substr(0, now));
        typed_ += dt;
        if (now >= letters) unschedule("Typewriter");
    };
    // Shows the first letters in this very frame. If that already completes the line, the schedule
    // below runs once more and then removes itself.
    type(0);
    schedule(type, "Typewriter");
}

void TalkingPopup::Speaker(bool artist) {
    artistPanel_->setVisible(artist);
    customerPanel_->setVisible(!artist);
    const eng::Vec2 at = artist ? kArtistLine : kCustomerLine;
    if (dialogue_) dialogue_->setPosition(Scaled(at.x, at.y));
    next_->setPosition(artist ? kArtistNext : kCustomerNext);
}

void TalkingPopup::Say(const std::string& text, float seconds, std::function<void()> after) {
    line_ = text;
    lineTime_ = seconds;
    StartStory(0);
    // The wait is an action on the backdrop, a child of this popup, so the callback belongs to the
    // popup's own nodes. It fires after the full duration, even though the typing finishes a
    // little earlier.
    backdrop_->runAction(Seq(eng::DelayTime::create(seconds), Call(std::move(after))));
}

void TalkingPopup::ShowNext() {
    next_->setVisible(true);
    ScaleInOutEffect(next_);
}

// Each call plays one step, and step_ changes only when Next is tapped. Step 6 shows no Next, so
// the conversation ends there by itself.
void TalkingPopup::Conversation() {
    const bool sir = IsSir(WhichCharacter);
    auto next = [this] { ShowNext(); };
    switch (step_) {
        case 0:
            Say("Excuse me.", 1.33f, next);
            break;
        case 1:
            Speaker(true);
            Say(sir ? "Hi sir. Welcome to the tattoo shop. How may I help you?"
                    : "Hi Mam. Welcome to the tattoo shop. How may I help you?",
                3.0f, next);
            break;
        case 2:
            Speaker(false);
            Say("Yes. I want to have a tattoo.", 2.0f, next);
            break;
        case 3:
            Speaker(true);
            Say(sir ? "That's great, sir. On which body part you want to have a tattoo?"
                    : "Sure, mam. On which body part you want to have a tattoo?",
                3.0f, next);
            break;
        case 4:
            Speaker(false);
            // The shop backdrop and the body part appear only when the customer has finished
            // naming it, together with the Next button.
            Say(CustomerBodyPart[SelectedBodyPart], 2.0f, [this] {
                const eng::Size win = WinSize();
                backdrop_->setSpriteFrame("PlayArea_Bg.png");
                createSprite(this, "PlayArea_panel.png", eng::Vec2{win.width / 2, 138}, 20);
                bodyPart_->setVisible(true);
                ShowNext();
            });
            break;
        case 5:
            Speaker(false);
            ColourWish();
            break;
        case 6:
            // The colour names belong to the customer's wish and would otherwise stay on screen
            // over the artist's answer.
            for (eng::Label* label : colours_)
                if (label) label->setVisible(false);
            Speaker(true);
            Say("Sure. Please tell me, from which category you want to have a tattoo?", 3.0f,
                [this] { HandOverToCategories(); });
            break;
        default:
            break;
    }
}

// The wish is drawn up to three times; only three misses in a row leave the colours free (1 in 8).
void TalkingPopup::ColourWish() {
    // 2 means the customer wants the three drawn colours, 1 means any will do. A redraw happens
    // only after a 1: the draws 1, 1, 2 end as a wish.
    ColorPreference = Draw(2);
    if (ColorPreference == 1) ColorPreference = Draw(2);
    if (ColorPreference == 1) ColorPreference = Draw(2);
    GameEvent("wish", {{"preference", std::to_string(ColorPreference)}});
    const bool wished = ColorPreference == 2;
    for (eng::Label* label : colours_)
        if (label) label->setVisible(wished);
    // With a wish the text sits 30 lower, at 168 instead of 198, leaving room for the colour names
    // above it.
    const eng::Vec2 at = wished ? kWishLine : kCustomerLine;
    if (dialogue_) dialogue_->setPosition(Scaled(at.x, at.y));
    const std::string text = wished ? "I want these colours in my tattoo." : "There are no colour restrictions on my side.";
    Say(text, 2.0f, [this] { ShowNext(); });
}

void TalkingPopup::HandOverToCategories() {
    // Fetched first, because the board needs the parent and removeFromParent cuts the link to it.
    eng::Node* shop = getParent();
    if (!shop) return;
    if (auto* board = CategorySelectionView::create()) shop->addChild(board, 100);
    // This runs from an action on our own backdrop: stay alive until the frame's pool drains.
    retain();
    removeFromParent();
    // Balances the retain above, but leaves the release to the pool so that the running action can
    // still return into a live object.
    autorelease();
}

bool TalkingPopup::onTouchBegan(eng::Touch* touch) {
    // While the menu button is busy with its tap effect, touches are claimed but do nothing, Next
    // included.
    if (Busy(menu_)) return true;
    if (Hit(menu_, touch)) {
        eng::AudioEngine::getInstance()->stopAllEffects();
        TapSound();
        TapEffect(menu_);
        // The delay gives the tap effect time to play before the exit popup covers the screen.
        scheduleOnce(
            [this](float) {
                if (auto* popup = ExitPopUp::create()) addChild(popup, 1000);
            },
            0.4f, "ExitPopUp");
        return true;
    }
    if (next_->isVisible() && Hit(next_, touch)) {
        TapSound();
        // The pulse may be stopped at any size, so the scale is set back before the tap effect
        // starts.
        next_->stopAllActions();
        next_->setScale(1.0f);
        TapEffect(next_);
        // Without this a second tap within the 0.45 s before the next step would raise step_ twice
        // and skip a line.
        touch_->setEnabled(false);
        step_ += 1;
        scheduleOnce(
            [this](float) {
                touch_->setEnabled(true);
                // Hidden before the next line begins; that line's callback brings it back when its
                // time is over.
                next_->setVisible(false);
                Conversation();
            },
            kNextLock, "NextStep");
    }
    return true;
}
