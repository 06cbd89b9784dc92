/*
 * Builds two sliding panels of swatches, one for main colours and one for shades, and turns
 * touches on them into the current fill colour. A tap on a main colour sends the colour panel out
 * and brings the shade panel in half a second later; the done button makes the return trip. Paging
 * works by scale and opacity alone: swatches of the hidden page have scale 0 and the arrow without
 * a page to go to is dimmed, and the touch tests read those same values back. Picked shades are
 * also compared with the customer's wished colours. Build must succeed before anything else is
 * called, since the other steps use its nodes unchecked.
 */
#include "drawing/ColourShadePanels.h"

#include <string>

#include "app/Effects.h"
#include "app/GameState.h"
#include "app/GameEvents.h"
#include "app/VuSoundAction.h"
#include "drawing/ColourTable.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Layer.h"
#include "engine/nodes/Sprite.h"

namespace {

constexpr uint8_t kDimmed = 150;
constexpr float kSlide = 0.2f;
constexpr float kSwatchSlide = 0.18f;
const eng::Vec2 kBacking{72, 649};
const eng::Vec2 kDownArrow{70, 390};
const eng::Vec2 kUpArrow{70, 909};
const eng::Vec2 kDone{158, 932};
// Centre heights for one page, top to bottom; both pages of a panel share them.
const float kColourHomeY[4] = {804, 698, 589, 484};
const float kShadeHomeY[5] = {831, 739, 645, 553, 461};

// A sound running beside a move; the move alone when the sound cannot be made.
eng::FiniteTimeAction* WithSound(const char* file, float seconds, eng::FiniteTimeAction* move) {
    if (auto* sound = VuSoundAction::create(file, seconds, 0)) return eng::Spawn::create(sound, move, nullptr);
    return move;
}

// Scale 0 shrinks the box to a point, which must not count as a hit.
bool Hit(eng::Node* node, const eng::Vec2& world) {
    // The bounding box is in the parent's coordinates, so the world point is converted into that
    // space before the test.
    if (!node || !node->getParent() || node->getScaleX() == 0.0f || node->getScaleY() == 0.0f) return false;
    return node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(world));
}

// Full opacity doubles as the enabled state: an arrow dimmed by ShowPage fails here, and so does a
// button whose action is still running.
bool Ready(eng::Node* node) {
    return node->getOpacity() == 255 && node->getNumberOfRunningActions() == 0;
}

// The waiting place of a swatch before it flies in: home (70, 804) becomes (-430, 804).
eng::Vec2 Shifted(eng::Vec2 p) {
    return eng::Vec2{p.x + ColourShadePanels::kOut, p.y};
}

std::string ShadeThumb(int colour, int shade) {
    return "ShadeThumb" + std::to_string(colour) + "_" + std::to_string(shade) + ".png";
}

// One page of swatches shown, the others shrunk away; the arrow that leads nowhere is dimmed.
void ShowPage(eng::Sprite* const* swatches, int count, int page, eng::Sprite* down, eng::Sprite* up) {
    // There are two pages in each panel: with 8 swatches, page 0 covers indexes 0 to 3 and page 1
    // covers 4 to 7. Scales change but positions do not, so a swatch has to be at its home already
    // to appear there.
    const int perPage = count / 2;
    for (int i = 0; i < count; ++i) swatches[i]->setScale(0.0f);
    down->setOpacity(255);
    up->setOpacity(255);
    for (int i = page * perPage; i < (page + 1) * perPage; ++i) swatches[i]->setScale(1.0f);
    (page == 0 ? up : down)->setOpacity(kDimmed);
}

}  // namespace

// Numbers start at 1 and wrap after a page, so swatches 2 and 6 share the height 698.
eng::Vec2 ColourShadePanels::ColourHome(int i) {
    return eng::Vec2{70, kColourHomeY[(i - 1) % 4]};
}

eng::Vec2 ColourShadePanels::ShadeHome(int i) {
    return eng::Vec2{70, kShadeHomeY[(i - 1) % 5]};
}

bool ColourShadePanels::Build(eng::Node* screen, Hooks hooks) {
    hooks_ = std::move(hooks);
    colourPanel_ = eng::Layer::create();
    shadePanel_ = eng::Layer::create();
    if (!colourPanel_ || !shadePanel_) return false;
    for (eng::Layer* panel : {colourPanel_, shadePanel_}) {
        panel->setPosition(kOut, 0);
        screen->addChild(panel, 20);
    }

    colourBacking_ = createSprite(colourPanel_, "Color_Panel.png", kBacking);
    colourDown_ = createSprite(colourPanel_, "Color_Panel_Down.png", kDownArrow);
    colourUp_ = createSprite(colourPanel_, "Color_Panel_Up.png", kUpArrow);
    colourUp_->setOpacity(kDimmed);
    for (int i = 1; i <= 8; ++i) {
        eng::Sprite* swatch = createSprite(colourPanel_, "ColorThumb" + std::to_string(i) + ".png", ColourHome(i));
        // The first page starts shifted out, ready to fly in with SlideIn. The second page sits at
        // its home from the start and needs nothing but its scale to appear.
        if (i <= 4)
            swatch->setPosition(Shifted(ColourHome(i)));
        else
            swatch->setScale(0.0f);
        colourSwatches_[i - 1] = swatch;
    }

    shadeBacking_ = createSprite(shadePanel_, "Color_Panel.png", kBacking);
    shadeDown_ = createSprite(shadePanel_, "Color_Panel_Down.png", kDownArrow);
    shadeUp_ = createSprite(shadePanel_, "Color_Panel_Up.png", kUpArrow);
    shadeUp_->setOpacity(kDimmed);
    shadeDone_ = createSprite(shadePanel_, "done_btn.png", kDone);
    shadeDone_->setScaleY(BtnScaleY);
    for (int i = 1; i <= 10; ++i) {
        // The shades of colour 1 match the initial mainColour_; PickMainColour swaps the textures
        // for another colour.
        eng::Sprite* swatch = createSprite(shadePanel_, ShadeThumb(1, i), ShadeHome(i));
        if (i <= 5)
            swatch->setPosition(Shifted(ShadeHome(i)));
        else
            swatch->setScale(0.0f);
        shadeSwatches_[i - 1] = swatch;
    }
    return colourBacking_ && colourDown_ && colourUp_ && shadeBacking_ && shadeDown_ && shadeUp_ && shadeDone_;
}

eng::Color4B ColourShadePanels::CurrentColour() const {
    // A row or shade outside the table yields fully transparent black instead of reading past its
    // ends.
    if (row_ < 1 || row_ > kMainColourCount || shade_ < 1 || shade_ > kShadeCount) return eng::Color4B{0, 0, 0, 0};
    return ColourTableEntry(row_, shade_);
}

bool ColourShadePanels::BothOutOfView() const {
    // Anything other than x 0 counts as out, so a panel still on its way in does too.
    return colourPanel_->getPositionX() != 0.0f && shadePanel_->getPositionX() != 0.0f;
}

bool ColourShadePanels::OverBacking(const eng::Vec2& screenPoint) const {
    // Both backings use the same image and position, so this one box covers the shade panel as
    // well. The panel's own offset plays no part: the answer is the same whether a panel is in
    // view or not.
    return colourBacking_->getBoundingBox().containsPoint(screenPoint);
}

void ColourShadePanels::SlideIn(eng::Layer* panel, eng::Sprite* const* swatches, int count, eng::Vec2 (*home)(int),
                                float wait) {
    eng::FiniteTimeAction* slide =
        WithSound("panel entry.mp3", 0.21f, eng::EaseBackOut::create(eng::MoveTo::create(kSlide, eng::Vec2{0, 0})));
    // The shade panel waits a moment (no time at all: the next frame) for the colour panel to start leaving.
    panel->runAction(wait < 0 ? slide : eng::Sequence::create(eng::DelayTime::create(wait), slide, nullptr));
    // Each swatch starts 0.1 s after the one before and flies for 0.18 s, so the fourth starts at
    // 0.4 s and lands at 0.58 s. These delays count from the call and do not include the wait.
    for (int i = 1; i <= count; ++i) {
        swatches[i - 1]->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.1f * i),
            WithSound("tool entry in panel.mp3", kSwatchSlide, eng::MoveTo::create(kSwatchSlide, home(i))), nullptr));
    }
}

void ColourShadePanels::ColorPanelEntry() {
    // A call during a slide is dropped, so two moves never pull at the panel at once.
    if (colourPanel_->getNumberOfRunningActions() > 0) return;
    colourPage_ = 0;
    ColorNextPrev();
    SlideIn(colourPanel_, colourSwatches_.data(), 4, &ColourHome);
}

void ColourShadePanels::ColorNextPrev() {
    ShowPage(colourSwatches_.data(), 8, colourPage_, colourDown_, colourUp_);
}

void ColourShadePanels::ShadeNextPrev() {
    ShowPage(shadeSwatches_.data(), 10, shadePage_, shadeDown_, shadeUp_);
}

void ColourShadePanels::ShadePanelEntry() {
    shadePage_ = 0;
    ShadeNextPrev();
    colourPanel_->runAction(WithSound("panel exit.mp3", 0.21f,
                                      eng::EaseBackOut::create(eng::MoveTo::create(kSlide, eng::Vec2{kOut, 0}))));
    // Puts the first page back at its waiting place, or the next ColorPanelEntry would have
    // nothing to fly in. The second page stays at home, as it does not take part in the entry.
    for (int i = 1; i <= 4; ++i) colourSwatches_[i - 1]->setPosition(Shifted(ColourHome(i)));
    SlideIn(shadePanel_, shadeSwatches_.data(), 5, &ShadeHome, 0.0f);
}

void ColourShadePanels::LeaveShadePanel() {
    // This move is relative: it ends at kOut only because the panel rests at x 0 when it begins.
    shadePanel_->runAction(WithSound("panel entry.mp3", 0.21f,
                                     eng::EaseBackOut::create(eng::MoveBy::create(kSlide, eng::Vec2{kOut, 0}))));
    for (int i = 1; i <= 5; ++i) shadeSwatches_[i - 1]->setPosition(Shifted(ShadeHome(i)));
    ColorPanelEntry();
}

void ColourShadePanels::PickMainColour(int i) {
    mainColour_ = i;
    row_ = i;
    // From this tap on the fill colour is the first shade of the new colour, even before a shade
    // is tapped.
    shade_ = 1;
    TapEffect(colourSwatches_[i - 1]);
    playSFX("color selection main panel tap.mp3");
    // The timer belongs to the screen but the lambda holds this object, which must therefore live
    // until the timer has fired or been dropped.
    colourPanel_->getParent()->scheduleOnce([this](float) { ShadePanelEntry(); }, 0.5f, "ShadePanelEntry");
    // Touches stay off for as long as the timer runs, so no second tap lands between the choice
    // and the panel change.
    hooks_.touchesOff(0.5f);
    // The shade panel is still out of view here, so the swap of all ten pictures is not seen.
    for (int s = 1; s <= 10; ++s) shadeSwatches_[s - 1]->setTexture(ShadeThumb(i, s));
}

void ColourShadePanels::MeetWish() {
    // Runs on every pick that fulfils the wish, while the event below is sent the first time only.
    ExtraCoinVarTrue();
    if (wishMet_) return;
    wishMet_ = true;
    GameEvent("wish-met");
}

void ColourShadePanels::PickShade(int i) {
    // The wish is met once shades of all three wished colours have been picked, in any order.
    if (ColorPreference == 1) {
        // With this preference any shade of any colour fulfils the wish.
        MeetWish();
    } else {
        // With wishes 2, 5 and 7, a shade of colour 5 sets the flag at index 1. The flags persist
        // between picks, and choosing a main colour without a shade sets none.
        const int wished[3] = {SelectedColor1, SelectedColor2, SelectedColor3};
        for (int w = 0; w < 3; ++w) {
            if (wished[w] != mainColour_) continue;
            customerColour_[w] = true;
            break;
        }
        if (customerColour_[0] && customerColour_[1] && customerColour_[2]) MeetWish();
    }
    playSFX("color selection sub panel tap.mp3");
    TapEffect(shadeSwatches_[i - 1]);
    shade_ = i;
    row_ = mainColour_;
    shadeDone_->setOpacity(255);
    // Read after shade_ and row_ are set, so the marker gets the shade just picked.
    const eng::Color4B c = CurrentColour();
    hooks_.showColour(eng::Color3B{c.r, c.g, c.b});
    GameEvent("shade", {{"colour", std::to_string(mainColour_)}, {"shade", std::to_string(i)}});
}

ColourShadePanels::Tap ColourShadePanels::HandleTouch(const eng::Vec2& world) {
    Tap result = Tap::None;
    auto turnPage = [](eng::Sprite* arrow, int& page, int by) {
        playSFX("color selection up down arrow tap.mp3");
        TapEffect(arrow);
        // Needs no range check: on page 1 the down arrow is dimmed and fails Ready, and on page 0
        // the up arrow does, so the page stays 0 or 1.
        page += by;
    };
    if (Hit(colourDown_, world) && Ready(colourDown_)) {
        turnPage(colourDown_, colourPage_, 1);
        ColorNextPrev();
        result = Tap::Handled;
    } else if (Hit(colourUp_, world) && Ready(colourUp_)) {
        turnPage(colourUp_, colourPage_, -1);
        ColorNextPrev();
        result = Tap::Handled;
    }

    // No test for the panel in view is needed: an absent panel lies 500 to the left and takes its
    // boxes along, and swatches of the hidden page fail Hit through their scale of 0.
    for (int i = 1; i <= 8; ++i) {
        if (!Hit(colourSwatches_[i - 1], world)) continue;
        PickMainColour(i);
        result = Tap::Handled;
    }

    if (Hit(shadeDown_, world) && Ready(shadeDown_)) {
        turnPage(shadeDown_, shadePage_, 1);
        ShadeNextPrev();
        result = Tap::Handled;
    } else if (Hit(shadeUp_, world) && Ready(shadeUp_)) {
        turnPage(shadeUp_, shadePage_, -1);
        ShadeNextPrev();
        result = Tap::Handled;
    } else if (Hit(shadeDone_, world) && Ready(shadeDone_)) {
        TapSound();
        TapEffect(shadeDone_);
        hooks_.touchesOff(0.5f);
        // Delayed like the change to the shades, with touches off for the same half second.
        shadePanel_->getParent()->scheduleOnce([this](float) { LeaveShadePanel(); }, 0.5f, "LeaveShadePanel");
        result = Tap::Handled;
    }

    for (int i = 1; i <= 10; ++i) {
        eng::Sprite* swatch = shadeSwatches_[i - 1];
        // A swatch still flying in cannot be picked.
        if (!Hit(swatch, world) || swatch->getNumberOfRunningActions() > 0) continue;
        PickShade(i);
        // Leaves at once and replaces any earlier Handled, so the caller learns that a shade was
        // picked.
        return Tap::Stop;
    }
    return result;
}
