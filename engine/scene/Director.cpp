#include "engine/scene/Director.h"

#include <algorithm>
#include <climits>

#include "engine/scene/ActionManager.h"
#include "engine/base/Clock.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/base/Trace.h"
#include "engine/scene/TransitionScene.h"

namespace eng {
namespace {
Director* currentDirector = nullptr;
}  // namespace

Director* Director::getInstance() {
    if (!currentDirector) currentDirector = new Director();
    return currentDirector;
}

Director* Director::peekInstance() { return currentDirector; }

void Director::destroyInstance() {
    Director* director = currentDirector;
    if (!director) return;
    // Nodes freed while purging still reach the director's services, so it stays the current one until the end.
    director->_purging = true;
    if (director->_runningScene) {
        director->_runningScene->onExitTransitionDidStart();
        director->_runningScene->onExit();
        director->_runningScene->cleanup();
    }
    for (Scene* scene : director->_sceneStack) {
        scene->cleanup();
        scene->release();
    }
    director->_sceneStack.clear();
    director->_nextScene = nullptr;
    if (director->_runningScene) {
        director->_runningScene->release();
        director->_runningScene = nullptr;
    }
    director->_actionManager->removeAllActions();
    director->_scheduler->unscheduleAll();
    director->_eventDispatcher->removeAllEventListeners();
    AutoreleasePool::getInstance().clear();
    // Freeing can auto-release more (rarely); drain until quiet.
    for (int i = 0; i < 8 && AutoreleasePool::getInstance().size() > 0; ++i) AutoreleasePool::getInstance().clear();
    delete director;
    currentDirector = nullptr;
}

Director::Director() {
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    _eventDispatcher = new EventDispatcher();
    // Actions advance before every other per-frame callback.
    ActionManager* actions = _actionManager;
    _scheduler->scheduleUpdate([actions](float dt) { actions->update(dt); }, nullptr, INT_MIN, false);
    // Every renderer draws its frames in this director's window, design area and projection.
    Renderer::setFrameSettingsSource([this] {
        Renderer::FrameSettings settings;
        settings.framePixels = getFramePixelSize();
        settings.designSize = getWinSize();
        settings.projection = _projection == Projection::_3D ? Renderer::Projection::_3D : Renderer::Projection::_2D;
        settings.projectionMatrix = getProjectionMatrix();
        settings.depthTest = _depthTest;
        return settings;
    });
}

Director::~Director() {
    Renderer::setFrameSettingsSource(nullptr);
    delete _eventDispatcher;
    _eventDispatcher = nullptr;
    delete _actionManager;
    _actionManager = nullptr;
    delete _scheduler;
    _scheduler = nullptr;
}

TextureCache* Director::getTextureCache() { return TextureCache::getInstance(); }

// --- scenes ---------------------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (!_sceneStack.empty()) {
        replaceScene(scene);
        return;
    }
    pushScene(scene);
    _pendingTrace = "scene";
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (_sceneStack.empty()) {
        runWithScene(scene);
        return;
    }
    scene->retain();
    // A covered scene replaced after the ones above it were popped never becomes the outgoing scene of a
    // change, so it is cleaned up here (as a covered scene that is popped is).
    Scene* replaced = _sceneStack.back();
    if (replaced != _runningScene) replaced->cleanup();
    replaced->release();
    _sceneStack.back() = scene;
    _nextScene = scene;
    _pendingTrace = "scene";
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    scene->retain();
    _sceneStack.push_back(scene);
    _nextScene = scene;
    _pendingTrace = "push";
}

void Director::popScene() {
    if (_sceneStack.size() <= 1) {
        end();
        return;
    }
    // The popped scene stays alive as the running scene until the change takes effect.
    _sceneStack.back()->release();
    _sceneStack.pop_back();
    _nextScene = _sceneStack.back();
    _pendingTrace = "pop";
}

void Director::popToSceneStackLevel(int level) {
    if (level <= 0) {
        end();
        return;
    }
    if (_sceneStack.size() <= static_cast<std::size_t>(level)) return;
    // Covered scenes between go at once; the top one leaves when the change takes effect.
    while (_sceneStack.size() > static_cast<std::size_t>(level)) {
        Scene* scene = _sceneStack.back();
        _sceneStack.pop_back();
        if (scene != _runningScene) scene->cleanup();
        scene->release();
    }
    _nextScene = _sceneStack.back();
    _pendingTrace = "pop";
}

bool Director::isOnSceneStack(const Scene* scene) const {
    return std::find(_sceneStack.begin(), _sceneStack.end(), scene) != _sceneStack.end();
}

void Director::traceRunning(const char* verb, Scene* scene) const {
    if (!Trace::isEnabled() || !verb) return;
    std::string v(verb);
    if (v == "pop")
        Trace::line("pop");
    else
        Trace::line(v + " " + scene->getScreenName());
}

void Director::setNextScene() {
    Scene* next = _nextScene;
    _nextScene = nullptr;
    const char* verb = _pendingTrace;
    _pendingTrace = nullptr;

    // A push and a pop (or a replace of the pushed scene and its pop) within one frame leave the running
    // scene where it was: nothing changes hands.
    if (next == _runningScene) return;
    // The outgoing scene is cleaned up only when it left the stack; a scene still on it is merely covered,
    // even when the scene pushed over it was replaced before it ever ran.
    _sendCleanupToScene = _runningScene && !isOnSceneStack(_runningScene);

    auto* runningTransition = dynamic_cast<TransitionScene*>(_runningScene);
    const bool nextIsTransition = dynamic_cast<TransitionScene*>(next) != nullptr;
    // A transition's incoming scene has already entered with the transition.
    const bool alreadyEntered = runningTransition && runningTransition->getInScene() == next;

    if (_runningScene && !nextIsTransition) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        if (_sendCleanupToScene) _runningScene->cleanup();
    }
    Scene* previous = _runningScene;
    next->retain();
    _runningScene = next;
    if (previous) previous->release();

    if (nextIsTransition) {
        // The trace names the scene the transition brings in, once it has taken over.
        _transitionTrace = verb;
    } else {
        if (alreadyEntered && _transitionTrace) verb = _transitionTrace;
        _transitionTrace = nullptr;
        traceRunning(verb, next);
    }
    if (!alreadyEntered) {
        next->onEnter();
        if (!nextIsTransition && _runningScene == next) next->onEnterTransitionDidFinish();
    }
    if (!nextIsTransition) _sceneChanged = true;
}

// --- frame ----------------------------------------------------------------------------------------------

void Director::step(float dt) {
    Clock::advance(dt);
    if (!_animating) return;
    _deltaTime = dt;
    ++_totalFrames;
    if (!_paused) _scheduler->update(dt);
    if (_nextScene) setNextScene();
    if (_renderer && _runningScene) {
        _renderer->beginFrame();
        _runningScene->visit(*_renderer, Mat4::IDENTITY, 0);
        _renderer->endFrame();
    }
    AutoreleasePool::getInstance().clear();
    // After the pool drained, so that the pictures of a scene that has just gone are unused by now.
    if (_sceneChanged) {
        _sceneChanged = false;
        if (_dropsUnusedTextures) getTextureCache()->removeUnusedTextures();
        if (_sceneChangedCallback) _sceneChangedCallback();
    }
}

void Director::pause() { _paused = true; }

void Director::resume() { _paused = false; }

// --- window and projection ------------------------------------------------------------------------------

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (width <= 0.f || height <= 0.f) return;
    _designSize = Size(width, height);
}

void Director::setFramePixelSize(float width, float height) {
    if (width <= 0.f || height <= 0.f) return;
    _frameSize = Size(width, height);
}

Size Director::getVisibleSize() const { return _designSize; }

Vec2 Director::getVisibleOrigin() const { return Vec2::ZERO; }

float Director::getFrameScaleX() const { return _frameSize.width / _designSize.width; }

float Director::getFrameScaleY() const { return _frameSize.height / _designSize.height; }

Vec2 Director::convertFramePixelToDesign(const Vec2& pixel) const {
    return Vec2(pixel.x / getFrameScaleX(), (_frameSize.height - pixel.y) / getFrameScaleY());
}

Mat4 Director::getProjectionMatrix() const {
    const float w = _designSize.width, h = _designSize.height;
    if (_projection == Projection::_2D) return Mat4::createOrthographic(0.f, w, 0.f, h, -1024.f, 1024.f);
    // The eye sits where a 60-degree view exactly covers the design height at z = 0.
    const float eyeZ = h / (2.f * std::tan(degreesToRadians(30.f)));
    Mat4 perspective = Mat4::createPerspective(60.f, w / h, 10.f, eyeZ + h);
    Mat4 view = Mat4::createLookAt(Vec3(w / 2.f, h / 2.f, eyeZ), Vec3(w / 2.f, h / 2.f, 0.f), Vec3(0.f, 1.f, 0.f));
    return perspective * view;
}

}  // namespace eng
