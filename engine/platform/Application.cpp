/*
 * Holds the current application pointer and the requested surface attributes, both shared by the
 * whole process. The attributes are independent of any application object, and until they are set
 * their defaults apply.
 */
#include "engine/platform/Application.h"

#include "engine/platform/GLContext.h"

namespace eng {
namespace {
Application* currentApplication = nullptr;
GLContextAttrs contextAttrs;
}  // namespace

Application* Application::getInstance() { return currentApplication; }

Application::Application() { currentApplication = this; }

Application::~Application() {
    // Only the current application clears the pointer: if A is constructed, then B, destroying A
    // leaves B current.
    if (currentApplication == this) currentApplication = nullptr;
}

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { contextAttrs = attrs; }

GLContextAttrs Application::getGLContextAttrs() { return contextAttrs; }

GLSurfaceFormat Application::getGLSurfaceFormat()
{
    GLSurfaceFormat format;
    format.red = contextAttrs.redBits;
    format.green = contextAttrs.greenBits;
    format.blue = contextAttrs.blueBits;
    format.alpha = contextAttrs.alphaBits;
    format.depth = contextAttrs.depthBits;
    format.stencil = contextAttrs.stencilBits;
    format.multisampling = contextAttrs.multisamplingCount;
    return format;
}

}  // namespace eng
