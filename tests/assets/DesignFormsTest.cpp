// The tattoo designs in their three forms, checked the way the drawing screen uses them: the
// black-line form becomes the colouring state (dark pixels are outline, the rest can be filled with a
// 4-connected fill), the dark-line form is drawn over the colours, the blue-line form is the stencil.
#include "Png.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int kBlackW = 662, kBlackH = 661, kBlueW = 523, kBlueH = 551;
// The dark-line sticker and the blue-line sticker share their centre.
constexpr int kBlueOffsetX = 70, kBlueOffsetY = 55;
// A colourable area must be thick enough to be tapped once zoomed in.
constexpr int kHitRadius = 6;

struct Report {
  std::string suffix;
  bool loaded = false;
  bool sizesOk = false;
  int strayPixels = 0;        // neither transparent, outline ink nor opaque white
  int regions = 0;            // 4-connected colourable regions
  int thinRegions = 0;        // regions no finger can hit
  bool touchesBorder = false; // a region reaching the picture's edge is not closed
  int artOutsideCentre = 0;   // non-transparent pixels outside the central area
  int darkInkTooLight = 0;    // dark-line pixels the game would not read as outline
  int darkOverFree = 0;       // solid dark-line pixels over colourable pixels
  int darkPixels = 0;
  int blueOverFree = 0;
  int bluePixels = 0;
};

bool isFree(const uint8_t* p) { return p[3] == 255 && !(p[0] < 10 && p[1] < 10 && p[2] < 10); }

void analyse(Report& r) {
  RgbaImage black, dark, blue;
  r.loaded = readPng(assetPath("BlackLineSticker" + r.suffix), black) &&
             readPng(assetPath("DarkLineSticker" + r.suffix), dark) && readPng(assetPath("BlueLineSticker" + r.suffix), blue);
  if (!r.loaded) return;
  r.sizesOk = black.width == kBlackW && black.height == kBlackH && dark.width == kBlackW && dark.height == kBlackH &&
              blue.width == kBlueW && blue.height == kBlueH;
  if (!r.sizesOk) return;
  const int w = black.width, h = black.height;
  std::vector<uint8_t> freeMask(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = black.at(x, y);
      const bool transparent = p[3] == 0;
      const bool ink = p[3] == 255 && p[0] < 10 && p[1] < 10 && p[2] < 10;
      const bool white = p[3] == 255 && p[0] > 240 && p[1] > 240 && p[2] > 240;
      if (!transparent && !ink && !white) ++r.strayPixels;
      freeMask[y * w + x] = isFree(p);
      if (!transparent && (std::abs(x - w / 2) > 262 || std::abs(y - h / 2) > 262)) ++r.artOutsideCentre;
    }
  // Inscribed size of each free pixel: chessboard distance to the nearest pixel that is not free.
  std::vector<int> dist(freeMask.size(), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!freeMask[y * w + x]) continue;
      int d = 1;
      if (x > 0 && y > 0 && x + 1 < w)
        d = 1 + std::min({dist[y * w + x - 1], dist[(y - 1) * w + x], dist[(y - 1) * w + x - 1], dist[(y - 1) * w + x + 1]});
      dist[y * w + x] = d;
    }
  for (int y = h - 1; y >= 0; --y)
    for (int x = w - 1; x >= 0; --x) {
      if (!freeMask[y * w + x]) continue;
      int d = 1;
      if (x + 1 < w && y + 1 < h && x > 0)
        d = 1 + std::min({dist[y * w + x + 1], dist[(y + 1) * w + x], dist[(y + 1) * w + x + 1], dist[(y + 1) * w + x - 1]});
      dist[y * w + x] = std::min(dist[y * w + x], d);
    }
  std::vector<char> seen(freeMask.size(), 0);
  std::vector<int> stack;
  for (int start = 0; start < w * h; ++start) {
    if (!freeMask[start] || seen[start]) continue;
    ++r.regions;
    int deepest = 0;
    stack.assign(1, start);
    seen[start] = 1;
    while (!stack.empty()) {
      const int p = stack.back();
      stack.pop_back();
      deepest = std::max(deepest, dist[p]);
      const int x = p % w, y = p / w;
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1) r.touchesBorder = true;
      const int next[4] = {x > 0 ? p - 1 : -1, x + 1 < w ? p + 1 : -1, y > 0 ? p - w : -1, y + 1 < h ? p + w : -1};
      for (int q : next)
        if (q >= 0 && freeMask[q] && !seen[q]) {
          seen[q] = 1;
          stack.push_back(q);
        }
    }
    if (deepest < kHitRadius) ++r.thinRegions;
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = dark.at(x, y);
      if (p[3] == 0) continue;
      if (p[0] >= 10 || p[1] >= 10 || p[2] >= 10) ++r.darkInkTooLight;
      if (p[3] >= 230) {
        ++r.darkPixels;
        if (freeMask[y * w + x]) ++r.darkOverFree;
      }
    }
  for (int y = 0; y < blue.height; ++y)
    for (int x = 0; x < blue.width; ++x) {
      if (blue.at(x, y)[3] < 230) continue;
      ++r.bluePixels;
      const int bx = x + kBlueOffsetX, by = y + kBlueOffsetY;
      if (bx < w && by < h && freeMask[by * w + bx]) ++r.blueOverFree;
    }
}

std::vector<std::string> designSuffixes() {
  std::vector<std::string> out;
  char buf[64];
  for (int c = 1; c <= 87; ++c)
    for (int d = 0; d <= 9; ++d) {
      std::snprintf(buf, sizeof buf, "%d_%d.png", c, d);
      out.push_back(buf);
    }
  for (int s = 0; s <= 4; ++s) {
    for (int l = 0; l <= 25; ++l) {
      std::snprintf(buf, sizeof buf, "1_%d_%d.png", l, s);
      out.push_back(buf);
    }
    for (int n = 0; n <= 9; ++n) {
      std::snprintf(buf, sizeof buf, "52_%d_%d.png", n, s);
      out.push_back(buf);
    }
  }
  return out;
}

class DesignForms : public ::testing::Test {
 protected:
  // Every design is read once, on all cores, and the tests below look at the findings.
  static void SetUpTestSuite() {
    reports_ = new std::vector<Report>();
    for (const auto& s : designSuffixes()) reports_->push_back(Report{s});
    std::atomic<size_t> next{0};
    auto work = [] (std::vector<Report>* list, std::atomic<size_t>* n) {
      for (size_t i = (*n)++; i < list->size(); i = (*n)++) analyse((*list)[i]);
    };
    std::vector<std::thread> pool;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work, reports_, &next);
    for (auto& t : pool) t.join();
  }
  static void TearDownTestSuite() {
    delete reports_;
    reports_ = nullptr;
  }
  template <typename Bad>
  static std::string failures(Bad bad) {
    std::string out;
    int n = 0;
    for (const Report& r : *reports_)
      if (bad(r) && n++ < 20) out += r.suffix + " ";
    return n ? std::to_string(n) + " designs: " + out : "";
  }
  static std::vector<Report>* reports_;
};
std::vector<Report>* DesignForms::reports_ = nullptr;

TEST_F(DesignForms, EveryFormExistsAtTheSizeTheDrawingScreenPlacesIt) {
  EXPECT_EQ(failures([](const Report& r) { return !r.loaded; }), "");
  EXPECT_EQ(failures([](const Report& r) { return r.loaded && !r.sizesOk; }), "");
}

TEST_F(DesignForms, BlackLineIsOnlyOutlineInkOpaqueWhiteOrTransparency) {
  EXPECT_EQ(failures([](const Report& r) { return r.strayPixels > 0; }), "");
}

TEST_F(DesignForms, EveryDesignHasAtLeastThreeClosedRegionsAFingerCanHit) {
  EXPECT_EQ(failures([](const Report& r) { return r.sizesOk && r.regions - r.thinRegions < 3; }), "");
  EXPECT_EQ(failures([](const Report& r) { return r.thinRegions > 0; }), "");
  EXPECT_EQ(failures([](const Report& r) { return r.touchesBorder; }), "");
}

TEST_F(DesignForms, ArtStaysInsideTheTracingSquare) {
  EXPECT_EQ(failures([](const Report& r) { return r.artOutsideCentre > 0; }), "");
}

TEST_F(DesignForms, DarkLineInkReadsAsOutlineAndLiesOnTheBlackLines) {
  EXPECT_EQ(failures([](const Report& r) { return r.darkInkTooLight > 0; }), "");
  // Antialiased edges may differ from the hard-edged outline by a pixel here and there, but a
  // shifted or different drawing would put much of its ink over colourable areas.
  EXPECT_EQ(failures([](const Report& r) { return r.darkPixels == 0 || r.darkOverFree * 50 > r.darkPixels; }), "");
}

TEST_F(DesignForms, BlueLineStencilLinesUpWithTheDesign) {
  EXPECT_EQ(failures([](const Report& r) { return r.bluePixels == 0 || r.blueOverFree * 50 > r.bluePixels; }), "");
}

}  // namespace
