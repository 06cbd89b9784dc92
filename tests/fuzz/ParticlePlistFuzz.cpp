// Particle property lists as a damaged or hand-edited file may hold them: read, then run and drawn for
// two seconds of frames on a real (off-screen) GL context, with an embedded picture decoded if there is one.
#include "FuzzCheck.h"

#include "engine/scene/Director.h"
#include "engine/platform/GLContext.h"
#include "engine/base/Log.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {
std::unique_ptr<eng::GLContext> g_context;
std::unique_ptr<eng::Renderer> g_renderer;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::setSink([](const std::string&, const std::string&) {});
    g_context = eng::GLContext::createHeadless(64, 64);
    FUZZ_CHECK(g_context && g_context->makeCurrent());
    auto* director = eng::Director::getInstance();
    director->setDesignResolutionSize(64, 64, eng::ResolutionPolicy::EXACT_FIT);
    director->setFramePixelSize(64, 64);
    g_renderer = std::make_unique<eng::Renderer>();
    g_renderer->setViewportSize(64, 64);
    g_renderer->setDesignSize(director->getWinSize());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto* system = new eng::ParticleSystem();
    if (system->initWithPlistText(text, "")) {
        FUZZ_CHECK(system->getTexture() != nullptr);
        FUZZ_CHECK(system->getTotalParticles() >= 0);
        system->setPosition(eng::Vec2(32, 32));
        for (int frame = 0; frame < 120; ++frame) {
            system->update(1.0f / 60.0f);
            FUZZ_CHECK(system->getParticleCount() <= system->getTotalParticles());
        }
        g_renderer->beginFrame();
        system->visit(*g_renderer, eng::Mat4::IDENTITY, 0);
        g_renderer->endFrame();
    }
    system->release();
    eng::Director::getInstance()->getTextureCache()->removeUnusedTextures();
    return 0;
}
