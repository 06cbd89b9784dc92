/*
 * Turns a list of script commands into one FrameInput per call. nextFrame first works off what
 * holds the script back, a wait or a gesture, and then runs commands until one of them holds it
 * again. begin emits a gesture's first touches and advance plays its later frames. At most one
 * wait or gesture is pending at a time, since starting either ends the frame.
 */
#include "ScriptPlayer.h"

#include <algorithm>
#include <cmath>

namespace {

using K = ScriptCommand::Kind;
using E = InputEvent::Kind;

InputEvent touch(E kind, std::vector<Finger> fingers) { return InputEvent{kind, std::move(fingers)}; }

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// The centre stays put and each finger takes half the distance: centre x 300 and distance 100 give
// fingers at 250 and 350.
std::vector<Finger> pinchFingers(float cx, float cy, float distance) {
    return {{0, cx - distance / 2, cy}, {1, cx + distance / 2, cy}};
}

} // namespace

ScriptPlayer::ScriptPlayer(InputScript script, double step) : script_(std::move(script)), step_(step) {}

// Rounds to the nearest frame: at a step of 1/60, 0.5 s is 30 frames and 0.008 s is none.
long ScriptPlayer::framesFor(float seconds) const { return std::lround(seconds / step_); }

bool ScriptPlayer::isFinished() const {
    return quit_ || (next_ >= script_.commands.size() && waitFrames_ == 0 && !hasGesture_);
}

void ScriptPlayer::begin(const ScriptCommand& c, FrameInput& out) {
    const auto& a = c.args;
    switch (c.kind) {
    case K::Tap: out.events.push_back(touch(E::Began, {{0, a[0], a[1]}})); break;
    case K::Drag: out.events.push_back(touch(E::Began, {{0, a[0], a[1]}})); break;
    case K::Pinch: {
        // One finger after the other, as on a phone: the drawing's zoom counts two fingers that land in the
        // same instant as one touch.
        for (const Finger& f : pinchFingers(a[0], a[1], a[2])) out.events.push_back(touch(E::Began, {f}));
        break;
    }
    default: return;
    }
    // Drag and pinch both carry their duration in a[4]; a tap has its own length and never reads
    // it. At least one frame is needed, as advance divides by this count.
    long frames = c.kind == K::Tap ? 1 : std::max(1L, framesFor(a[4]));
    gesture_ = Gesture{c, frames, 0};
    hasGesture_ = true;
}

bool ScriptPlayer::advance(FrameInput& out) {
    const auto& a = gesture_.command.args;
    // Counted before use, so t ends at exactly 1. A drag from x 100 to 200 over 4 frames moves to
    // 125, 150, 175 and 200, and lifts at 200 in the last of them.
    long k = ++gesture_.done;
    float t = static_cast<float>(k) / static_cast<float>(gesture_.frames);
    switch (gesture_.command.kind) {
    case K::Tap: out.events.push_back(touch(E::Ended, {{0, a[0], a[1]}})); return true;
    case K::Drag: {
        Finger f{0, lerp(a[0], a[2], t), lerp(a[1], a[3], t)};
        out.events.push_back(touch(E::Moved, {f}));
        if (k < gesture_.frames) return false;
        out.events.push_back(touch(E::Ended, {f}));
        return true;
    }
    case K::Pinch: {
        auto fingers = pinchFingers(a[0], a[1], lerp(a[2], a[3], t));
        out.events.push_back(touch(E::Moved, fingers));
        if (k < gesture_.frames) return false;
        out.events.push_back(touch(E::Ended, fingers));
        return true;
    }
    default: return true;
    }
}

FrameInput ScriptPlayer::nextFrame() {
    FrameInput out;
    if (quit_) {
        out.quit = true;
        return out;
    }
    if (waitFrames_ > 0) {
        --waitFrames_;
        // The frame that brings the count to zero goes on to the next commands, so a wait of 3
        // frames puts them exactly 3 frames after the wait was read.
        if (waitFrames_ > 0) return out;
    }
    if (hasGesture_) {
        if (!advance(out)) return out;
        // No return here: the commands after a gesture start in the frame that ends it, with their
        // events behind its last touch.
        hasGesture_ = false;
    }
    // Instant commands run in this frame; a wait or a gesture holds the rest back.
    while (next_ < script_.commands.size()) {
        const ScriptCommand& c = script_.commands[next_++];
        const auto& a = c.args;
        switch (c.kind) {
        case K::Wait:
            waitFrames_ = framesFor(a[0]);
            // A wait that rounds to no frames holds nothing back.
            if (waitFrames_ > 0) return out;
            break;
        case K::Down: out.events.push_back(touch(E::Began, {{0, a[0], a[1]}})); break;
        case K::Move: out.events.push_back(touch(E::Moved, {{0, a[0], a[1]}})); break;
        case K::Up: out.events.push_back(touch(E::Ended, {{0, a[0], a[1]}})); break;
        case K::KeyBack:
            out.events.push_back(touch(E::KeyBack, {}));
            out.events.push_back(touch(E::KeyBackReleased, {}));
            break;
        case K::Shot: out.shots.push_back(c.name); break;
        case K::Quit:
            // Commands after this one are never played. Events already gathered still go out with
            // this frame, and every later call reports quit alone.
            quit_ = true;
            out.quit = true;
            return out;
        case K::Tap:
        case K::Drag:
        case K::Pinch: begin(c, out); return out;
        }
    }
    return out;
}
