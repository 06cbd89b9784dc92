/*
 * Gives the drawing tests one shared GL context and renderer, fresh scenes, frame stepping,
 * texture read-back and picture files drawn from characters. The GL objects and the fixture
 * directory are created on first use and kept for later calls. ensureGL() must succeed before
 * freshScene() or stepFrames(), because it hands the director its renderer. Pictures go from
 * writeArt() through writePng() into the fixture directory, which is on the search path so that
 * tests can load them by bare name.
 */
#include "DrawingTestSupport.h"

#include <unistd.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace drawtest {

namespace {

struct GLWorld {
    // Declared before the renderer because members are destroyed in reverse order: the context is
    // still there while the renderer is torn down.
    std::unique_ptr<eng::GLContext> context;
    std::unique_ptr<eng::Renderer> renderer;
};

GLWorld& world() {
    static GLWorld w;
    return w;
}

} // namespace

bool ensureGL() {
    GLWorld& w = world();
    if (!w.context) {
        w.context = eng::GLContext::createHeadless(768, 1024);
        if (!w.context) return false;
        w.renderer = std::make_unique<eng::Renderer>();
    }
    if (!w.context->makeCurrent()) return false;
    auto* director = eng::Director::getInstance();
    director->setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::EXACT_FIT);
    director->setFramePixelSize(768, 1024);
    director->setRenderer(w.renderer.get());
    fixtureDir();
    return true;
}

eng::Scene* freshScene() {
    auto* director = eng::Director::getInstance();
    eng::Scene* scene = eng::Scene::create();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    director->step(kStep);
    return scene;
}

void stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) eng::Director::getInstance()->step(kStep);
}

std::vector<uint8_t> gpuPixels(const eng::Texture2D* texture) {
    if (!texture) return {};
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    // GLES2 has no call that reads a texture directly, so the texture is attached to a temporary
    // framebuffer. The caller's binding is saved here and put back at the end.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    } else {
        pixels.clear();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &fbo);
    return pixels;
}

eng::RecordingAudioBackend* recordAudio() { return eng::AudioEngine::getInstance()->useRecordingBackend(); }

std::vector<std::string> effectsPlayed(eng::RecordingAudioBackend* audio) {
    std::vector<std::string> files;
    for (const auto& call : audio->getCalls(eng::RecordingAudioBackend::Op::PlayEffect)) files.push_back(call.file);
    return files;
}

const std::string& fixtureDir() {
    static const std::string dir = [] {
        const auto path = std::filesystem::temp_directory_path() /
                          ("ink-drawing-tests-" + std::to_string(static_cast<long>(::getpid())));
        std::filesystem::create_directories(path);
        // A second static, because atexit takes a plain function and its lambda cannot capture
        // path. It is built before the handler is registered and so outlives it, whereas dir is
        // completed later and is already destroyed when the handler runs.
        static const std::filesystem::path removeAtExit = path;
        std::atexit([] {
            // With an error_code a failed removal is reported instead of thrown; an exception
            // leaving an exit handler would terminate the process.
            std::error_code ignored;
            std::filesystem::remove_all(removeAtExit, ignored);
        });
        eng::FileUtils::getInstance()->addSearchPath(path.string());
        return path.string();
    }();
    return dir;
}

void writePng(const std::string& name, int width, int height, const std::vector<eng::Color4B>& topFirst) {
    std::vector<uint8_t> bytes;
    bytes.reserve(topFirst.size() * 4);
    for (const eng::Color4B& c : topFirst) bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
    auto* image = new eng::Image();
    // No length is passed, so topFirst must hold width * height colours.
    image->initWithRawData(bytes.data(), width, height);
    image->saveToFile(fixtureDir() + "/" + name);
    image->release();
}

void writeArt(const std::string& name, const std::vector<std::string>& rows) {
    // The first row sets the width: an empty list or a shorter later row makes at() throw, while
    // surplus characters in a longer row are ignored. Twelve columns by five rows give a 13 x 6
    // file.
    const int w = static_cast<int>(rows.at(0).size()) + 1;
    const int h = static_cast<int>(rows.size()) + 1;
    std::vector<eng::Color4B> pixels(static_cast<size_t>(w) * h, eng::Color4B{255, 255, 255, 255});
    for (int y = 0; y < h - 1; ++y) {
        for (int x = 0; x < w - 1; ++x) {
            eng::Color4B c{255, 255, 255, 255};
            switch (rows[y].at(x)) {
            case '#': c = {0, 0, 0, 255}; break;
            case ' ': c = {255, 255, 255, 0}; break;
            case 'g': c = {128, 128, 128, 255}; break;
            case 'n': c = {9, 9, 9, 255}; break;
            case 'r': c = {10, 0, 0, 255}; break;
            default: break;
            }
            pixels[static_cast<size_t>(y) * w + x] = c;
        }
    }
    writePng(name, w, h, pixels);
}

}  // namespace drawtest
