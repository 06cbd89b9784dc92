// Runs the game: the scene stack, the frame step, the design resolution, and the per-frame services.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class GLContext;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

// EXACT_FIT: the design area is stretched over the whole window (x and y scale independently).
enum class ResolutionPolicy { EXACT_FIT };

enum class Projection { _2D, _3D };

class Director {
public:
    // The one director; created on first use.
    static Director* getInstance();
    // The director if it exists, without creating one.
    static Director* peekInstance();
    // Ends every scene and frees the director and its services (tests start each case afresh with it).
    static void destroyInstance();

    // --- scenes ----------------------------------------------------------------------------------------
    // Scene changes take effect in the next `step`, after its timers and actions and before its drawing.
    void runWithScene(Scene* scene);
    // Replaces the top of the stack (which may be a TransitionScene carrying the new scene).
    void replaceScene(Scene* scene);
    // Covers the running scene, which stays on the stack, paused, until the new one is popped.
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene() { popToSceneStackLevel(1); }
    // Pops until `level` scenes are left (0 ends the game).
    void popToSceneStackLevel(int level);
    Scene* getRunningScene() const { return _runningScene; }
    std::size_t getSceneStackSize() const { return _sceneStack.size(); }
    // During a scene change: whether the outgoing scene left the stack (replaced or popped) and so is
    // cleaned up, rather than covered by a push.
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }
    bool isOnSceneStack(const Scene* scene) const;
    // Requests the end of the game; the host program checks `isEnding` after each step.
    void end() { _ending = true; }
    bool isEnding() const { return _ending; }

    // --- frame ------------------------------------------------------------------------------------------
    // One whole frame: timers and actions (unless paused), pending scene changes, drawing when a renderer is
    // set, then the autorelease pool drains.
    void step(float dt);
    // While paused, steps still change scenes and draw, but no timer or action advances.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    // While stopped (the app in the background), steps do nothing at all.
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }
    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }
    uint64_t getTotalFrames() const { return _totalFrames; }
    float getDeltaTime() const { return _deltaTime; }

    // --- window and projection --------------------------------------------------------------------------
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The surface frames are drawn into, installed by whoever made it (not owned); null until then.
    void setOpenGLView(GLContext* view) { _openGLView = view; }
    GLContext* getOpenGLView() const { return _openGLView; }
    // Window size in pixels.
    void setFramePixelSize(float width, float height);
    Size getFramePixelSize() const { return _frameSize; }
    // The design size (768 x 1024 for the game).
    Size getWinSize() const { return _designSize; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Window pixel (origin top-left, y down) to design coordinates (origin bottom-left, y up).
    Vec2 convertFramePixelToDesign(const Vec2& pixel) const;
    float getFrameScaleX() const;
    float getFrameScaleY() const;
    void setProjection(Projection projection) { _projection = projection; }
    Projection getProjection() const { return _projection; }
    // Whether frames drawn in the 3D projection test depth, so that a page lifted towards the eye hides the
    // flat pictures drawn after it. Kept here beside the projection because a scene switches both, while
    // renderers come and go (a headless run may draw only some frames, each with the same renderer or not).
    void setDepthTest(bool on) { _depthTest = on; }
    bool isDepthTest() const { return _depthTest; }
    // Design coordinates to clip space: orthographic in 2D; in 3D a 60-degree perspective whose plane z = 0
    // shows the design area exactly, so flat scenes look the same and 3D rotations get depth.
    Mat4 getProjectionMatrix() const;
    void setDisplayStats(bool show) { _displayStats = show; }
    bool isDisplayStats() const { return _displayStats; }

    // --- services ---------------------------------------------------------------------------------------
    // Null: steps draw nothing (tests of the core run without GL).
    void setRenderer(Renderer* renderer) { _renderer = renderer; }
    Renderer* getRenderer() const { return _renderer; }
    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    // The drawing side's one texture cache.
    TextureCache* getTextureCache();
    // When on, the textures only the cache still holds are dropped at the end of the frame in which a
    // scene change took effect (after a transition, when it ends): what no screen on the stack shows
    // does not stay in memory, and a screen made again loads its pictures again. Off by default.
    void setDropsUnusedTextures(bool drop) { _dropsUnusedTextures = drop; }
    bool isDroppingUnusedTextures() const { return _dropsUnusedTextures; }
    // Called at the end of the frame in which a scene change took effect, after the drop above: a host
    // gives freed memory back to the system there.
    void setSceneChangedCallback(std::function<void()> callback) { _sceneChangedCallback = std::move(callback); }

private:
    Director();
    ~Director();
    void setNextScene();
    void traceRunning(const char* verb, Scene* scene) const;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    Renderer* _renderer = nullptr;
    GLContext* _openGLView = nullptr;

    std::vector<Scene*> _sceneStack;  // retained
    Scene* _runningScene = nullptr;   // retained
    Scene* _nextScene = nullptr;      // not retained: it is on the stack
    bool _sendCleanupToScene = false;
    bool _dropsUnusedTextures = false;
    bool _sceneChanged = false;  // in this frame, for the drop above
    std::function<void()> _sceneChangedCallback;
    const char* _pendingTrace = nullptr;
    const char* _transitionTrace = nullptr;

    bool _paused = false;
    bool _animating = true;
    bool _ending = false;
    bool _purging = false;
    double _animationInterval = 1.0 / 60.0;
    uint64_t _totalFrames = 0;
    float _deltaTime = 0.f;

    Size _designSize{768.f, 1024.f};
    Size _frameSize{768.f, 1024.f};
    Projection _projection = Projection::_2D;
    bool _depthTest = false;
    bool _displayStats = false;
};

}  // namespace eng
