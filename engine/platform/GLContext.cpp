/*
 * Provides the two GLES 2 contexts behind GLContext: an EGL pbuffer without a window, and an SDL
 * window. Each factory checks the size, builds the object and runs its init, which returns with
 * the context current on the calling thread. When init stops midway the factory drops the object,
 * so the destructors have to cope with any half-built state.
 */
#include "engine/platform/GLContext.h"

#ifndef __EMSCRIPTEN__
#include <EGL/egl.h>
#include <EGL/eglext.h>
#endif
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <cstdio>

namespace eng {
namespace {

// The browser has no off-screen EGL: a page always draws into its canvas.
#ifndef __EMSCRIPTEN__
class HeadlessContext final : public GLContext {
public:
    // Handles that init never reached still hold their EGL_NO values and are skipped. The context
    // is unbound first, because EGL puts off destroying a surface or context that is still
    // current.
    ~HeadlessContext() override {
        if (display_ == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        // The display is shared by every headless context of the process; EGL counts
        // initialisations per display, so terminating here would kill the others too.
        eglReleaseThread();
    }

    bool init(int width, int height, const GLSurfaceFormat& f) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // The entry point belongs to an EGL extension, so it is looked up at run time and may be
        // absent.
        if (!getPlatformDisplay) return false;
        display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ == EGL_NO_DISPLAY) return false;
        EGLint major = 0, minor = 0;
        if (!eglInitialize(display_, &major, &minor)) {
            // Forgetting the display makes the destructor return at once, with no calls on a
            // display that was not initialised.
            display_ = EGL_NO_DISPLAY;
            return false;
        }
        // EGL treats the colour, depth and stencil sizes as minimums, so the chosen config may
        // have more bits than requested.
        const EGLint attrs[] = {EGL_RED_SIZE,     f.red,     EGL_GREEN_SIZE,   f.green,
                                EGL_BLUE_SIZE,    f.blue,    EGL_ALPHA_SIZE,   f.alpha,
                                EGL_DEPTH_SIZE,   f.depth,   EGL_STENCIL_SIZE, f.stencil,
                                EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // The call can succeed with no matching config, hence the separate test of count.
        if (!eglChooseConfig(display_, attrs, &config, 1, &count) || count < 1) return false;
        // The bound API decides what kind of context eglCreateContext makes, so this has to come
        // before it.
        if (!eglBindAPI(EGL_OPENGL_ES_API)) return false;
        const EGLint contextAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttrs);
        if (context_ == EGL_NO_CONTEXT) return false;
        const EGLint surfaceAttrs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, config, surfaceAttrs);
        if (surface_ == EGL_NO_SURFACE) return false;
        // A pbuffer keeps its size, so the requested one is stored and reported for the life of
        // the context.
        width_ = width;
        height_ = height;
        return makeCurrent();
    }

    bool makeCurrent() override { return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE; }
    // An off-screen surface has nothing to present; finishing keeps frame timing honest.
    void swapBuffers() override { glFinish(); }
    int getFramebufferWidth() const override { return width_; }
    int getFramebufferHeight() const override { return height_; }
    bool isHeadless() const override { return true; }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
    int width_ = 0;
    int height_ = 0;
};
#endif

class WindowContext final : public GLContext {
public:
    // Takes things down in reverse order of creation: the context needs its window, and the window
    // needs the video subsystem.
    ~WindowContext() override {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool init(const std::string& title, int width, int height, const GLSurfaceFormat& f) {
        // Under X11 SDL would otherwise go through GLX, which offers no GLES 2 context here.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        // Video is shut down later only if it was started here; if the program already had it
        // running, it stays running.
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
            ownsVideo_ = true;
        }
        // SDL reads these attributes when it creates the window and context, so they must all be
        // set before SDL_CreateWindow.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, f.red);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, f.green);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, f.blue);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, f.alpha);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, f.depth);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, f.stencil);
        // A count of 4 asks for one multisample buffer with 4 samples; 0 turns both off.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, f.multisampling > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, f.multisampling);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
#ifdef __EMSCRIPTEN__
        // The page sizes the canvas; a resizable SDL window would stretch it over the whole browser window.
        const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
#else
        const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!window_) {
            std::fprintf(stderr, "window: %s\n", SDL_GetError());
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            std::fprintf(stderr, "GLES 2 context: %s\n", SDL_GetError());
            return false;
        }
        // Asks for buffer swaps in step with the display's refresh. The result is not checked, so
        // a driver that refuses still gets a working window.
        SDL_GL_SetSwapInterval(1);
        return makeCurrent();
    }

    bool makeCurrent() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }
    void swapBuffers() override { SDL_GL_SwapWindow(window_); }
    // Asked afresh on each call because the window can be resized. The drawable size is in pixels,
    // which differs from the window size on high-density screens: an 800-wide window at double
    // density gives 1600.
    int getFramebufferWidth() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return w;
    }
    int getFramebufferHeight() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return h;
    }
    bool isHeadless() const override { return false; }
    SDL_Window* getWindow() const override { return window_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool ownsVideo_ = false;
};

} // namespace

std::unique_ptr<GLContext> GLContext::createHeadless(int width, int height, const GLSurfaceFormat& format) {
#ifdef __EMSCRIPTEN__
    (void)width, (void)height, (void)format;
    // Callers in a browser build must expect null here whatever size they pass.
    return nullptr;
#else
    if (width <= 0 || height <= 0) return nullptr;
    auto context = std::make_unique<HeadlessContext>();
    // Returning null destroys the partly built context, which frees what init had obtained.
    if (!context->init(width, height, format)) return nullptr;
    return context;
#endif
}

std::unique_ptr<GLContext> GLContext::createWindow(const std::string& title, int width, int height,
                                                   const GLSurfaceFormat& format) {
    if (width <= 0 || height <= 0) return nullptr;
    auto context = std::make_unique<WindowContext>();
    if (!context->init(title, width, height, format)) return nullptr;
    return context;
}

} // namespace eng
