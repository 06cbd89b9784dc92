#include "drawing/VuSpriteFloodFill.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "drawing/VuTexture2DMutable.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/base/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/render/TextureCache.h"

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

// Writes a byte on every page of fresh memory, so that its page faults come now and not in the middle of
// the first fill.
void touchPages(void* memory, size_t bytes) {
    auto* p = static_cast<volatile uint8_t*>(memory);
    for (size_t i = 0; i < bytes; i += 4096) p[i] = 0;
}

// How much of the range stack is made present when it is allocated. A tap on a design keeps a few dozen
// runs pending at most (21 on the deepest of 150 of the game's designs, tapped on every area): the fill
// climbs row after row and takes the newest run first. Only a maze of narrow corridors goes deeper, and
// its pages then come as the stack reaches them.
constexpr size_t kStackBytesTouched = 16 * 1024;

} // namespace

// ---- range stack ---------------------------------------------------------------------------------

bool allocStack(_vuRangeStack& stack, size_t bytes) {
    freeStack(stack);
    const size_t slots = bytes / sizeof(_vuRange);
    // The first slot is never used, so room for fewer than two runs holds nothing at all.
    if (slots < 2) return false;
    // Not zero-filled: every slot is written before it is read, and zeroing megabytes the fill never reaches
    // would cost the load more than any fill gains.
    auto* memory = static_cast<_vuRange*>(std::malloc(slots * sizeof(_vuRange)));
    if (!memory) return false;
    touchPages(memory, std::min(slots * sizeof(_vuRange), kStackBytesTouched));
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
    // A failed allocation gives no layer instead of an exception.
    auto* layer = new (std::nothrow) VuSpriteFloodFill();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Until a picture is loaded there is no colouring state, and every pixel reads as outline.
VuSpriteFloodFill::VuSpriteFloodFill() = default;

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
}

// ---- loading ---------------------------------------------------------------------------------------

bool VuSpriteFloodFill::createTexture(eng::Sprite* outlineSprite, const std::string& /*outlineName*/,
                                      const std::string& /*pictureName*/) {
    _pictureWidth = _pictureHeight = 0;
    if (!outlineSprite) return false;

    const eng::Size outline = outlineSprite->getContentSize();
    const int w = static_cast<int>(outline.width);
    const int h = static_cast<int>(outline.height);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const int canvasWide = static_cast<int>(win.width);
    const int canvasHigh = static_cast<int>(win.height);
    // The picture is one pixel smaller than its outline image. It must fit the largest picture, and it
    // must not hold more pixels than the window, the canvas the colours are laid out for.
    const int pw = w - 1;
    const int ph = h - 1;
    if (pw < 1 || ph < 1 || pw > kMaxPictureWidth || ph > kMaxPictureHeight ||
        static_cast<long long>(pw) * ph > static_cast<long long>(canvasWide) * canvasHigh)
        return false;

    if (!allocStack(_rangeStack, static_cast<size_t>(w) * h * 8)) return false;

    // The canvas holds the colouring state. The texture uses the picture's pixels of it and no more, so it
    // is made that size rather than the window's: what the window has beyond them would only be zeroed.
    const size_t canvasBytes = static_cast<size_t>(pw) * ph * 4;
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
    // The canvas comes zero-filled: every pixel is outline (0, 0, 0, 0) in memory already, and
    // initWithData has put the same on the GPU.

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

    // The line art (with its overlay lines) is drawn once into a target of the picture's size and read
    // back. Neither the art nor the target is shown afterwards: each goes as soon as it has done its part,
    // within this load, so that they are never alive beside the read-back and the colouring state at once.
    eng::Sprite* picture = eng::Sprite::create(pictureName);
    // Without its line art the picture stays all outline: nothing can be coloured, nothing breaks.
    if (!picture) return false;
    placeStretched(picture);
    addChild(picture);
    const eng::Size pictureSize = picture->getContentSize();
    if (eng::Sprite* overlay = eng::Sprite::create(overlayName)) {
        overlay->setPosition(eng::Vec2{pictureSize.width * 0.5f, pictureSize.height * 0.5f});
        overlay->setFlippedY(true);
        picture->addChild(overlay);
    }
    // Not autoreleased, so that it goes at its release below rather than when the frame ends; only the
    // flat line art is ever drawn into it: no depth or stencil to allocate and clear.
    eng::RenderTexture* target = eng::RenderTexture::createHeld(
        _pictureWidth, _pictureHeight, eng::PixelFormat::RGBA8888, eng::RenderTexture::Buffers::ColourOnly);
    if (!target) {
        picture->removeFromParent();
        return false;
    }

    auto* director = eng::Director::getInstance();
    eng::Scene* scene = director->getRunningScene();
    const float sceneScaleY = scene ? scene->getScaleY() : 1.0f;
    if (scene) scene->setScaleY(1.0f);
    // Cleared first: whatever the picture leaves transparent must read back as outline.
    target->beginWithClear(0.0f, 0.0f, 0.0f, 0.0f);
    target->visitNode(picture);
    target->end();
    if (scene) scene->setScaleY(sceneScaleY);

    // The art's texture goes now unless someone else shows it (the overlay's lines are the stickers' too).
    picture->removeFromParent();
    picture->setTexture(nullptr);
    director->getTextureCache()->removeTextureIfUnused(pictureName);

    eng::Image* rendered = target->newImage();
    target->release();

    // The rendered pixels are thresholded straight from the read-back image: its rows are the picture's
    // width, bottom row first, like the colouring state's.
    bool loaded = false;
    const size_t bytes = static_cast<size_t>(_pictureWidth) * _pictureHeight * 4;
    if (rendered && rendered->getDataLen() >= bytes && rendered->getWidth() == _pictureWidth && hasState()) {
        thresholdInto(rendered->getData());
        loaded = true;
    }
    // The pixels were only needed for the threshold.
    if (rendered) rendered->release();

    _colourTexture->apply();
    // The first tap plays these; decoded now, it answers as fast as every later one.
    auto* audio = eng::AudioEngine::getInstance();
    audio->preloadEffect(kTapSound);
    for (const char* voice : kPraiseVoices) audio->preloadEffect(voice);
    return loaded;
}

void VuSpriteFloodFill::thresholdInto(const uint8_t* rendered) {
    // Row after row, the order the rendered pixels and the colouring state are both kept in; each pixel is
    // decided on its own, so the order changes nothing else. Two pixels are decided at a time: adding 118 to the low seven bits of a byte
    // carries into its top bit exactly when those bits make 10 or more, and the byte's own top bit covers
    // 128 and up, so the top bit of (low7 + 118) | byte is set when the channel is 10 or more. No byte
    // carries into the next (127 + 118 < 256).
    static_assert(kOutlineThreshold == 10, "the carry trick below is worked out for 10");
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr uint64_t kAdd = 0x7676767676767676ull;
    constexpr uint64_t kTopRGB = std::endian::native == std::endian::little ? 0x0080808000808080ull
                                                                            : 0x8080800080808000ull;
    const uint32_t freeBits = load32(&kFree);
    const int w = _pictureWidth;
    for (int y = 0; y < _pictureHeight; ++y) {
        const uint8_t* source = rendered + static_cast<size_t>(y) * w * 4;
        auto* row = reinterpret_cast<uint8_t*>(stateRow(y));
        int x = 0;
        for (; x + 2 <= w; x += 2) {
            uint64_t v;
            std::memcpy(&v, source + 4 * x, sizeof v);
            const uint64_t bright = (((v & kLow7) + kAdd) | v) & kTopRGB;
            const uint32_t lo = static_cast<uint32_t>(bright) != 0 ? freeBits : 0u;
            const uint32_t hi = static_cast<uint32_t>(bright >> 32) != 0 ? freeBits : 0u;
            const uint64_t state = std::endian::native == std::endian::little
                                       ? (static_cast<uint64_t>(hi) << 32) | lo
                                       : (static_cast<uint64_t>(lo) << 32) | hi;
            std::memcpy(row + 4 * x, &state, sizeof state);
        }
        for (; x < w; ++x) {
            const uint8_t* c = source + 4 * x;
            const bool outline = c[0] < kOutlineThreshold && c[1] < kOutlineThreshold && c[2] < kOutlineThreshold;
            std::memcpy(row + 4 * x, outline ? &kOutline : &kFree, 4);
        }
    }
    _colourTexture->markDirty();
}

// ---- filling ---------------------------------------------------------------------------------------

eng::Color4B VuSpriteFloodFill::colourAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= _pictureWidth || y >= _pictureHeight || !hasState()) return kOutline;
    return stateRow(y)[x];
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
    if (ix >= _pictureWidth || iy >= _pictureHeight || !hasState()) return;
    const eng::Color4B here = stateRow(iy)[ix];
    if (here.r == 0 && here.g == 0 && here.b == 0) return;

    eng::AudioEngine::getInstance()->playEffect(kTapSound, false, 1.0f, 0.0f, 1.0f);

    if (checkStack(_rangeStack)) floodFillTexture(p, colour);
    fillPendingRuns(colour);
    _colourTexture->apply();
}

void VuSpriteFloodFill::prefetchRows(int y, const _vuRange& run, int top) const {
    // The fill moves a row at a time: the runs this one starts in the rows beside it will look at the rows
    // beyond those next. Asking for them now lets memory fetch them while this run is scanned, instead of
    // each line being waited for when the scan reaches it (the first tap meets most lines cold).
    for (const int r : {y - 2, y + 2}) {
        if (r < 0 || r > top) continue;
        const eng::Color4B* row = stateRow(r);
        for (int x = run.first; x <= run.last; x += 16) __builtin_prefetch(row + x, 1);
        __builtin_prefetch(row + run.last, 1);
    }
}

void VuSpriteFloodFill::fillPendingRuns(eng::Color4B colour) {
    if (checkStack(_rangeStack)) return;
    // Runs queued by linearFillFromX alone, without floodFillTexture having picked this colour's target:
    // painting the target's own colour would never stop matching, so they are dropped unspread.
    if (!hasState() || rgbBits(colour) == _targetBits) {
        resetStack(_rangeStack);
        return;
    }
    const int top = fillHeight() - 1;
    // Held locally: the fill's writes could otherwise alias them and force them to be read again.
    const uint32_t target = _targetBits;
    const Lanes target4 = lanesOf(target);
    _vuRange run;
    while (popRange(_rangeStack, run)) {
        const int y = run.row;
        const bool hasBelow = y >= 1;
        const bool hasAbove = y < top;
        if (hasBelow && hasAbove) {
            // Almost every run has rows on both sides: this loop is the one the fill spends its time in.
            const eng::Color4B* below = stateRow(y - 1);
            const eng::Color4B* above = stateRow(y + 1);
            prefetchRows(y, run, top);
            for (int x = run.first; x <= run.last; ++x) {
                // Columns where neither neighbour has the target colour start nothing: they are passed
                // over eight at a time. Nothing else changes in between, so the same runs start in the
                // same order as when every column is tested on its own.
                while (x + 7 <= run.last && noMatchIn8(below, above, x, target4)) x += 8;
                if (x > run.last) break;
                if (matches(below, x, target)) linearFillFromX(x, y - 1, colour);
                if (matches(above, x, target)) linearFillFromX(x, y + 1, colour);
            }
        } else if (hasBelow || hasAbove) {
            const int other = hasBelow ? y - 1 : y + 1;
            const eng::Color4B* side = stateRow(other);
            for (int x = run.first; x <= run.last; ++x)
                if (matches(side, x, target)) linearFillFromX(x, other, colour);
        }
    }
}

void VuSpriteFloodFill::floodFillTexture(const eng::Vec2& layerPoint, eng::Color4B colour) {
    if (!(layerPoint.x >= 0.0f && layerPoint.y >= 0.0f) || !hasState()) return;
    const int x = static_cast<int>(layerPoint.x);
    const int y = static_cast<int>(layerPoint.y);
    if (x >= fillWidth() || y >= fillHeight()) return;
    _targetColor = stateRow(y)[x];
    _targetBits = rgbBits(_targetColor);
    if (_targetColor.r <= kDarkest && _targetColor.g <= kDarkest && _targetColor.b <= kDarkest) return;
    if (rgbBits(_targetColor) == rgbBits(colour)) return;
    prepareFill();
    linearFillFromX(x, y, colour);
}

void VuSpriteFloodFill::prepareFill() { resetStack(_rangeStack); }

void VuSpriteFloodFill::linearFillFromX(int x, int y, eng::Color4B colour) {
    const int right = fillWidth();
    if (x < 0 || y < 0 || x >= right || y >= fillHeight() || !hasState()) return;
    const eng::Color4B painted{colour.r, colour.g, colour.b, 255};

    // Everything the loops touch is held locally: the writes below could otherwise alias any member and
    // force it to be read again for every pixel.
    eng::Color4B* row = stateRow(y);
    const uint32_t target = _targetBits;
    const Lanes target4 = lanesOf(target);

    // The run is walked out from x to the left and then to the right. Each walk only moves away from the
    // pixels painted so far in this row, so painting the run once it is known paints what painting each
    // pixel as it is reached would, and lets the write run over the whole span.
    int first = x;
    while (first >= 8 && allMatchIn8(row, first - 8, target4)) first -= 8;
    while (first >= 1 && matches(row, first - 1, target)) --first;
    int last = x;
    while (last + 8 < right && allMatchIn8(row, last + 1, target4)) last += 8;
    while (last + 1 < right && matches(row, last + 1, target)) ++last;
    pixelcodec::fillPixels(row + first, painted, static_cast<size_t>(last - first + 1));
    _colourTexture->markDirty();

    _lastFillCount += static_cast<size_t>(last - first + 1);
    // A run that cannot be queued is still painted; only its neighbours above and below are lost.
    pushRange(_rangeStack, _vuRange{first, last, y});
}
