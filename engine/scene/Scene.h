// The root of one screen: a full-window node the director runs, replaces, pushes and pops.
#pragma once

#include "engine/scene/Node.h"

namespace eng {

class Scene : public Node {
public:
    ENG_CREATE_FUNC(Scene)
    Scene();
    bool init() override;

    // The class name of the first Layer among the children (what the `scene` / `push` trace lines name);
    // the scene's own class name when it holds no layer.
    std::string getScreenName() const;
};

}  // namespace eng
