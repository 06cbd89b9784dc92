// A GPU texture that keeps its pixels in memory too, so the colouring code can read and write single
// pixels and then push the whole picture to the GPU again with apply().
#pragma once

#include <cstdint>
#include <cstring>

#include "drawing/PixelCodec.h"
#include "engine/render/Texture2D.h"
#include "engine/base/Types.h"

class VuTexture2DMutable : public eng::Texture2D {
public:
    VuTexture2DMutable() = default;
    ~VuTexture2DMutable() override;

    VuTexture2DMutable(const VuTexture2DMutable&) = delete;
    VuTexture2DMutable& operator=(const VuTexture2DMutable&) = delete;

    // Uploads the buffer once and takes it over: it must come from malloc and is freed with free().
    // On failure nothing is kept and the caller still owns the buffer.
    bool initWithData(void* data, eng::PixelFormat format, unsigned pixelsWide, unsigned pixelsHigh,
                      const eng::Size& contentSize);

    eng::Color4B pixelAt(const eng::Vec2& pt) const {
        const uint8_t* p = address(pt);
        return p ? pixelcodec::read(_format, p) : eng::Color4B{0, 0, 0, 0};
    }

    // Changes the memory copy only; apply() brings it to the GPU.
    bool setPixelAt(const eng::Vec2& pt, eng::Color4B c) {
        uint8_t* p = address(pt);
        if (!p) return false;
        _dirty = true;
        if (!pixelcodec::write(_format, p, c)) {
            _dirty = false;
            return false;
        }
        return true;
    }

    // setPixelAt for one row of whole pixels, for loops that walk a run: the same checks and conversions
    // without going through floats, and with the row's address worked out once.
    class RowWriter {
    public:
        bool set(int x, eng::Color4B c) const {
            if (!_row || x < 0 || x >= _columns) return false;
            uint8_t* p = _row + static_cast<size_t>(x) * _bytesPerPixel;
            *_dirty = true;
            if (_format == eng::PixelFormat::RGBA8888) {
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
                return true;
            }
            return setOther(p, c);
        }

        // set() for every column from first to last, with the checks and the format worked out once: the
        // same pixels, values and dirty flag as that many set() calls. False when any column was refused.
        bool setRun(int first, int last, eng::Color4B c) const {
            if (first > last) return true;
            const int from = first < 0 ? 0 : first;
            const int to = last >= _columns ? _columns - 1 : last;
            if (!_row || from > to) return false;
            bool written = true;
            if (_format == eng::PixelFormat::RGBA8888) {
                pixelcodec::fillPixels(_row + static_cast<size_t>(from) * 4, c, static_cast<size_t>(to - from + 1));
                *_dirty = true;
            } else {
                for (int x = from; x <= to && written; ++x)
                    written = setOther(_row + static_cast<size_t>(x) * _bytesPerPixel, c);
                *_dirty = written;
            }
            return written && from == first && to == last;
        }

    private:
        friend class VuTexture2DMutable;
        // The formats other than RGBA8888, kept out of line so the common path stays small enough to inline.
        bool setOther(uint8_t* p, eng::Color4B c) const;
        uint8_t* _row = nullptr;  // null when the row lies outside or there is no buffer
        int _columns = 0;
        unsigned _bytesPerPixel = 0;
        eng::PixelFormat _format = eng::PixelFormat::RGBA8888;
        bool* _dirty = nullptr;
    };

    RowWriter rowWriter(int y) {
        RowWriter w;
        w._dirty = &_dirty;
        w._format = _format;
        w._bytesPerPixel = _bytesPerPixel;
        if (_data && y >= 0 && y < _limitRows) {
            w._row = _data + static_cast<size_t>(y) * _rowPixels * _bytesPerPixel;
            w._columns = _limitColumns;
        }
        return w;
    }

    bool setPixelAtXY(int x, int y, eng::Color4B c) { return rowWriter(y).set(x, c); }

    // Every pixel inside the content size, row after row from the bottom row of the buffer.
    void fill(eng::Color4B c);

    // Re-uploads the whole buffer to the texture's GL name.
    void apply();

    void* getTexData() const { return _data; }
    // For code that writes the memory copy through getTexData(): the same flag setPixelAt leaves.
    void markDirty() { _dirty = true; }
    // Replaces the buffer pointer only; the old buffer is not freed.
    void setTexData(void* data) { _data = static_cast<uint8_t*>(data); }

    void Reset_PixelFormat();

    bool isDirty() const { return _dirty; }
    unsigned getBytesPerPixel() const { return _bytesPerPixel; }
    eng::PixelFormat getMutableFormat() const { return _format; }

private:
    // Address of the pixel under pt, or null when there is no buffer or pt lies outside the content size.
    // Compared as floats against the content size, so -0.5 is outside although it truncates to 0.
    // The limits are the content size cut to the pixel size: a content size larger than the buffer
    // must not let a point reach past it.
    uint8_t* address(const eng::Vec2& pt) const {
        if (!_data) return nullptr;
        if (!(pt.x >= 0.0f && pt.x < _limitWidth && pt.y >= 0.0f && pt.y < _limitHeight)) return nullptr;
        const auto x = static_cast<unsigned>(pt.x);
        const auto y = static_cast<unsigned>(pt.y);
        return _data + (static_cast<size_t>(y) * _rowPixels + x) * _bytesPerPixel;
    }

    float _contentWidth = 0.0f;
    float _contentHeight = 0.0f;
    eng::PixelFormat _format = eng::PixelFormat::RGBA8888;
    unsigned _bytesPerPixel = 0;
    uint8_t* _data = nullptr;
    bool _dirty = false;
    // Row length in pixels, the texture's pixel width.
    unsigned _rowPixels = 0;
    float _limitWidth = 0.0f;
    float _limitHeight = 0.0f;
    // The same limits for whole pixels: x < _limitColumns exactly when x < _limitWidth.
    int _limitColumns = 0;
    int _limitRows = 0;
};
