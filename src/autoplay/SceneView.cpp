/*
 * Flattens the live scene tree into lists that can be searched without touching the tree again.
 * look() hands the running scene to of(), which names the screen and starts walk(); that recursion
 * fills nodes_ and layers_, parents before children and siblings by z-order. The lookups are plain
 * scans of those two lists, so the order of the walk decides which match comes first. The pointers
 * they return to ShownNode entries point into the view's own storage and must not outlive it.
 */
#include "autoplay/SceneView.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "engine/scene/Director.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/TransitionScene.h"

namespace {

// All four corners are transformed because under rotation any of them can become the extreme one:
// a 100 x 50 node turned by 90 degrees gets a box 50 wide and 100 high.
eng::Rect worldBox(const eng::Node* node) {
    const eng::Size s = node->getContentSize();
    const eng::Mat4 toWorld = node->getNodeToWorldTransform();
    float minX = std::numeric_limits<float>::max(), minY = minX;
    // lowest() and not min(), which for float is the smallest positive value and would spoil boxes
    // lying wholly at negative coordinates.
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (eng::Vec2 corner : {eng::Vec2{0, 0}, eng::Vec2{s.width, 0}, eng::Vec2{0, s.height}, eng::Vec2{s.width, s.height}}) {
        const eng::Vec2 p = toWorld.transformPoint(corner);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return eng::Rect{minX, minY, maxX - minX, maxY - minY};
}

}  // namespace

std::optional<int> NumberIn(const std::string& picture, const std::string& pattern) {
    const size_t hole = pattern.find("%d");
    if (hole == std::string::npos) return std::nullopt;
    const std::string prefix = pattern.substr(0, hole), suffix = pattern.substr(hole + 2);
    // The <= demands at least one character for the number, and it also keeps the size subtraction
    // below from wrapping round.
    if (picture.size() <= prefix.size() + suffix.size() || picture.compare(0, prefix.size(), prefix) != 0 ||
        picture.compare(picture.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    const char* first = picture.data() + prefix.size();
    const char* last = picture.data() + picture.size() - suffix.size();
    int n = 0;
    auto [end, ec] = std::from_chars(first, last, n);
    // Parsing must use up everything between prefix and suffix: with "SubLevelScreen%d.png",
    // "SubLevelScreen12.png" gives 12 but "SubLevelScreen12b.png" gives nothing, as does a number
    // too large for int.
    if (ec != std::errc() || end != last) return std::nullopt;
    return n;
}

SceneView SceneView::look() { return of(eng::Director::getInstance()->getRunningScene()); }

SceneView SceneView::of(eng::Scene* scene) {
    SceneView view;
    if (!scene) return view;
    // Leaving before the walk keeps every list empty, so lookups find nothing to touch until the
    // transition is over.
    if (dynamic_cast<eng::TransitionScene*>(scene)) {
        view.inTransition_ = true;
        return view;
    }
    for (eng::Node* child : scene->getChildren())
        if (dynamic_cast<eng::Layer*>(child)) {
            view.screen_ = child->getDescription();
            break;
        }
    view.walk(scene, view.screen_, true);
    return view;
}

// Hidden nodes are recorded too, with visible false inherited from any hidden ancestor; findAny()
// relies on that.
void SceneView::walk(eng::Node* node, const std::string& layer, bool visible) {
    visible = visible && node->isVisible();
    std::string owner = layer;
    if (dynamic_cast<eng::Layer*>(node)) {
        owner = node->getDescription();
        // Plain layers inside a screen (a strip, a board, a page) belong to the screen or popup around them.
        if (owner == "Layer" || owner == "LayerColor") owner = layer;
        else layers_.emplace_back(owner, node);
    }
    ShownNode shown;
    if (auto* sprite = dynamic_cast<eng::Sprite*>(node); sprite && sprite->getTexture()) {
        shown.picture = sprite->getTexture()->getKey();
    } else if (auto* text = dynamic_cast<eng::Label*>(node)) {
        shown.picture = text->getString();
        shown.label = true;
    }
    // Nodes without a texture or text get no entry, but their children are still walked below.
    if (!shown.picture.empty()) {
        shown.node = node;
        shown.parent = node->getParent();
        shown.box = worldBox(node);
        shown.centre = eng::Vec2{shown.box.origin.x + shown.box.size.width / 2, shown.box.origin.y + shown.box.size.height / 2};
        shown.opacity = node->getOpacity();
        shown.scale = node->getScaleX();
        shown.visible = visible;
        shown.white = node->getColor().r == 255 && node->getColor().g == 255 && node->getColor().b == 255;
        shown.layer = owner;
        nodes_.push_back(std::move(shown));
    }
    // Children in drawing order, so that later entries lie on top of earlier ones.
    std::vector<eng::Node*> children = node->getChildren();
    // Sorts a copy, leaving the scene's own order alone; stable, so siblings with equal z-order
    // keep their child order.
    std::stable_sort(children.begin(), children.end(),
                     [](const eng::Node* a, const eng::Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    for (eng::Node* child : children) walk(child, owner, visible);
}

// True for a hidden layer as well, since walk() lists layers without regard to visibility.
bool SceneView::hasLayer(const std::string& name) const { return layerNode(name) != nullptr; }

eng::Node* SceneView::layerNode(const std::string& name) const {
    for (const auto& [layerName, node] : layers_)
        if (layerName == name) return node;
    return nullptr;
}

// When several nodes match, the earliest in the walk wins, not the topmost.
const ShownNode* SceneView::find(const std::string& picture, const std::string& layer) const {
    for (const ShownNode& n : nodes_)
        if (n.visible && n.picture == picture && (layer.empty() || n.layer == layer)) return &n;
    return nullptr;
}

const ShownNode* SceneView::findAny(const std::string& picture) const {
    for (const ShownNode& n : nodes_)
        if (n.picture == picture) return &n;
    return nullptr;
}

// Results come in walk order, not sorted by number, and numbers may repeat. Labels are left out
// because their text could fit a pattern by chance.
std::vector<std::pair<int, const ShownNode*>> SceneView::numbered(const std::string& pattern) const {
    std::vector<std::pair<int, const ShownNode*>> out;
    for (const ShownNode& n : nodes_)
        if (n.visible && !n.label)
            if (auto number = NumberIn(n.picture, pattern)) out.emplace_back(*number, &n);
    return out;
}

std::vector<const ShownNode*> SceneView::labelsOn(const eng::Node* node) const {
    std::vector<const ShownNode*> out;
    for (const ShownNode& n : nodes_)
        if (n.label && n.visible && n.parent == node) out.push_back(&n);
    return out;
}

// Both edges count as inside, so x = 768 or y = 1024 passes.
bool SceneView::onScreen(eng::Vec2 p) { return p.x >= 0 && p.x <= 768 && p.y >= 0 && p.y <= 1024; }
