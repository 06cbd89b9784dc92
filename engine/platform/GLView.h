// Where the application leaves the surface attributes it wants, for the host that makes the surface.
#pragma once

#include "engine/platform/Application.h"

namespace eng {

class GLView {
public:
    static void setGLContextAttrs(const GLContextAttrs& attrs) { Application::setGLContextAttrs(attrs); }
    static GLContextAttrs getGLContextAttrs() { return Application::getGLContextAttrs(); }
};

}  // namespace eng
