// The scenes one step of a tattoo job opens for the next: the category board opens the design book,
// the design book the letter-and-number book or the drawing screen. Each step reaches the next only
// through its link here, so the screens stay independent of each other's headers.
#pragma once

#include "engine/scene/Scene.h"

// Each returns a new scene holding the screen, or null when the screen could not be made; the caller
// logs that and stays where it is. The game's start-up reaches the main menu the same way. Each is
// defined beside the screen it makes, so this folder stays beneath the screens.
eng::Scene* MainMenuScene();      // the main menu, after the splash
eng::Scene* DesignBookScene();    // the page-turning book of the chosen category's designs
eng::Scene* LetterBookScene();    // the book of styles for the chosen letter or digit
eng::Scene* DrawingScene();       // the drawing screen for the chosen design

// A scene holding a new Screen layer, or null when the layer could not be made.
template <class Screen>
eng::Scene* sceneWith() {
    Screen* layer = Screen::create();
    if (!layer) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    if (scene) scene->addChild(layer);
    return scene;
}
