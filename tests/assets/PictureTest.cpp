// Pictures whose content the game relies on: real colours, sizes the layouts assume, and
// transparency where other nodes must show through.
#include "Png.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Pictures, ShadeSwatchesShowTheColoursTheFillUses) {
  struct Case {
    const char* file;
    uint8_t r, g, b;
  };
  // first and last shade of every main colour, as the drawing screen's colour table fills them
  const Case cases[] = {
      {"ShadeThumb1_1.png", 156, 191, 230}, {"ShadeThumb1_10.png", 0, 30, 59},
      {"ShadeThumb2_1.png", 191, 228, 27},  {"ShadeThumb2_10.png", 0, 22, 3},
      {"ShadeThumb3_1.png", 64, 17, 0},     {"ShadeThumb3_10.png", 255, 138, 0},
      {"ShadeThumb4_1.png", 255, 231, 114}, {"ShadeThumb4_10.png", 183, 135, 0},
      {"ShadeThumb5_1.png", 241, 2, 255},   {"ShadeThumb5_10.png", 31, 1, 37},
      {"ShadeThumb6_1.png", 255, 150, 156}, {"ShadeThumb6_10.png", 45, 1, 4},
      {"ShadeThumb7_1.png", 254, 254, 254}, {"ShadeThumb7_10.png", 10, 10, 10},
      {"ShadeThumb8_1.png", 255, 161, 235}, {"ShadeThumb8_10.png", 58, 0, 53},
  };
  for (const Case& c : cases) {
    RgbaImage img;
    ASSERT_TRUE(readPng(assetPath(c.file), img)) << c.file;
    const uint8_t* p = img.at(img.width / 2, img.height / 2 + 8);
    EXPECT_EQ(p[3], 255) << c.file;
    EXPECT_LE(std::abs(p[0] - c.r) + std::abs(p[1] - c.g) + std::abs(p[2] - c.b), 3) << c.file;
  }
}

TEST(Pictures, FullScreenPicturesCoverTheDesignArea) {
  for (const char* f : {"Splash.png", "MS_Bg.png", "TattooShop_bg.png", "PlayArea_Bg.png", "TalkingPopup_Bg.png",
                        "Complete_PopupBg.png", "BodyPart4Girl01_0.png", "BodyPart4Girl06_16.png"}) {
    RgbaImage img;
    ASSERT_TRUE(readPng(assetPath(f), img)) << f;
    EXPECT_EQ(img.width, 768) << f;
    EXPECT_EQ(img.height, 1024) << f;
    for (auto [x, y] : {std::pair{0, 0}, {767, 0}, {0, 1023}, {767, 1023}, {384, 512}})
      EXPECT_GT(img.at(x, y)[3], 0) << f << " at " << x << "," << y;
  }
}

TEST(Pictures, ShopForegroundLeavesTheFloorVisible) {
  RgbaImage img;
  ASSERT_TRUE(readPng(assetPath("TattooShop_bg_part.png"), img));
  ASSERT_EQ(img.width, 768);
  ASSERT_EQ(img.height, 1024);
  // the chairs (y 205 and 397 from the bottom) and the door walk (y 857) stay uncovered
  for (auto [x, y] : {std::pair{79, 1024 - 205}, {338, 1024 - 397}, {600, 1024 - 857}, {208, 1024 - 233}})
    EXPECT_EQ(img.at(x, y)[3], 0) << x << "," << y;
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
