// Small helpers shared by the menu screens and popups: hit tests, listener set-up,
// the popups' press pulse and the resume of the screen below a popup.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Layer.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/base/Types.h"

namespace eng {
class ClippingNode;
class Label;
class Sprite;
}

namespace menus {

// Design-area factors: 1 on the 768 x 1024 design resolution, W/768 and H/1024 on a portrait window.
float ScaleX();
float ScaleY();
eng::Vec2 Scaled(float x, float y);
eng::Size WinSize();

// On tall phones every screen squeezes its layer vertically by this factor about the window's middle.
constexpr float kTallSqueeze = 0.8f;
// A window-sized picture (backdrop or dimmer) at the window's middle. Under the squeeze a picture of the
// window's height is stretched back by the same factor, so that it still fills the window instead of
// leaving bands above and below; one drawn 1 / 0.8 times as tall already fills it.
eng::Sprite* WindowPicture(eng::Node* parent, const std::string& file, int z = 0);

// Large pictures of a screen that other screens cover for a while (the shop floor under the books and the
// drawing screen, where it is never drawn): let go of as the screen leaves the window and loaded again as
// it comes back, before its next frame. The sprites keep their place; only their texture goes.
class CoveredPictures {
public:
    void Add(eng::Sprite* sprite);
    void LetGo();
    void TakeBack();

private:
    struct Kept {
        eng::Sprite* sprite;
        std::string picture;
    };
    std::vector<Kept> kept_;
    bool letGo_ = false;
};

// The first-visit spotlight: everything but an ellipse round `point` darkens over `fadeSeconds`, a ring
// marks the ellipse and a hand taps on it, once and then twice, over and over. `stretch` sizes the
// ellipse and its ring. The spotlight is the returned clipping node, added to `parent` at z 100 with
// `tag`; null when its stencil picture is missing.
eng::ClippingNode* AddSpotlightHint(eng::Node* parent, eng::Vec2 point, eng::Vec2 stretch, float fadeSeconds,
                                    int tag);

// The touch falls inside the node's bounding box, taken in the node's parent space.
bool Hit(eng::Node* node, eng::Touch* touch);
// A node that runs an action counts as animating (the screens' touch lock).
inline bool Busy(eng::Node* node) {
    return node && node->getNumberOfRunningActions() > 0;
}

// Every screen and popup starts by telling the host that the main screen is not showing.
void HideHostPromotion();

// A key listener that ignores every key, disabled now and enabled one second later.
eng::EventListenerKeyboard* AddIdleKeyListener(eng::Node* owner);
// While a popup is shown the screen below gets no back key: a key listener on the popup, on from its
// first frame, that keeps every key from going further down.
eng::EventListenerKeyboard* ShieldKeysBelow(eng::Node* popup);
// A one-by-one touch listener on the owner; began returns whether the touch is claimed.
eng::EventListenerTouchOneByOne* AddTouchListener(eng::Node* owner, bool swallow,
                                                  std::function<bool(eng::Touch*)> began,
                                                  std::function<void(eng::Touch*)> ended = {});

// The squash pulse of the exit and not-enough-coins buttons (0.6 s).
eng::Sequence* PressPulse();
// A popup's board: a layer added to `popup` 1500 above its place, dropped in with the panel sound and an
// overshoot over `seconds`.
eng::Layer* DropInBoard(eng::Node* popup, float seconds);
// Wakes everything a popup's opener paused: the running scene's children, the popup's parent, and sounds.
void ResumeScreenBelow(eng::Node* popup);

// How a popup text is drawn; every popup text uses the cartoon font.
struct TextStyle {
    float size = 25;
    eng::Color4B colour{255, 255, 255, 255};
    eng::Size box{0, 0};  // zero: no box
    bool shrink = false;  // shrink to fit the box
    int outline = 0;      // outline width, 0 for none
    eng::Color4B outlineColour{255, 255, 255, 255};
    float lineSpacing = -1;  // negative: the font's own
    bool middle = true;      // centred vertically in its box; false: from the box's top
};
eng::Label* Text(eng::Node* parent, const std::string& text, eng::Vec2 at, const TextStyle& style, int z = 1);

eng::FiniteTimeAction* Call(std::function<void()> fn);
template <class... A>
eng::Sequence* Seq(A*... actions) {
    return eng::Sequence::create(actions..., nullptr);
}
template <class... A>
eng::Spawn* Together(A*... actions) {
    return eng::Spawn::create(actions..., nullptr);
}
void PlayEffect(const std::string& file);

}  // namespace menus
