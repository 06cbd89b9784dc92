// The drawing screen pushed over a plain scene, as the design book pushes it, with helpers that play a
// job's phases through the engine's touch dispatcher. Points are given in the screen's own coordinates
// and turned into window coordinates the way the squeezed screen shows them.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "drawing/TattoDrawView.h"
#include "engine/base/Types.h"

struct Job {
    int character = 2;
    int bodyPart = 4;
    int category = 2;
    int design = 0;
    int letter = 0;
    int style = 0;
};

class DrawScreenFixture : public ScreenFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The "game ..." trace lines so far, and those that start with `prefix`.
    std::vector<std::string> GameEvents(const std::string& prefix = "game ") const;
    // Sets the order and the design as the conversation and the books set them, runs a plain scene
    // (the shop floor's stand-in) with `below` more plain scenes pushed over it, then pushes the screen.
    void Open(const Job& job, int below = 1);
    TattoDrawView* View() const;

    // Window point of a point in the screen's coordinates.
    eng::Vec2 Window(eng::Vec2 screenPoint) const;
    // Window point of a node's position (through all its parents).
    eng::Vec2 WindowOf(const eng::Node* node) const;

    // Touches by window point; each call is one event, then one frame.
    void Down(const std::vector<eng::Vec2>& points);
    void Move(const std::vector<eng::Vec2>& points);
    void Up(const std::vector<eng::Vec2>& points);
    void TapAt(eng::Vec2 window);
    // Two fingers on a horizontal line through `centre`, from distance d0 to d1 over `steps` moves.
    void Pinch(eng::Vec2 centre, float d0, float d1, int steps);

    // The phases, each left when the next one can begin.
    void PassOpening();                 // touches come on after the first second
    void FinishSizing();                // taps the size-done button
    void PeelSticker();                 // taps the sticker, waits for the tools
    // Takes the machine, makes `moves` moves with its tip on the design, lifts it.
    void TraceMoves(int moves);
    void TakeMachine();
    // Moves with the tip on the design's centre, shifted by `away` (screen units).
    void MachineMoves(int moves, eng::Vec2 away = {0, 0});
    void LiftMachine();
    void TakeColourTool();              // and waits until the final done button has grown in
    void RunToColouring();

    mutable std::mutex traceMutex_;
    std::vector<std::string> trace_;
    int fingerBase_ = 100;
    std::vector<int> fingers_;
    eng::Vec2 fingerAt_;
    eng::Vec2 traceFinger_;  // where the finger puts the machine's tip on the design  // where the last Down put its first finger
};
