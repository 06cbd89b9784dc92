#include "drawing/VuSpriteFloodFill.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "drawing/VuTexture2DMutable.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"

namespace {

constexpr eng::Color4B kOutline{0, 0, 0, 0};
constexpr eng::Color4B kFree{255, 255, 255, 0};
// Channels at or below this never start a fill: outline black and colours too dark to tell from it.
constexpr uint8_t kDarkest = 9;
// A rendered pixel whose channels are all below this is part of the line art.
constexpr uint8_t kOutlineThreshold = 10;

const char* const kTapSound = "Color fill tap.mp3";
const char* const kPraiseVoices[] = {"well done.mp3", "YOU ARE BRILLIENT .mp3", "OOO HOO I FOUND IT.mp3",
                                     "AHAPPY .mp3", "EXCELLENT WORK .mp3"};

// Pictures are drawn for a 768 x 1024 portrait area and stretched to the window.
eng::Vec2 stretchFactors() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float sx = win.width / (win.height > win.width ? 768.0f : 1024.0f);
    const float sy = win.height / (win.width > win.height ? 768.0f : 1024.0f);
    return eng::Vec2{sx, sy};
}

void placeStretched(eng::Sprite* sprite) {
    const eng::Vec2 s = stretchFactors();
    sprite->setScaleX(s.x);
    sprite->setScaleY(s.y);
    sprite->setAnchorPoint(eng::Vec2{0.0f, 0.0f});
    sprite->setPosition(eng::Vec2{0.0f, 0.0f});
    sprite->setFlippedY(true);
}

// Writes a byte on every page of fresh zeroed memory, so that the page faults come now and not in the
// middle of the first fill.
void touchPages(void* memory, size_t bytes) {
    auto* p = static_cast<volatile uint8_t*>(memory);
    for (size_t i = 0; i < bytes; i += 4096) p[i] = 0;
}

} // namespace

// ---- range stack ---------------------------------------------------------------------------------

bool allocStack(_vuRangeStack& stack, size_t bytes) {
    freeStack(stack);
    const size_t slots = bytes / sizeof(_vuRange);
    // The first slot is never used, so room for fewer than two runs holds nothing at all.
    if (slots < 2) return false;
    auto* memory = static_cast<_vuRange*>(std::calloc(slots, sizeof(_vuRange)));
    if (!memory) return false;
    touchPages(memory, slots * sizeof(_vuRange));
    stack.memory = stack.bottom = stack.top = memory;
    stack.end = memory + slots;
    return true;
}

void freeStack(_vuRangeStack& stack) {
    std::free(stack.memory);
    stack = _vuRangeStack{};
}

bool growStack(_vuRangeStack& stack) {
    // A fill rarely gets here: the first allocation is sized for the picture.
    const size_t slots = stack.memory ? static_cast<size_t>(stack.end - stack.memory) * 2 : 64;
    const ptrdiff_t topIndex = stack.top - stack.memory;
    const ptrdiff_t bottomIndex = stack.bottom - stack.memory;
    auto* grown = static_cast<_vuRange*>(std::realloc(stack.memory, slots * sizeof(_vuRange)));
    if (!grown) return false;
    stack.memory = grown;
    stack.top = grown + topIndex;
    stack.bottom = grown + bottomIndex;
    stack.end = grown + slots;
    return true;
}

// ---- creation --------------------------------------------------------------------------------------

VuSpriteFloodFill* VuSpriteFloodFill::create() {
    // Several megabytes of fixed arrays: value-initialisation zero-fills them, and a failed allocation
    // gives no layer instead of an exception.
    auto* layer = new (std::nothrow) VuSpriteFloodFill();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

VuSpriteFloodFill::VuSpriteFloodFill() {
    // Until a picture is loaded everything is outline.
    std::fill_n(&_colourLayer[0][0], static_cast<size_t>(kLayerColumns) * kLayerRows, kOutline);
}

bool VuSpriteFloodFill::init() {
    if (!eng::Layer::init()) return false;
    // A job's pictures are large; start it with an empty cache so earlier jobs' textures go.
    if (auto* cache = eng::Director::getInstance()->getTextureCache()) {
        cache->removeAllTextures();
        cache->removeUnusedTextures();
    }
    _praisePending = true;
    return true;
}

VuSpriteFloodFill::~VuSpriteFloodFill() {
    releasePictureObjects();
    freeStack(_rangeStack);
}

void VuSpriteFloodFill::releasePictureObjects() {
    if (_colourTexture) _colourTexture->release();
    _colourTexture = nullptr;
    if (_renderedImage) _renderedImage->release();
    _renderedImage = nullptr;
}

// ---- loading ---------------------------------------------------------------------------------------

bool VuSpriteFloodFill::createTexture(eng::Sprite* outlineSprite, const std::string& /*outlineName*/,
                                      const std::string& /*pictureName*/) {
    _changeRenderTargetCreated = 0;
    _pictureWidth = _pictureHeight = 0;
    if (!outlineSprite) return false;

    const eng::Size outline = outlineSprite->getContentSize();
    const int w = static_cast<int>(outline.width);
    const int h = static_cast<int>(outline.height);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const int canvasWide = static_cast<int>(win.width);
    const int canvasHigh = static_cast<int>(win.height);
    // The picture is one pixel smaller than its outline image. It must fit the colouring arrays, and its
    // rows are laid into the window-sized canvas, so it must not hold more pixels than the canvas either.
    const int pw = w - 1;
    const int ph = h - 1;
    if (pw < 1 || ph < 1 || pw > kMaxPictureWidth || ph > kMaxPictureHeight ||
        static_cast<long long>(pw) * ph > static_cast<long long>(canvasWide) * canvasHigh)
        return false;

    if (!allocStack(_rangeStack, static_cast<size_t>(w) * h * 8)) return false;

    const size_t canvasBytes = static_cast<size_t>(canvasWide) * canvasHigh * 4;
    void* canvas = std::calloc(canvasBytes, 1);
    if (!canvas) return false;

    releasePictureObjects();
    if (_displaySprite) {
        _displaySprite->removeFromParent();
        _displaySprite = nullptr;
    }

    auto* texture = new (std::nothrow) VuTexture2DMutable();
    if (!texture || !texture->initWithData(canvas, eng::PixelFormat::RGBA8888, static_cast<unsigned>(pw),
                                           static_cast<unsigned>(ph),
                                           eng::Size{static_cast<float>(pw), static_cast<float>(ph)})) {
        std::free(canvas);
        if (texture) texture->release();
        return false;
    }
    _colourTexture = texture;
    _pictureWidth = pw;
    _pictureHeight = ph;
    texture->apply();

    for (int y = 0; y < ph; ++y) std::fill_n(_colourLayer[y], pw, kOutline);
    texture->fill(kOutline);
    texture->apply();

    _displaySprite = eng::Sprite::createWithTexture(texture);
    if (_displaySprite) {
        placeStretched(_displaySprite);
        addChild(_displaySprite);
    }
    return true;
}

bool VuSpriteFloodFill::Change_Picture(const std::string& pictureName, const std::string& overlayName,
                                       eng::Color4B /*colour*/) {
    if (!_colourTexture) return false;

    // A picture loaded before into this layer has done its job.
    if (_pictureSprite) _pictureSprite->removeFromParent();
    _overlaySprite = nullptr;
    _pictureSprite = eng::Sprite::create(pictureName);
    // Without its line art the picture stays all outline: nothing can be coloured, nothing breaks.
    if (!_pictureSprite) return false;
    placeStretched(_pictureSprite);
    addChild(_pictureSprite);

    const eng::Size pictureSize = _pictureSprite->getContentSize();
    _overlaySprite = eng::Sprite::create(overlayName);
    if (_overlaySprite) {
        _overlaySprite->setPosition(eng::Vec2{pictureSize.width * 0.5f, pictureSize.height * 0.5f});
        _overlaySprite->setFlippedY(true);
        _pictureSprite->addChild(_overlaySprite);
    }

    // createTexture clears the flag, so a picture of another size gets a target of its own size.
    if (!_changeRenderTargetCreated) {
        if (_changeRenderTarget) _changeRenderTarget->removeFromParent();
        _changeRenderTarget = eng::RenderTexture::create(_pictureWidth, _pictureHeight);
        if (!_changeRenderTarget) {
            _pictureSprite->setVisible(false);
            return false;
        }
        addChild(_changeRenderTarget);
        _changeRenderTargetCreated = 1;
    }
    const eng::Vec2 at = _pictureSprite->getPosition();
    _changeRenderTarget->setPosition(eng::Vec2{at.x + pictureSize.width * 0.5f, at.y + pictureSize.height * 0.5f});
    _changeRenderTarget->setVisible(true);

    auto* director = eng::Director::getInstance();
    eng::Scene* scene = director->getRunningScene();
    const float sceneScaleY = scene ? scene->getScaleY() : 1.0f;
    if (scene) scene->setScaleY(1.0f);
    // Cleared first: whatever the picture leaves transparent must read back as outline, also when the
    // target held an earlier picture.
    _changeRenderTarget->beginWithClear(0.0f, 0.0f, 0.0f, 0.0f);
    _changeRenderTarget->visitNode(_pictureSprite);
    _changeRenderTarget->end();
    if (scene) scene->setScaleY(sceneScaleY);

    if (_renderedImage) _renderedImage->release();
    _renderedImage = _changeRenderTarget->newImage();

    bool loaded = false;
    const size_t bytes = static_cast<size_t>(_pictureWidth) * _pictureHeight * 4;
    if (_renderedImage && _renderedImage->getDataLen() >= bytes) {
        // The temporary texture takes the rendered pixels over and frees them with itself.
        void* pixels = _renderedImage->takeData();
        auto* rendered = new (std::nothrow) VuTexture2DMutable();
        const eng::Size size{static_cast<float>(_pictureWidth), static_cast<float>(_pictureHeight)};
        if (rendered && rendered->initWithData(pixels, eng::PixelFormat::RGBA8888, static_cast<unsigned>(_pictureWidth),
                                               static_cast<unsigned>(_pictureHeight), size)) {
            pixels = nullptr;
            thresholdInto(*rendered);
            loaded = true;
        }
        if (rendered) rendered->release();
        std::free(pixels);
    }

    _colourTexture->apply();
    // The first tap plays these; decoded now, it answers as fast as every later one.
    auto* audio = eng::AudioEngine::getInstance();
    audio->preloadEffect(kTapSound);
    for (const char* voice : kPraiseVoices) audio->preloadEffect(voice);
    _changeRenderTarget->setVisible(false);
    _pictureSprite->setVisible(false);
    if (_overlaySprite) _overlaySprite->setVisible(false);
    return loaded;
}

void VuSpriteFloodFill::thresholdInto(const VuTexture2DMutable& rendered) {
    // Row after row, the order all three grids are kept in; each pixel is decided on its own, so the order
    // changes nothing else.
    // The rendered pixels are read straight from the memory copy when it is the plain RGBA picture
    // Change_Picture wraps; any other texture is read through pixelAt.
    const auto* pixels = static_cast<const uint8_t*>(rendered.getTexData());
    const bool direct = pixels && rendered.getMutableFormat() == eng::PixelFormat::RGBA8888 &&
                        rendered.getPixelsWide() == _pictureWidth && rendered.getPixelsHigh() >= _pictureHeight &&
                        rendered.getContentSize().width >= static_cast<float>(_pictureWidth) &&
                        rendered.getContentSize().height >= static_cast<float>(_pictureHeight);
    for (int y = 0; y < _pictureHeight; ++y) {
        const VuTexture2DMutable::RowWriter texture = _colourTexture->rowWriter(y);
        eng::Color4B* layer = _colourLayer[y];
        const uint8_t* source = direct ? pixels + static_cast<size_t>(y) * _pictureWidth * 4 : nullptr;
        const float py = static_cast<float>(y);
        for (int x = 0; x < _pictureWidth; ++x) {
            const eng::Color4B c = source ? eng::Color4B{source[4 * x], source[4 * x + 1], source[4 * x + 2], source[4 * x + 3]}
                                          : rendered.pixelAt(eng::Vec2{static_cast<float>(x), py});
            const bool outline = c.r < kOutlineThreshold && c.g < kOutlineThreshold && c.b < kOutlineThreshold;
            const eng::Color4B state = outline ? kOutline : kFree;
            layer[x] = state;
            texture.set(x, state);
        }
    }
}

// ---- filling ---------------------------------------------------------------------------------------

eng::Color4B VuSpriteFloodFill::colourAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= _pictureWidth || y >= _pictureHeight) return kOutline;
    return _colourLayer[y][x];
}

int VuSpriteFloodFill::fillWidth() const {
    return std::min(static_cast<int>(getContentSize().width), _pictureWidth);
}

int VuSpriteFloodFill::fillHeight() const {
    return std::min(static_cast<int>(getContentSize().height), _pictureHeight);
}

void VuSpriteFloodFill::sound_vocal() {
    auto* audio = eng::AudioEngine::getInstance();
    audio->stopEffect(_praiseSoundId);
    if (!_praisePending) return;
    _praisePending = false;
    const char* voice = kPraiseVoices[eng::Random::next() % 5];
    _praiseSoundId = audio->playEffect(voice, false, 1.0f, 0.0f, 1.0f);
}

void VuSpriteFloodFill::fillFromPoint(const eng::Vec2& worldPoint, eng::Color4B colour) {
    _lastFillCount = 0;
    sound_vocal();
    const eng::Vec2 p = convertToNodeSpace(worldPoint);
    if (!(p.x >= 0.0f && p.y >= 0.0f)) return;
    const int ix = static_cast<int>(p.x);
    const int iy = static_cast<int>(p.y);
    if (ix >= _pictureWidth || iy >= _pictureHeight) return;
    const eng::Color4B here = _colourLayer[iy][ix];
    if (here.r == 0 && here.g == 0 && here.b == 0) return;

    eng::AudioEngine::getInstance()->playEffect(kTapSound, false, 1.0f, 0.0f, 1.0f);

    if (checkStack(_rangeStack)) floodFillTexture(p, colour);

    const int top = fillHeight() - 1;
    // Held locally for the same reason as in linearFillFromX: the fill's byte writes could alias them.
    const uint32_t target = _targetBits;
    const uint64_t target2 = (static_cast<uint64_t>(target) << 32) | target;
    _vuRange run;
    while (popRange(_rangeStack, run)) {
        const int y = run.row;
        const bool hasBelow = y >= 1;
        const bool hasAbove = y < top;
        if (hasBelow && hasAbove) {
            // Almost every run has rows on both sides: this loop is the one the fill spends its time in.
            const StateRow below = stateRow(y - 1);
            const StateRow above = stateRow(y + 1);
            for (int x = run.first; x <= run.last; ++x) {
                // Columns where neither neighbour has the target colour start nothing: they are passed
                // over four at a time. Nothing else changes in between, so the same runs start in the
                // same order as when every column is tested on its own.
                if (kWordScan) {
                    while (x + 3 <= run.last && noTargetIn4(below, above, x, target2)) x += 4;
                    if (x > run.last) break;
                }
                if (fillableInRow(below, x, target)) linearFillFromX(x, y - 1, colour);
                if (fillableInRow(above, x, target)) linearFillFromX(x, y + 1, colour);
            }
        } else if (hasBelow || hasAbove) {
            const int other = hasBelow ? y - 1 : y + 1;
            const StateRow side = stateRow(other);
            for (int x = run.first; x <= run.last; ++x)
                if (fillableInRow(side, x, target)) linearFillFromX(x, other, colour);
        }
    }
    _colourTexture->apply();
}

void VuSpriteFloodFill::floodFillTexture(const eng::Vec2& layerPoint, eng::Color4B colour) {
    if (!(layerPoint.x >= 0.0f && layerPoint.y >= 0.0f)) return;
    const int x = static_cast<int>(layerPoint.x);
    const int y = static_cast<int>(layerPoint.y);
    if (x >= fillWidth() || y >= fillHeight()) return;
    _targetColor = _colourLayer[y][x];
    _targetBits = rgbBits(_targetColor);
    if (_targetColor.r <= kDarkest && _targetColor.g <= kDarkest && _targetColor.b <= kDarkest) return;
    if (rgbBits(_targetColor) == rgbBits(colour)) return;
    prepareFill();
    linearFillFromX(x, y, colour);
}

void VuSpriteFloodFill::prepareFill() {
    resetStack(_rangeStack);
    for (int y = 0; y < _pictureHeight; ++y) std::memset(_visited[y], 0, static_cast<size_t>(_pictureWidth));
}

void VuSpriteFloodFill::linearFillFromX(int x, int y, eng::Color4B colour) {
    const int right = fillWidth();
    if (x < 0 || y < 0 || x >= right || y >= fillHeight()) return;
    const eng::Color4B painted{colour.r, colour.g, colour.b, 255};

    // Everything the loops touch is held locally: the byte-sized writes below could otherwise alias
    // any member and force it to be read again for every pixel.
    const VuTexture2DMutable::RowWriter texture = _colourTexture->rowWriter(y);
    const StateRow row = stateRow(y);
    const uint32_t target = _targetBits;

    // The run is walked out from x to the left and then to the right. Each walk only moves away from the
    // pixels painted so far in this row, so painting the run once it is known paints what painting each
    // pixel as it is reached would, and lets the three writes run over whole spans.
    int first = x;
    while (first >= 1 && fillableInRow(row, first - 1, target)) --first;
    int last = x;
    if (kWordScan) {
        const uint64_t target2 = (static_cast<uint64_t>(target) << 32) | target;
        while (last + 4 < right && allFillable4(row, last + 1, target2)) last += 4;
    }
    while (last + 1 < right && fillableInRow(row, last + 1, target)) ++last;
    paintRun(texture, row, first, last, painted);

    _lastFillCount += static_cast<size_t>(last - first + 1);
    // A run that cannot be queued is still painted; only its neighbours above and below are lost.
    pushRange(_rangeStack, _vuRange{first, last, y});
}
