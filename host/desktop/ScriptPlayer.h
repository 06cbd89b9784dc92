#pragma once
// Plays an input script frame by frame at a fixed step: gestures are spread over the frames they last.

#include "FrameInput.h"
#include "InputScript.h"

class ScriptPlayer {
public:
    // Script fingers: the single finger is 0, a pinch uses 0 and 1.
    ScriptPlayer(InputScript script, double step);

    // Everything the script does before the next frame is stepped.
    FrameInput nextFrame();
    // True once every command has been played (and quit, if the script says so).
    bool isFinished() const;

private:
    struct Gesture {
        ScriptCommand command;
        long frames = 1; // frames from the first event to the last
        long done = 0;   // frames played so far
    };

    long framesFor(float seconds) const;
    void begin(const ScriptCommand& c, FrameInput& out);
    // Plays one frame of the running gesture; true when it has ended.
    bool advance(FrameInput& out);

    InputScript script_;
    double step_;
    size_t next_ = 0;
    long waitFrames_ = 0;
    bool hasGesture_ = false;
    Gesture gesture_;
    bool quit_ = false;
};
