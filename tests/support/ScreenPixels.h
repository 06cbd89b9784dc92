// Pixel checks on screenshots of the game, for screen tests that must catch a layout fault: a button,
// panel or backdrop drawn somewhere else, a label that lost its text, a window edge left bare.
//
//   Screenshot shot = screenpixels::Capture();                      // the running scene, drawn once more
//   EXPECT_TRUE(screenpixels::PictureDrawn(shot, "MS_play_btn.png", playButton));
//   EXPECT_TRUE(screenpixels::TextDrawn(shot, coinLabel));
//   EXPECT_TRUE(screenpixels::EdgesCovered());                     // draws twice, on black and on white
//
// Positions are design units (origin bottom-left); a screenshot maps its design area over its pixels, so
// shots of the real program (Screenshot::Load on its `shot` files) work the same as in-process captures.
//
// A picture check compares the picture's own pixels with the screenshot wherever the node's whole
// transform (positions, anchors, scales such as the tall-phone squeeze, rotation, flips, texture rect)
// puts them. Only opaque texels in a plain patch of the picture are compared, so filtering at colour
// edges and at the outline does not count; the node's displayed colour tints the expected colour and its
// displayed opacity widens the match to anything between the faded picture and the faded picture over
// white. Something drawn over part of the picture is allowed for by `minShare`.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/base/Types.h"

namespace eng {
class Label;
class Node;
class Sprite;
}  // namespace eng

namespace screenpixels {

class Screenshot {
public:
    Screenshot() = default;
    // Takes over `image` (top row first), which shows a design area of `design` units.
    Screenshot(eng::Image* image, eng::Size design);
    Screenshot(const Screenshot& other);
    Screenshot& operator=(const Screenshot& other);
    ~Screenshot();

    // A PNG the program wrote with `shot`; invalid when it cannot be read.
    static Screenshot Load(const std::string& path, eng::Size design = {768, 1024});

    bool valid() const { return image_ != nullptr; }
    int width() const;
    int height() const;
    const eng::Size& design() const { return design_; }
    // The pixel under a design point; transparent black outside the shot.
    eng::Color4B at(eng::Vec2 designPoint) const;
    // The pixel at a column and a row counted from the top; transparent black outside the shot.
    eng::Color4B pixel(int column, int row) const;
    // Pixel column and row (row 0 at the top) of a design point.
    int column(float designX) const;
    int row(float designY) const;
    bool save(const std::string& path) const;

private:
    eng::Image* image_ = nullptr;
    eng::Size design_;
};

// Draws the running scene once more without letting time pass, into the bound framebuffer cleared to
// `clear`, and reads it back. Uses the director's renderer, or a temporary one when it has none.
Screenshot Capture(const eng::Color4F& clear = {0, 0, 0, 1});

// Where a picture lies: from its pixels (x to the right, y down from the top-left corner of `source`)
// to design units, and how it is faded and tinted.
struct Placement {
    eng::Mat4 pictureToDesign;
    eng::Rect source;  // the part of the picture file that is drawn, in its pixels; zero: the whole file
    uint8_t opacity = 255;
    eng::Color3B tint{255, 255, 255};
    std::vector<eng::Rect> covered;  // design boxes drawn over the picture, left out of the comparison
};
// As the sprite is drawn now: its world transform, texture rect, flips, displayed opacity and colour;
// the boxes of its visible children drawn above it count as covered.
Placement PlacementOf(const eng::Sprite* sprite);
// A whole picture of `pixels` size centred on a design point, scaled and turned (degrees, clockwise)
// about its centre: for shots of the real program, where the nodes are out of reach.
Placement CentredAt(eng::Vec2 centre, eng::Size pixels, float scaleX = 1, float scaleY = 1, float degrees = 0);
// The same for a picture file, whose size is read from it (an unreadable file gives an empty placement).
Placement CentredAt(const std::string& pictureFile, eng::Vec2 centre, float scaleX = 1, float scaleY = 1,
                    float degrees = 0);

struct PictureCheck {
    int tolerance = 24;     // per channel
    float minShare = 0.8f;  // of the compared pixels that must match
    int minCompared = 16;   // fewer plain opaque pixels in sight than this fails: nothing was checked
};

// The picture file (found through the engine's search paths, or a path) is drawn as placed.
::testing::AssertionResult PictureDrawnAt(const Screenshot& shot, const std::string& pictureFile,
                                          const Placement& where, const PictureCheck& check = {});
// The picture file is drawn where and as the sprite is placed. A null sprite fails.
::testing::AssertionResult PictureDrawn(const Screenshot& shot, const std::string& pictureFile,
                                        const eng::Sprite* sprite, const PictureCheck& check = {});

// The first visible sprite below `root` (depth first, `root` included) that shows the picture file; null
// when there is none.
const eng::Sprite* SpriteShowing(const eng::Node* root, const std::string& pictureFile);
// The picture is drawn where and as the first sprite below `root` that shows it is placed.
::testing::AssertionResult PictureDrawn(const Screenshot& shot, const eng::Node* root, const std::string& pictureFile,
                                        const PictureCheck& check = {});

// The design-space box a node's content covers on screen (the bounding box of its transformed corners).
eng::Rect ScreenBox(const eng::Node* node);

// Share of the pixels inside a design box within `tolerance` of `colour` (alpha ignored).
float ColourShare(const Screenshot& shot, const eng::Rect& box, eng::Color3B colour, int tolerance = 40);

// The label's box holds text-coloured pixels (its text colour, tinted by its displayed colour): at least
// `minShare` of the box, and not all of it (a patch of that colour behind a lost label passes nothing).
::testing::AssertionResult TextDrawn(const Screenshot& shot, const eng::Label* label, float minShare = 0.03f,
                                     int tolerance = 40);

// Every pixel of the window's outer `band` rows and columns is covered by opaque drawing: the running
// scene is drawn once on black and once on white and the edges must not change.
::testing::AssertionResult EdgesCovered(int band = 2);
// The same for a screenshot of the real program, which clears to `clear`: no edge pixel shows it.
::testing::AssertionResult EdgesCovered(const Screenshot& shot, eng::Color4B clear = {0, 0, 0, 255},
                                        int band = 2);

}  // namespace screenpixels
