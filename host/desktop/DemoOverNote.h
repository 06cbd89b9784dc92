#pragma once
// The short note that hands the game back to the player when the autoplay demo in a window has played
// its levels: a bar at the foot of the screen for a few seconds, over whatever screen runs, taking no
// touches.

namespace eng {
class Node;
class Scene;
} // namespace eng

class DemoOverNote {
public:
    static constexpr const char* kText = "The demo is over: the game is yours!";
    static constexpr float kSeconds = 6.0f;

    DemoOverNote() = default;
    ~DemoOverNote();
    DemoOverNote(const DemoOverNote&) = delete;
    DemoOverNote& operator=(const DemoOverNote&) = delete;

    // Starts showing the note (again, if it was shown before).
    void show();
    // One frame: keeps the note on the running screen (a screen change takes it along once the new
    // screen is in), fades it out over its last second and takes it away when its time is up.
    void step(float dt, eng::Scene* running);
    // Takes the note away now (before the screens are destroyed).
    void hide();
    bool isShown() const { return left_ > 0; }
    eng::Node* node() const { return node_; }

private:
    eng::Node* node_ = nullptr;
    float left_ = 0;
};
