// The bot's hands: gestures queued as the frames they take (a tap is a finger down and up one frame
// later, drags and pinches are spread evenly over their frames), played one frame at a time.
#pragma once

#include <deque>
#include <vector>

#include "autoplay/BotEvent.h"
#include "engine/base/Types.h"

class GesturePlayer {
public:
    // The single finger is 0; a pinch uses 0 and 1, side by side on a horizontal line.
    void tap(eng::Vec2 at);
    void drag(eng::Vec2 from, eng::Vec2 to, int frames);
    // Down at the first point, one move a frame through the others, up at the last.
    void stroke(const std::vector<eng::Vec2>& points);
    void pinch(eng::Vec2 centre, float fromDistance, float toDistance, int frames);
    // One finger step by step, for a hand that follows what it sees (each is one frame).
    void down(eng::Vec2 at);
    void move(eng::Vec2 to);
    void up(eng::Vec2 at);
    void backKey();
    void wait(int frames);

    bool idle() const { return frames_.empty(); }
    // What happens in the next frame (nothing while waiting or idle).
    std::vector<BotEvent> nextFrame();
    // Drops what is queued; fingers that are down are lifted as cancelled, so nothing stays pressed.
    std::vector<BotEvent> cancel();

private:
    void push(std::vector<BotEvent> frame);

    std::deque<std::vector<BotEvent>> frames_;
    std::vector<eng::TouchPoint> down_;  // fingers down after the frames played so far
};
