// The colouring layer of the drawing screen: one tattoo picture held as a grid of colouring state, in
// memory and on the GPU, filled area by area when the player taps it (a colouring book's tap-to-fill).
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "drawing/VuTexture2DMutable.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/base/Types.h"

// One run of pixels in one row.
struct _vuRange {
    int32_t first;
    int32_t last;
    int32_t row;
};

// Pending runs of a fill. Push advances top and then writes, so the slot at memory itself stays unused.
// end marks one past the last slot, so a push can tell when the memory is full and grow it.
struct _vuRangeStack {
    _vuRange* bottom = nullptr;
    _vuRange* top = nullptr;
    _vuRange* memory = nullptr;
    _vuRange* end = nullptr;
};

// Allocates room for `bytes` bytes of runs; false when that fails (the stack is then empty and has no
// memory).
bool allocStack(_vuRangeStack& stack, size_t bytes);
void freeStack(_vuRangeStack& stack);
// Doubles the memory, keeping the pending runs; false when that fails.
bool growStack(_vuRangeStack& stack);

// The stack operations run once per run of every fill, so they are inline.
inline void resetStack(_vuRangeStack& stack) { stack.bottom = stack.top = stack.memory; }
// True when no run is pending.
inline bool checkStack(const _vuRangeStack& stack) { return stack.top == stack.bottom; }
inline size_t stackCapacity(const _vuRangeStack& stack) {
    return stack.memory ? static_cast<size_t>(stack.end - stack.memory) - 1 : 0;
}
// False when the run could not be kept (the memory was full and could not grow).
inline bool pushRange(_vuRangeStack& stack, const _vuRange& range) {
    if ((!stack.memory || stack.top + 1 >= stack.end) && !growStack(stack)) return false;
    ++stack.top;
    *stack.top = range;
    return true;
}
// Takes the newest run; false when none is pending.
inline bool popRange(_vuRangeStack& stack, _vuRange& range) {
    if (checkStack(stack)) return false;
    range = *stack.top;
    --stack.top;
    return true;
}

class VuSpriteFloodFill : public eng::Layer {
public:
    // The largest picture a job takes: 770 columns and 770 rows.
    static constexpr int kMaxPictureWidth = 770;
    static constexpr int kMaxPictureHeight = 770;

    // Null when the layer cannot be allocated or initialised.
    static VuSpriteFloodFill* create();

    bool init() override;

    // Sizes the layer for a design (from the outline sprite's content size) and creates the colour
    // texture and its display sprite. Every pixel is outline afterwards. False, with nothing to colour,
    // when the picture does not fit the colouring state or the canvas.
    bool createTexture(eng::Sprite* outlineSprite, const std::string& outlineName, const std::string& pictureName);
    // Renders the line art off-screen and turns it into the colouring state: dark pixels are outline, the
    // rest is free to colour. The colour argument is unused. False when nothing could be loaded.
    bool Change_Picture(const std::string& pictureName, const std::string& overlayName, eng::Color4B colour);

    // A tap at a point in world coordinates.
    void fillFromPoint(const eng::Vec2& worldPoint, eng::Color4B colour);
    // Starts a fill at a point in layer coordinates.
    void floodFillTexture(const eng::Vec2& layerPoint, eng::Color4B colour);
    // Paints the rows above and below every pending run until no run is left: the body of a tap's fill,
    // after floodFillTexture and before the upload.
    void fillPendingRuns(eng::Color4B colour);
    // Paints the run of row y through column x and queues it.
    void linearFillFromX(int x, int y, eng::Color4B colour);
    void prepareFill();
    // The match test of the fill: r, g and b equal the target's; alpha is ignored.
    bool checkPixel(eng::Color4B c) const { return rgbBits(c) == _targetBits; }
    void sound_vocal();

    // Colouring state of a picture pixel (x from the left, y from the bottom); outline for any pixel
    // outside the picture.
    eng::Color4B colourAt(int x, int y) const;
    int getPictureWidth() const { return _pictureWidth; }
    int getPictureHeight() const { return _pictureHeight; }
    VuTexture2DMutable* getColourTexture() const { return _colourTexture; }
    eng::Sprite* getDisplaySprite() const { return _displaySprite; }
    // Pixels painted by the last fill (runs re-painted at their start count once).
    size_t getLastFillCount() const { return _lastFillCount; }
    const _vuRangeStack& getRangeStack() const { return _rangeStack; }

protected:
    VuSpriteFloodFill();
    ~VuSpriteFloodFill() override;

private:
    // The colour's r, g and b as one word, so a match is a single compare.
    static uint32_t rgbBits(eng::Color4B c) {
        uint32_t bits;
        std::memcpy(&bits, &c, sizeof bits);
        return bits & kRGBMask;
    }
    // The bytes r, g and b of a colour read as one word in the machine's byte order.
    static constexpr uint32_t kRGBMask = std::endian::native == std::endian::little ? 0x00FFFFFFu : 0xFFFFFF00u;

    // The colouring state is the colour texture's copy in memory: one RGBA pixel per picture pixel, rows of
    // the picture's width from the bottom row up. Outline is (0, 0, 0, 0), a pixel not yet coloured
    // (255, 255, 255, 0), a coloured one (r, g, b, 255) - exactly what the texture shows, so a fill reads and
    // writes each pixel once and the upload sends the same bytes.
    // Nothing marks the pixels a fill has painted: it paints them with a colour other than the target's
    // (floodFillTexture stops when the two are the same), so a painted pixel no longer matches and the
    // colour test alone tells what is left to paint.
    eng::Color4B* stateRow(int y) const {
        auto* pixels = static_cast<eng::Color4B*>(_colourTexture->getTexData());
        return pixels + static_cast<size_t>(y) * _colourTexture->getPixelsWide();
    }
    bool hasState() const { return _colourTexture && _colourTexture->getTexData(); }

    static uint32_t load32(const eng::Color4B* p) {
        uint32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    [[gnu::always_inline]] static bool matches(const eng::Color4B* row, int x, uint32_t target) {
        return (load32(row + x) & kRGBMask) == target;
    }
    // Eight columns at a time for the loops that walk long rows, as two 16-byte vectors of four colours.
    // Each colour is masked to r, g and b and compared with the target; a lane is all ones where it matches.
    using Lanes = uint32_t __attribute__((vector_size(16)));
    static Lanes load4(const eng::Color4B* p) {
        Lanes v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static Lanes lanesOf(uint32_t v) { return Lanes{v, v, v, v}; }
    static Lanes match4(const eng::Color4B* p, Lanes target) {
        const auto equal = (load4(p) & lanesOf(kRGBMask)) == target;
#if defined(__cpp_lib_bit_cast)
        return std::bit_cast<Lanes>(equal);
#else
        // The browser build's C++ library has no bit_cast yet.
        Lanes out;
        static_assert(sizeof out == sizeof equal);
        std::memcpy(&out, &equal, sizeof out);
        return out;
#endif
    }
    static bool anyLane(Lanes v) {
        uint64_t half[2];
        std::memcpy(half, &v, sizeof half);
        return (half[0] | half[1]) != 0;
    }
    static bool allLanes(Lanes v) {
        uint64_t half[2];
        std::memcpy(half, &v, sizeof half);
        return (half[0] & half[1]) == ~uint64_t{0};
    }
    // True when no column from x to x + 7 has the target colour in either row: none starts a run.
    static bool noMatchIn8(const eng::Color4B* a, const eng::Color4B* b, int x, Lanes target) {
        return !anyLane(match4(a + x, target) | match4(a + x + 4, target) | match4(b + x, target) |
                        match4(b + x + 4, target));
    }
    // True when every column from x to x + 7 has the target colour.
    static bool allMatchIn8(const eng::Color4B* row, int x, Lanes target) {
        return allLanes(match4(row + x, target) & match4(row + x + 4, target));
    }
    // Asks memory for the rows two beyond a run (y - 2 and y + 2, those inside 0 to top) over its columns.
    void prefetchRows(int y, const _vuRange& run, int top) const;
    // Right and top limits of a fill: the layer's size, but never past the picture.
    int fillWidth() const;
    int fillHeight() const;
    void releasePictureObjects();
    // Turns the rendered line art (rows of the picture's width, bottom row first) into the colouring
    // state: dark is outline, the rest is free.
    void thresholdInto(const uint8_t* rendered);

    eng::Color4B _targetColor{0, 0, 0, 0};
    uint32_t _targetBits = 0;
    _vuRangeStack _rangeStack;
    unsigned _praiseSoundId = 0;
    bool _praisePending = false;
    int _pictureWidth = 0;
    int _pictureHeight = 0;
    VuTexture2DMutable* _colourTexture = nullptr;
    eng::Sprite* _displaySprite = nullptr;

    size_t _lastFillCount = 0;
};
