// The colours land on the line art: for every customer and body part, after tracing, a tap at the centre
// of the design's largest area paints window pixels that lie inside the dark-line sticker's lines, where
// the screen draws that sticker, at the sticker's largest and smallest scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "DrawScreenFixture.h"
#include "drawing/ColourTable.h"
#include "drawing/TattooGallery.h"
#include "drawing/VuSpriteFloodFill.h"
#include "engine/render/Image.h"
#include "engine/nodes/Sprite.h"

namespace {

// Pixels of one picture grid that belong together, found from a seed by four-way steps.
std::vector<uint8_t> Component(int w, int h, int sx, int sy, const std::function<bool(int, int)>& open) {
    std::vector<uint8_t> in(static_cast<size_t>(w) * h, 0);
    if (sx < 0 || sy < 0 || sx >= w || sy >= h || !open(sx, sy)) return in;
    std::deque<std::pair<int, int>> todo{{sx, sy}};
    in[static_cast<size_t>(sy) * w + sx] = 1;
    while (!todo.empty()) {
        const auto [x, y] = todo.front();
        todo.pop_front();
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : steps) {
            const int nx = x + s[0], ny = y + s[1];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            uint8_t& seen = in[static_cast<size_t>(ny) * w + nx];
            if (seen || !open(nx, ny)) continue;
            seen = 1;
            todo.emplace_back(nx, ny);
        }
    }
    return in;
}

// The middle of the colouring layer's largest free area, in the layer's units.
eng::Vec2 CentreOfLargestArea(const VuSpriteFloodFill* layer) {
    const int w = layer->getPictureWidth(), h = layer->getPictureHeight();
    auto free = [layer](int x, int y) { return layer->colourAt(x, y).r == 255; };
    std::vector<uint8_t> done(static_cast<size_t>(w) * h, 0);
    size_t best = 0;
    std::vector<uint8_t> bestArea;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (done[static_cast<size_t>(y) * w + x] || !free(x, y)) continue;
            std::vector<uint8_t> area = Component(w, h, x, y, free);
            size_t n = 0;
            for (size_t i = 0; i < area.size(); ++i) {
                n += area[i];
                done[i] |= area[i];
            }
            if (n > best) best = n, bestArea = std::move(area);
        }
    // The point deepest inside the area (farthest from its edge, by a two-pass chamfer distance): for a
    // ring or a crescent the middle of the area's box may lie outside it, and its edge next to a line.
    std::vector<int> depth(static_cast<size_t>(w) * h, 0);
    auto at = [&](int x, int y) -> int& { return depth[static_cast<size_t>(y) * w + x]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!bestArea[static_cast<size_t>(y) * w + x]) continue;
            const int left = x > 0 ? at(x - 1, y) : 0, below = y > 0 ? at(x, y - 1) : 0;
            at(x, y) = std::min(left, below) + 1;
        }
    eng::Vec2 pick{0, 0};
    int deepest = 0;
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            if (!bestArea[static_cast<size_t>(y) * w + x]) continue;
            const int right = x + 1 < w ? at(x + 1, y) : 0, above = y + 1 < h ? at(x, y + 1) : 0;
            at(x, y) = std::min(at(x, y), std::min(right, above) + 1);
            if (at(x, y) > deepest) deepest = at(x, y), pick = eng::Vec2{x + 0.5f, y + 0.5f};
        }
    return pick;
}

// The traced art shades some areas with half-covering ink; only nearly full cover is a line, and only
// nearly none is the open space around the design.
constexpr uint8_t kSolidInk = 200;
constexpr uint8_t kNoInk = 64;

struct Landing {
    int painted = 0;   // window pixels showing the fill
    int onInk = 0;     // ... whose whole window pixel lies on the dark-line sticker's lines
    int outside = 0;   // ... whose whole window pixel lies outside the design
    double expected = 0;  // window pixels the filled area covers, from its picture pixels and the scale
};

class Alignment : public DrawScreenFixture, public ::testing::WithParamInterface<int> {
protected:
    // Taps the largest area's middle and judges where the paint lands on the window.
    Landing TapAndJudge(const eng::Image& art, eng::Color4B colour) {
        TattoDrawView* view = View();
        const VuSpriteFloodFill* layer = view->colouringLayer();
        const eng::Sprite* sticker = view->darkLineSticker1();
        const eng::Vec2 tap = layer->convertToWorldSpace(CentreOfLargestArea(layer));
        TapAt(tap);

        // The dark-line picture (top row first) and the open space around the design, reached from its edge.
        const int aw = art.getWidth(), ah = art.getHeight();
        auto alpha = [&](int x, int row) { return art.getData()[(static_cast<size_t>(row) * aw + x) * 4 + 3]; };
        // The lines are thickened by two pixels first: where two strokes of the drawing meet, the smooth
        // rendering can leave a hairline of open space that the colouring outline closes. Seeded from one
        // corner with a frame of open space around the picture, so that the whole edge counts.
        std::vector<uint8_t> ink(static_cast<size_t>(aw) * ah, 0), thick(ink.size(), 0);
        for (int row = 0; row < ah; ++row)
            for (int x = 0; x < aw; ++x)
                for (int d = -2; d <= 2; ++d)
                    if (x + d >= 0 && x + d < aw && alpha(x + d, row) >= kNoInk) ink[static_cast<size_t>(row) * aw + x] = 1;
        for (int row = 0; row < ah; ++row)
            for (int x = 0; x < aw; ++x)
                for (int d = -2; d <= 2; ++d)
                    if (row + d >= 0 && row + d < ah && ink[static_cast<size_t>(row + d) * aw + x]) thick[static_cast<size_t>(row) * aw + x] = 1;
        const int fw = aw + 2, fh = ah + 2;
        const std::vector<uint8_t> framed = Component(fw, fh, 0, 0, [&](int x, int row) {
            return x == 0 || row == 0 || x == fw - 1 || row == fh - 1 || !thick[static_cast<size_t>(row - 1) * aw + x - 1];
        });
        std::vector<uint8_t> outside(static_cast<size_t>(aw) * ah, 0);
        for (int row = 0; row < ah; ++row)
            for (int x = 0; x < aw; ++x) outside[static_cast<size_t>(row) * aw + x] = framed[static_cast<size_t>(row + 1) * fw + x + 1];

        Landing result;
        // Window pixels per picture pixel: both pictures lie in the sticker layer and share its scale.
        const eng::Vec2 o = layer->convertToWorldSpace({0, 0}), ux = layer->convertToWorldSpace({1, 0}),
                        uy = layer->convertToWorldSpace({0, 1});
        const double perPixel = std::fabs((ux.x - o.x) * (uy.y - o.y) - (ux.y - o.y) * (uy.x - o.x));
        for (int y = 0; y < layer->getPictureHeight(); ++y)
            for (int x = 0; x < layer->getPictureWidth(); ++x) {
                const eng::Color4B c = layer->colourAt(x, y);
                result.expected += (c.r == colour.r && c.g == colour.g && c.b == colour.b) ? perPixel : 0;
            }

        // Every window pixel the sticker covers: what the colouring layer shows at its middle, and the
        // line art under the whole pixel.
        const eng::Rect box = sticker->getBoundingBox();
        const eng::Vec2 a = sticker->getParent()->convertToWorldSpace(box.origin);
        const eng::Vec2 b =
            sticker->getParent()->convertToWorldSpace(box.origin + eng::Vec2{box.size.width, box.size.height});
        for (int wy = static_cast<int>(std::floor(std::min(a.y, b.y))); wy <= static_cast<int>(std::max(a.y, b.y)); ++wy)
            for (int wx = static_cast<int>(std::floor(std::min(a.x, b.x))); wx <= static_cast<int>(std::max(a.x, b.x));
                 ++wx) {
                const eng::Vec2 p = layer->convertToNodeSpace(eng::Vec2{wx + 0.5f, wy + 0.5f});
                const eng::Color4B shown =
                    layer->colourAt(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
                if (!(shown.r == colour.r && shown.g == colour.g && shown.b == colour.b)) continue;
                ++result.painted;
                const eng::Vec2 q0 = sticker->convertToNodeSpace(eng::Vec2{float(wx), float(wy)});
                const eng::Vec2 q1 = sticker->convertToNodeSpace(eng::Vec2{wx + 1.0f, wy + 1.0f});
                bool allInk = true, allOutside = true;
                for (int y = static_cast<int>(std::floor(std::min(q0.y, q1.y))); y < std::ceil(std::max(q0.y, q1.y)); ++y)
                    for (int x = static_cast<int>(std::floor(std::min(q0.x, q1.x))); x < std::ceil(std::max(q0.x, q1.x)); ++x) {
                        const int row = ah - 1 - y;
                        if (x < 0 || row < 0 || x >= aw || row >= ah) {
                            allInk = false;
                            continue;
                        }
                        allInk &= alpha(x, row) >= kSolidInk;
                        allOutside &= outside[static_cast<size_t>(row) * aw + x] != 0;
                    }
                result.onInk += allInk;
                result.outside += allOutside;
            }
        return result;
    }
    void KeepForLooking(const std::string& folder);
};

// To look at, not to judge: the tattoo coloured a little more at its largest scale and finished, so that
// its gallery picture lands in the folder the screenshots go to.
void Alignment::KeepForLooking(const std::string& folder) {
    TattoDrawView* view = View();
    view->stickerLayer()->setScale(view->largestScale());
    for (int colour : {6, 4, 3}) {
        TapAt(WindowOf(view->panels().colourSwatch(colour)));
        Advance(1.0f);
        TapAt(view->colouringLayer()->convertToWorldSpace(CentreOfLargestArea(view->colouringLayer())));
    }
    TattooGallery::SetFolder(folder + "/gallery");
    TapAt(WindowOf(view->finalDoneButton()));
    TattooGallery::WaitIdle();
}

INSTANTIATE_TEST_SUITE_P(Customers, Alignment, ::testing::Range(1, 7),
                         [](const ::testing::TestParamInfo<int>& info) { return "customer" + std::to_string(info.param); });

TEST_P(Alignment, ColoursLandOnTheLineArtOfEveryBodyPart) {
    const int character = GetParam();
    for (int bodyPart = 1; bodyPart <= 17; ++bodyPart) {
        // A different design on every body part, so that many drawings are checked.
        const int category = 2 + ((character - 1) * 17 + bodyPart - 1) % 50;
        const int design = (character + bodyPart) % 10;
        SCOPED_TRACE("body part " + std::to_string(bodyPart) + ", design " + std::to_string(category) + "_" +
                     std::to_string(design));
        if (bodyPart > 1) {
            TearDown();
            SetUp();
        }
        Open(Job{character, bodyPart, category, design});
        RunToColouring();
        TattoDrawView* view = View();
        ASSERT_EQ(view->phase(), TattoDrawView::Phase::Colouring);
        eng::Image art;
        ASSERT_TRUE(art.initWithImageFile(std::string(INK_ASSET_DIR) + "/" + view->pictures().darkLine));

        struct Step {
            float scale;
            eng::Color4B colour;
        };
        // The pinch stops short of both bounds; the bounds themselves are set here.
        const Step steps[] = {{view->largestScale(), ColourTableEntry(1, 1)}, {view->smallestScale(), ColourTableEntry(2, 1)}};
        for (const Step& step : steps) {
            SCOPED_TRACE("sticker scale " + std::to_string(step.scale));
            if (step.colour.g == 228) {
                TapAt(WindowOf(view->panels().colourSwatch(2)));  // green, its first shade at once
                Advance(1.0f);
            }
            view->stickerLayer()->setScale(step.scale);
            const Landing landed = TapAndJudge(art, step.colour);
            ASSERT_GT(landed.painted, 20);
            // Nothing beside the design, and next to nothing where the art is all line.
            EXPECT_EQ(landed.outside, 0) << landed.painted << " painted";
            EXPECT_LE(landed.onInk, landed.painted / 100) << landed.painted << " painted";
            // The area covers as many window pixels as it should at this scale.
            EXPECT_NEAR(landed.painted / landed.expected, 1.0, landed.expected > 400 ? 0.1 : 0.35)
                << landed.painted << " painted of " << landed.expected;
        }
        if (const char* look = std::getenv("INK_MENU_SHOTS"); look && *look) KeepForLooking(look);
    }
}

}  // namespace
