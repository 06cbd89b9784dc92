// Shared pages that small pictures are copied into, so that sprites and labels of different pictures
// draw from one texture and batch into one draw call. A picture keeps its own texture as well; only
// drawing goes through the page. Each copy has a one-pixel rim repeating its edge pixels, so linear
// filtering at the picture's edge reads exactly what clamping to the edge of its own texture would.
#pragma once

#include "engine/base/Ref.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

namespace eng {

// Around a texture upload: forget earlier GL errors, then ask whether the upload failed (out of memory).
// In the browser both do nothing: WebGL answers glGetError only once the GPU process has caught up with
// every call before it, a stall of the frame per picture; it checks an upload's arguments itself and loses
// the context when memory runs out.
void clearGLErrors();
bool uploadFailed();

// Packs rectangles into a square in shelves (rows of one height); freed rectangles are reused.
class ShelfPacker {
public:
    explicit ShelfPacker(int size) : size_(size) {}

    struct Slot {
        int x = 0, y = 0, w = 0, h = 0;
    };
    // False when no room is left for w x h.
    bool allocate(int w, int h, Slot& out);
    void release(const Slot& slot);
    bool empty() const { return used_ == 0; }
    int size() const { return size_; }

private:
    struct Span {
        int x, w;
    };
    struct Shelf {
        int y, h;
        std::vector<Span> free; // sorted by x, never touching
    };
    int size_;
    int nextY_ = 0;
    int used_ = 0;
    std::vector<Shelf> shelves_;
};

class AtlasPage : public Ref {
public:
    static constexpr int kSize = 1024;
    // The largest picture a page takes, on either side.
    static constexpr int kMaxPicture = 256;

    ~AtlasPage() override;

    // Copies an RGBA picture (rows top first, tightly packed) into a free place of a page of the current GL
    // context, making a page when none has room. Null when the picture is too large or GL fails. The
    // returned page is retained for the caller; slot is the place taken, rim included, so the picture's
    // top-left pixel lies at (slot.x + 1, slot.y + 1).
    static AtlasPage* place(const uint8_t* rgba, int w, int h, ShelfPacker::Slot& slot);
    // Rewrites a placed picture of unchanged size, rim included.
    void update(const ShelfPacker::Slot& slot, const uint8_t* rgba);
    // Gives the place back; releases the caller's hold on the page.
    void remove(const ShelfPacker::Slot& slot);

    GLuint getName() const { return name_; }

    // Pages alive now, for tests and figures.
    static size_t pageCount();
    // Turns placing off (existing placements stay); for comparing against plain textures.
    static void setEnabled(bool enabled);

private:
    AtlasPage() : packer_(kSize) {}
    bool init();

    GLuint name_ = 0;
    void* context_ = nullptr;
    ShelfPacker packer_;
};

} // namespace eng
