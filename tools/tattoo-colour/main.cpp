// tattoo-colour IN.png OUT.png X,Y,R,G,B [X,Y,R,G,B ...]
//
// Loads a black-line picture the way the drawing screen does, taps it at picture pixel (X, Y) (row 0 at
// the bottom) with colour (R, G, B) for each argument in turn, and writes the colours as an RGBA PNG
// (top row first). Prints one line per tap: the pixels painted and the time the fill took.
// Like the drawing screen, a design "BlackLineSticker..." is loaded with its "DarkLineSticker..." lines
// drawn over it when that file lies beside it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drawing/VuSpriteFloodFill.h"
#include "drawing/VuTexture2DMutable.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/nodes/Sprite.h"

namespace {

struct Tap {
    int x, y;
    int r, g, b;
};

bool parseTap(const char* text, Tap& tap) {
    char tail = 0;
    if (std::sscanf(text, "%d,%d,%d,%d,%d%c", &tap.x, &tap.y, &tap.r, &tap.g, &tap.b, &tail) != 5) return false;
    for (int c : {tap.r, tap.g, tap.b})
        if (c < 0 || c > 255) return false;
    return true;
}

// The dark-line picture the drawing screen draws over a design's black lines, or "" when there is none.
std::string darkLineFor(const std::filesystem::path& blackLine) {
    const std::string black = "BlackLineSticker";
    const std::string name = blackLine.filename().string();
    if (name.compare(0, black.size(), black) != 0) return "";
    const std::string dark = "DarkLineSticker" + name.substr(black.size());
    return std::filesystem::is_regular_file(blackLine.parent_path() / dark) ? dark : "";
}

int usage() {
    std::fprintf(stderr, "usage: tattoo-colour IN.png OUT.png X,Y,R,G,B [X,Y,R,G,B ...]\n"
                         "  X, Y: picture pixel, row 0 at the bottom; R, G, B: 0-255\n"
                         "  BlackLineSticker*.png is loaded with its DarkLineSticker*.png when that lies beside it\n");
    return 2;
}

// The colour texture's memory copy, bottom row first, turned into an image top row first.
bool writeColours(VuSpriteFloodFill* layer, const std::string& path) {
    const VuTexture2DMutable* texture = layer->getColourTexture();
    const int w = layer->getPictureWidth();
    const int h = layer->getPictureHeight();
    const auto* pixels = static_cast<const uint8_t*>(texture->getTexData());
    std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 4);
    const size_t stride = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels + static_cast<size_t>(y) * stride, stride, rows.data() + static_cast<size_t>(h - 1 - y) * stride);
    auto* image = new eng::Image();
    const bool ok = image->initWithRawData(rows.data(), w, h) && image->saveToFile(path);
    image->release();
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage();
    std::vector<Tap> taps;
    for (int i = 3; i < argc; ++i) {
        Tap tap{};
        if (!parseTap(argv[i], tap)) {
            std::fprintf(stderr, "tattoo-colour: bad tap '%s'\n", argv[i]);
            return usage();
        }
        taps.push_back(tap);
    }
    const std::filesystem::path in = std::filesystem::absolute(argv[1]);
    const std::string out = argv[2];
    if (!std::filesystem::is_regular_file(in)) {
        std::fprintf(stderr, "tattoo-colour: cannot read %s\n", in.string().c_str());
        return 1;
    }

    std::unique_ptr<eng::GLContext> gl = eng::GLContext::createHeadless(768, 1024);
    if (!gl || !gl->makeCurrent()) {
        std::fprintf(stderr, "tattoo-colour: no headless GL context\n");
        return 1;
    }
    int status = 1;
    {
        eng::Renderer renderer;
        auto* director = eng::Director::getInstance();
        director->setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::EXACT_FIT);
        director->setFramePixelSize(768, 1024);
        director->setRenderer(&renderer);
        eng::AudioEngine::getInstance()->useRecordingBackend();
        eng::FileUtils::getInstance()->addSearchPath(in.parent_path().string());
        const std::string name = in.filename().string();
        const std::string overlay = darkLineFor(in);

        eng::Scene* scene = eng::Scene::create();
        director->runWithScene(scene);
        director->step(1.0f / 60.0f);

        VuSpriteFloodFill* layer = VuSpriteFloodFill::create();
        eng::Sprite* outline = layer ? eng::Sprite::create(name) : nullptr;
        if (!layer || !outline) {
            std::fprintf(stderr, "tattoo-colour: cannot load %s\n", in.string().c_str());
        } else {
            scene->addChild(layer);
            if (!layer->createTexture(outline, name, overlay.empty() ? name : overlay)) {
                std::fprintf(stderr, "tattoo-colour: %s is too large (at most %d x %d pixels plus one)\n",
                             name.c_str(), VuSpriteFloodFill::kMaxPictureWidth, VuSpriteFloodFill::kMaxPictureHeight);
            } else if (!layer->Change_Picture(name, overlay, eng::Color4B{0, 0, 0, 255})) {
                std::fprintf(stderr, "tattoo-colour: cannot render %s\n", name.c_str());
            } else {
                for (const Tap& t : taps) {
                    const eng::Vec2 at = layer->convertToWorldSpace(eng::Vec2{t.x + 0.5f, t.y + 0.5f});
                    const eng::Color4B colour{static_cast<uint8_t>(t.r), static_cast<uint8_t>(t.g),
                                              static_cast<uint8_t>(t.b), 255};
                    const auto start = std::chrono::steady_clock::now();
                    layer->fillFromPoint(at, colour);
                    const auto end = std::chrono::steady_clock::now();
                    const double ms = std::chrono::duration<double, std::milli>(end - start).count();
                    std::printf("tap %d,%d %d,%d,%d: %zu pixels painted in %.3f ms\n", t.x, t.y, t.r, t.g, t.b,
                                layer->getLastFillCount(), ms);
                }
                if (writeColours(layer, out))
                    status = 0;
                else
                    std::fprintf(stderr, "tattoo-colour: cannot write %s\n", out.c_str());
            }
        }
        director->step(1.0f / 60.0f);
        eng::Director::destroyInstance();
    }
    return status;
}
