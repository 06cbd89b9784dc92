// Runs game screens in-process on a headless GL context at a fixed 1/60 s step, with the save in a
// scratch directory, the recording audio backend and the generated assets.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/GLContext.h"
#include "engine/scene/Node.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/Scene.h"
#include "ScreenPixels.h"

namespace eng {
class Label;
}

class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the scene the running one and steps once so that it has entered.
    void Run(eng::Scene* scene);
    void Advance(float seconds);
    void Frames(int n);
    // A one-finger tap (down and up in the same frame) at window coordinates; then one frame.
    void Tap(float x, float y);
    void Drag(float x0, float y0, float x1, float y1, int frames);

    // Draws the running scene once, without letting time pass, for the pixel checks; also written as
    // "<dir>/NAME" when INK_MENU_SHOTS names a directory, to look at.
    screenpixels::Screenshot Shot(const std::string& name);

    eng::Scene* running() const;
    eng::RecordingAudioBackend& audio() const { return *audio_; }
    int EffectsPlayed(const std::string& file) const;

    // First node below `root` (depth first) of type T that satisfies `match`.
    template <class T>
    static T* Find(
        eng::Node* root, const std::function<bool(T*)>& match = [](T*) { return true; }) {
        if (!root) return nullptr;
        if (auto* self = dynamic_cast<T*>(root); self && match(self)) return self;
        for (eng::Node* child : root->getChildren())
            if (T* found = Find<T>(child, match)) return found;
        return nullptr;
    }
    static eng::Label* FindLabel(eng::Node* root, const std::string& text);

    std::string dataDir_;
    std::vector<std::string> logLines_;

private:
    std::unique_ptr<eng::GLContext> gl_;
    eng::RecordingAudioBackend* audio_ = nullptr;
    int nextFinger_ = 1;
};

// Window y of design y on a screen layer squeezed vertically by 0.8 about the middle.
inline float Squashed(float y) {
    return 512.0f + (y - 512.0f) * 0.8f;
}
