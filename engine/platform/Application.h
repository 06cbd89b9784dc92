// The game's application object: the host starts it and tells it about background and foreground.
#pragma once

namespace eng {

struct GLSurfaceFormat;

// What the drawing surface is asked for.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamplingCount = 0;
};

class Application {
public:
    // The application that was constructed last (null before, and after it is destroyed).
    static Application* getInstance();
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Called before the surface is made; sets the attributes with `setGLContextAttrs`.
    virtual void initGLContextAttrs() {}
    // Called once the director and surface exist; false stops the program.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();
    // The same attributes as a surface request for a GL context.
    static GLSurfaceFormat getGLSurfaceFormat();
};

}  // namespace eng
