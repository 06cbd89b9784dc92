/*
 * Turns text into a picture and draws it as one textured quad. Setters that change the text, style
 * or box call relayout, which rasterizes at once and updates the content size, so the size is
 * right before anything is drawn. The picture then waits in _image until draw uploads it to the
 * label's texture and drops it. Several changes between two draws therefore cost several
 * rasterizations but a single upload.
 */
#include "engine/nodes/Label.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

#include <new>

namespace eng {

Label* Label::make(const std::string& text, const std::string& fontPath, float fontSize, const Size& dimensions,
                   TextHAlignment hAlign, TextVAlignment vAlign) {
    // An empty path stands for a font that was not found, so both create functions can pass their
    // lookup result straight in.
    if (fontPath.empty() || !TextRasterizer::canOpen(fontPath)) return nullptr;
    auto* label = new (std::nothrow) Label();
    if (label && label->initWithFont(text, fontPath, fontSize, dimensions, hAlign, vAlign)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
    if (path.empty()) Log::debugOnce("fonts", "missing font " + fontFile);
    return make(text, path, fontSize, dimensions, hAlign, vAlign);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return make(text, TextRasterizer::resolveSystemFont(fontName), fontSize, dimensions, hAlign, vAlign);
}

Label::Label() { _anchorPoint = Vec2(0.5f, 0.5f); }

Label::~Label() {
    if (_image) _image->release();
    if (_texture) _texture->release();
}

bool Label::initWithFont(const std::string& text, const std::string& fontPath, float fontSize,
                         const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    if (!Node::init()) return false;
    _text = text;
    _style.fontPath = fontPath;
    _style.fontSize = fontSize;
    _box.width = dimensions.width;
    _box.height = dimensions.height;
    _box.hAlign = hAlign;
    _box.vAlign = vAlign;
    relayout();
    // relayout reports nothing itself; on a new label a null _image means the text could not be
    // rendered.
    return _image != nullptr;
}

void Label::relayout() {
    _box.shrinkToFit = _overflow == Overflow::SHRINK;
    Image* image = TextRasterizer::render(_text, _style, _box, &_renderedSize, &_ink);
    // On failure the previous picture, texture and content size stay in use.
    if (!image) return;
    if (_image) _image->release();
    // The reference that came with the rendered image is taken over without a retain; draw, the
    // next relayout or the destructor gives it up.
    _image = image;
    setContentSize(Size(float(image->getWidth()), float(image->getHeight())));
}

Rect Label::getInkBox() const {
    if (_ink.empty()) return Rect();
    // Picture rows run from the top; node space runs up from the bottom.
    const float high = _contentSize.height;
    // The flip swaps the edges: with a content height of 40 and ink rows 5 to 30, the box starts
    // at y = 10 and is 25 high.
    return Rect(_ink.x0, high - _ink.y1, _ink.x1 - _ink.x0, _ink.y1 - _ink.y0);
}

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    relayout();
}

void Label::setTextColor(const Color4B& color) {
    if (color == _style.textColor) return;
    _style.textColor = color;
    relayout();
}

void Label::enableOutline(const Color4B& color, int width) {
    _style.outlineColor = color;
    // A negative width, the default argument included, means 1. Zero is kept as it is and equals
    // having no outline, as in disableOutline.
    _style.outlineWidth = width < 0 ? 1 : width;
    relayout();
}

void Label::disableOutline() {
    if (_style.outlineWidth == 0) return;
    _style.outlineWidth = 0;
    relayout();
}

void Label::setDimensions(float width, float height) {
    _box.width = width;
    _box.height = height;
    relayout();
}

void Label::setOverflow(Overflow overflow) {
    if (overflow == _overflow) return;
    _overflow = overflow;
    relayout();
}

void Label::setLineSpacing(float spacing) {
    _style.lineSpacing = spacing;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment a) { setAlignment(a, _box.vAlign); }
void Label::setVerticalAlignment(TextVAlignment a) { setAlignment(_box.hAlign, a); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == _box.hAlign && v == _box.vAlign) return;
    _box.hAlign = h;
    _box.vAlign = v;
    relayout();
}

void Label::setFontSize(float size) {
    // Sizes of zero or less are ignored, and the old size stays.
    if (size <= 0.f || size == _style.fontSize) return;
    _style.fontSize = size;
    relayout();
}

std::string Label::getDescription() const { return classNameOf(this); }

void Label::draw(Renderer& renderer, const Mat4& transform, uint32_t) {
    if (_image) {
        // One texture per label, refilled in place when the text changes.
        if (!_texture) {
            _texture = new Texture2D();
            // Labels share atlas pages with each other and with small pictures, so they batch.
            _texture->setShared(true);
        }
        const Size size(float(_image->getWidth()), float(_image->getHeight()));
        if (_texture->updateWithData(_image->getData(), _image->getDataLen(), PixelFormat::RGBA8888,
                                     _image->getWidth(), _image->getHeight(), size)) {
            _pixelsWide = _image->getWidth();
            _pixelsHigh = _image->getHeight();
        }
        // The picture is dropped whether or not the upload worked, so a failed one is not tried
        // again until the next relayout.
        _image->release();
        _image = nullptr;
    }
    if (!_texture || _text.empty()) return;
    // A label that would leave no mark is skipped only outside a stencil. ClippingNode sets a
    // threshold while it visits its stencil, and there even an invisible label may shape the cut.
    // The check comes after the upload, so getTexture is up to date for a skipped label too.
    if (renderer.isTrimming() && renderer.getStencilThreshold() < 0.f && leavesNoTrace(_displayedOpacity, _blend)) return;
    const float w = _contentSize.width, h = _contentSize.height;
    const Color3B c = _displayedColor;
    const uint8_t a = _displayedOpacity;
    Quad q;
    // Picture rows run from the top, so the bottom corners take v = 1 and the top ones v = 0.
    q.bl = {0.f, 0.f, 0.f, c.r, c.g, c.b, a, 0.f, 1.f};
    q.br = {w, 0.f, 0.f, c.r, c.g, c.b, a, 1.f, 1.f};
    q.tl = {0.f, h, 0.f, c.r, c.g, c.b, a, 0.f, 0.f};
    q.tr = {w, h, 0.f, c.r, c.g, c.b, a, 1.f, 0.f};
    const Texture2D::DrawSource source = _texture->drawSource(q);
    renderer.addQuads(_globalZOrder, source.name, _blend, &q, 1, transform, -1.f, source.texels);
}

} // namespace eng
