/*
 * Sizes a scene to the director's window size and names the screen after its first Layer child,
 * falling back to the scene's own class.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

namespace eng {

Scene::Scene() {
    _ignoreAnchorPointForPosition = true;
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

std::string Scene::getScreenName() const {
    for (Node* child : _children)
        if (dynamic_cast<Layer*>(child)) return classNameOf(child);
    return classNameOf(this);
}

}  // namespace eng
