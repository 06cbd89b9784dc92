// One frame of a full-size (768 x 1024) scene of ~300 sprites and ~20 labels, and one whole-texture upload
// of a 768 x 1024 RGBA picture, as the colouring screen does after every fill. Both wait for the GPU
// (glFinish) so the figures include llvmpipe's rasterising, not only our command building.
#include "engine/scene/Director.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Image.h"
#include "engine/nodes/Label.h"
#include "engine/render/Renderer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TextureCache.h"

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kW = 768, kH = 1024;

std::unique_ptr<eng::GLContext>& context() {
    static std::unique_ptr<eng::GLContext> c = eng::GLContext::createHeadless(kW, kH);
    return c;
}

// Pictures come from image files in the game, so they go through the image path (which notices opaque ones
// and copies small ones into the shared atlas pages).
eng::Texture2D* pictureTexture(int w, int h, uint8_t shade, bool round = true) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(x * 255 / w);
            p[1] = shade;
            p[2] = uint8_t(y * 255 / h);
            // Soft round pictures, as the game's buttons and characters are.
            const int dx = x - w / 2, dy = y - h / 2;
            p[3] = !round || dx * dx + dy * dy < (w / 2) * (w / 2) ? 255 : 0;
        }
    eng::Image image;
    image.initWithRawData(px.data(), w, h);
    auto* t = new eng::Texture2D();
    t->initWithImage(&image);
    return t;
}

void BM_Frame300Sprites20Labels(benchmark::State& state) {
    if (!context()) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    eng::Director* director = eng::Director::getInstance();
    director->setDesignResolutionSize(kW, kH, eng::ResolutionPolicy::EXACT_FIT);
    director->setFramePixelSize(kW, kH);
    eng::Renderer renderer;

    eng::Node* root = eng::Node::create();
    root->retain();
    // A full-screen background, then characters, props and buttons from a dozen pictures.
    std::vector<eng::Texture2D*> textures;
    textures.push_back(pictureTexture(kW, kH, 40, false));
    for (int i = 0; i < 12; ++i) textures.push_back(pictureTexture(48 + 16 * (i % 5), 48 + 16 * (i % 4), uint8_t(i * 20)));
    eng::Sprite* background = eng::Sprite::createWithTexture(textures[0]);
    background->setAnchorPoint(eng::Vec2(0, 0));
    root->addChild(background, -1);
    for (int i = 0; i < 299; ++i) {
        eng::Sprite* s = eng::Sprite::createWithTexture(textures[1 + size_t(i % 12)]);
        s->setPosition(float((i * 97) % kW), float((i * 61) % kH));
        s->setRotation(float(i % 7) * 5.f);
        s->setOpacity(uint8_t(180 + i % 75));
        root->addChild(s, i % 3);
    }
    const std::string font = eng::TextRasterizer::resolveSystemFont("DejaVu Sans");
    for (int i = 0; i < 20; ++i) {
        eng::Label* l = eng::Label::createWithTTF("Coins " + std::to_string(i * 137), font, 30);
        if (!l) break;
        l->enableOutline(eng::Color4B(0, 0, 0, 255), 2);
        l->setPosition(float(100 + (i % 4) * 170), float(80 + (i / 4) * 180));
        root->addChild(l, 5);
    }
    eng::AutoreleasePool::getInstance().clear();

    int drawCalls = 0, texelForPixel = 0;
    for (auto _ : state) {
        renderer.beginFrame();
        root->visit(renderer, eng::Mat4::IDENTITY, 0);
        renderer.endFrame();
        glFinish();
        drawCalls = renderer.getDrawCallCount();
        texelForPixel = renderer.getTexelForPixelDrawCount();
    }
    state.counters["draw_calls"] = drawCalls;
    state.counters["texel_for_pixel"] = texelForPixel;
    state.counters["atlas_pages"] = double(eng::AtlasPage::pageCount());
    root->release();
    for (eng::Texture2D* t : textures) t->release();
    eng::TextureCache::destroyInstance();
    eng::Director::destroyInstance();
}
BENCHMARK(BM_Frame300Sprites20Labels)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_UploadRGBA768x1024(benchmark::State& state) {
    if (!context()) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    std::vector<uint8_t> px(size_t(kW) * kH * 4, 0x7F);
    auto* texture = new eng::Texture2D();
    texture->initWithData(px.data(), px.size(), eng::PixelFormat::RGBA8888, kW, kH, eng::Size(kW, kH));
    uint8_t tick = 0;
    for (auto _ : state) {
        px[size_t(tick) * 4] = tick; // a fill changed some pixels
        ++tick;
        glBindTexture(GL_TEXTURE_2D, texture->getName());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        glFinish();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(px.size()));
    texture->release();
}
BENCHMARK(BM_UploadRGBA768x1024)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
