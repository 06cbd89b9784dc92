/*
 * Lets tests check what was really drawn by reading pixels back from a rendered frame. Capture or
 * Load yields a Screenshot; a Placement says where a picture's pixels should land, and
 * PictureDrawnAt samples the picture file, maps the samples through it and compares colours. Text
 * is judged by the share of its box in the text colour, screen edges by whether the clear colour
 * shows through. Picture pixels run y down, design coordinates y up, screenshot rows from the top,
 * and Screenshot's column and row do the last conversion. Checks that take a node read its live
 * position, so the scene must not move between capture and check.
 */
#include "ScreenPixels.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>

#include "engine/scene/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/nodes/Label.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"

namespace screenpixels {

namespace {

// Holds one reference and releases it on every way out of a scope, which matters with the early
// returns in PictureDrawnAt. It must not be copied, as both copies would release the same
// reference.
struct ImageRef {
    eng::Image* image = nullptr;
    ~ImageRef() {
        if (image) image->release();
    }
};

// The caller owns the returned reference. Null means that the file could not be loaded.
eng::Image* LoadPicture(const std::string& file) {
    std::string path = eng::FileUtils::getInstance()->fullPathForFilename(file);
    // When the lookup finds nothing, the name is tried as a path as it stands.
    if (path.empty()) path = file;
    auto* image = new eng::Image();
    if (!image->initWithImageFile(path)) {
        image->release();
        return nullptr;
    }
    return image;
}

std::string Describe(eng::Vec2 p) {
    std::ostringstream s;
    s << "(" << std::lround(p.x) << ", " << std::lround(p.y) << ")";
    return s.str();
}

std::string Describe(eng::Color4B c) {
    std::ostringstream s;
    s << "rgb(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
    return s.str();
}

// The largest difference in one channel, with alpha ignored: (10, 20, 30) against (12, 20, 25)
// gives 5.
int ChannelDistance(eng::Color4B a, eng::Color4B b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// How many screenshot pixels one picture pixel spans along its shorter side.
float PixelsPerTexel(const Screenshot& shot, const eng::Mat4& toDesign) {
    // Subtracting the mapped origin removes the translation and leaves the length of one picture
    // pixel along each picture axis, rotation and scale included.
    const eng::Vec2 o = toDesign.transformPoint(eng::Vec2{0, 0});
    const eng::Vec2 dx = toDesign.transformPoint(eng::Vec2{1, 0}) - o;
    const eng::Vec2 dy = toDesign.transformPoint(eng::Vec2{0, 1}) - o;
    // Screenshot pixels per design unit. A picture at scale 0.5 in a screenshot twice the design
    // size spans 0.5 * 2 = 1 pixel per texel.
    const float sx = shot.width() / shot.design().width, sy = shot.height() / shot.design().height;
    const float lx = std::hypot(dx.x * sx, dx.y * sy), ly = std::hypot(dy.x * sx, dy.y * sy);
    // The more squeezed axis decides, since that is where the most texels blend into one pixel.
    return std::min(lx, ly);
}

// The texel and its neighbours within `radius` are opaque and of one colour, so filtering cannot change it.
bool PlainPatch(const eng::Image& picture, const eng::Rect& source, int x, int y, int radius, int tolerance) {
    const eng::Color4B centre = picture.getPixel(x, y);
    // Translucent texels would mix with an unknown background, so they are not used for
    // comparison.
    if (centre.a < 250) return false;
    const int x0 = static_cast<int>(source.origin.x), y0 = static_cast<int>(source.origin.y);
    // Inclusive last column and row of the source rect; clamping to them keeps texels of a
    // neighbouring picture on the same sheet out of the patch.
    const int x1 = x0 + static_cast<int>(source.size.width) - 1, y1 = y0 + static_cast<int>(source.size.height) - 1;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            // The picture's own border is as good as plain: beyond it the node ends.
            const int nx = std::clamp(x + dx, x0, x1), ny = std::clamp(y + dy, y0, y1);
            const eng::Color4B n = picture.getPixel(nx, ny);
            if (n.a < 250 || ChannelDistance(n, centre) > tolerance) return false;
        }
    }
    return true;
}

// The drawn pixel is what the faded, tinted texel gives over some background between black and white.
bool Matches(eng::Color4B drawn, eng::Color4B texel, const Placement& where, int tolerance) {
    const float o = where.opacity / 255.0f;
    const uint8_t texelRgb[3] = {texel.r, texel.g, texel.b};
    const uint8_t tint[3] = {where.tint.r, where.tint.g, where.tint.b};
    const uint8_t got[3] = {drawn.r, drawn.g, drawn.b};
    for (int c = 0; c < 3; ++c) {
        const float colour = texelRgb[c] * tint[c] / 255.0f * o;
        if (got[c] < colour - tolerance || got[c] > colour + (1 - o) * 255 + tolerance) return false;
    }
    return true;
}

}  // namespace

// Takes over the caller's reference without retaining, so the caller must not release the image
// afterwards.
Screenshot::Screenshot(eng::Image* image, eng::Size design) : image_(image), design_(design) {}

Screenshot::Screenshot(const Screenshot& other) : image_(other.image_), design_(other.design_) {
    if (image_) image_->retain();
}

Screenshot& Screenshot::operator=(const Screenshot& other) {
    // Retaining before releasing keeps the image alive when both sides hold the same one,
    // self-assignment included.
    if (other.image_) other.image_->retain();
    if (image_) image_->release();
    image_ = other.image_;
    design_ = other.design_;
    return *this;
}

Screenshot::~Screenshot() {
    if (image_) image_->release();
}

Screenshot Screenshot::Load(const std::string& path, eng::Size design) {
    auto* image = new eng::Image();
    if (!image->initWithImageFile(path)) {
        image->release();
        return {};
    }
    return Screenshot(image, design);
}

int Screenshot::width() const {
    // Without an image the size is 0 and pixel returns transparent black, so callers need no null
    // check of their own.
    return image_ ? image_->getWidth() : 0;
}
int Screenshot::height() const {
    return image_ ? image_->getHeight() : 0;
}

// With 1280 pixels for a design width of 640, x = 100 falls in column 200. The result is not
// clamped: x = 640 gives 1280, one past the last column, so callers must keep to the screen or
// clamp.
int Screenshot::column(float designX) const {
    return static_cast<int>(std::floor(designX * width() / design_.width));
}
// Flips the axis: with 720 rows for a design height of 360, y = 0 is row 719 and y = 359.9 is row
// 0. A y of 360 gives -1, outside the image.
int Screenshot::row(float designY) const {
    return height() - 1 - static_cast<int>(std::floor(designY * height() / design_.height));
}

eng::Color4B Screenshot::pixel(int column, int row) const {
    return image_ ? image_->getPixel(column, row) : eng::Color4B{0, 0, 0, 0};
}

eng::Color4B Screenshot::at(eng::Vec2 p) const {
    return pixel(column(p.x), row(p.y));
}

bool Screenshot::save(const std::string& path) const {
    return image_ && image_->saveToFile(path);
}

Screenshot Capture(const eng::Color4F& clear) {
    auto* director = eng::Director::getInstance();
    eng::Renderer* theirs = director->getRenderer();
    // A renderer of our own: the director's keeps its clear colour and its place as the current one.
    eng::Renderer renderer;
    // The frame is drawn at its full pixel size, while the Screenshot gets the window size as its
    // design size; the two may differ, and column and row scale between them.
    const eng::Size frame = director->getFramePixelSize();
    renderer.setViewportSize(static_cast<int>(frame.width), static_cast<int>(frame.height));
    renderer.setClearColor(clear);
    director->setRenderer(&renderer);
    director->step(0.0f);
    // The director must get its renderer back before the local one is destroyed at the end of this
    // function, or it would keep a dangling pointer.
    director->setRenderer(theirs);
    if (theirs) theirs->makeCurrent();
    eng::Image* image = eng::captureFramebuffer();
    // The Screenshot takes over the reference to the captured image.
    return image ? Screenshot(image, director->getWinSize()) : Screenshot();
}

Placement PlacementOf(const eng::Sprite* sprite) {
    Placement where;
    if (!sprite) return where;
    const eng::Rect rect = sprite->getTextureRect();
    const eng::Size content = sprite->getContentSize();
    where.source = rect;
    // Picture pixels, y down from the rect's top-left, to the node's content space, y up.
    eng::Mat4 toContent;
    // An empty rect would divide by zero; the matrix then keeps its initial value.
    if (rect.size.width > 0 && rect.size.height > 0) {
        const float kx = content.width / rect.size.width, ky = content.height / rect.size.height;
        // Read right to left. With rect (10, 20, 100, 50) and content 200 x 100, both factors are
        // 2: texel (10, 20) goes to (0, 0) and then up to (0, 100), the top-left corner, while
        // (110, 70) ends at (200, 0), the bottom-right.
        toContent = eng::Mat4::createTranslation(0, content.height) * eng::Mat4::createScale(kx, -ky) *
                    eng::Mat4::createTranslation(-rect.origin.x, -rect.origin.y);
        // Multiplied on the left, the flip acts after the mapping, in content space, where x
        // becomes content.width - x. The node's own transform is applied after that.
        if (sprite->isFlippedX())
            toContent = eng::Mat4::createTranslation(content.width, 0) * eng::Mat4::createScale(-1, 1) * toContent;
        if (sprite->isFlippedY())
            toContent = eng::Mat4::createTranslation(0, content.height) * eng::Mat4::createScale(1, -1) * toContent;
    }
    where.pictureToDesign = sprite->getNodeToWorldTransform() * toContent;
    where.opacity = sprite->getDisplayedOpacity();
    where.tint = sprite->getDisplayedColor();
    // Children with a negative z are drawn beneath the picture; the others, and all of theirs, above it.
    std::function<void(const eng::Node*)> cover = [&](const eng::Node* node) {
        // Returning here leaves out the whole subtree, as the children of a hidden node are not
        // drawn either.
        if (!node->isVisible()) return;
        const eng::Rect box = ScreenBox(node);
        // Containers without a size add no box, but their children are still visited. A box covers
        // the node's full area, even where it is transparent, so such pixels are left out of the
        // comparison.
        if (box.size.width > 0 && box.size.height > 0) where.covered.push_back(box);
        for (const eng::Node* child : node->getChildren()) cover(child);
    };
    for (const eng::Node* child : sprite->getChildren())
        if (child->getLocalZOrder() >= 0) cover(child);
    return where;
}

// For a 100 x 50 picture centred at (300, 200) at scale 1 and no rotation, texel (0, 0) moves to
// (-50, -25), is flipped to (-50, 25) and lands at (250, 225), the top-left corner in y-up
// coordinates.
Placement CentredAt(eng::Vec2 centre, eng::Size pixels, float scaleX, float scaleY, float degrees) {
    Placement where;
    where.source = eng::Rect(0, 0, pixels.width, pixels.height);
    where.pictureToDesign = eng::Mat4::createTranslation(centre.x, centre.y) *
                            eng::Mat4::createRotationZ(-degrees * static_cast<float>(M_PI) / 180.0f) *
                            eng::Mat4::createScale(scaleX, -scaleY) *
                            eng::Mat4::createTranslation(-pixels.width / 2, -pixels.height / 2);
    return where;
}

Placement CentredAt(const std::string& pictureFile, eng::Vec2 centre, float scaleX, float scaleY, float degrees) {
    ImageRef picture{LoadPicture(pictureFile)};
    // The empty placement does no harm in a check of the same file: PictureDrawnAt loads the
    // picture itself and reports that it cannot be read before it uses the placement.
    if (!picture.image) return {};
    const eng::Size pixels(static_cast<float>(picture.image->getWidth()), static_cast<float>(picture.image->getHeight()));
    return CentredAt(centre, pixels, scaleX, scaleY, degrees);
}

::testing::AssertionResult PictureDrawnAt(const Screenshot& shot, const std::string& pictureFile,
                                          const Placement& where, const PictureCheck& check) {
    if (!shot.valid()) return ::testing::AssertionFailure() << "no screenshot";
    ImageRef picture{LoadPicture(pictureFile)};
    if (!picture.image) return ::testing::AssertionFailure() << "cannot read the picture " << pictureFile;
    eng::Rect source = where.source;
    // A placement without a source rect stands for the whole picture.
    if (source.size.width <= 0 || source.size.height <= 0)
        source = eng::Rect(0, 0, static_cast<float>(picture.image->getWidth()),
                           static_cast<float>(picture.image->getHeight()));

    // A shrunk picture averages several texels into one pixel: only patches that wide are plain enough.
    const float perTexel = PixelsPerTexel(shot, where.pictureToDesign);
    // Written as a negated comparison so that a NaN scale is rejected too, before the division
    // below.
    if (!(perTexel > 0.01f))
        return ::testing::AssertionFailure() << pictureFile << " is squeezed to nothing (scale " << perTexel << ")";
    // At 0.25 pixels per texel the radius is 4 + 1 = 5 texels; at 2 it is 1 + 1 = 2. The cap of 8
    // bounds the cost, as a patch has up to 17 x 17 texels.
    const int radius = std::clamp(static_cast<int>(std::ceil(1.0f / perTexel)) + 1, 1, 8);
    // Takes about 48 samples along the longer side: 480 texels give a step of 10, and anything
    // below 96 is sampled texel by texel.
    const int step = std::max(1, static_cast<int>(std::max(source.size.width, source.size.height) / 48));

    int compared = 0, matched = 0;
    eng::Vec2 firstMiss{-1, -1};
    eng::Color4B missDrawn{}, missTexel{};
    const int x0 = static_cast<int>(source.origin.x), y0 = static_cast<int>(source.origin.y);
    // Starting half a step in puts the samples in the middle of their cells instead of on the
    // picture's border.
    for (int y = y0 + step / 2; y < y0 + static_cast<int>(source.size.height); y += step) {
        for (int x = x0 + step / 2; x < x0 + static_cast<int>(source.size.width); x += step) {
            // Half the tolerance goes to variation within the patch, so that filtering between
            // slightly different texels cannot use up the whole allowance for the drawn pixel.
            if (!PlainPatch(*picture.image, source, x, y, radius, check.tolerance / 2)) continue;
            // Adding 0.5 aims at the texel's centre; its corner could round into a neighbouring
            // screenshot pixel.
            const eng::Vec2 p = where.pictureToDesign.transformPoint(eng::Vec2{x + 0.5f, y + 0.5f});
            // Samples off the screen are neither compared nor counted, and Screenshot::at does not
            // clamp, so they must be dropped before it is called.
            if (p.x < 0 || p.y < 0 || p.x >= shot.design().width || p.y >= shot.design().height) continue;
            if (std::any_of(where.covered.begin(), where.covered.end(),
                            [&](const eng::Rect& box) { return box.containsPoint(p); }))
                continue;
            const eng::Color4B texel = picture.image->getPixel(x, y);
            const eng::Color4B drawn = shot.at(p);
            ++compared;
            if (Matches(drawn, texel, where, check.tolerance)) {
                // Accepted points have no negative coordinates, so the initial x of -1 marks that
                // no miss has been recorded yet.
                ++matched;
            } else if (firstMiss.x < 0) {
                firstMiss = p;
                missDrawn = drawn;
                missTexel = texel;
            }
        }
    }
    const eng::Vec2 centre = where.pictureToDesign.transformPoint(
        eng::Vec2{source.origin.x + source.size.width / 2, source.origin.y + source.size.height / 2});
    // Without this, a picture that is off screen, covered or too detailed would pass with nothing
    // compared. With minCompared at 1 or more it also keeps the division below from a zero
    // divisor.
    if (compared < check.minCompared)
        return ::testing::AssertionFailure() << pictureFile << " centred at " << Describe(centre) << ": only "
                                             << compared << " plain opaque pixels in sight, nothing to compare";
    const float share = static_cast<float>(matched) / compared;
    if (share < check.minShare)
        return ::testing::AssertionFailure()
               << pictureFile << " centred at " << Describe(centre) << ": " << matched << " of " << compared
               << " pixels match (need " << std::lround(check.minShare * 100) << " %); first miss at " << Describe(firstMiss)
               << " drew " << Describe(missDrawn) << " for the picture's " << Describe(missTexel);
    return ::testing::AssertionSuccess() << pictureFile << ": " << matched << " of " << compared << " match";
}

::testing::AssertionResult PictureDrawn(const Screenshot& shot, const std::string& pictureFile,
                                        const eng::Sprite* sprite, const PictureCheck& check) {
    if (!sprite) return ::testing::AssertionFailure() << "no sprite for " << pictureFile;
    return PictureDrawnAt(shot, pictureFile, PlacementOf(sprite), check);
}

// Depth first, a node before its children, and the first match wins when several sprites show the
// picture. Hidden nodes are skipped with their subtrees.
const eng::Sprite* SpriteShowing(const eng::Node* root, const std::string& pictureFile) {
    if (!root || !root->isVisible()) return nullptr;
    if (auto* sprite = dynamic_cast<const eng::Sprite*>(root))
        if (sprite->getTexture() && sprite->getTexture()->getKey() == pictureFile) return sprite;
    for (const eng::Node* child : root->getChildren())
        if (const eng::Sprite* found = SpriteShowing(child, pictureFile)) return found;
    return nullptr;
}

::testing::AssertionResult PictureDrawn(const Screenshot& shot, const eng::Node* root, const std::string& pictureFile,
                                        const PictureCheck& check) {
    const eng::Sprite* sprite = SpriteShowing(root, pictureFile);
    if (!sprite) return ::testing::AssertionFailure() << "no visible sprite shows " << pictureFile;
    return PictureDrawnAt(shot, pictureFile, PlacementOf(sprite), check);
}

// The upright box around the four transformed corners: a 100 x 50 node turned by 90 degrees gives
// 50 x 100. Taking two corners alone would fail for rotated nodes. The box is not cut to the
// screen.
eng::Rect ScreenBox(const eng::Node* node) {
    if (!node) return {};
    const eng::Size s = node->getContentSize();
    const eng::Mat4 world = node->getNodeToWorldTransform();
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const eng::Vec2 corner : {eng::Vec2{0, 0}, eng::Vec2{s.width, 0}, eng::Vec2{0, s.height},
                                   eng::Vec2{s.width, s.height}}) {
        const eng::Vec2 p = world.transformPoint(corner);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return eng::Rect(minX, minY, maxX - minX, maxY - minY);
}

float ColourShare(const Screenshot& shot, const eng::Rect& box, eng::Color3B colour, int tolerance) {
    if (!shot.valid()) return 0;
    // Clamping to the screenshot keeps the loops inside the image, and the share is then taken
    // over the visible part of the box.
    const int c0 = std::max(0, shot.column(box.origin.x));
    const int c1 = std::min(shot.width() - 1, shot.column(box.origin.x + box.size.width));
    // Rows count from the top, so the box's upper edge gives the first row. With 1280 x 720 pixels
    // for a 640 x 360 design, box (100, 50, 200, 100) covers rows 419 to 619 and columns 200 to
    // 600.
    const int r0 = std::max(0, shot.row(box.origin.y + box.size.height));
    const int r1 = std::min(shot.height() - 1, shot.row(box.origin.y));
    // The box lies wholly outside the screenshot.
    if (c1 < c0 || r1 < r0) return 0;
    const eng::Color4B want{colour.r, colour.g, colour.b, 255};
    int hits = 0, all = 0;
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            // The comparison adds 1 for a pixel within tolerance in each channel and 0 otherwise.
            hits += ChannelDistance(shot.pixel(c, r), want) <= tolerance;
            ++all;
        }
    }
    return all ? static_cast<float>(hits) / all : 0;
}

::testing::AssertionResult TextDrawn(const Screenshot& shot, const eng::Label* label, float minShare, int tolerance) {
    if (!label) return ::testing::AssertionFailure() << "no label";
    const eng::Color4B text = label->getTextColor();
    const eng::Color3B tint = label->getDisplayedColor();
    // The colour on screen is the text colour times the node's tint: 200 under a tint of 128 gives
    // 200 * 128 / 255 = 100, rounded down.
    const eng::Color3B colour{static_cast<uint8_t>(text.r * tint.r / 255), static_cast<uint8_t>(text.g * tint.g / 255),
                              static_cast<uint8_t>(text.b * tint.b / 255)};
    const eng::Rect box = ScreenBox(label);
    const float share = ColourShare(shot, box, colour, tolerance);
    const std::string where = "\"" + label->getString() + "\" in " + Describe(box.origin) + " + " +
                              Describe(eng::Vec2{box.size.width, box.size.height});
    if (share < minShare)
        return ::testing::AssertionFailure() << where << ": " << share * 100 << " % of the box is "
                                             << Describe(eng::Color4B{colour.r, colour.g, colour.b, 255})
                                             << ", need " << minShare * 100 << " %";
    // Letters leave gaps in their box, so a nearly full box points to a background in the text's
    // own colour, which the lower bound alone would accept.
    if (share > 0.97f)
        return ::testing::AssertionFailure() << where << ": the whole box is the text colour, no letters to see";
    return ::testing::AssertionSuccess() << where << ": " << share * 100 << " % text-coloured";
}

namespace {

// Calls `visit(column, row)` for every pixel of the outer `band` rows and columns.
template <class F>
void ForEdgePixels(int width, int height, int band, F visit) {
    // Visits row by row and each pixel once, corners included. With band 2 on 1280 x 720, rows 0,
    // 1, 718 and 719 are visited in full and the other 716 rows give 4 pixels each, 7984 in all.
    for (int r = 0; r < height; ++r) {
        const bool edgeRow = r < band || r >= height - band;
        for (int c = 0; c < width; ++c)
            if (edgeRow || c < band || c >= width - band) visit(c, r);
    }
}

::testing::AssertionResult EdgeVerdict(int bare, int checked, int firstColumn, int firstRow) {
    // Nothing checked, as with a band of 0, counts as a failure and not as a pass.
    if (checked == 0) return ::testing::AssertionFailure() << "no screenshot";
    if (bare > 0)
        return ::testing::AssertionFailure() << bare << " of " << checked
                                             << " edge pixels are not covered; the first at pixel column "
                                             << firstColumn << ", row " << firstRow << " from the top";
    return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult EdgesCovered(int band) {
    // The same scene is drawn over two clear colours, so a pixel that differs lets the clear
    // colour through, whatever the scene's own colours are. An animation that changes the edges
    // between the two captures would count as a difference too.
    const Screenshot onBlack = Capture({0, 0, 0, 1});
    const Screenshot onWhite = Capture({1, 1, 1, 1});
    if (!onBlack.valid() || !onWhite.valid()) return ::testing::AssertionFailure() << "no screenshot";
    int bare = 0, checked = 0, firstColumn = -1, firstRow = -1;
    ForEdgePixels(onBlack.width(), onBlack.height(), band, [&](int c, int r) {
        ++checked;
        // A translucent pixel counts as bare as well: at half opacity the two captures differ by
        // about 127. A difference of up to 2 is put down to rounding.
        if (ChannelDistance(onBlack.pixel(c, r), onWhite.pixel(c, r)) > 2) {
            // Remembers the first bare pixel in visiting order, the topmost and then the leftmost.
            if (bare++ == 0) firstColumn = c, firstRow = r;
        }
    });
    return EdgeVerdict(bare, checked, firstColumn, firstRow);
}

::testing::AssertionResult EdgesCovered(const Screenshot& shot, eng::Color4B clear, int band) {
    if (!shot.valid()) return ::testing::AssertionFailure() << "no screenshot";
    int bare = 0, checked = 0, firstColumn = -1, firstRow = -1;
    ForEdgePixels(shot.width(), shot.height(), band, [&](int c, int r) {
        ++checked;
        // With a single screenshot the test is reversed: a pixel close to the clear colour counts
        // as bare. `clear` should therefore be a colour that the scene itself does not draw at its
        // edges.
        if (ChannelDistance(shot.pixel(c, r), clear) <= 2) {
            if (bare++ == 0) firstColumn = c, firstRow = r;
        }
    });
    return EdgeVerdict(bare, checked, firstColumn, firstRow);
}

}  // namespace screenpixels
