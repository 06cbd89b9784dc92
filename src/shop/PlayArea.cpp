/*
 * Runs one day in the shop: customers come in one by one, sit down, are called to the counter by a
 * tap, pay once TattooDone is set, and leave, until ServedCharacter reaches charServeCount.
 * customers_, states_ and chairs_ are parallel lists indexed by order of arrival; nothing is taken
 * out of them, so an index held by a running walk stays valid. Walks are chains of timed actions
 * whose steps prepare the next pictures in the shared walkFrames_ and use them at once. A
 * customer's opacity doubles as a marker: 255 can be called, 254 cannot. serving_ limits the
 * counter to one customer at a time.
 */
#include "shop/PlayArea.h"

#include <cstdint>
#include <cstdio>

#include "app/Effects.h"
#include "app/GameEvents.h"
#include "app/GameState.h"
#include "app/TransitionRoundFade.h"
#include "app/demoClass.h"
#include "engine/nodes/Animation.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/store/KeyValueStore.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/base/Random.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "menus/ExitPopUp.h"
#include "menus/MenuKit.h"
#include "menus/SubLevelScreen.h"
#include "shop/CommonClass.h"
#include "shop/TalkingPopup.h"

using namespace menus;

namespace {
constexpr float kWalkStep = 0.07f;  // one frame of a walk; eight pictures, seven of them animated
// Equals seven pictures of kWalkStep (7 x 0.07). Moves and waits are timed with kWalk and
// animations with kWalkStep, so change the two together.
constexpr float kWalk = 0.49f;      // one round of a walk
constexpr float kIdleStep = 0.15f;
constexpr float kFacing = 0.7f;  // customers and the artist are drawn at 70 %
const eng::Vec2 kDoor{679, 857};
const eng::Vec2 kEntry{420, 857};
const eng::Vec2 kHintPoint{57, 227};
constexpr float kCounterX = 466;
constexpr float kCounterY = 643;
// Seated customers have y 233 in the front row and 425 in the back row, so this value must stay
// between the two.
constexpr float kFrontRowTop = 400;  // customers below this line sit in the front row
// Lets ArtistLoop stop its own loop without touching other actions on the artist.
constexpr int kArtistLoopTag = 31;

// Indexed by chair number minus one: chairs 1 to 3 form the front row, 4 to 6 the back row.
// kChairWalks uses the same order.
const eng::Vec2 kSofas[PlayArea::kChairs] = {{79, 205}, {208, 205}, {338, 205}, {79, 397}, {208, 397}, {338, 397}};

// Where a customer walks for each chair: down to the row, across to the walk x, then onto the seat
// (character 1 is drawn narrower and sits a little further in).
struct ChairWalk {
    float rowY, walkX, seatFirst, seatOthers;
};
// For chair 1 a customer goes down to y 233 and across to x 102, then is placed at x 98 as
// character 1 or at x 81 as anyone else.
constexpr ChairWalk kChairWalks[PlayArea::kChairs] = {
    {233, 102, 98, 81}, {233, 228, 228, 203}, {233, 338, 360, 338},
    {425, 100, 98, 110}, {425, 206, 229, 206}, {425, 339, 360, 339},
};

// The sitting loop shows the three sitting pictures in this order.
constexpr int kSittingOrder[] = {2, 3, 1, 2, 1, 2, 1, 2, 1};
const char* const kArtistFront[] = {"AP_Artist_Front_Char1.png", "AP_Artist_Front_Char2.png",
                                    "AP_Artist_Front_Char3.png", "AP_Artist_Front_Char1.png",
                                    "AP_Artist_Front_Char2.png", "AP_Artist_Front_Char1.png",
                                    "AP_Artist_Front_Char2.png"};
const char* const kArtistSide[] = {"AP_Artist_Side_Char1.png", "AP_Artist_Side_Char2.png",
                                   "AP_Artist_Side_Char3.png"};

// `pattern` names a picture by character and frame number.
std::string Picture(const char* pattern, int character, int frame) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, character, frame);
    return name;
}

// A picture that gives no frame is left out, which shortens the animation by one delay instead of
// failing.
eng::Animation* AnimationOf(const std::vector<std::string>& pictures, float delay, unsigned loops) {
    std::vector<eng::SpriteFrame*> frames;
    for (const auto& name : pictures)
        if (auto* frame = eng::SpriteFrame::create(name)) frames.push_back(frame);
    return eng::Animation::createWithFrames(frames, delay, loops);
}

// Plays the animation on the node, or only takes its time when a picture was missing.
eng::ActionInterval* Play(eng::Animation* animation, float seconds) {
    if (animation) return eng::Animate::create(animation);
    return eng::DelayTime::create(seconds);
}

// Returns null for a missing animation, so callers test the result before they tag or run it.
eng::ActionInterval* Loop(eng::Animation* animation) {
    if (!animation) return nullptr;
    return eng::RepeatForever::create(eng::Animate::create(animation));
}

// Gives 2 or 3 customers up to day 10, 4 or 5 up to day 15, and 4 to 6 later; r = 8 on day 20
// gives 6. The result must not exceed 6, because ChracterCreate gives each customer of the day a
// different one of six characters and would search forever for a seventh.
int CustomerCount(int day, uint32_t r) {
    if (day <= 10) return 2 + static_cast<int>(r % 2);
    if (day <= 15) return 4 + static_cast<int>(r % 2);
    return 4 + static_cast<int>(r % 3);
}
}  // namespace

eng::Scene* PlayArea::createScene() {
    auto* scene = eng::Scene::create();
    if (auto* layer = PlayArea::create()) scene->addChild(layer);
    return scene;
}

PlayArea* PlayArea::create() {
    auto* layer = new PlayArea();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// backdrops_ is taken back before the layer enters and let go only after it has left, so the pair
// of calls encloses the whole time on stage.
void PlayArea::onEnter() {
    backdrops_.TakeBack();
    eng::Layer::onEnter();
}

void PlayArea::onExit() {
    eng::Layer::onExit();
    backdrops_.LetGo();
}

bool PlayArea::init() {
    if (!eng::Layer::init()) return false;
    HideHostPromotion();
    const eng::Size win = WinSize();
    if (isIphone5) {
        topOffset_ = 130;
        // Squeezes the whole layer, so screen points have to be converted to its space before they
        // are compared with its children, as onTouchBegan does.
        setScaleY(kTallSqueeze);
    }

    scorePanel_ = CommonClass::create();
    if (scorePanel_) {
        addChild(scorePanel_, 100);
        scorePanel_->ShowScorePanel();
    }

    backdrops_.Add(WindowPicture(this, "TattooShop_bg.png", 0));
    backdrops_.Add(WindowPicture(this, "TattooShop_bg_part.png", 10));
    createSprite(this, "Playarea_PC.png", eng::Vec2{531, 736}, 10);
    menu_ = createSprite(this, "Setting_menu.png", eng::Vec2{70, win.height - 60 + topOffset_}, 1);
    menu_->setScaleY(BtnScaleY);
    createSprite(this, "Playarea_Port.png", eng::Vec2{186, 282}, 6);
    for (int i = 0; i < kChairs; ++i) {
        sofas_[i] = createSprite(this, "Playarea_Sofa.png", kSofas[i], 6);
        // Customers carry tags 1 to 6 as well, so a lookup by tag in this layer cannot tell them
        // from sofas; customers are reached through customers_ instead.
        sofas_[i]->setTag(i + 1);
    }
    // The back row sits behind the customers who walk past it.
    for (int i = 3; i < kChairs; ++i) reorderChild(sofas_[i], 1);
    createSprite(this, "Playarea_Table.png", eng::Vec2{173, 35}, 10);
    artist_ = createSprite(this, "AP_Artist_Front_Char1.png", Scaled(639, 635), 10);
    artist_->setScale(-kFacing, kFacing);
    ArtistLoop(false);

    AddIdleKeyListener(this);
    touch_ = AddTouchListener(this, false, [this](eng::Touch* t) { return onTouchBegan(t); });
    auto* events = eng::Director::getInstance()->getEventDispatcher();
    // The dispatcher belongs to the director and outlives this screen, so its state is set here
    // rather than taken as found.
    events->setEnabled(true);

    scheduleOnce([this](float) { Start_Vocal(); }, 1.0f, "Start_Vocal");
    scheduleOnce([this](float) { ChracterCreate(); }, 1.0f, "ChracterCreate");
    scheduleUpdate();

    // Has to be known before the first ChracterCreate, one second later, compares the arrivals
    // with it.
    charServeCount = CustomerCount(WhichDay, eng::Random::next());
    GameEvent("customers", {{"count", std::to_string(charServeCount)}});

    // The first visit keeps every touch away until the spotlight shows which customer to call.
    if (!eng::KeyValueStore::getInstance()->getBool(Key::isFirstTimeHintForCharacter)) events->setEnabled(false);
    return true;
}

void PlayArea::update(float) {
    CustomerServed();
}

void PlayArea::Start_Vocal() {
    playBackgroundMusic("selection area music.mp3");
}

// The old loop must go first, or two loops would fight over the picture. The first picture is set
// directly so that the pose changes at once.
void PlayArea::ArtistLoop(bool side) {
    artist_->stopActionByTag(kArtistLoopTag);
    std::vector<std::string> pictures;
    if (side) {
        pictures.assign(std::begin(kArtistSide), std::end(kArtistSide));
    } else {
        pictures.assign(std::begin(kArtistFront), std::end(kArtistFront));
    }
    artist_->setSpriteFrame(pictures.front());
    if (auto* loop = Loop(AnimationOf(pictures, kIdleStep, 1))) {
        loop->setTag(kArtistLoopTag);
        artist_->runAction(loop);
    }
}

// Customers arrive 1 s, 4 s, 11 s, 18 s, ... after the shop opens: the first run arms a 3 s timer,
// every later one re-arms it so that the next customer comes 7 s later.
void PlayArea::ChracterCreate() {
    // The timer runs once more after the last arrival, and that extra run ends it.
    if (customersEntered_ == charServeCount) {
        // createState_ is 2 when everyone has entered; in the search below, 1 means the drawn
        // character is already used and 0 that it is new.
        createState_ = 2;
        unschedule("ChracterCreate");
        return;
    }
    schedule([this](float) { ChracterCreate(); }, creationStarted_ ? 7.0f : 3.0f, "ChracterCreate");
    creationStarted_ = true;

    int character = 0;
    do {
        // Draws again until the character is new for the day. Customers who have left still count,
        // as they stay in customers_.
        character = 1 + static_cast<int>(eng::Random::next() % 6);
        createState_ = 0;
        for (eng::Sprite* other : customers_)
            if (other->getTag() == character) createState_ = 1;
    } while (createState_ == 1);

    eng::Sprite* customer = createSprite(this, Picture("SideCharacter%d_%d.png", character, 1), kDoor, 2);
    // The three lists must grow together, since one index serves them all; chair 0 means no chair
    // yet.
    customers_.push_back(customer);
    states_.push_back(CustomerState::Entering);
    chairs_.push_back(0);
    currentIndex_ = static_cast<int>(customers_.size()) - 1;
    currentCharacter_ = character;
    customer->setTag(character);
    // Looks the same as 255 but keeps onTouchBegan from calling a customer who is still walking.
    customer->setOpacity(254);
    // FirstFreeChair fills the front row first, so a free chair there means the customer is
    // heading for it and must be drawn over its sofas (6). Otherwise the customer keeps 2, between
    // the back sofas (1) and the front ones.
    if (!chairTaken_[0] || !chairTaken_[1] || !chairTaken_[2]) reorderChild(customer, 7);
    customer->setScale(-kFacing, kFacing);
    GameEvent("customer", {{"character", std::to_string(character)}, {"chair", std::to_string(FirstFreeChair())}});
    CharacterEnter();
}

// Returns a number from 1 to 6, or 0 when none is free. A chair counts as taken only once its
// customer sits, 1.96 s after entering, so arrivals must stay further apart than that; the
// shortest gap is 3 s.
int PlayArea::FirstFreeChair() const {
    for (int chair = 1; chair <= kChairs; ++chair)
        if (!chairTaken_[chair - 1]) return chair;
    return 0;
}

void PlayArea::CharacterEnter() {
    customersEntered_ += 1;
    eng::Sprite* customer = customers_[currentIndex_];
    customer->runAction(eng::MoveTo::create(kWalk, kEntry));
    // Must come before the chair is chosen: SitOnChair builds its first walk from the pictures
    // prepared here, and that walk plays alongside the move to kEntry.
    SideCharWalk(currentIndex_, currentCharacter_);
    switch (FirstFreeChair()) {
        case 1: charSitOnChair1(); break;
        case 2: charSitOnChair2(); break;
        case 3: charSitOnChair3(); break;
        case 4: charSitOnChair4(); break;
        case 5: charSitOnChair5(); break;
        case 6: charSitOnChair6(); break;
        default: break;  // every chair is taken: the customer waits at the entry point
    }
}

// Shows picture 1 at once and leaves pictures 2 to 8 in walkFrames_, replacing those of whichever
// customer was prepared before.
void PlayArea::PrepareWalk(int index, const char* pattern, int character) {
    customers_[index]->setSpriteFrame(Picture(pattern, character, 1));
    walkFrames_.clear();
    for (int frame = 2; frame <= 8; ++frame) walkFrames_.push_back(Picture(pattern, character, frame));
}

// Reads whatever was prepared last, so call it straight after a PrepareWalk for the same customer,
// never in a later step of a sequence.
eng::Animation* PlayArea::NextWalk(unsigned loops) const {
    return AnimationOf(walkFrames_, kWalkStep, loops);
}

void PlayArea::SideCharWalk(int index, int character) {
    PrepareWalk(index, "SideCharacter%d_%d.png", character);
}

void PlayArea::FrontCharWalk(int index, int character) {
    PrepareWalk(index, "FrontCharacter%d_%d.png", character);
}

void PlayArea::BackCharWalk(int index, int character) {
    PrepareWalk(index, "BackCharacter%d_%d.png", character);
}

void PlayArea::SideCharIdle(int index, int character) {
    eng::Sprite* customer = customers_[index];
    customer->setSpriteFrame(Picture("SideCharIdle%d_%d.png", character, 1));
    if (auto* loop =
            Loop(AnimationOf({Picture("SideCharIdle%d_%d.png", character, 2), Picture("SideCharIdle%d_%d.png", character, 1)}, kIdleStep, 1)))
        customer->runAction(loop);
}

void PlayArea::charSitOnChair1() { SitOnChair(1); }
void PlayArea::charSitOnChair2() { SitOnChair(2); }
void PlayArea::charSitOnChair3() { SitOnChair(3); }
void PlayArea::charSitOnChair4() { SitOnChair(4); }
void PlayArea::charSitOnChair5() { SitOnChair(5); }
void PlayArea::charSitOnChair6() { SitOnChair(6); }

// Side walk in through the door (together with the move of CharacterEnter), front walk down to the
// chair's row, side walk along the row, then onto the seat. The walk keeps to the customer it started
// with, whoever arrives meanwhile.
void PlayArea::SitOnChair(int chair) {
    // Copied because currentIndex_ and currentCharacter_ move on to the next arrival while these
    // steps are still to run.
    const int index = currentIndex_, character = currentCharacter_;
    eng::Sprite* customer = customers_[index];
    const ChairWalk walk = kChairWalks[chair - 1];
    chairs_[index] = chair;
    states_[index] = CustomerState::ToChair;
    // The Calls start walk and move as separate actions, and the DelayTime after each waits out
    // the same span, so both must change together. The whole way takes 0.49 + 0.98 + 0.49 = 1.96
    // s.
    customer->runAction(Seq(
        Play(NextWalk(1), kWalk), Call([customer, chair] {
            if (chair == 1) customer->setScale(kFacing, kFacing);
        }),
        Call([this, customer, index, character, walk] {
            FrontCharWalk(index, character);
            customer->runAction(
                Together(Play(NextWalk(2), 2 * kWalk), eng::MoveTo::create(2 * kWalk, eng::Vec2{kEntry.x, walk.rowY})));
        }),
        eng::DelayTime::create(2 * kWalk), Call([this, customer, index, character, walk] {
            customer->setScale(-kFacing, kFacing);
            SideCharWalk(index, character);
            customer->runAction(
                Together(Play(NextWalk(1), kWalk), eng::MoveTo::create(kWalk, eng::Vec2{walk.walkX, walk.rowY})));
        }),
        eng::DelayTime::create(kWalk), Call([this, customer, index, character, chair, walk] {
            customer->setScale(kFacing, kFacing);
            // Clears what is left of the walk before CharacterSit starts the sitting loop; in the
            // other order the loop would be stopped too.
            customer->stopAllActions();
            CharacterSit(index, character);
            chairTaken_[chair - 1] = true;
            customer->setPosition(character == 1 ? walk.seatFirst : walk.seatOthers, walk.rowY);
        })));
}

void PlayArea::CharacterSit(int index, int character) {
    eng::Sprite* customer = customers_[index];
    // From here on the customer can be called by a tap.
    customer->setOpacity(255);
    states_[index] = CustomerState::Seated;
    customer->setSpriteFrame(Picture("FrontSittingCharIdle%d_%d.png", character, 1));
    std::vector<std::string> pictures;
    for (int frame : kSittingOrder) pictures.push_back(Picture("FrontSittingCharIdle%d_%d.png", character, frame));
    if (auto* loop = Loop(AnimationOf(pictures, kIdleStep, 1))) customer->runAction(loop);
    GameEvent("seated", {{"character", std::to_string(character)}, {"chair", std::to_string(chairs_[index])}});

    auto* store = eng::KeyValueStore::getInstance();
    // On the first visit all chairs are free, so this customer sits on chair 1, where the
    // spotlight points. The key is saved at once, so nobody who sits down later starts the hint
    // again.
    if (!store->getBool(Key::isFirstTimeHintForCharacter)) {
        saveBool(Key::isFirstTimeHintForCharacter, true);
        HintForCharacter(kHintPoint);
        scheduleOnce([](float) { eng::Director::getInstance()->getEventDispatcher()->setEnabled(true); }, 1.0f,
                     "HintShown");
    }
}

// isHintRunning narrows onTouchBegan to the customer under the spotlight and also keeps the
// overlay's coin shop shut.
void PlayArea::HintForCharacter(eng::Vec2 point) {
    isHintRunning = true;
    AddSpotlightHint(this, point, eng::Vec2{0.8f, 1.1f}, 0.3f, kHintTag);
}

bool PlayArea::onTouchBegan(eng::Touch* touch) {
    const eng::Vec2 point = convertToNodeSpace(touch->getLocation());
    for (int i = 0; i < static_cast<int>(customers_.size()); ++i) {
        eng::Sprite* customer = customers_[i];
        const int tag = customer->getTag();
        if (tag < 1 || tag > 6 || !customer->getBoundingBox().containsPoint(point)) continue;
        // A called customer still has opacity 255, but serving_ holds off every tap until
        // CharacterExit, which lowers the opacity before anyone else can be called.
        if (serving_ || customer->getOpacity() != 255) continue;
        if (isHintRunning) {
            // The spotlight points at the first chair; only its customer can be called.
            const eng::Vec2 at = customer->getPosition();
            // Chair 1 seats customers at x 98 or 81 and y 233, inside these bounds; chair 2 starts
            // at x 203 and the back row lies at y 425.
            if (!(at.x > 12 && at.x < 120 && at.y < kFrontRowTop)) continue;
            if (eng::Node* hint = getChildByTag(kHintTag)) hint->removeFromParent();
            isHintRunning = false;
        }
        CallCustomer(i);
        break;
    }
    if (!isHintRunning && Hit(menu_, touch)) {
        // Keeps further taps away during the 0.4 s before the popup opens; UINevigate enables the
        // listener again.
        touch_->setEnabled(false);
        eng::AudioEngine::getInstance()->stopAllEffects();
        TapSound();
        TapEffect(menu_);
        scheduleOnce([this](float) { UINevigate(1); }, 0.4f, "UINevigate");
    }
    return true;
}

void PlayArea::CallCustomer(int index) {
    eng::Sprite* customer = customers_[index];
    const int character = customer->getTag();
    // Frees the chair as soon as its customer gets up, so the next arrival can take it.
    if (chairs_[index] > 0) chairTaken_[chairs_[index] - 1] = false;
    servingIndex_ = index;
    WhichCharacter = character;
    serving_ = true;
    states_[index] = CustomerState::Called;
    customer->stopAllActions();
    const float y = customer->getPositionY();
    // From the front row the customer passes over the front sofas (6); from the back row, between
    // them and the back sofas (1).
    reorderChild(customer, y < kFrontRowTop ? 7 : 5);
    GameEvent("called", {{"character", std::to_string(character)}});

    SideCharWalk(index, character);
    customer->runAction(Play(NextWalk(1), kWalk));
    // Runs beside the side walk started just above. The customer crosses in 0.49 s, reaches the
    // counter 0.98 s later, and the talk opens after another 0.98 s, 2.45 s after the tap in all.
    customer->runAction(Seq(
        eng::MoveTo::create(kWalk, eng::Vec2{kCounterX, y}), Call([this, customer, index, character] {
            BackCharWalk(index, character);
            customer->runAction(Together(Play(NextWalk(2), 2 * kWalk),
                                         eng::MoveTo::create(2 * kWalk, eng::Vec2{kCounterX, kCounterY})));
        }),
        eng::DelayTime::create(2 * kWalk), Call([this, index, character] {
            SideCharIdle(index, character);
            ArtistLoop(true);
        }),
        eng::DelayTime::create(2 * kWalk), Call([this] {
            if (auto* talk = TalkingPopup::create()) {
                addChild(talk, 100);
                CustomerInService();
            }
        })));
}

void PlayArea::CustomerInService() {
    if (servingIndex_ >= 0) states_[servingIndex_] = CustomerState::InService;
}

void PlayArea::UINevigate(int which) {
    if (which != 1) return;
    if (auto* popup = ExitPopUp::create()) addChild(popup, 1000);
    // Enabled even when no popup could be made, so the screen keeps answering touches.
    touch_->setEnabled(true);
}

// Polled every frame from update. Clearing the flag makes one finished tattoo pay only once.
void PlayArea::CustomerServed() {
    if (!TattooDone) return;
    CoinEffect();
    TattooDone = false;
}

void PlayArea::CoinEffect() {
    PlayEffect("coin put.mp3");
    runAction(Seq(eng::DelayTime::create(1.0f), Call([] { PlayEffect("coin add sound.mp3"); })));

    // Without the particle picture an empty node still carries the payment along the same flight.
    auto* coins = eng::ParticleSystem::create("CoinMoveParticle.plist");
    eng::Node* flier = coins ? static_cast<eng::Node*>(coins) : eng::Node::create();
    flier->setPosition(569, 714);
    flier->setRotation(20);
    addChild(flier, 10000);
    const eng::Vec2 counter = Scaled(307, 994) + eng::Vec2{0, static_cast<float>(I5_Height)};
    // The coins wait 0.7 s and fly for 1 s, so the payment lands at 1.7 s and the customer turns
    // to leave at 2.2 s. Paying at the end of the flight makes the total change as the coins
    // arrive.
    flier->runAction(Seq(eng::DelayTime::create(0.7f), Call([coins] {
                             if (coins) coins->resetSystem();
                         }),
                         eng::MoveTo::create(1.0f, counter), Call([this, coins] {
                             if (coins) coins->stopSystem();
                             Pay();
                         }),
                         eng::DelayTime::create(0.5f), Call([this, flier] {
                             flier->removeFromParent();
                             CharacterExit(servingIndex_, WhichCharacter);
                         })));
}

// Pays 14 or 15 coins with the extra and 8 to 11 without; r = 7 gives 15 or 11. DeductCoin adds up
// the payments until LevelComplete clears it.
void PlayArea::Pay() {
    const bool extra = isExtraCoinGive();
    const uint32_t r = eng::Random::next();
    const int amount = extra ? 14 + static_cast<int>(r % 2) : 8 + static_cast<int>(r % 4);
    INCCoin(amount);
    DeductCoin += amount;
    // Shows the new total at once instead of waiting up to 0.1 s for the overlay's own polling.
    if (scorePanel_ && scorePanel_->coinLabel()) scorePanel_->coinLabel()->setString(std::to_string(getCoin()));
    GameEvent("paid", {{"coins", std::to_string(amount)}, {"extra", extra ? "1" : "0"}});
}

void PlayArea::CharacterExit(int index, int character) {
    // The next customer may be called while this one is still walking out.
    serving_ = false;
    eng::Sprite* customer = customers_[index];
    states_[index] = CustomerState::Leaving;
    // Ends the endless idle loop at the counter, which would otherwise keep changing the picture
    // during the walk.
    customer->stopAllActions();
    customer->setOpacity(254);
    BackCharWalk(index, character);
    customer->runAction(Together(Play(NextWalk(1), kWalk), eng::MoveTo::create(kWalk, eng::Vec2{kCounterX, kEntry.y})));
    customer->runAction(Seq(eng::DelayTime::create(kWalk), Call([this, customer, index, character] {
                                SideCharWalk(index, character);
                                customer->runAction(Together(Play(NextWalk(1), kWalk), eng::MoveTo::create(kWalk, kDoor)));
                            }),
                            eng::DelayTime::create(kWalk), Call([this, index] {
                                // Out through the door: kept in the list, no longer seen in the doorway.
                                states_[index] = CustomerState::Gone;
                                customers_[index]->setVisible(false);
                                // Comes 0.98 s after serving_ was cleared. A customer called in
                                // the meantime needs 1.47 s to reach the counter, so the artist
                                // turns to the front before having to turn to the side again.
                                ArtistLoop(false);
                                // Checked only once the customer is out of the door, so the day
                                // does not end in the middle of a walk.
                                if (ServedCharacter == charServeCount) LevelComplete();
                            })));
}

// Unlocks the following day of the same season and clears the day's payments before the scene is
// replaced by the level screen.
void PlayArea::LevelComplete() {
    GameEvent("level-complete", {{"season", std::to_string(WhichSeason)}, {"day", std::to_string(WhichDay)}});
    setLevelUnlock(WhichSeason, WhichDay + 1);
    DeductCoin = 0;
    demoClass::ShowFullScreenAd();
    eng::Director::getInstance()->replaceScene(TransitionRoundFade::create(0.1f, SubLevelScreen::createScene()));
}
