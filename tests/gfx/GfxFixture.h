// A headless GL context and renderer shared by the drawing tests, with helpers to draw a node tree and
// read the frame back.
#pragma once

#include "engine/platform/GLContext.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gfxtest {

class GfxTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Visits root, draws the frame and reads it back (row 0 = top); the caller owns nothing.
    const eng::Image& render(eng::Node* root);
    // The pixel at design coordinates (x, y), y counted from the bottom as the scene sees it.
    eng::Color4B pixelAt(int x, int y) const;
    void saveFrame(const std::string& name) const;

    // A texture of w x h RGBA pixels given top row first.
    static eng::Texture2D* makeTexture(int w, int h, const std::vector<eng::Color4B>& pixels);
    static eng::Texture2D* solidTexture(const eng::Color4B& c, int w = 4, int h = 4);

    static std::unique_ptr<eng::GLContext> context_;
    std::unique_ptr<eng::Renderer> renderer_;
    eng::Image* frame_ = nullptr;
    std::vector<eng::Texture2D*> ownedTextures_;
};

// |a - b| <= tolerance on every channel.
::testing::AssertionResult colorNear(const eng::Color4B& actual, const eng::Color4B& expected, int tolerance = 2);

// A directory for files the tests write, inside the system's temporary directory.
std::string scratchDir();

} // namespace gfxtest
