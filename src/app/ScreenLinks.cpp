#include "app/ScreenLinks.h"

// The design books and the drawing screen are wired in here as they join the game.
eng::Scene* DesignBookScene() { return nullptr; }
eng::Scene* LetterBookScene() { return nullptr; }
eng::Scene* DrawingScene() { return nullptr; }
