// The two panels the player picks fill colours on while colouring: eight main colours on two pages of
// four, and the ten shades of the chosen colour on two pages of five. Both slide in from the left edge of
// the drawing screen; exactly one is in view at a time. The chosen shade is the colour of every later fill.
#pragma once

#include <array>
#include <functional>

#include "engine/base/Types.h"

namespace eng {
class Layer;
class Node;
class Sprite;
}  // namespace eng

class ColourShadePanels {
public:
    static constexpr float kOut = -500.0f;  // the panels' x while out of view

    // What the panels need from the screen they live on.
    struct Hooks {
        std::function<void(float seconds)> touchesOff;
        std::function<void(eng::Color3B colour)> showColour;  // the colour-tool marker takes the colour
    };

    // Builds both panels as children of `screen` at z 20, out of view to the left. False when a panel
    // layer cannot be made.
    bool Build(eng::Node* screen, Hooks hooks);

    void ColorPanelEntry();
    void ColorNextPrev();
    void ShadePanelEntry();
    void ShadeNextPrev();

    enum class Tap { None, Handled, Stop };
    // The panel taps for a touch beginning at `world`: arrows, main colours, shade arrows and done, shades.
    // Stop when a shade was picked (the screen tests nothing else for this touch).
    Tap HandleTouch(const eng::Vec2& world);

    // The current fill colour: shade `shade` of row `row`.
    eng::Color4B CurrentColour() const;
    // Both panels are off their place in view (also while one is still sliding out).
    bool BothOutOfView() const;
    // The colour panel's backing box, taken in the panel's coordinates, holds `screenPoint` (a point in
    // the screen's coordinates): the screen does not fill through the panel.
    bool OverBacking(const eng::Vec2& screenPoint) const;

    int mainColour() const { return mainColour_; }
    int row() const { return row_; }
    int shade() const { return shade_; }
    int colourPage() const { return colourPage_; }
    int shadePage() const { return shadePage_; }
    bool customerColourFlag(int i) const { return customerColour_[i]; }
    eng::Layer* colourPanel() const { return colourPanel_; }
    eng::Layer* shadePanel() const { return shadePanel_; }
    eng::Sprite* colourBacking() const { return colourBacking_; }
    eng::Sprite* colourDown() const { return colourDown_; }
    eng::Sprite* colourUp() const { return colourUp_; }
    eng::Sprite* shadeDown() const { return shadeDown_; }
    eng::Sprite* shadeUp() const { return shadeUp_; }
    eng::Sprite* shadeDone() const { return shadeDone_; }
    eng::Sprite* colourSwatch(int i) const { return colourSwatches_[i - 1]; }  // 1 to 8
    eng::Sprite* shadeSwatch(int i) const { return shadeSwatches_[i - 1]; }    // 1 to 10
    static eng::Vec2 ColourHome(int i);
    static eng::Vec2 ShadeHome(int i);

private:
    void PickMainColour(int i);
    void PickShade(int i);
    void LeaveShadePanel();
    // Records the met colour wish; the trace hears of it once.
    void MeetWish();
    // Slides a panel into view with its sound (after `wait` seconds when not negative), then the first
    // `count` swatches one after the other.
    static void SlideIn(eng::Layer* panel, eng::Sprite* const* swatches, int count, eng::Vec2 (*home)(int),
                        float wait = -1.0f);

    Hooks hooks_;
    int mainColour_ = 1;
    int row_ = 1;
    int shade_ = 1;
    int colourPage_ = 0;
    int shadePage_ = 0;
    std::array<bool, 3> customerColour_{};
    bool wishMet_ = false;
    eng::Layer* colourPanel_ = nullptr;
    eng::Layer* shadePanel_ = nullptr;
    eng::Sprite* colourBacking_ = nullptr;
    eng::Sprite* shadeBacking_ = nullptr;
    eng::Sprite* colourDown_ = nullptr;
    eng::Sprite* colourUp_ = nullptr;
    eng::Sprite* shadeDown_ = nullptr;
    eng::Sprite* shadeUp_ = nullptr;
    eng::Sprite* shadeDone_ = nullptr;
    std::array<eng::Sprite*, 8> colourSwatches_{};
    std::array<eng::Sprite*, 10> shadeSwatches_{};
};
