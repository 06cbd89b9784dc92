// Queues what the scene graph wants drawn during a visit, then sorts it by global z-order (tree order
// among equals) and draws it with GLES 2, batching neighbouring quads that share texture and blending.
#pragma once

#include "engine/base/Types.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace eng {

struct BlendFunc {
    GLenum src;
    GLenum dst;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    static const BlendFunc ALPHA_NON_PREMULTIPLIED; // the engine's pictures are straight alpha
    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;
    static const BlendFunc DISABLE;
};

// Whether a picture drawn at this opacity with this blending changes nothing on the target: fully
// transparent with a blending that weighs the picture by its alpha.
inline bool leavesNoTrace(uint8_t opacity, const BlendFunc& blend) {
    return opacity == 0 && (blend == BlendFunc::ALPHA_NON_PREMULTIPLIED || blend == BlendFunc::ADDITIVE);
}

struct Vertex {
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
};

// The size of a linearly filtered texture, for Renderer::addQuads: quads that land on the target texel for
// pixel are then sampled nearest, which gives the very same pixels for much less work on a software
// rasteriser (a full-screen backdrop, a render target shown as it is). Zero when unknown.
struct Texels {
    int wide = 0, high = 0;
};

// Corners in node space before the node's transform: bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex bl, br, tl, tr;
};

class Renderer {
public:
    enum class Projection { _2D, _3D };
    struct Box {
        float minX, minY, maxX, maxY;
    };

    Renderer();
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer that began the last frame (or was made current) and is still alive; render targets
    // draw through it so that their commands never mix with a frame's.
    static Renderer* getCurrent();
    void makeCurrent();

    // Where the frame goes: the framebuffer's size in pixels and the design area stretched over it.
    void setViewportSize(int pixelsWide, int pixelsHigh);
    // Where the frame's lower-left corner sits in the framebuffer, for a frame with bars around it: only
    // the frame's own pixels are cleared and drawn, the bars keep what the caller put there.
    void setViewportOffset(int x, int y);
    void setDesignSize(const Size& size);
    void setProjection(Projection projection);
    Projection getProjection() const { return projection_; }
    int getViewportWidth() const { return viewportW_; }
    int getViewportHeight() const { return viewportH_; }
    const Size& getDesignSize() const { return designSize_; }
    void setClearColor(const Color4F& color) { clearColor_ = color; }
    // In the 3D projection raised geometry can hide what is drawn after it. Off by default: pictures
    // laid on a turning page share its plane, and painter's order already puts the turning page on top.
    // A frame also tests depth while the director's switch is on (the one scenes use).
    void setDepthTest(bool on) { depthTest_ = on; }
    bool isDepthTest() const { return depthTest_; }

    // What a frame takes from whoever runs the scenes, while someone does: the surface's size in pixels,
    // the design size, the projection and its matrix (touches are mapped back through the very same one)
    // and the depth-test switch scenes use. The director installs the source for as long as it exists.
    struct FrameSettings {
        Size framePixels;
        Size designSize;
        Projection projection = Projection::_2D;
        Mat4 projectionMatrix;
        bool depthTest = false;
    };
    using FrameSettingsSource = std::function<FrameSettings()>;
    static void setFrameSettingsSource(FrameSettingsSource source);

    // A frame takes the settings above when a source is installed.
    virtual void beginFrame();
    virtual void endFrame();

    // Queues quads already in node space; transform takes them to the design area. A texture of 0 draws
    // plain vertex colours. alphaThreshold < 0 draws normally; otherwise fragments whose alpha is not
    // above it are discarded (stencil shapes).
    // With a clip (in node space; the transform must keep it upright), only the pixels whose centres lie
    // inside it are drawn: a picture drawn in parts this way keeps its own triangles, and so exactly the
    // texture coordinates it has when drawn whole.
    // A picture drawn in parts passes the same part (from newPicture()) with each of them: where a frame
    // must draw it whole (lying under a page lifted off the table, with the depth test on), its first part
    // is drawn unclipped with the whole picture's blending and the others are left out.
    struct PartOf {
        uint32_t picture;
        BlendFunc whole;
    };
    uint32_t newPicture() { return ++pictures_; }
    void addQuads(float globalZ, GLuint texture, const BlendFunc& blend, const Quad* quads, size_t count,
                  const Mat4& transform, float alphaThreshold = -1.f, Texels texels = {},
                  const Box* clip = nullptr, const PartOf* part = nullptr);
    // Runs fn at this point of the sorted order (GL state changes such as stencil set-up).
    void addCommand(float globalZ, std::function<void()> fn);

    // Everything queued until popGroup is sorted on its own and drawn at this place of the enclosing queue.
    void pushGroup(float globalZ);
    void popGroup();

    // A detached queue for off-screen drawing: commands go to it until renderDetached(), which draws it at
    // once into the framebuffer that is bound, with an orthographic projection of width x height.
    void beginDetached();
    void renderDetached(int width, int height);

    // GL calls made outside the renderer may have changed bound program, texture or blending.
    void invalidateState();

    // Number of GL draw calls issued by the last frame (for tests and stats).
    int getDrawCallCount() const { return drawCalls_; }
    // Of those, the ones sampled nearest because every quad landed texel for pixel.
    int getTexelForPixelDrawCount() const { return texelForPixelDraws_; }
    // Pixels the last frame's quads covered (inside their targets), and of those the ones drawn with
    // blending: what a software rasteriser spends its time on.
    long long getDrawnPixelCount() const { return drawnPixels_; }
    long long getBlendedPixelCount() const { return blendedPixels_; }

    // Pictures that say where they are see-through are drawn trimmed to what they show, with their
    // opaque middle unblended, and quads wholly outside the target are dropped: the same pixels for
    // less work. On by default; off only to compare.
    void setTrimming(bool on) { trimming_ = on; }
    bool isTrimming() const { return trimming_; }

    // Stencil layers used by nested clipping nodes; called from queued commands.
    void pushStencilLayer(bool inverted, float alphaThreshold);
    void beginStencilContent();
    void popStencilLayer();
    // While set (>= 0), every queued quad is a stencil shape tested against this alpha threshold.
    void setStencilThreshold(float threshold) { stencilThreshold_ = threshold; }
    float getStencilThreshold() const { return stencilThreshold_; }

private:
    struct Command {
        float z;
        enum Kind : uint8_t { QUADS, CUSTOM, GROUP } kind;
        GLuint texture;
        BlendFunc blend;
        float alphaThreshold;
        uint32_t first; // quads: first quad; custom: function index; group: queue index
        uint32_t count;
        Texels texels;
        bool clipped;
        Box clip; // in the design area
        uint32_t picture; // of a picture drawn in parts, or 0
        BlendFunc whole;  // that picture's blending when drawn whole
    };
    struct Queue {
        std::vector<Command> commands;
        std::vector<Quad> quads;
        std::vector<std::function<void()>> functions;
        std::vector<uint32_t> order;
    };
    struct Program {
        GLuint id = 0;
        GLint mvp = -1, texture = -1, threshold = -1, depthStep = -1;
    };

    Queue& currentQueue() { return queues_[queueStack_.back()]; }
    void ensureGL();
    struct Op {
        enum Kind : uint8_t { BATCH, CUSTOM } kind;
        enum Colouring : uint8_t { PLAIN, FADED, TINTED, FLAT };
        uint8_t colouring;
        bool nearest;  // every quad lands texel for pixel
        bool clipped;  // drawn through a scissor rectangle, never shared with another command
        Box clip;
        GLint scissor[4];
        Texels texels; // shared by all its commands, or zero
        GLuint texture;
        BlendFunc blend;
        float threshold;
        uint32_t firstVertex;
        uint32_t quadCount;
        std::function<void()> fn;
        // The queued quads of this batch, in order, each stretch with the depth order of its first quad.
        struct Stretch {
            const Quad* quads;
            uint32_t count;
            uint32_t order;
        };
        std::vector<Stretch> parts;
        std::vector<Box> boxes; // where each stretch lies
    };
    struct PixelOrigin {
        int x = 0, y = 0;
    };
    // Sorts the queue (and its groups) into draw batches and commands, then draws them. With reorder,
    // pictures that overlap nothing drawn in between join an earlier batch of their texture. The target's
    // lower-left pixel lies at `origin` of the framebuffer (the letterboxed frame); scissors are planned in
    // target pixels and moved there when drawn.
    void execute(size_t queueIndex, const Mat4& viewProjection, int targetW, int targetH, bool reorder,
                 PixelOrigin origin);
    // wholeOnly tells which pictures drawn in parts must be drawn whole in this run.
    void plan(size_t queueIndex, std::vector<Op>& ops, bool reorder, const std::function<bool(const Quad&)>& wholeOnly);
    // Adds a queued command's quads to the last batch it may join, or a new one.
    void place(const Command& c, const Quad* quads, uint32_t order, std::vector<Op>& ops, bool reorder);
    // The hiding rules live in RendererHiding.cpp. Leaves out every batch before the last one whose
    // unblended upright picture fills the whole target, among the first `onTable` ops; returns how many
    // of those remain.
    size_t leaveOutPaintedOver(std::vector<Op>& ops, size_t onTable, const float* mvp, int targetW, int targetH);
    // Leaves out the parts of quads that a later unblended quad paints over before anything else is drawn
    // in between (no custom command): quads wholly beneath are dropped, large stretches beneath cut away
    // with scissor rectangles. Only ops before `end` take part.
    void leaveOutHidden(std::vector<Op>& ops, size_t end, const float* mvp, int targetW, int targetH);
    // Whether a quad queued in this frame lies off the table (the 3D projection's plane z = 0).
    bool anyRaised() const;
    void run(const std::vector<Op>& ops, const std::vector<Vertex>& vertices, const std::vector<float>& orders,
             const Mat4& viewProjection, PixelOrigin origin);
    void uploadVertices(const std::vector<Vertex>& vertices, const std::vector<float>& orders);
    void pointAttributesAt(size_t firstQuad);
    unsigned runCounter_ = 0;
    uint32_t pictures_ = 0;
    uint32_t planOrder_ = 0;                 // depth order of the next planned quad
    uint32_t planPicture_ = 0, planPictureOrder_ = 0;
    bool planPictureWhole_ = false;
    std::deque<Quad> cutQuads_; // pieces of flat quads cut around what hides them, for the run being drawn
    Mat4 frameProjection() const;
    bool useDirectorProjection_ = false;
    Mat4 directorProjection_;
    void applyStencilFunc();

    std::vector<Queue> queues_;
    std::vector<size_t> queueStack_;
    std::vector<size_t> detachedStack_;

    Program programs_[2][4]; // [alpha test][colouring]; no alpha-tested flat program
    GLuint vbo_ = 0, ibo_ = 0, orderVbo_ = 0, whiteTexture_ = 0;
    bool glReady_ = false;

    int viewportW_ = 768, viewportH_ = 1024;
    int viewportX_ = 0, viewportY_ = 0;
    Size designSize_{768.f, 1024.f};
    Projection projection_ = Projection::_2D;
    Color4F clearColor_{0.f, 0.f, 0.f, 1.f};
    bool depthTest_ = false;
    bool directorDepthTest_ = false; // the scenes' switch, taken at beginFrame
    int drawCalls_ = 0;
    int texelForPixelDraws_ = 0;
    long long drawnPixels_ = 0, blendedPixels_ = 0;
    bool trimming_ = true;

    struct StencilLayer {
        bool inverted;
    };
    std::vector<StencilLayer> stencilLayers_;
    float stencilThreshold_ = -1.f;
    GLuint boundProgram_ = 0, boundTexture_ = 0;
    BlendFunc boundBlend_{GL_ONE, GL_ZERO};
    bool stateKnown_ = false;
    bool scissorOn_ = false;
    size_t boundWindow_ = ~size_t(0);
};

} // namespace eng
