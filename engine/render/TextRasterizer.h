// Lays text out in lines (wrapping, alignment, line spacing, shrink-to-fit) and draws it with FreeType
// into an RGBA picture, with an optional outline around the glyphs.
#pragma once

#include "engine/base/Types.h"

#include <string>

namespace eng {

class Image;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct TextStyle {
    std::string fontPath;
    float fontSize = 12.f;
    Color4B textColor{255, 255, 255, 255};
    Color4B outlineColor{0, 0, 0, 0};
    int outlineWidth = 0; // pixels; 0 = no outline
    float lineSpacing = 0.f;
};

struct TextBox {
    float width = 0.f;  // 0: lines are not wrapped and the picture is as wide as the text
    float height = 0.f; // 0: as high as the text
    TextHAlignment hAlign = TextHAlignment::LEFT;
    TextVAlignment vAlign = TextVAlignment::TOP;
    bool shrinkToFit = false;
};

// Where the laid-out glyphs (with their outline) fall, in picture pixels from the top-left, before the
// picture's edges cut them: text too long or too high for its box reaches outside 0..width, 0..height.
struct TextInk {
    float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f; // empty (x1 <= x0) when nothing is drawn
    bool cutWord = false;                         // a word wider than the box was broken inside itself
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

class TextRasterizer {
public:
    // A new image (caller releases) of the laid-out text; null when the font cannot be opened, or when
    // its metrics would make a picture larger than 8192 pixels a side (a damaged font).
    // usedFontSize receives the size after shrinking.
    // ink, when given, receives where the glyphs fall.
    static Image* render(const std::string& utf8, const TextStyle& style, const TextBox& box,
                         float* usedFontSize = nullptr, TextInk* ink = nullptr);
    // Closes every font file opened so far; the next render opens them afresh (a font file replaced on
    // disk, as a content download may do, is then read again).
    static void closeFonts();
    // Whether FreeType can open this file as a font.
    static bool canOpen(const std::string& fontPath);
    // A font file for a system font name: a file of that name on the search paths, else what fontconfig
    // picks, else a DejaVu face.
    static std::string resolveSystemFont(const std::string& name);
};

} // namespace eng
