/*
 * Keeps one headless GL context for a test suite and gives each test a fresh renderer and director
 * state. A test builds a node tree, passes it to render, which draws it and captures the
 * framebuffer into frame_, and then reads that capture with pixelAt. Teardown releases the
 * capture, textures and singletons while the context still exists.
 */
#include "GfxFixture.h"

#include "engine/scene/Director.h"
#include "engine/render/Screenshot.h"
#include "engine/render/TextureCache.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace gfxtest {

std::unique_ptr<eng::GLContext> GfxTest::context_;

void GfxTest::SetUpTestSuite() {
    // If no context can be made the pointer stays null, and the assertion in SetUp reports it for
    // each test.
    if (!context_) context_ = eng::GLContext::createHeadless(kWidth, kHeight);
}

void GfxTest::TearDownTestSuite() {
    // The cache goes first, so its textures are let go while there is still a context.
    eng::TextureCache::destroyInstance();
    context_.reset();
}

void GfxTest::SetUp() {
    ASSERT_TRUE(context_) << "no headless EGL context (Mesa surfaceless platform)";
    ASSERT_TRUE(context_->makeCurrent());
    eng::Director* director = eng::Director::getInstance();
    // Design size and frame size are equal, so one design unit is one pixel; pixelAt relies on
    // this.
    director->setDesignResolutionSize(float(kWidth), float(kHeight), eng::ResolutionPolicy::EXACT_FIT);
    director->setFramePixelSize(float(kWidth), float(kHeight));
    director->setProjection(eng::Projection::_2D);
    renderer_ = std::make_unique<eng::Renderer>();
}

// This runs even after a failed assertion in SetUp, so frame_ and renderer_ may be null here.
void GfxTest::TearDown() {
    if (frame_) frame_->release();
    frame_ = nullptr;
    for (eng::Texture2D* t : ownedTextures_) t->release();
    ownedTextures_.clear();
    renderer_.reset();
    eng::TextureCache::destroyInstance();
    eng::Director::destroyInstance();
    // Auto-released nodes of the test go with the pool.
    eng::AutoreleasePool::getInstance().clear();
}

const eng::Image& GfxTest::render(eng::Node* root) {
    renderer_->beginFrame();
    if (root) root->visit(*renderer_, eng::Mat4::IDENTITY, 0);
    renderer_->endFrame();
    // The previous capture is released here, so a test comparing two frames must copy the first
    // before rendering again. A null root still gives a capture.
    if (frame_) frame_->release();
    frame_ = eng::captureFramebuffer();
    return *frame_;
}

eng::Color4B GfxTest::pixelAt(int x, int y) const {
    if (!frame_) return eng::Color4B(0, 0, 0, 0);
    // The image counts rows from the top: in a 64-row frame y = 0 reads row 63.
    return frame_->getPixel(x, frame_->getHeight() - 1 - y);
}

void GfxTest::saveFrame(const std::string& name) const {
    if (frame_) frame_->saveToFile(scratchDir() + "/" + name);
}

eng::Texture2D* GfxTest::makeTexture(int w, int h, const std::vector<eng::Color4B>& pixels) {
    auto* t = new eng::Texture2D();
    if (!t->initWithData(pixels.data(), pixels.size() * 4, eng::PixelFormat::RGBA8888, w, h,
                         eng::Size(float(w), float(h)))) {
        // Not yet autoreleased, the texture must be released by hand on failure.
        t->release();
        return nullptr;
    }
    t->setAliasTexParameters();
    t->autorelease();
    return t;
}

eng::Texture2D* GfxTest::solidTexture(const eng::Color4B& c, int w, int h) {
    return makeTexture(w, h, std::vector<eng::Color4B>(size_t(w * h), c));
}

::testing::AssertionResult colorNear(const eng::Color4B& a, const eng::Color4B& e, int tolerance) {
    auto off = [&](int x, int y) { return std::abs(x - y) > tolerance; };
    if (off(a.r, e.r) || off(a.g, e.g) || off(a.b, e.b) || off(a.a, e.a))
        return ::testing::AssertionFailure() << "got (" << int(a.r) << "," << int(a.g) << "," << int(a.b) << ","
                                             << int(a.a) << ") want (" << int(e.r) << "," << int(e.g) << ","
                                             << int(e.b) << "," << int(e.a) << ")";
    return ::testing::AssertionSuccess();
}

// The process id keeps test processes running side by side apart. Calling this again is fine, as
// an existing directory is no error.
std::string scratchDir() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ink-gfx-tests-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

} // namespace gfxtest
