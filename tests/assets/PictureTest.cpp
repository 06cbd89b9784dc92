// Pictures whose content the game relies on: real colours, sizes the layouts assume, and
// transparency where other nodes must show through.
#include "Png.h"
#include "drawing/ColourTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

TEST(Pictures, ShadeSwatchesShowTheColoursTheFillUses) {
  // Every shade thumbnail of the colour panels against the drawing screen's own colour table, the one
  // its fill paints with: a thumbnail that promises another shade than the fill lays down fails here.
  for (int colour = 1; colour <= kMainColourCount; ++colour) {
    for (int shade = 1; shade <= kShadeCount; ++shade) {
      const std::string file = "ShadeThumb" + std::to_string(colour) + "_" + std::to_string(shade) + ".png";
      const eng::Color4B want = ColourTableEntry(colour, shade);
      RgbaImage img;
      ASSERT_TRUE(readPng(assetPath(file), img)) << file;
      const uint8_t* p = img.at(img.width / 2, img.height / 2 + 8);
      EXPECT_EQ(p[3], 255) << file;
      EXPECT_LE(std::abs(p[0] - want.r) + std::abs(p[1] - want.g) + std::abs(p[2] - want.b), 3)
          << file << " shows " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << " for " << int(want.r) << ","
          << int(want.g) << "," << int(want.b);
    }
  }
}

// The picture row that shows layer point y (origin bottom-left) when the picture is centred on the
// window, as every backdrop is.
int rowOfLayerY(const RgbaImage& img, double y) { return static_cast<int>(img.height / 2.0 + 512 - y); }

TEST(Pictures, WindowPicturesCoverTheDesignArea) {
  // the splash, and the menus' backdrops, which the menus stretch back over their squeeze
  for (const char* f : {"Splash.png", "MS_Bg.png", "TalkingPopup_Bg.png"}) {
    RgbaImage img;
    ASSERT_TRUE(readPng(assetPath(f), img)) << f;
    EXPECT_EQ(img.width, 768) << f;
    EXPECT_EQ(img.height, 1024) << f;
    for (auto [x, y] : {std::pair{0, 0}, {767, 0}, {0, 1023}, {767, 1023}, {384, 512}})
      EXPECT_GT(img.at(x, y)[3], 0) << f << " at " << x << "," << y;
  }
}

TEST(Pictures, BackdropsOfSquashedScreensStillCoverTheWindow) {
  // The shop floor and the drawing screen scale their layer to 0.8 of its height about the window
  // centre and place these pictures at the layer's centre, unstretched, so that their furniture and skin
  // stay registered with the sprites on them. A backdrop therefore reaches 512 / 0.8 above and below
  // the centre; what shows at the window's edges must be opaque.
  for (const char* f : {"TattooShop_bg.png", "PlayArea_Bg.png", "Complete_PopupBg.png", "BodyPart4Girl01_0.png", "BodyPart4Girl03_4.png",
                        "BodyPart4Girl06_16.png"}) {
    RgbaImage img;
    ASSERT_TRUE(readPng(assetPath(f), img)) << f;
    EXPECT_EQ(img.width, 768) << f;
    ASSERT_GE(img.height, 1280) << f;
    for (double windowY : {0.5, 512.0, 1023.5}) {
      const int row = rowOfLayerY(img, 512 + (windowY - 512) / 0.8);
      for (int x : {0, 384, 767}) EXPECT_GT(img.at(x, row)[3], 0) << f << " at window " << x << "," << windowY;
    }
  }
}

TEST(Pictures, ShopForegroundLeavesTheFloorVisible) {
  RgbaImage bg, fg;
  ASSERT_TRUE(readPng(assetPath("TattooShop_bg.png"), bg));
  ASSERT_TRUE(readPng(assetPath("TattooShop_bg_part.png"), fg));
  ASSERT_EQ(fg.width, bg.width);
  ASSERT_EQ(fg.height, bg.height);
  // the chairs (y 205 and 397 from the bottom) and the door walk (y 857) stay uncovered, the counter
  // in front of the artist (right, about y 540) is drawn over them
  for (auto [x, y] : {std::pair{79, 205}, {338, 397}, {600, 857}, {208, 233}})
    EXPECT_EQ(fg.at(x, rowOfLayerY(fg, y))[3], 0) << x << "," << y;
  EXPECT_EQ(fg.at(640, rowOfLayerY(fg, 540))[3], 255);
}

TEST(Pictures, RoundFadeCoversTheWindowAtScaleOneAndOpensItAtSeventeen) {
  RgbaImage img;
  ASSERT_TRUE(readPng(assetPath("VuTransitionRoundFade.png"), img));
  ASSERT_GE(img.width, 768);
  ASSERT_GE(img.height, 1024);
  const double cx = img.width / 2.0, cy = img.height / 2.0;
  // At scale 1 the window's corners and edges are under opaque iris.
  for (auto [dx, dy] : {std::pair{-384.0, -512.0}, {383.0, 511.0}, {-384.0, 0.0}, {0.0, 511.0}})
    EXPECT_EQ(img.at(static_cast<int>(cx + dx), static_cast<int>(cy + dy))[3], 255) << dx << "," << dy;
  // The disc left open at scale 1, when the scenes change places, is no wider than needed below.
  for (double a = 0; a < 6.28; a += 0.785)
    EXPECT_EQ(img.at(static_cast<int>(cx + 46 * std::cos(a)), static_cast<int>(cy + 46 * std::sin(a)))[3], 255) << a;
  // At scale 17 the window's corners map to points 1/17 as far from the centre: they must be clear.
  for (auto [dx, dy] : {std::pair{-384.0, -512.0}, {384.0, 512.0}, {384.0, -512.0}, {-384.0, 512.0}})
    EXPECT_EQ(img.at(static_cast<int>(cx + dx / 17), static_cast<int>(cy + dy / 17))[3], 0) << dx << "," << dy;
}

TEST(Pictures, TranslucentDimmerDimsWithoutHiding) {
  RgbaImage img;
  ASSERT_TRUE(readPng(assetPath("Complete_PopupBg.png"), img));
  const uint8_t a = img.at(384, 512)[3];
  EXPECT_GT(a, 60);
  EXPECT_LT(a, 230);
}

}  // namespace
