// One thing the player bot does with the touchscreen or the keys in a frame, in design coordinates.
// The host feeds these to the engine's dispatcher exactly as it feeds the mouse and input scripts.
#pragma once

#include <vector>

#include "engine/scene/EventDispatcher.h"

struct BotEvent {
    enum class Kind { Touch, Key };
    Kind kind = Kind::Touch;
    eng::TouchPhase phase = eng::TouchPhase::BEGAN;  // touches
    std::vector<eng::TouchPoint> points;             // touches: the fingers in this phase
    eng::KeyCode key = eng::KeyCode::NONE;           // keys
    bool pressed = false;                            // keys: down or up

    static BotEvent touch(eng::TouchPhase phase, std::vector<eng::TouchPoint> points) {
        BotEvent e;
        e.phase = phase;
        e.points = std::move(points);
        return e;
    }
    static BotEvent keyEvent(eng::KeyCode key, bool pressed) {
        BotEvent e;
        e.kind = Kind::Key;
        e.key = key;
        e.pressed = pressed;
        return e;
    }
};
