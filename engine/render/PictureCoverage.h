// Where a picture shows anything and where it is fully opaque, measured once from its pixels in square
// cells of texels. Sprites use it to leave out what shows nothing and to draw the opaque middle without
// blending.
#pragma once

#include <cstdint>

namespace eng {

class PictureCoverage {
public:
    static constexpr int kCell = 16;
    // Texel rectangle, half-open, rows from the top of the picture.
    struct Area {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        long long texels() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    };

    // rgba: straight alpha, rows from the top. A cell counts as clear (opaque) only when every texel of it
    // and of a one-texel rim around it has alpha 0 (255): a linearly filtered sample taken anywhere inside
    // reads only such texels. Pictures smaller than two cells across are not measured.
    void measure(const uint8_t* rgba, int wide, int high);
    void clear() { known_ = false; }
    bool known() const { return known_; }
    // Everything outside shows nothing (empty when the whole picture is clear).
    const Area& visible() const { return visible_; }
    // The largest rectangle of opaque cells (empty when there is none).
    const Area& solid() const { return solid_; }
    // The largest rectangle of clear cells inside the visible part (a ring's middle; empty when none).
    const Area& hole() const { return hole_; }

private:
    bool known_ = false;
    Area visible_, solid_, hole_;
};

} // namespace eng
