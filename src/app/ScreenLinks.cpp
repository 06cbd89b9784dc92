#include "app/ScreenLinks.h"

#include "drawing/TattoDrawView.h"
#include "engine/scene/Scene.h"
#include "selection/AlphabetSelectionView.h"
#include "selection/TattooSelectionView.h"

namespace {
// A scene holding the layer, or null when the layer could not be made.
template <class Screen>
eng::Scene* SceneWith() {
    Screen* layer = Screen::create();
    if (!layer) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    if (scene) scene->addChild(layer);
    return scene;
}
}  // namespace

eng::Scene* DesignBookScene() { return SceneWith<TattooSelectionView>(); }
eng::Scene* LetterBookScene() { return SceneWith<AlphabetSelectionView>(); }
eng::Scene* DrawingScene() { return SceneWith<TattoDrawView>(); }
