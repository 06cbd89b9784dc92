// What the running screen shows, as the bot sees it: every sprite with its picture name and every label
// with its text, where it is on the screen, whether it shows and how opaque it is, and the layers
// (screens and popups) they belong to. Built fresh from the scene tree each time the bot looks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng

struct ShownNode {
    eng::Node* node = nullptr;
    eng::Node* parent = nullptr;
    std::string picture;       // a sprite's picture name, or a label's text
    bool label = false;
    eng::Rect box;             // axis-aligned, in design coordinates
    eng::Vec2 centre;          // the middle of the box
    uint8_t opacity = 255;     // the node's own
    float scale = 1;           // the node's own horizontal scale
    bool visible = true;       // the node and every node above it are visible
    bool white = true;         // not tinted: greyed-out tools are drawn darker
    std::string layer;         // class of the nearest layer it belongs to (a screen or a popup)
};

class SceneView {
public:
    // Looks at the director's running scene; an empty view while a transition runs or nothing runs.
    static SceneView look();
    static SceneView of(eng::Scene* scene);

    // Class of the running screen's layer ("MainScreen", ...); empty when there is none.
    const std::string& screen() const { return screen_; }
    bool inTransition() const { return inTransition_; }
    // Whether a layer of that class is anywhere in the scene (popups included).
    bool hasLayer(const std::string& name) const;
    eng::Node* layerNode(const std::string& name) const;

    const std::vector<ShownNode>& nodes() const { return nodes_; }
    // The screen's own layer and its popups with their class names, bottom first, top last.
    const std::vector<std::pair<std::string, eng::Node*>>& layers() const { return layers_; }
    // The first visible node showing this picture (optionally only inside the given layer).
    const ShownNode* find(const std::string& picture, const std::string& layer = {}) const;
    // Whether a node showing this picture is in the tree at all, visible or not.
    const ShownNode* findAny(const std::string& picture) const;
    // The visible sprites whose picture fits a name pattern with one %d ("SubLevelScreen%d.png"), with
    // the number in it.
    std::vector<std::pair<int, const ShownNode*>> numbered(const std::string& pattern) const;
    // The visible labels hanging directly under the node.
    std::vector<const ShownNode*> labelsOn(const eng::Node* node) const;

    // The design area (768 x 1024): where a tap lands on the screen.
    static bool onScreen(eng::Vec2 point);

private:
    void walk(eng::Node* node, const std::string& layer, bool visible);

    std::string screen_;
    bool inTransition_ = false;
    std::vector<ShownNode> nodes_;
    std::vector<std::pair<std::string, eng::Node*>> layers_;
};

// The number a picture name holds where the pattern has its one %d; nothing when it does not fit.
std::optional<int> NumberIn(const std::string& picture, const std::string& pattern);
