#pragma once
// Turns SDL window events into the game's input: the left mouse button is one finger, the wheel and
// Ctrl-drag are a two-finger pinch around the cursor, touchscreen fingers pass through, Escape and
// Backspace are the back key, and losing focus or minimising sends the app to the background.

#include "FrameInput.h"
#include "WindowSize.h"

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <map>

class WindowInput {
public:
    // The design area (768 x 1024) is stretched over the window, or over the part of it set below.
    WindowInput(float designWidth, float designHeight);
    // Where the design area is shown, in window units (bars around it in full screen); an empty area is
    // the whole window.
    void setViewArea(ViewArea area) { area_ = area; }

    // Takes one event; the window size is in the same units as mouse coordinates.
    void handle(const SDL_Event& e, int windowWidth, int windowHeight);
    // The input gathered since the last call, plus the next step of any wheel pinch.
    FrameInput takeFrame();

    // Background / foreground changes since the last call: +1 went to the background, -1 came back, 0 none.
    int takeBackgroundChange();
    // Forgets fingers in progress (the engine cancels them when the app goes to the background).
    void releaseFingers();

private:
    Finger toDesign(int id, float px, float py, int ww, int wh) const;
    std::vector<Finger> pinchAround(float cx, float cy, float distance) const;
    std::vector<InputEvent> pinchDown(float cx, float cy) const;
    void touch(InputEvent::Kind kind, std::vector<Finger> fingers);

    float designW_, designH_;
    ViewArea area_;
    FrameInput pending_;
    // Mouse finger state.
    bool mouseDown_ = false;
    bool mousePinch_ = false;
    Finger pinchCentre_{0, 0, 0};
    float pinchStartY_ = 0;
    // Wheel notches become short pinches played over the next frames.
    std::deque<std::vector<InputEvent>> wheelFrames_;
    // Touchscreen fingers down, by SDL's id: the id of their own (above the mouse's and the pinch's) and
    // where they are.
    std::map<int64_t, Finger> touchIds_;
    int nextTouchId_ = 100;
    bool background_ = false;
    int backgroundChange_ = 0;
};
