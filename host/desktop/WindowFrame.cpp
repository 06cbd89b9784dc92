#include "WindowFrame.h"

#include "engine/scene/Director.h"
#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>

namespace {

// The usable part of the window's screen less the window's frame: the largest size the window can have
// with all of it in view. 0 x 0 when the display does not say.
WindowSize roomForWindow(SDL_Window* window) {
    SDL_Rect usable{0, 0, 0, 0};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return {};
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    return {std::max(0, usable.w - left - right), std::max(0, usable.h - top - bottom)};
}

} // namespace

void followWindowEvent(SDL_Window* window, WindowShape& shape, const SDL_Event& e) {
    if (!window || e.type != SDL_WINDOWEVENT) return;
    switch (e.window.event) {
    case SDL_WINDOWEVENT_MAXIMIZED: shape.setMaximised(true); break;
    case SDL_WINDOWEVENT_RESTORED: shape.setMaximised(false); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        // The flag is up to date even where the manager's new size comes before its maximise event.
        shape.setMaximised((SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0);
        if (auto size = shape.resized(WindowSize{e.window.data1, e.window.data2}, roomForWindow(window)))
            SDL_SetWindowSize(window, size->width, size->height);
        break;
    }
    default: break;
    }
}

void layOutFrame(eng::Director& director, eng::Renderer& renderer, ViewArea area, int fbw, int fbh, bool clearBars) {
    director.setFramePixelSize(static_cast<float>(area.width), static_cast<float>(area.height));
    // GL counts rows from the bottom.
    renderer.setViewportOffset(area.x, fbh - area.y - area.height);
    renderer.setViewportSize(area.width, area.height);
    renderer.setDesignSize(director.getWinSize());
    if (clearBars) {
        glViewport(0, 0, fbw, fbh);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}
