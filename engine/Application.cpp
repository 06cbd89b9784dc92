/*
 * Holds a non-owning pointer to the latest Application constructed, and one shared set of GL
 * context attributes.
 */
#include "engine/Application.h"

namespace eng {
namespace {
Application* currentApplication = nullptr;
GLContextAttrs contextAttrs;
}  // namespace

Application* Application::getInstance() { return currentApplication; }

Application::Application() { currentApplication = this; }

Application::~Application() {
    // Destroying an older instance must not unregister a newer one.
    if (currentApplication == this) currentApplication = nullptr;
}

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { contextAttrs = attrs; }

GLContextAttrs Application::getGLContextAttrs() { return contextAttrs; }

}  // namespace eng
