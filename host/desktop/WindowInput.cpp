#include "WindowInput.h"

#include <algorithm>
#include <cmath>

namespace {

// Finger ids: the mouse finger, then the two fingers of a mouse pinch.
constexpr int kMouseFinger = 0;
constexpr int kPinchA = 10, kPinchB = 11;
// Distance between the two fingers when a pinch starts, in design units: close to the cursor, so that
// the first finger's touch lands about where the player points.
constexpr float kPinchStart = 60.0f;
// One wheel notch spreads (or closes) the fingers by this factor.
constexpr float kWheelFactor = 1.15f;
// A Ctrl-drag up by this many design units doubles the distance; down closes it, to a tenth at most.
constexpr float kDragToDouble = 100.0f;

float dragDistance(float dy) { return kPinchStart * std::max(0.1f, 1.0f + dy / kDragToDouble); }

} // namespace

WindowInput::WindowInput(float designWidth, float designHeight) : designW_(designWidth), designH_(designHeight) {}

// Window y runs down and design y runs up, hence the 1 minus. With an 800 x 600 area at the origin
// and a 1600 x 1200 design, pixel (200, 150) becomes (400, 900). Without a usable view area the
// whole window counts. Nothing is clamped, so points outside the area land outside the design.
Finger WindowInput::toDesign(int id, float px, float py, int ww, int wh) const {
    ViewArea a = area_.width > 0 && area_.height > 0 ? area_ : ViewArea{0, 0, ww, wh};
    float x = a.width > 0 ? (px - a.x) / a.width * designW_ : px;
    float y = a.height > 0 ? (1.0f - (py - a.y) / a.height) * designH_ : py;
    return {id, x, y};
}

// The second finger stays on the cursor, the first lies to its left: a phone's zoom centres on the finger
// that came down last, which is then where the player points.
std::vector<Finger> WindowInput::pinchAround(float cx, float cy, float distance) const {
    return {{kPinchA, cx - distance, cy}, {kPinchB, cx, cy}};
}

// The fingers come down one after the other, as on a phone: a pinch is two touches begun one by one, and
// two fingers landing in the same instant count as one touch there.
std::vector<InputEvent> WindowInput::pinchDown(float cx, float cy) const {
    const std::vector<Finger> f = pinchAround(cx, cy, kPinchStart);
    return {InputEvent{InputEvent::Kind::Began, {f[0]}}, InputEvent{InputEvent::Kind::Began, {f[1]}}};
}

void WindowInput::touch(InputEvent::Kind kind, std::vector<Finger> fingers) {
    pending_.events.push_back(InputEvent{kind, std::move(fingers)});
}

void WindowInput::handle(const SDL_Event& e, int ww, int wh) {
    using K = InputEvent::Kind;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
        mouseDown_ = true;
        if (SDL_GetModState() & KMOD_CTRL) {
            mousePinch_ = true;
            Finger c = toDesign(0, e.button.x, e.button.y, ww, wh);
            pinchCentre_ = c;
            pinchStartY_ = c.y;
            for (InputEvent& down : pinchDown(c.x, c.y)) pending_.events.push_back(std::move(down));
        } else {
            mousePinch_ = false;
            touch(K::Began, {toDesign(kMouseFinger, e.button.x, e.button.y, ww, wh)});
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        if (mousePinch_) {
            // Dragging up spreads the fingers (zoom in), dragging down closes them.
            float y = toDesign(0, e.motion.x, e.motion.y, ww, wh).y;
            touch(K::Moved, pinchAround(pinchCentre_.x, pinchCentre_.y, dragDistance(y - pinchStartY_)));
        } else {
            touch(K::Moved, {toDesign(kMouseFinger, e.motion.x, e.motion.y, ww, wh)});
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        if (mousePinch_) {
            float y = toDesign(0, e.button.x, e.button.y, ww, wh).y;
            touch(K::Ended, pinchAround(pinchCentre_.x, pinchCentre_.y, dragDistance(y - pinchStartY_)));
        } else {
            touch(K::Ended, {toDesign(kMouseFinger, e.button.x, e.button.y, ww, wh)});
        }
        break;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0 || mouseDown_) break;
        // Where the cursor was when the wheel turned (SDL 2.26 carries it in the event).
#if SDL_VERSION_ATLEAST(2, 26, 0)
        int mx = e.wheel.mouseX, my = e.wheel.mouseY;
#else
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
#endif
        Finger c = toDesign(0, static_cast<float>(mx), static_cast<float>(my), ww, wh);
        int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        float end = kPinchStart * std::pow(kWheelFactor, static_cast<float>(std::clamp(notches, -10, 10)));
        // Down, halfway, there and up, one frame each, so the game sees a real two-finger move.
        wheelFrames_.push_back(pinchDown(c.x, c.y));
        wheelFrames_.push_back({InputEvent{K::Moved, pinchAround(c.x, c.y, (kPinchStart + end) / 2)}});
        wheelFrames_.push_back({InputEvent{K::Moved, pinchAround(c.x, c.y, end)},
                                InputEvent{K::Ended, pinchAround(c.x, c.y, end)}});
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int64_t key = static_cast<int64_t>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) touchIds_[key] = Finger{nextTouchId_++, 0, 0};
        auto it = touchIds_.find(key);
        if (it == touchIds_.end()) break;
        // Touch positions are fractions of the window.
        const int id = it->second.id;
        Finger f = ww > 0 && wh > 0 ? toDesign(id, e.tfinger.x * ww, e.tfinger.y * wh, ww, wh)
                                    : Finger{id, e.tfinger.x * designW_, (1.0f - e.tfinger.y) * designH_};
        it->second = f;
        if (e.type == SDL_FINGERMOTION) {
            // SDL reports each finger's move on its own; a phone's move carries every finger down, which
            // is what a pinch is measured on.
            std::vector<Finger> all;
            for (const auto& [sdlId, down] : touchIds_) all.push_back(down);
            std::sort(all.begin(), all.end(), [](const Finger& a, const Finger& b) { return a.id < b.id; });
            touch(K::Moved, std::move(all));
        } else {
            touch(e.type == SDL_FINGERDOWN ? K::Began : K::Ended, {f});
        }
        if (e.type == SDL_FINGERUP) touchIds_.erase(it);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE || e.key.keysym.sym == SDLK_AC_BACK)
            pending_.events.push_back(InputEvent{e.type == SDL_KEYDOWN ? K::KeyBack : K::KeyBackReleased, {}});
        break;
    case SDL_WINDOWEVENT: {
        Uint8 w = e.window.event;
        bool away = w == SDL_WINDOWEVENT_FOCUS_LOST || w == SDL_WINDOWEVENT_MINIMIZED || w == SDL_WINDOWEVENT_HIDDEN;
        bool back = w == SDL_WINDOWEVENT_FOCUS_GAINED || w == SDL_WINDOWEVENT_RESTORED || w == SDL_WINDOWEVENT_SHOWN;
        if (away && !background_) {
            background_ = true;
            backgroundChange_ = backgroundChange_ == -1 ? 0 : 1;
        } else if (back && background_) {
            background_ = false;
            backgroundChange_ = backgroundChange_ == 1 ? 0 : -1;
        }
        break;
    }
    default: break;
    }
}

// Takes at most one queued wheel frame per call, placed after the other events, so one wheel turn
// needs three calls.
FrameInput WindowInput::takeFrame() {
    FrameInput out = std::move(pending_);
    pending_ = FrameInput{};
    if (!wheelFrames_.empty()) {
        for (InputEvent& ev : wheelFrames_.front()) out.events.push_back(std::move(ev));
        wheelFrames_.pop_front();
    }
    return out;
}

int WindowInput::takeBackgroundChange() {
    int change = backgroundChange_;
    // Reading clears the change, so each one is reported once.
    backgroundChange_ = 0;
    return change;
}

// Queues no lift for the fingers it forgets. Waiting back key events stay, so a press already
// taken still gets its release.
void WindowInput::releaseFingers() {
    mouseDown_ = false;
    mousePinch_ = false;
    wheelFrames_.clear();
    touchIds_.clear();
    pending_.events.erase(std::remove_if(pending_.events.begin(), pending_.events.end(),
                                         [](const InputEvent& e) {
                                             return e.kind != InputEvent::Kind::KeyBack &&
                                                    e.kind != InputEvent::Kind::KeyBackReleased;
                                         }),
                          pending_.events.end());
}
