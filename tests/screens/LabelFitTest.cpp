// Every text on every screen fits its box and stays readable: no glyph falls outside the label's box, no
// picture drawn later hides part of it, and no picture drawn earlier ends inside it (text running over a
// button's edge or off its panel). And popups on popups hide what lies under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GameScreens.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/nodes/Label.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"

namespace {

// A texel counts as covering text from this alpha up; soft shadows and rims below it do not.
constexpr int kSolidAlpha = 128;
// A picture whose every texel is below this (a dimmer) is a veil: text under it is meant to be dimmed.
constexpr int kVeilAlpha = 230;
// Pixels of slack for anti-aliased edges.
constexpr float kSlack = 1.0f;

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool overlaps(const Box& o) const {
        return x0 + kSlack < o.x1 && o.x0 + kSlack < x1 && y0 + kSlack < o.y1 && o.y0 + kSlack < y1;
    }
    bool contains(const Box& o) const {
        return o.x0 >= x0 - kSlack && o.x1 <= x1 + kSlack && o.y0 >= y0 - kSlack && o.y1 <= y1 + kSlack;
    }
    float area() const { return empty() ? 0 : (x1 - x0) * (y1 - y0); }
};

std::string str(const Box& b) {
    std::ostringstream out;
    out << "(" << int(b.x0) << "," << int(b.y0) << ")-(" << int(b.x1) << "," << int(b.y1) << ")";
    return out.str();
}

// A rectangle of the node's own space in window coordinates (upright bounds of its corners).
Box toWindow(const eng::Node* node, float x0, float y0, float x1, float y1) {
    Box out{1e9f, 1e9f, -1e9f, -1e9f};
    for (const eng::Vec2 corner : {eng::Vec2{x0, y0}, eng::Vec2{x1, y0}, eng::Vec2{x0, y1}, eng::Vec2{x1, y1}}) {
        const eng::Vec2 p = node->convertToWorldSpace(corner);
        out.x0 = std::min(out.x0, p.x);
        out.y0 = std::min(out.y0, p.y);
        out.x1 = std::max(out.x1, p.x);
        out.y1 = std::max(out.y1, p.y);
    }
    return out;
}

// What a picture file shows: the bounds of its solid texels (rows from the top) and whether it is a veil.
struct Solid {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool veil = true;
};

// The solid bounds inside rect (texture pixels from the top-left) of a picture file, measured once.
const Solid* solidOf(const std::string& file, const eng::Rect& rect) {
    static std::map<std::string, Solid> known;
    const std::string key = file + "#" + std::to_string(int(rect.origin.x)) + "," + std::to_string(int(rect.origin.y)) +
                            "," + std::to_string(int(rect.size.width)) + "," + std::to_string(int(rect.size.height));
    if (auto it = known.find(key); it != known.end()) return &it->second;
    const std::vector<uint8_t> bytes = eng::FileUtils::getInstance()->getDataFromFile(file);
    eng::Image image;
    if (bytes.empty() || !image.initWithPngData(bytes.data(), bytes.size())) return nullptr;
    Solid s{int(rect.size.width), int(rect.size.height), 0, 0, true};
    const int rx = int(rect.origin.x), ry = int(rect.origin.y);
    for (int y = 0; y < int(rect.size.height); ++y)
        for (int x = 0; x < int(rect.size.width); ++x) {
            const int px = rx + x, py = ry + y;
            if (px < 0 || py < 0 || px >= image.getWidth() || py >= image.getHeight()) continue;
            const int alpha = image.getData()[(size_t(py) * image.getWidth() + px) * 4 + 3];
            if (alpha >= kVeilAlpha) s.veil = false;
            if (alpha < kSolidAlpha) continue;
            s.x0 = std::min(s.x0, x);
            s.y0 = std::min(s.y0, y);
            s.x1 = std::max(s.x1, x + 1);
            s.y1 = std::max(s.y1, y + 1);
        }
    return &(known[key] = s);
}

bool shown(const eng::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible() || node->getScaleX() == 0 || node->getScaleY() == 0) return false;
    return true;
}

struct Drawn {
    const eng::Node* node;
    std::string name;
    Box box;            // ink of a label, solid part of a picture
    bool label = false;
    bool veil = false;
};

// The screen's labels and pictures in the order the renderer draws them: the visit's order (children of
// negative z, the node, the others; children already sorted by the frame just drawn), then stably by
// global z.
void collect(const eng::Node* node, std::vector<std::pair<float, Drawn>>& out) {
    if (!node->isVisible()) return;
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collect(children[i], out);
    if (shown(node) && node->getDisplayedOpacity() > 0) {
        if (const auto* label = dynamic_cast<const eng::Label*>(node); label && !label->getString().empty()) {
            const eng::Rect ink = label->getInkBox();
            if (ink.size.width > 0)
                out.push_back({node->getGlobalZOrder(),
                               {node, "label \"" + label->getString() + "\"",
                                toWindow(node, ink.getMinX(), ink.getMinY(), ink.getMaxX(), ink.getMaxY()), true}});
        } else if (const auto* sprite = dynamic_cast<const eng::Sprite*>(node);
                   sprite && sprite->getTexture() && !sprite->getTexture()->getKey().empty()) {
            const eng::Rect& rect = sprite->getTextureRect();
            if (const Solid* s = solidOf(sprite->getTexture()->getKey(), rect); s && s->x1 > s->x0) {
                const float w = sprite->getContentSize().width, h = sprite->getContentSize().height;
                const float fx = rect.size.width > 0 ? w / rect.size.width : 1, fy = rect.size.height > 0 ? h / rect.size.height : 1;
                float x0 = s->x0 * fx, x1 = s->x1 * fx;
                if (sprite->isFlippedX()) std::tie(x0, x1) = std::pair{w - x1, w - x0};
                float y0 = h - s->y1 * fy, y1 = h - s->y0 * fy;
                if (sprite->isFlippedY()) std::tie(y0, y1) = std::pair{h - y1, h - y0};
                const bool veil = s->veil || node->getDisplayedOpacity() < kVeilAlpha;
                out.push_back({node->getGlobalZOrder(),
                               {node, "picture " + sprite->getTexture()->getKey(), toWindow(node, x0, y0, x1, y1),
                                false, veil}});
            }
        }
    }
    for (; i < children.size(); ++i) collect(children[i], out);
}

std::vector<Drawn> drawOrder(const eng::Node* root) {
    std::vector<std::pair<float, Drawn>> items;
    collect(root, items);
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Drawn> out;
    for (auto& [z, d] : items) out.push_back(std::move(d));
    return out;
}

bool within(const eng::Node* node, const eng::Node* ancestor) {
    for (; node; node = node->getParent())
        if (node == ancestor) return true;
    return false;
}

// What is wrong with one label among the screen's drawn items (empty when it reads well).
std::vector<std::string> faults(const std::vector<Drawn>& items, size_t at) {
    const Drawn& text = items[at];
    const auto* label = static_cast<const eng::Label*>(text.node);
    std::vector<std::string> out;
    const eng::Size box = label->getDimensions();
    const eng::Rect ink = label->getInkBox();
    if (label->wordCut()) out.push_back("a word is wider than the box " + std::to_string(int(box.width)));
    if ((box.width > 0 && (ink.getMinX() < -kSlack || ink.getMaxX() > box.width + kSlack)) ||
        (box.height > 0 && (ink.getMinY() < -kSlack || ink.getMaxY() > box.height + kSlack)))
        out.push_back("its glyphs run out of its " + std::to_string(int(box.width)) + " x " +
                      std::to_string(int(box.height)) + " box");
    // A label wholly under a board or veil drawn later is out of sight, under a popup: nothing to read.
    for (size_t j = at + 1; j < items.size(); ++j) {
        const Drawn& over = items[j];
        if (over.label) continue;
        if (over.box.contains(text.box) && (over.veil || over.box.area() >= 4 * text.box.area())) return out;
    }
    for (size_t j = 0; j < items.size(); ++j) {
        const Drawn& other = items[j];
        if (j == at || other.label || other.veil || !other.box.overlaps(text.box)) continue;
        // The picture a label stands on may be larger than the text; one of its own children is its own art.
        if (j < at && (other.box.contains(text.box) || within(other.node, text.node))) continue;
        // What lies under the label's own board or a popup's veil does not meet the text.
        if (j < at && std::any_of(items.begin() + long(j) + 1, items.begin() + long(at), [&](const Drawn& between) {
                return !between.label && between.box.contains(text.box);
            }))
            continue;
        out.push_back(std::string(j > at ? "covered by " : "runs over the edge of ") + other.name + " at " +
                      str(other.box));
    }
    return out;
}

// The checks themselves, on small scenes of one label and a picture or two.
TEST(LabelFitChecks, FindTextOutOfItsBoxCoveredOrOverAnEdge) {
    GameScreens screens;
    ASSERT_TRUE(screens.ok()) << "no headless GL context";
    struct Case {
        const char* name;
        const char* text;
        float boxWidth;
        const char* before;  // picture drawn under the label, at the offset below
        eng::Vec2 beforeAt;
        const char* after;   // picture drawn over it
        eng::Vec2 afterAt;
        const char* fault;   // part of the message expected; empty for none
    };
    const Case cases[] = {
        {"fits on its board", "Fits", 200, "Exit_bg.png", {0, 0}, nullptr, {}, ""},
        {"too long for its box", "Far too many words for so small a box", 80, nullptr, {}, nullptr, {}, "run out of"},
        {"a word wider than its box", "Supercalifragilistic", 60, nullptr, {}, nullptr, {}, "wider than the box"},
        {"button over it", "Covered", 200, nullptr, {}, "Setting_close.png", {0, 0}, "covered by"},
        {"button beside it", "Clear", 200, nullptr, {}, "Setting_close.png", {200, 0}, ""},
        {"button under one end", "Overlapping", 200, "Setting_close.png", {60, 0}, nullptr, {}, "over the edge"},
        {"under a popup's dimmer", "Dimmed", 200, nullptr, {}, "Complete_PopupBg.png", {0, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screens.start();
        eng::Scene* scene = eng::Scene::create();
        const eng::Vec2 centre{384, 512};
        auto picture = [&](const char* file, eng::Vec2 offset) {
            eng::Sprite* sprite = eng::Sprite::create(file);
            ASSERT_NE(sprite, nullptr) << file;
            sprite->setPosition(centre + offset);
            scene->addChild(sprite);
        };
        if (c.before) picture(c.before, c.beforeAt);
        eng::Label* label = eng::Label::createWithTTF(c.text, "BD_Cartoon_Shout.ttf", 25, eng::Size{c.boxWidth, 40},
                                                      eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
        ASSERT_NE(label, nullptr);
        label->setPosition(centre);
        scene->addChild(label);
        if (c.after) picture(c.after, c.afterAt);
        screens.run(scene);
        eng::Renderer renderer;
        screens.drawFrame(renderer);
        const std::vector<Drawn> items = drawOrder(screens.running());
        const auto at = std::find_if(items.begin(), items.end(), [](const Drawn& d) { return d.label; });
        ASSERT_NE(at, items.end());
        std::string found;
        for (const std::string& f : faults(items, size_t(at - items.begin()))) found += f + "; ";
        if (*c.fault)
            EXPECT_NE(found.find(c.fault), std::string::npos) << found;
        else
            EXPECT_EQ(found, "");
    }
}

// The rate-us board hides the settings board's close button under it: nothing of a button that cannot be
// used peeks out beside the board on top.
TEST(PopupLayers, RateUsBoardHidesTheSettingsCloseButton) {
    GameScreens screens;
    ASSERT_TRUE(screens.ok()) << "no headless GL context";
    ASSERT_TRUE(screens.show("rate_us_over_settings"));
    eng::Renderer renderer;
    screens.drawFrame(renderer);
    const std::vector<Drawn> items = drawOrder(screens.running());
    auto first = [&](const std::string& picture) {
        return std::find_if(items.begin(), items.end(), [&](const Drawn& d) { return d.name == "picture " + picture; });
    };
    const auto close = first("Setting_close.png");  // the settings board's, drawn before the rate-us popup
    const auto board = first("RateUs_Panel1.png");
    ASSERT_NE(close, items.end());
    ASSERT_NE(board, items.end());
    ASSERT_LT(close - items.begin(), board - items.begin());
    EXPECT_TRUE(board->box.contains(close->box)) << "close button " << str(close->box) << ", board " << str(board->box);
}

class LabelFit : public ::testing::TestWithParam<std::string> {};

TEST_P(LabelFit, EveryLabelFitsItsBoxAndNothingCoversIt) {
    GameScreens screens;
    ASSERT_TRUE(screens.ok()) << "no headless GL context";
    ASSERT_TRUE(screens.show(GetParam()));
    eng::Renderer renderer;
    screens.drawFrame(renderer);  // sorts the children as the frame does
    const std::vector<Drawn> items = drawOrder(screens.running());
    int labels = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].label) continue;
        ++labels;
        for (const std::string& fault : faults(items, i))
            ADD_FAILURE() << items[i].name << " at " << str(items[i].box) << ": " << fault;
    }
    // A walk that finds no pictures has missed the screen (some screens show no text at their moment).
    EXPECT_GT(items.size() - size_t(labels), 0u) << "nothing drawn found";
}

std::vector<std::string> screenNames() {
    std::vector<std::string> names;
    for (const GameScreens::Screen& s : GameScreens::all()) names.push_back(s.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Screens, LabelFit, ::testing::ValuesIn(screenNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
