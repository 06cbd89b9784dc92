#pragma once
// Input for one frame, as the desktop program hands it to the engine: finger phases and key presses in
// the order they happened, in design coordinates.

#include <string>
#include <vector>

struct Finger {
    int id;
    float x, y;
};

struct InputEvent {
    enum class Kind { Began, Moved, Ended, Cancelled, KeyBack, KeyBackReleased };
    Kind kind;
    std::vector<Finger> fingers; // for the touch kinds
};

struct FrameInput {
    std::vector<InputEvent> events;
    std::vector<std::string> shots; // taken after this frame is drawn
    bool quit = false;
};
