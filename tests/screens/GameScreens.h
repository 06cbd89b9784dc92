// The game's screens as a player meets them, built in-process on a headless 768 x 1024 context and
// stepped to a settled moment, so that the frame benchmark and the pixel tests draw the very same frames.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/GLContext.h"

namespace eng {
class Node;
class Renderer;
class Scene;
}  // namespace eng

class GameScreens {
public:
    static constexpr int kWide = 768;
    static constexpr int kHigh = 1024;

    struct Screen {
        std::string name;
        // Makes the screen the running one and steps it to the moment that is drawn; false when a step on
        // the way failed, so that no other frame stands in for the screen's.
        std::function<bool(GameScreens&)> show;
    };
    static const std::vector<Screen>& all();

    // A headless context, a fresh director and save in a scratch directory, recording audio, the
    // generated assets. ok() is false when there is no GL.
    GameScreens();
    // The same on a context of the caller's, such as a real window's.
    explicit GameScreens(std::unique_ptr<eng::GLContext> context);
    ~GameScreens();
    GameScreens(const GameScreens&) = delete;
    GameScreens& operator=(const GameScreens&) = delete;
    bool ok() const { return gl_ != nullptr; }
    eng::GLContext* context() const { return gl_.get(); }

    // Starts afresh (new director and save) and shows the named screen; false for an unknown name or a
    // screen that did not reach its moment.
    bool show(const std::string& name);

    // One frame of root (the running scene when null) as it stands, without stepping: visit, draw, glFinish.
    void drawFrame(eng::Renderer& renderer, eng::Node* root = nullptr);
    // The frame just drawn, top row first, RGBA.
    static std::vector<uint8_t> readPixels();
    // A width x height part of the framebuffer from (x, y), y counted from the bottom, top row first.
    static std::vector<uint8_t> readPixels(int x, int y, int width, int height);
    // The yardstick of the frame figures: a window-sized opaque picture with every pixel different from its
    // neighbours, outside any scene. The caller owns the reference it holds (release it when done).
    static eng::Node* makeReferencePicture();

    // A fresh director and save with the launch's settings, nothing running yet.
    void start();
    // For the screen table: false when there is no scene to run.
    bool run(eng::Scene* scene);
    void advance(float seconds);
    eng::Scene* running() const;

private:
    void clear();
    std::unique_ptr<eng::GLContext> gl_;
    std::string dataDir_;
};
