// The colouring layer of the drawing screen: one tattoo picture held as a grid of colouring state, in
// memory and on the GPU, filled area by area when the player taps it (a colouring book's tap-to-fill).
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "drawing/VuTexture2DMutable.h"
#include "engine/Image.h"
#include "engine/Layer.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/Types.h"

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

// Allocates zero-filled room for `bytes` bytes of runs; false when that fails (the stack is then empty
// and has no memory).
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
    // The largest picture the fixed colouring arrays hold.
    static constexpr int kLayerColumns = 770;
    static constexpr int kLayerRows = 1250;
    static constexpr int kVisitedRows = 770;
    static constexpr int kVisitedColumns = 1250;
    static constexpr int kMaxPictureWidth = kLayerColumns < kVisitedColumns ? kLayerColumns : kVisitedColumns;
    static constexpr int kMaxPictureHeight = kLayerRows < kVisitedRows ? kLayerRows : kVisitedRows;

    // Null when the layer cannot be allocated or initialised.
    static VuSpriteFloodFill* create();

    bool init() override;

    // Sizes the layer for a design (from the outline sprite's content size) and creates the colour
    // texture and its display sprite. Every pixel is outline afterwards. False, with nothing to colour,
    // when the picture does not fit the colouring arrays or the canvas.
    bool createTexture(eng::Sprite* outlineSprite, const std::string& outlineName, const std::string& pictureName);
    // Renders the line art off-screen and turns it into the colouring state: dark pixels are outline, the
    // rest is free to colour. The colour argument is unused. False when nothing could be loaded.
    bool Change_Picture(const std::string& pictureName, const std::string& overlayName, eng::Color4B colour);

    // A tap at a point in world coordinates.
    void fillFromPoint(const eng::Vec2& worldPoint, eng::Color4B colour);
    // Starts a fill at a point in layer coordinates.
    void floodFillTexture(const eng::Vec2& layerPoint, eng::Color4B colour);
    // Paints the run of row y through column x and queues it.
    void linearFillFromX(int x, int y, eng::Color4B colour);
    void prepareFill();
    // The match test of the fill: r, g and b equal the target's; alpha is ignored.
    bool checkPixel(eng::Color4B c) const { return (rgbBits(c) ^ _targetBits) == 0; }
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
    // A painted pixel never matches the target (a fill never paints the target's own colour), so the
    // colour is compared first and the visited flag read only for pixels about to be painted.
    bool fillable(int x, int y) const { return checkPixel(_colourLayer[y][x]) && !_visited[y][x]; }
    // One row of the colouring state, for the run loops: neighbouring columns lie side by side in memory,
    // as in the colour texture, so a run is walked over contiguous bytes.
    struct StateRow {
        eng::Color4B* colours;
        uint8_t* visited;
    };
    StateRow stateRow(int y) { return StateRow{_colourLayer[y], _visited[y]}; }
    // The same test with the row and the target passed in, for the run loops that keep them in registers.
    [[gnu::always_inline]] static bool fillableInRow(const StateRow& row, int x, uint32_t target) {
        return rgbBits(row.colours[x]) == target && !row.visited[x];
    }
    // Four columns at a time, for the loops that walk long rows. Each colour is masked to r, g and b and
    // compared with the target as two words of two columns each; a lane is zero where the colour matches.
    // Only on machines that keep the low byte of a word first, where a masked lane stays below 2^24.
    static constexpr bool kWordScan = std::endian::native == std::endian::little;
    static constexpr uint64_t kRGBMask2 = (static_cast<uint64_t>(kRGBMask) << 32) | kRGBMask;
    static uint64_t twoColumns(const eng::Color4B* p) {
        uint64_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    // True when some lane of the word is zero: subtracting one from a lane below 2^24 sets its top bit
    // only when the lane was zero (a borrow into the upper lane only happens when the lower one is zero).
    static uint64_t zeroLane(uint64_t d) { return (d - 0x0000000100000001ull) & 0x8000000080000000ull; }
    // True when none of the four columns from x, in either row, has the target colour: none is fillable.
    static bool noTargetIn4(const StateRow& a, const StateRow& b, int x, uint64_t target2) {
        const uint64_t lanes = zeroLane((twoColumns(a.colours + x) ^ target2) & kRGBMask2) |
                               zeroLane((twoColumns(a.colours + x + 2) ^ target2) & kRGBMask2) |
                               zeroLane((twoColumns(b.colours + x) ^ target2) & kRGBMask2) |
                               zeroLane((twoColumns(b.colours + x + 2) ^ target2) & kRGBMask2);
        return lanes == 0;
    }
    // True when all four columns from x are fillable.
    static bool allFillable4(const StateRow& row, int x, uint64_t target2) {
        uint32_t visited;
        std::memcpy(&visited, row.visited + x, sizeof visited);
        const uint64_t diff = ((twoColumns(row.colours + x) ^ target2) | (twoColumns(row.colours + x + 2) ^ target2)) &
                              kRGBMask2;
        return (diff | visited) == 0;
    }
    // Painting the columns first to last of a row: the colour texture, the colour layer and the visited
    // flags, always together.
    static void paintRun(const VuTexture2DMutable::RowWriter& texture, const StateRow& row, int first, int last,
                         eng::Color4B painted) {
        texture.setRun(first, last, painted);
        pixelcodec::fillPixels(row.colours + first, painted, static_cast<size_t>(last - first + 1));
        std::memset(row.visited + first, 1, static_cast<size_t>(last - first + 1));
    }
    // Right and top limits of a fill: the layer's size, but never past the picture's arrays.
    int fillWidth() const;
    int fillHeight() const;
    void releasePictureObjects();
    // Turns the rendered line art into the colouring state: dark is outline, the rest is free.
    void thresholdInto(const VuTexture2DMutable& rendered);

    // Declared in this order on purpose: the colouring state first, then what the loading adds.
    // Both grids are kept row after row and indexed [y][x]: a fill walks along rows, and a grid kept column
    // after column would put every step of a run on another cache line.
    uint8_t _visited[kVisitedRows][kVisitedColumns] = {};
    eng::Color4B _targetColor{0, 0, 0, 0};
    uint32_t _targetBits = 0;
    _vuRangeStack _rangeStack;
    eng::Color4B _colourLayer[kLayerRows][kLayerColumns];
    unsigned _praiseSoundId = 0;
    bool _praisePending = false;
    int _pictureWidth = 0;
    int _pictureHeight = 0;
    int32_t _changeRenderTargetCreated = 0;
    VuTexture2DMutable* _colourTexture = nullptr;
    eng::Image* _renderedImage = nullptr;
    eng::Sprite* _displaySprite = nullptr;
    eng::Sprite* _pictureSprite = nullptr;
    eng::Sprite* _overlaySprite = nullptr;
    eng::RenderTexture* _changeRenderTarget = nullptr;

    size_t _lastFillCount = 0;
};
