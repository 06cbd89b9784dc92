#pragma once
// The game's frame in a window of any shape: the window's size follows the window manager (maximised,
// full screen) or the player's drag (kept at 3:4 where that fits), and the frame is drawn in the largest
// 3:4 area between bars. The program and the window tests go through these same steps.

#include "WindowShape.h"
#include "WindowSize.h"

#include <SDL.h>

namespace eng {
class Director;
class Renderer;
} // namespace eng

// Takes a window event's part in the window's shape: a maximised window is left as the manager made it,
// a dragged one is asked for the 3:4 size that fits on its screen.
void followWindowEvent(SDL_Window* window, WindowShape& shape, const SDL_Event& e);

// Sets the director and the renderer to draw the next frame into `area` (x, y from the top) of a
// framebuffer of fbw x fbh pixels; with `clearBars` the whole framebuffer is cleared to black first.
void layOutFrame(eng::Director& director, eng::Renderer& renderer, ViewArea area, int fbw, int fbh, bool clearBars);
