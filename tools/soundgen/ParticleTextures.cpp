/*
 * Draws small white sprites from formulas and turns them into PNG bytes in memory. Each table
 * entry carries a pointer to one of the shape functions, which maps a point in the -1 to 1 square
 * to an alpha. The renderer calls it four times per pixel, averages the results into an RGBA
 * buffer and passes that to the encoder, where libpng hands its output back through a callback
 * that grows a vector.
 */
#include "ParticleTextures.h"

#include <png.h>

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {

constexpr float kPi = 3.14159265358979f;

float softDot(float x, float y)
{
    const float r2 = x * x + y * y;
    // The second factor brings the Gaussian down to exactly 0 at radius 1, so no edge shows: r2 =
    // 0.25 gives 0.368 * 0.75, about 0.28.
    return r2 >= 1.0f ? 0.0f : std::exp(-4.0f * r2) * (1.0f - r2);
}

// Five-pointed star with straight edges, a soft rim and a bright core.
float star(float x, float y)
{
    constexpr int kCorners = 10;
    float vx[kCorners], vy[kCorners];
    for (int i = 0; i < kCorners; ++i) {
        // Even corners are tips and odd ones the notches between them, 36 degrees apart.
        const float r = i % 2 == 0 ? 0.95f : 0.42f;
        const float a = kPi * i / 5;  // image rows run downwards, so -cos puts the first point at the top
        vx[i] = r * std::sin(a);
        vy[i] = -r * std::cos(a);
    }
    bool inside = false;
    float dist = 1e9f;
    // j trails i by one and starts at the last corner, so the closing edge is covered too.
    for (int i = 0, j = kCorners - 1; i < kCorners; j = i++) {
        // Even-odd test: each edge crossed to the right of the point flips the flag. The division
        // is reached only when the edge's ends differ in y, so its divisor is not zero.
        if ((vy[i] > y) != (vy[j] > y) && x < (vx[j] - vx[i]) * (y - vy[i]) / (vy[j] - vy[i]) + vx[i]) inside = !inside;
        const float ex = vx[j] - vx[i], ey = vy[j] - vy[i];
        // Clamping t makes a corner the nearest point when the projection falls beyond the edge's
        // ends.
        const float t = std::clamp(((x - vx[i]) * ex + (y - vy[i]) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        dist = std::min(dist, std::hypot(x - vx[i] - t * ex, y - vy[i] - t * ey));
    }
    const float signedDist = inside ? -dist : dist;
    // A ramp 0.05 wide centred on the outline: 0.5 on the edge, 1 from 0.025 inside, 0 from 0.025
    // outside.
    const float shape = std::clamp(0.5f - signedDist / 0.05f, 0.0f, 1.0f);
    const float core = std::exp(-10.0f * (x * x + y * y));
    return std::clamp(shape * 0.85f + core * 0.3f, 0.0f, 1.0f);
}

// Four-pointed glint: two thin crossed streaks and a small glow.
float glint(float x, float y)
{
    const float r2 = x * x + y * y;
    if (r2 >= 1.0f) return 0.0f;
    const float fall = 1.0f - std::sqrt(r2);
    const float streak = std::exp(-std::fabs(x) * 30.0f) + std::exp(-std::fabs(y) * 30.0f);
    const float glow = std::exp(-12.0f * r2);
    return std::clamp((streak * fall * fall + glow) * 0.9f, 0.0f, 1.0f);
}

void appendBytes(png_structp png, png_bytep data, png_size_t len)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + len);
}

}  // namespace

const std::vector<ParticleTexture>& particleTextureTable()
{
    static const std::vector<ParticleTexture> table = {
        {"particle_dot.png", 64, softDot},
        {"particle_star.png", 64, star},
        {"particle_glint.png", 64, glint},
    };
    return table;
}

std::vector<uint8_t> encodePng(const std::vector<uint8_t>& rgba, int width, int height)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    // libpng reports later errors by jumping back here, so this one branch frees everything for
    // them as well.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    // The buffer must hold width * height * 4 bytes; its size is not checked.
    for (int y = 0; y < height; ++y) png_write_row(png, rgba.data() + static_cast<size_t>(y) * width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> renderParticleTexture(const ParticleTexture& tex)
{
    const int n = tex.size;
    std::vector<uint8_t> rgba(static_cast<size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Four samples per pixel keep the small shapes smooth.
            float a = 0;
            for (int s = 0; s < 4; ++s) {
                // Bit 0 of s picks the column and bit 1 the row, at offsets 0.25 and 0.75 within
                // the pixel.
                const float fx = (x + 0.25f + 0.5f * (s & 1)) / n * 2 - 1;
                const float fy = (y + 0.25f + 0.5f * (s >> 1)) / n * 2 - 1;
                a += tex.alpha(fx, fy);
            }
            uint8_t* p = &rgba[(static_cast<size_t>(y) * n + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(std::clamp(a / 4, 0.0f, 1.0f) * 255));
        }
    return encodePng(rgba, n, n);
}

}  // namespace soundgen
