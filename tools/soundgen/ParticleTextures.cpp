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
    return r2 >= 1.0f ? 0.0f : std::exp(-4.0f * r2) * (1.0f - r2);
}

// Five-pointed star with a soft edge and a bright core.
float star(float x, float y)
{
    const float r = std::sqrt(x * x + y * y);
    const float a = std::atan2(x, -y);  // image rows run downwards; one point up
    const float sector = 2 * kPi / 5;
    float u = std::fmod(a + sector / 2 + 4 * kPi, sector) - sector / 2;
    u = std::fabs(u) / (sector / 2);  // 0 at a point, 1 between points
    const float edge = 0.92f - 0.52f * u;
    const float shape = std::clamp((edge - r) / 0.06f + 0.5f, 0.0f, 1.0f);
    const float core = std::exp(-10.0f * r * r);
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
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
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
