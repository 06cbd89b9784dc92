// A GLES 2 context the engine draws into: either off-screen on Mesa's surfaceless EGL platform
// (no display needed, used by tests, benchmarks and --headless) or an SDL2 window.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace eng {

// Bit depths asked of the drawing surface; the game asks for RGBA 8-8-8-8, depth 24, stencil 8.
struct GLSurfaceFormat {
    int red = 8, green = 8, blue = 8, alpha = 8;
    int depth = 24, stencil = 8;
    int multisampling = 0;
};

class GLContext {
public:
    virtual ~GLContext() = default;

    // Off-screen surface of width x height pixels. Null when EGL or the driver refuses.
    static std::unique_ptr<GLContext> createHeadless(int width, int height, const GLSurfaceFormat& format = {});
    // A resizable window with a GLES 2 context. Null when there is no display or no GLES driver.
    static std::unique_ptr<GLContext> createWindow(const std::string& title, int width, int height,
                                                   const GLSurfaceFormat& format = {});

    virtual bool makeCurrent() = 0;
    virtual void swapBuffers() = 0;
    // Size of the default framebuffer in pixels (a window reports its current drawable size).
    virtual int getFramebufferWidth() const = 0;
    virtual int getFramebufferHeight() const = 0;
    virtual bool isHeadless() const = 0;
    // The SDL window behind a windowed context, null when headless.
    virtual SDL_Window* getWindow() const { return nullptr; }
};

} // namespace eng
