/*
 * Turns gestures into a queue of frames, each a list of touch or key events, and hands out one
 * frame per nextFrame call. The gesture methods only append, so several can be queued and play in
 * order. nextFrame also keeps down_, the fingers already pressed but not yet lifted, which cancel
 * needs to release them.
 */
#include "autoplay/GesturePlayer.h"

#include <algorithm>

namespace {

using Phase = eng::TouchPhase;

// The fingers lie on a horizontal line: centre x 100 and distance 40 put them at 80 and 120.
std::vector<eng::TouchPoint> pinchFingers(eng::Vec2 centre, float distance) {
    return {{0, eng::Vec2{centre.x - distance / 2, centre.y}}, {1, eng::Vec2{centre.x + distance / 2, centre.y}}};
}

eng::Vec2 lerp(eng::Vec2 a, eng::Vec2 b, float t) { return eng::Vec2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

}  // namespace

void GesturePlayer::push(std::vector<BotEvent> frame) { frames_.push_back(std::move(frame)); }

void GesturePlayer::tap(eng::Vec2 at) {
    push({BotEvent::touch(Phase::BEGAN, {{0, at}})});
    push({BotEvent::touch(Phase::ENDED, {{0, at}})});
}

void GesturePlayer::drag(eng::Vec2 from, eng::Vec2 to, int frames) {
    // At least one step is needed, both for the division below and for the ENDED event, which is
    // sent with the last step.
    frames = std::max(1, frames);
    push({BotEvent::touch(Phase::BEGAN, {{0, from}})});
    for (int k = 1; k <= frames; ++k) {
        // From x 0 to 100 in 4 frames the finger moves to 25, 50, 75 and 100; with the press that
        // makes five frames.
        const eng::Vec2 at = lerp(from, to, static_cast<float>(k) / static_cast<float>(frames));
        std::vector<BotEvent> frame{BotEvent::touch(Phase::MOVED, {{0, at}})};
        if (k == frames) frame.push_back(BotEvent::touch(Phase::ENDED, {{0, at}}));
        push(std::move(frame));
    }
}

void GesturePlayer::stroke(const std::vector<eng::Vec2>& points) {
    if (points.empty()) return;
    push({BotEvent::touch(Phase::BEGAN, {{0, points.front()}})});
    for (size_t i = 1; i < points.size(); ++i) push({BotEvent::touch(Phase::MOVED, {{0, points[i]}})});
    // The release repeats the last point in a frame of its own, so a single point acts as a tap.
    push({BotEvent::touch(Phase::ENDED, {{0, points.back()}})});
}

void GesturePlayer::pinch(eng::Vec2 centre, float fromDistance, float toDistance, int frames) {
    frames = std::max(1, frames);
    push({BotEvent::touch(Phase::BEGAN, pinchFingers(centre, fromDistance))});
    for (int k = 1; k <= frames; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(frames);
        auto fingers = pinchFingers(centre, fromDistance + (toDistance - fromDistance) * t);
        std::vector<BotEvent> frame{BotEvent::touch(Phase::MOVED, fingers)};
        if (k == frames) frame.push_back(BotEvent::touch(Phase::ENDED, fingers));
        push(std::move(frame));
    }
}

void GesturePlayer::down(eng::Vec2 at) { push({BotEvent::touch(Phase::BEGAN, {{0, at}})}); }
void GesturePlayer::move(eng::Vec2 to) { push({BotEvent::touch(Phase::MOVED, {{0, to}})}); }
void GesturePlayer::up(eng::Vec2 at) { push({BotEvent::touch(Phase::ENDED, {{0, at}})}); }

void GesturePlayer::backKey() {
    push({BotEvent::keyEvent(eng::KeyCode::BACK, true), BotEvent::keyEvent(eng::KeyCode::BACK, false)});
}

void GesturePlayer::wait(int frames) {
    // An empty frame still uses up one nextFrame call, which is what makes the pause.
    for (int k = 0; k < frames; ++k) push({});
}

std::vector<BotEvent> GesturePlayer::nextFrame() {
    if (frames_.empty()) return {};
    std::vector<BotEvent> frame = std::move(frames_.front());
    frames_.pop_front();
    // Fingers are tracked when a frame is handed out, not when it is queued, so cancel never
    // releases a press that was not delivered.
    for (const BotEvent& e : frame) {
        if (e.kind != BotEvent::Kind::Touch) continue;
        for (const eng::TouchPoint& p : e.points) {
            auto same = [&](const eng::TouchPoint& d) { return d.id == p.id; };
            // The old entry goes first, so each finger is held once, at its latest position; an
            // ended touch is not put back.
            down_.erase(std::remove_if(down_.begin(), down_.end(), same), down_.end());
            if (e.phase == Phase::BEGAN || e.phase == Phase::MOVED) down_.push_back(p);
        }
    }
    return frame;
}

// The caller must deliver the returned event, since down_ is already cleared and a second call
// would return nothing.
std::vector<BotEvent> GesturePlayer::cancel() {
    frames_.clear();
    std::vector<BotEvent> out;
    if (!down_.empty()) out.push_back(BotEvent::touch(Phase::CANCELLED, down_));
    down_.clear();
    return out;
}
