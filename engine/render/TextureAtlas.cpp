/*
 * Copies small pictures into shared square textures, with separate pages for each GL context.
 * place() walks the page list and asks each matching page's shelf packer for a slot two pixels
 * larger than the picture each way, then update() uploads the picture with its repeated edge. Each
 * placement holds one reference to its page: remove() gives back slot and reference together, and
 * the destructor takes the page off the list.
 */
#include "engine/render/TextureAtlas.h"

#include <EGL/egl.h>

#include <algorithm>
#include <cstring>

namespace eng {

void clearGLErrors() {
#ifndef __EMSCRIPTEN__
    // GL can hold several error flags and each call returns and clears one, so this loops until
    // none is left. An older error would otherwise be blamed on the upload that follows.
    while (glGetError() != GL_NO_ERROR) {
    }
#endif
}

bool uploadFailed() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return glGetError() != GL_NO_ERROR;
#endif
}

namespace {

// Pages of every context; a page leaves the list when its last picture goes.
// Never destroyed, like every process-wide state of the engine: code that runs while the program exits
// may still use it.
std::vector<AtlasPage*>& pages() {
    static auto* const list = new std::vector<AtlasPage*>();
    return *list;
}

// Read by place() alone; update() and remove() go on working while it is false.
bool g_enabled = true;

} // namespace

// Tries shelves of close height, then a new shelf, then any shelf tall enough. For h = 40 the
// first pass takes shelves 40 to 50 high, since 40 + max(4, 40 / 4) = 50.
bool ShelfPacker::allocate(int w, int h, Slot& out) {
    if (w <= 0 || h <= 0 || w > size_ || h > size_) return false;
    const auto takeFrom = [&](Shelf& shelf) {
        for (size_t i = 0; i < shelf.free.size(); ++i) {
            Span& span = shelf.free[i];
            if (span.w < w) continue;
            out = {span.x, shelf.y, w, h};
            span.x += w;
            span.w -= w;
            // A used-up span is erased so that no span of width 0 stays in the list. `span`
            // dangles after this, which is why `out` is filled first.
            if (span.w == 0) shelf.free.erase(shelf.free.begin() + std::ptrdiff_t(i));
            ++used_;
            return true;
        }
        return false;
    };
    // A shelf not much taller than the picture first, so short pictures do not fill tall rows.
    for (Shelf& shelf : shelves_)
        if (shelf.h >= h && shelf.h <= h + std::max(4, h / 4) && takeFrom(shelf)) return true;
    // Rows are made a little taller than asked, so pictures of about the same height share them.
    const int rowHeight = std::min(size_, (h + 3) / 4 * 4);
    // h = 33 gives a row of (33 + 3) / 4 * 4 = 36. The new shelf starts as one free span over the
    // full width, so takeFrom() succeeds: w <= size_ was checked on entry.
    if (nextY_ + rowHeight <= size_) {
        shelves_.push_back({nextY_, rowHeight, {{0, size_}}});
        nextY_ += rowHeight;
        return takeFrom(shelves_.back());
    }
    // No height is left for a new row, so wasted height in a taller shelf is accepted. Shelves
    // keep their height for good, even once all their spans are free again.
    for (Shelf& shelf : shelves_)
        if (shelf.h >= h && takeFrom(shelf)) return true;
    return false;
}

void ShelfPacker::release(const Slot& slot) {
    for (Shelf& shelf : shelves_) {
        if (shelf.y != slot.y) continue;
        auto& free = shelf.free;
        auto at = std::lower_bound(free.begin(), free.end(), slot.x, [](const Span& s, int x) { return s.x < x; });
        at = free.insert(at, {slot.x, slot.w});
        // Join the neighbours it touches.
        if (at + 1 != free.end() && at->x + at->w == (at + 1)->x) {
            // With {0, 10} and {30, 20} free, releasing x = 10, w = 20 first gives {10, 40} here,
            // then {0, 50} below. The right side goes first because erasing at + 1 leaves `at`
            // valid, while the left join erases `at` itself.
            at->w += (at + 1)->w;
            free.erase(at + 1);
        }
        if (at != free.begin() && (at - 1)->x + (at - 1)->w == at->x) {
            (at - 1)->w += at->w;
            free.erase(at);
        }
        --used_;
        return;
    }
}

AtlasPage::~AtlasPage() {
    if (name_) glDeleteTextures(1, &name_);
    auto& list = pages();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool AtlasPage::init() {
    glGenTextures(1, &name_);
    if (!name_) return false;
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    clearGLErrors();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const bool ok = !uploadFailed();
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!ok) {
        // The name is zeroed as well, so the destructor does not delete it a second time.
        glDeleteTextures(1, &name_);
        name_ = 0;
    }
    return ok;
}

AtlasPage* AtlasPage::place(const uint8_t* rgba, int w, int h, ShelfPacker::Slot& slot) {
    if (!g_enabled || !rgba || w <= 0 || h <= 0 || w > kMaxPicture || h > kMaxPicture) return nullptr;
    void* context = eglGetCurrentContext();
    if (context == EGL_NO_CONTEXT) return nullptr;
    AtlasPage* page = nullptr;
    // The context is compared first because allocate() takes the slot as soon as it succeeds. A
    // 256-pixel picture asks for 258, so three fit side by side in 1024.
    for (AtlasPage* p : pages())
        if (p->context_ == context && p->packer_.allocate(w + 2, h + 2, slot)) {
            page = p;
            page->retain();
            break;
        }
    if (!page) {
        page = new AtlasPage();
        page->context_ = context;
        // A new page is not retained here: its first reference becomes the caller's. On failure
        // that same reference is released, and the page was not yet listed.
        if (!page->init() || !page->packer_.allocate(w + 2, h + 2, slot)) {
            page->release();
            return nullptr;
        }
        pages().push_back(page);
    }
    page->update(slot, rgba);
    return page;
}

void AtlasPage::remove(const ShelfPacker::Slot& slot) {
    // The slot goes back first, as release() may delete this page.
    packer_.release(slot);
    release();
}

// The picture goes one pixel in from the slot's corner; the rim around it repeats its edge pixels.
void AtlasPage::update(const ShelfPacker::Slot& slot, const uint8_t* rgba) {
    const int w = slot.w - 2, h = slot.h - 2;
    std::vector<uint8_t> framed(size_t(slot.w) * size_t(slot.h) * 4);
    for (int y = 0; y < slot.h; ++y) {
        // The clamp repeats the outer rows: for h = 3, framed rows 0 to 4 read source rows 0, 0,
        // 1, 2, 2. Columns work alike: for w = 3 the right rim pixel is written at byte (3 + 1) *
        // 4 = 16.
        const uint8_t* src = rgba + size_t(std::clamp(y - 1, 0, h - 1)) * size_t(w) * 4;
        uint8_t* dst = framed.data() + size_t(y) * size_t(slot.w) * 4;
        std::memcpy(dst, src, 4);
        std::memcpy(dst + 4, src, size_t(w) * 4);
        std::memcpy(dst + size_t(w + 1) * 4, src + size_t(w - 1) * 4, 4);
    }
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, slot.x, slot.y, slot.w, slot.h, GL_RGBA, GL_UNSIGNED_BYTE, framed.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

size_t AtlasPage::pageCount() { return pages().size(); }
void AtlasPage::setEnabled(bool enabled) { g_enabled = enabled; }

} // namespace eng
