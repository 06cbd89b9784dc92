/*
 * Text passes through three stages on its way to a picture: render decodes the UTF-8 into code
 * points, layout breaks them into measured lines, and the glyphs of those lines are drawn into an
 * 8-bit coverage map that is finally coloured into RGBA. Layout and drawing share one FreeType
 * face per font file, whose current size and glyph slot are mutable state. render therefore keeps
 * the cache's mutex from fetching the face until it returns. The font lookup functions use the
 * same cache to test candidate files.
 */
#include "engine/render/TextRasterizer.h"

#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/base/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#ifndef __EMSCRIPTEN__
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

extern char** environ;

namespace eng {
namespace {

// Larger than any label of the game, and than the textures GLES 2 drivers commonly take.
constexpr int kLargestPicture = 8192;

// One FreeType library and one face per font file for the whole process.
class FaceCache {
public:
    // Never destroyed, like every process-wide state of the engine: code that runs while the program exits
    // may still use it.
    static FaceCache& get() {
        static FaceCache* const cache = new FaceCache();
        return *cache;
    }
    ~FaceCache() {
        closeAll();
        if (library_) FT_Done_FreeType(library_);
    }
    // Every FT_Face handed out earlier dangles after this, so the mutex must be held and no caller
    // may keep a face beyond its lock.
    void closeAll() {
        for (auto& [path, face] : faces_)
            if (face) FT_Done_Face(face);
        faces_.clear();
    }
    // The caller holds the mutex and borrows the face; the cache keeps ownership. Null means no
    // library, an empty path or a file FreeType refused.
    FT_Face face(const std::string& path) {
        if (!library_ || path.empty()) return nullptr;
        auto it = faces_.find(path);
        if (it != faces_.end()) return it->second;
        FT_Face f = nullptr;
        if (FT_New_Face(library_, path.c_str(), 0, &f) != 0) {
            f = nullptr;
            Log::debugOnce("fonts", "cannot open the font " + path);
        }
        // A failure is stored as null too, so a bad path costs one attempt and stays refused until
        // closeAll empties the map.
        faces_[path] = f;
        return f;
    }
    // Public because callers must hold it for as long as they use a face, not just during the
    // lookup. It is not recursive: code holding it must not call canOpen or closeFonts.
    std::mutex mutex;

private:
    FaceCache() {
        if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    }
    FT_Library library_ = nullptr;
    std::map<std::string, FT_Face> faces_;
};

// Malformed input never stops the decoding: each bad byte gives one U+FFFD and reading resumes at
// the next byte.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the number of continuation bytes: 0xC3 >> 5 is 6, so one
        // follows. A stray continuation byte such as 0x80 matches no case and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= s.size() + size_t(extra == 0)) { // bad lead byte or cut short
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For C3 A9, 0xC3 & 0x1F is 3, and the loop
        // then makes (3 << 6) | 0x29 = 0xE9.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (n & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

struct Line {
    std::u32string text;
    float width = 0.f;
};

struct Layout {
    std::vector<Line> lines;
    float lineHeight = 0.f;
    float ascender = 0.f;
    float maxWidth = 0.f;
    // Set when a word had to be split between two of its letters; render takes it as a reason to
    // shrink and reports it as cutWord.
    bool overflowsWidth = false;
};

// Outline fonts render 8-bit coverage; bitmap fonts (and bitmap strikes inside outline fonts) may give
// one bit a pixel. Other modes (colour glyphs) are left out rather than read as something they are not.
bool glyphCoverageReadable(const FT_Bitmap& bm) {
    if (!bm.buffer || bm.rows == 0 || bm.width == 0) return false;
    const unsigned rowBytes = bm.pixel_mode == FT_PIXEL_MODE_GRAY ? bm.width
                              : bm.pixel_mode == FT_PIXEL_MODE_MONO ? (bm.width + 7) / 8
                                                                      : 0;
    // The pitch must cover a whole row, or glyphCoverage would read past it. A one-bit row 10
    // pixels wide needs (10 + 7) / 8 = 2 bytes.
    return rowBytes != 0 && unsigned(std::abs(bm.pitch)) >= rowBytes;
}

// Coverage of pixel (col, row), row 0 on top; a negative pitch means the rows are stored bottom up.
uint8_t glyphCoverage(const FT_Bitmap& bm, unsigned row, unsigned col) {
    const unsigned stored = bm.pitch < 0 ? bm.rows - 1 - row : row;
    const unsigned char* src = bm.buffer + ptrdiff_t(stored) * std::abs(bm.pitch);
    // The leftmost pixel is the highest bit: column 10 is in byte 1 under the mask 0x80 >> 2 =
    // 0x20.
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO) return (src[col / 8] & (0x80 >> (col % 8))) ? 255 : 0;
    return src[col];
}

// FreeType gives advances in 1/64 pixel, so 640 means 10 pixels. The result depends on the size
// last set on the face. A glyph that fails to load counts as 0 wide, matching render, which skips
// it without moving the pen.
float advanceOf(FT_Face face, char32_t cp) {
    if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) != 0) return 0.f;
    return float(face->glyph->advance.x) / 64.f;
}

// Breaks at spaces where a line would pass maxWidth (0 = no limit); a word wider than the line is cut.
Layout layout(FT_Face face, const std::u32string& text, float maxWidth) {
    Layout out;
    out.lineHeight = float(face->size->metrics.height) / 64.f;
    out.ascender = float(face->size->metrics.ascender) / 64.f;
    // Widths hold for one pixel size only, so this memo lives no longer than the call.
    std::map<char32_t, float> advances;
    auto adv = [&](char32_t c) {
        auto it = advances.find(c);
        if (it != advances.end()) return it->second;
        return advances[c] = advanceOf(face, c);
    };

    Line current;
    // Index in current.text of its latest space, the place to break; npos while the line has none.
    size_t lastSpace = std::u32string::npos;
    // Trailing spaces are dropped from text and width, so they don't shift centred or
    // right-aligned lines. The line is then emptied and lastSpace reset, since its index meant the
    // old text.
    auto finish = [&](Line& l) {
        while (!l.text.empty() && l.text.back() == U' ') {
            l.width -= adv(U' ');
            l.text.pop_back();
        }
        out.maxWidth = std::max(out.maxWidth, l.width);
        out.lines.push_back(l);
        l = Line();
        lastSpace = std::u32string::npos;
    };
    for (char32_t c : text) {
        if (c == U'\n') {
            finish(current);
            continue;
        }
        const float a = adv(c);
        // A space never starts a new line, and an empty line accepts any character, so one wider
        // than maxWidth still gets placed.
        if (maxWidth > 0.f && current.width + a > maxWidth && c != U' ' && !current.text.empty()) {
            // With a limit of 50 and letters and spaces 10 wide, "ab cdef" reaches the limit after
            // "ab cd". At "e" the line "ab" is finished, "cd" moves to the next line and "e"
            // follows it.
            if (lastSpace != std::u32string::npos) {
                Line rest;
                rest.text = current.text.substr(lastSpace + 1);
                for (char32_t r : rest.text) rest.width += adv(r);
                current.text.resize(lastSpace);
                current.width = 0.f;
                for (char32_t r : current.text) current.width += adv(r);
                finish(current);
                current = rest;
            } else {
                out.overflowsWidth = true;
                finish(current);
            }
        }
        if (c == U' ') lastSpace = current.text.size();
        current.text.push_back(c);
        current.width += a;
    }
    // Runs even for empty text, so there is always at least one line, and a final newline adds an
    // empty one.
    finish(current);
    return out;
}

float textHeight(const Layout& l, float spacing) {
    const size_t n = l.lines.size();
    return n == 0 ? 0.f : float(n) * l.lineHeight + float(n - 1) * spacing;
}

bool fileExists(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return bool(in);
}

// fontconfig's own matcher, run without a shell; empty when it is not installed.
std::string fcMatch(const std::string& name) {
#ifdef __EMSCRIPTEN__
    // A page has no fontconfig: its fonts are the ones in the assets.
    (void)name;
    return {};
#else
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
    std::string arg = name;
    char prog[] = "fc-match";
    char format[] = "-f";
    char pattern[] = "%{file}";
    char* argv[] = {prog, format, pattern, arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "fc-match", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must be closed before reading, or read would never see
    // the end of the output.
    close(fds[1]);
    std::string out;
    if (rc == 0) {
        char buf[512];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
        int status = 0;
        // Waiting comes after the pipe is drained: a child blocked on a full pipe would never
        // exit. It also reaps the child.
        waitpid(pid, &status, 0);
        // Output of a failed run is discarded, including that of a child that could not start the
        // program and merely exited.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.clear();
    }
    close(fds[0]);
    return out;
#endif
}

} // namespace

// Opening goes through the cache, so a successful test leaves the face ready for render, and a
// failed one is remembered until closeFonts.
bool TextRasterizer::canOpen(const std::string& fontPath) {
    FaceCache& cache = FaceCache::get();
    std::lock_guard<std::mutex> lock(cache.mutex);
    return cache.face(fontPath) != nullptr;
}

// Must be called without the cache's mutex, which canOpen takes for each candidate. An empty
// result means that not even a fallback could be opened.
std::string TextRasterizer::resolveSystemFont(const std::string& name) {
    FileUtils* files = FileUtils::getInstance();
    if (!name.empty()) {
        for (const std::string& candidate : {name, name + ".ttf"}) {
            const std::string path = files->fullPathForFilename(candidate);
            if (!path.empty() && canOpen(path)) return path;
        }
        const std::string matched = fcMatch(name);
        if (!matched.empty() && canOpen(matched)) return matched;
    }
    static const char* const fallbacks[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    };
    // Checking for the file first keeps absent fallbacks from being logged and remembered as
    // failures.
    for (const char* f : fallbacks)
        if (fileExists(f) && canOpen(f)) return f;
    return {};
}

// Waits for a render in progress, since that holds the mutex. Remembered failures are forgotten as
// well, so those paths get another try.
void TextRasterizer::closeFonts() {
    FaceCache& cache = FaceCache::get();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.closeAll();
}

Image* TextRasterizer::render(const std::string& utf8, const TextStyle& style, const TextBox& box,
                              float* usedFontSize, TextInk* ink) {
    FaceCache& cache = FaceCache::get();
    std::lock_guard<std::mutex> lock(cache.mutex);
    FT_Face face = cache.face(style.fontPath);
    if (!face) return nullptr;

    const std::u32string text = decodeUtf8(utf8);
    const int outline = std::max(0, style.outlineWidth);
    const float pad = float(outline);
    // The outline needs room on both sides: a box 100 wide with an outline of 2 wraps at 96. The
    // floor of 1 keeps a narrow box from becoming 0, which would mean no wrapping.
    const float wrapWidth = box.width > 0.f ? std::max(1.f, box.width - 2.f * pad) : 0.f;

    float size = std::max(1.f, style.fontSize);
    Layout lay;
    // Tries one pixel less each round until the text fits in height without a cut word, or the
    // size reaches 1. Without shrinkToFit it runs once. The last round's size stays set on the
    // face, so the glyphs drawn below match the layout.
    for (;;) {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::lround(size)));
        lay = layout(face, text, wrapWidth);
        const bool tooHigh = box.height > 0.f && textHeight(lay, style.lineSpacing) + 2.f * pad > box.height;
        if (!box.shrinkToFit || size <= 1.f || (!tooHigh && !lay.overflowsWidth)) break;
        size = std::max(1.f, size - 1.f);
    }
    if (usedFontSize) *usedFontSize = size;

    const float contentH = textHeight(lay, style.lineSpacing);
    const float wide = std::ceil(box.width > 0.f ? box.width : lay.maxWidth + 2.f * pad);
    const float high = std::ceil(box.height > 0.f ? box.height : contentH + 2.f * pad);
    // A damaged font can claim glyphs miles wide or high; no texture could hold such a picture.
    if (!(wide <= float(kLargestPicture) && high <= float(kLargestPicture))) return nullptr;
    const int width = std::max(1, int(wide));
    const int height = std::max(1, int(high));

    float top = pad;
    if (box.height > 0.f) {
        // Negative when the text is too high: at -10, CENTER starts it 5 pixels higher and both
        // ends are cut, while BOTTOM cuts the top.
        const float spare = float(height) - contentH - 2.f * pad;
        if (box.vAlign == TextVAlignment::CENTER) top = pad + spare * 0.5f;
        if (box.vAlign == TextVAlignment::BOTTOM) top = pad + spare;
    }

    TextInk drawn;
    drawn.cutWord = lay.overflowsWidth;
    // Called before clipping, so the ink can reach outside the picture. The first glyph replaces
    // the empty rectangle; otherwise the origin would always be counted in.
    const auto spread = [&](int x0, int y0, int x1, int y1) {
        const float o = float(outline);
        if (drawn.empty()) drawn = {float(x0) - o, float(y0) - o, float(x1) + o, float(y1) + o, drawn.cutWord};
        drawn.x0 = std::min(drawn.x0, float(x0) - o);
        drawn.y0 = std::min(drawn.y0, float(y0) - o);
        drawn.x1 = std::max(drawn.x1, float(x1) + o);
        drawn.y1 = std::max(drawn.y1, float(y1) + o);
    };
    std::vector<uint8_t> coverage(size_t(width) * size_t(height), 0);
    for (size_t i = 0; i < lay.lines.size(); ++i) {
        const Line& line = lay.lines[i];
        const float inner = float(width) - 2.f * pad;
        float pen = pad;
        if (box.hAlign == TextHAlignment::CENTER) pen = pad + (inner - line.width) * 0.5f;
        if (box.hAlign == TextHAlignment::RIGHT) pen = pad + inner - line.width;
        const float baseline = top + float(i) * (lay.lineHeight + style.lineSpacing) + lay.ascender;
        for (char32_t c : line.text) {
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = face->glyph;
            const FT_Bitmap& bm = g->bitmap;
            const int ox = int(std::lround(pen)) + g->bitmap_left;
            // bitmap_top counts upwards from the baseline while picture rows go down: baseline 41
            // and bitmap_top 12 put the first row at 29.
            const int oy = int(std::lround(baseline)) - g->bitmap_top;
            // A glyph without readable coverage (a space has none at all) paints nothing but still moves
            // the pen on by its advance.
            const unsigned rows = glyphCoverageReadable(bm) ? bm.rows : 0;
            if (rows) spread(ox, oy, ox + int(bm.width), oy + int(rows));
            for (unsigned row = 0; row < rows; ++row) {
                const int y = oy + int(row);
                if (y < 0 || y >= height) continue;
                for (unsigned col = 0; col < bm.width; ++col) {
                    const int x = ox + int(col);
                    if (x < 0 || x >= width) continue;
                    uint8_t& dst = coverage[size_t(y) * size_t(width) + size_t(x)];
                    // Glyph boxes may overlap; taking the maximum keeps a neighbour's empty pixels
                    // from erasing what is already drawn.
                    dst = std::max(dst, glyphCoverage(bm, row, col));
                }
            }
            pen += float(g->advance.x) / 64.f;
        }
    }

    // The outline is the glyph coverage grown by a disc of the outline's radius.
    std::vector<uint8_t> grown;
    if (outline > 0) {
        grown.assign(coverage.size(), 0);
        std::vector<std::pair<int, int>> disc;
        // A radius of 1 gives 5 offsets, the centre and its four neighbours; a radius of 2 gives
        // 13.
        for (int dy = -outline; dy <= outline; ++dy)
            for (int dx = -outline; dx <= outline; ++dx)
                if (dx * dx + dy * dy <= outline * outline) disc.emplace_back(dx, dy);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t v = coverage[size_t(y) * size_t(width) + size_t(x)];
                if (!v) continue;
                for (auto [dx, dy] : disc) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                    uint8_t& g = grown[size_t(ny) * size_t(width) + size_t(nx)];
                    g = std::max(g, v);
                }
            }
    }

    if (ink) *ink = drawn;
    // Zeroed memory is already transparent, so the loop can skip pixels with no alpha. It comes
    // from the malloc family because the image takes over such a buffer.
    auto* pixels = static_cast<uint8_t*>(std::calloc(size_t(width) * size_t(height), 4));
    if (!pixels) return nullptr;
    const Color4B tc = style.textColor, oc = style.outlineColor;
    for (size_t i = 0; i < coverage.size(); ++i) {
        const float ta = float(coverage[i]) / 255.f * float(tc.a) / 255.f;
        const float oa = grown.empty() ? 0.f : float(grown[i]) / 255.f * float(oc.a) / 255.f;
        // Text lies over the outline. With ta 0.5 and oa 1, a is 1 and the colour is half text,
        // half outline; mix divides by a, so the stored colour is not premultiplied.
        const float a = ta + oa * (1.f - ta);
        if (a <= 0.f) continue;
        uint8_t* p = pixels + i * 4;
        auto mix = [&](uint8_t t, uint8_t o) {
            return uint8_t(std::lround((float(t) * ta + float(o) * oa * (1.f - ta)) / a));
        };
        p[0] = mix(tc.r, oc.r);
        p[1] = mix(tc.g, oc.g);
        p[2] = mix(tc.b, oc.b);
        p[3] = uint8_t(std::lround(a * 255.f));
    }
    auto* image = new Image();
    if (!image->initWithMallocBuffer(pixels, width, height)) {
        // A refused buffer still belongs to this function, so it is freed here along with the
        // unused image.
        std::free(pixels);
        image->release();
        return nullptr;
    }
    return image;
}

} // namespace eng
