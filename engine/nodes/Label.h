// Text drawn with a TrueType font: a font file by name or a system font by name, in a size and colour,
// optionally outlined, laid out in a box with alignment, wrapping, line spacing and shrink-to-fit.
#pragma once

#include "engine/scene/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRasterizer.h"

#include <string>

namespace eng {

class Texture2D;

class Label : public Node {
public:
    enum class Overflow { NONE, CLAMP, SHRINK };

    // Null when the font file cannot be found or opened.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    // The name may be a font file on the search paths or a font family known to the system; an unknown
    // name falls back to a default face.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);

    Label();
    ~Label() override;
    bool initWithFont(const std::string& text, const std::string& fontPath, float fontSize, const Size& dimensions,
                      TextHAlignment hAlign, TextVAlignment vAlign);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _style.textColor; }
    void enableOutline(const Color4B& color, int width = -1);
    void disableOutline();
    void setDimensions(float width, float height);
    Size getDimensions() const { return Size(_box.width, _box.height); }
    void setWidth(float width) { setDimensions(width, _box.height); }
    void setOverflow(Overflow overflow);
    Overflow getOverflow() const { return _overflow; }
    void setLineSpacing(float spacing);
    float getLineSpacing() const { return _style.lineSpacing; }
    void setHorizontalAlignment(TextHAlignment a);
    void setVerticalAlignment(TextVAlignment a);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return _box.hAlign; }
    TextVAlignment getVerticalAlignment() const { return _box.vAlign; }
    void setFontSize(float size);
    float getFontSize() const { return _style.fontSize; }
    // The size actually drawn with after shrinking to fit.
    float getRenderedFontSize() const { return _renderedSize; }
    const std::string& getFontPath() const { return _style.fontPath; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }

    std::string getDescription() const override;
    void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;

    // Where the glyphs fall in the label's own space (origin bottom-left of its content), including what
    // its box cuts off; wordCut() tells that a word too wide for the box was broken.
    Rect getInkBox() const;
    bool wordCut() const { return _ink.cutWord; }

    // The texture with the text as drawn by the last draw (null before the first draw).
    Texture2D* getTexture() const { return _texture; }

private:
    static Label* make(const std::string& text, const std::string& fontPath, float fontSize, const Size& dimensions,
                       TextHAlignment hAlign, TextVAlignment vAlign);
    void relayout();

    std::string _text;
    TextStyle _style;
    TextBox _box;
    Overflow _overflow = Overflow::NONE;
    float _renderedSize = 0.f;
    TextInk _ink;
    class Image* _image = nullptr; // laid out but not uploaded yet
    int _pixelsWide = 0, _pixelsHigh = 0;
    Texture2D* _texture = nullptr;
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

} // namespace eng
