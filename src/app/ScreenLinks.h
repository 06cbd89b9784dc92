// The scenes one step of a tattoo job opens for the next: the category board opens the design book,
// the design book the letter-and-number book or the drawing screen. Each step reaches the next only
// through its link here, so the screens stay independent of each other's headers.
#pragma once

namespace eng {
class Scene;
}

// Each returns a new scene holding the screen, or null when the screen could not be made; the caller
// logs that and stays where it is.
eng::Scene* DesignBookScene();    // the page-turning book of the chosen category's designs
eng::Scene* LetterBookScene();    // the book of styles for the chosen letter or digit
eng::Scene* DrawingScene();       // the drawing screen for the chosen design
