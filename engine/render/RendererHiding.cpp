// The renderer's savings that leave the pixels as they are: what is painted over is not drawn.
#include "engine/render/Renderer.h"

#include "engine/render/RendererInternals.h"

#include <vector>

namespace eng {

using namespace render_internal;

namespace {

// Pieces smaller than this are not worth their draw call; covers smaller than this are not looked at.
constexpr long long kWorthCutting = 128 * 128;
constexpr long long kSmallestCover = 64 * 64;
constexpr size_t kMostPieces = 12;

// Whether one of the batch's quads is an upright opaque picture drawn unblended over the whole target:
// everything drawn before it is painted over.
template <class Stretches>
bool coversTarget(const Stretches& parts, const M4& mvp, int targetW, int targetH) {
    for (const auto& part : parts)
        for (uint32_t i = 0; i < part.count; ++i) {
            float px[4], py[4]; // bl, br, tr, tl
            if (!toPixels(part.quads[i], mvp, targetW, targetH, px, py)) continue;
            const bool upright = px[0] == px[3] && px[1] == px[2] && py[0] == py[1] && py[2] == py[3];
            if (upright && std::min(px[0], px[1]) <= 0.f && std::max(px[0], px[1]) >= float(targetW) &&
                std::min(py[0], py[2]) <= 0.f && std::max(py[0], py[2]) >= float(targetH))
                return true;
        }
    return false;
}

} // namespace

bool Renderer::anyRaised() const {
    for (const Queue& q : queues_)
        for (const Quad& quad : q.quads)
            if (raised(quad)) return true;
    return false;
}

void Renderer::leaveOutHidden(std::vector<Op>& ops, size_t end, const float* mvpFloats, int targetW, int targetH) {
    M4 mvp;
    std::memcpy(mvp.m, mvpFloats, sizeof mvp.m);
    const PixelRect target{0, 0, targetW, targetH};
    // Custom commands split the run into stretches with one stencil and colour-mask state each: within
    // one, an unblended quad draws over every pixel an earlier quad drew there.
    struct Cover {
        size_t op, quad; // quad: its place in the op
        PixelRect pixels;
    };
    std::vector<Cover> covers;
    std::vector<int> stretch(ops.size(), 0);
    int current = 0;
    end = std::min(end, ops.size());
    for (size_t i = 0; i < end; ++i) {
        const Op& op = ops[i];
        if (op.kind == Op::CUSTOM) ++current;
        stretch[i] = current;
        if (op.kind != Op::BATCH || !(op.blend == BlendFunc::DISABLE) || op.threshold >= 0.f) continue;
        const PixelRect within = op.clipped ? PixelRect{op.scissor[0], op.scissor[1], op.scissor[0] + op.scissor[2],
                                                        op.scissor[1] + op.scissor[3]}
                                            : target;
        size_t n = 0;
        for (const Op::Stretch& part : op.parts)
            for (uint32_t k = 0; k < part.count; ++k, ++n) {
                const PixelRect pixels = intersect(within, innerPixels(part.quads[k], mvp, targetW, targetH));
                if (pixels.area() >= kSmallestCover) covers.push_back({i, n, pixels});
            }
    }
    if (covers.empty()) return;

    // A flat quad (one colour, no picture) that lies upright is cut into smaller quads instead, all in its
    // batch: its pixels do not depend on where its corners are, only on which pixel centres it covers, and
    // the pieces' inner edges fall on pixel edges, half a pixel from any centre.
    const float* m = mvp.m;
    const bool uprightView = m[1] == 0.f && m[4] == 0.f && m[3] == 0.f && m[7] == 0.f && m[0] != 0.f && m[5] != 0.f;
    const auto cutsFlat = [&](const Op& op, const Quad& q) {
        const auto sameColour = [&q](const Vertex& v) {
            return v.r == q.bl.r && v.g == q.bl.g && v.b == q.bl.b && v.a == q.bl.a;
        };
        return uprightView && op.texture == 0 && op.threshold < 0.f && !op.clipped && q.bl.x == q.tl.x &&
               q.br.x == q.tr.x && q.bl.y == q.br.y && q.tl.y == q.tr.y && sameColour(q.br) && sameColour(q.tl) &&
               sameColour(q.tr);
    };
    const auto flatPiece = [&](const Quad& q, const PixelRect& piece, const PixelRect& footprint) {
        const float w = m[15];
        const auto designX = [&](int px) { return ((2.f * float(px) / float(targetW) - 1.f) * w - m[12]) / m[0]; };
        const auto designY = [&](int py) { return ((2.f * float(py) / float(targetH) - 1.f) * w - m[13]) / m[5]; };
        // Which corners lie on the lower pixel side (the quad or the view may be mirrored).
        const bool xMirrored = (q.br.x - q.bl.x) * m[0] < 0.f, yMirrored = (q.tl.y - q.bl.y) * m[5] < 0.f;
        const float lowX = piece.x0 == footprint.x0 ? (xMirrored ? q.br.x : q.bl.x) : designX(piece.x0);
        const float highX = piece.x1 == footprint.x1 ? (xMirrored ? q.bl.x : q.br.x) : designX(piece.x1);
        const float lowY = piece.y0 == footprint.y0 ? (yMirrored ? q.tl.y : q.bl.y) : designY(piece.y0);
        const float highY = piece.y1 == footprint.y1 ? (yMirrored ? q.bl.y : q.tl.y) : designY(piece.y1);
        Quad g = q;
        g.bl.x = g.tl.x = xMirrored ? highX : lowX;
        g.br.x = g.tr.x = xMirrored ? lowX : highX;
        g.bl.y = g.br.y = yMirrored ? highY : lowY;
        g.tl.y = g.tr.y = yMirrored ? lowY : highY;
        return g;
    };
    std::vector<Op> out;
    out.reserve(ops.size() + 8);
    size_t firstCover = 0;
    std::vector<PixelRect> pieces;
    for (size_t i = 0; i < ops.size(); ++i) {
        Op& op = ops[i];
        while (firstCover < covers.size() && covers[firstCover].op < i) ++firstCover;
        if (i >= end || op.kind != Op::BATCH || firstCover == covers.size() ||
            stretch[covers[firstCover].op] != stretch[i]) {
            out.push_back(std::move(op));
            continue;
        }
        const PixelRect within = op.clipped ? PixelRect{op.scissor[0], op.scissor[1], op.scissor[0] + op.scissor[2],
                                                        op.scissor[1] + op.scissor[3]}
                                            : target;
        std::vector<Op::Stretch> parts = std::move(op.parts);
        op.parts.clear();
        op.boxes.clear();
        op.quadCount = 0;
        Op kept = op; // the op's state, collecting the quads drawn as they are
        const auto flush = [&] {
            if (kept.parts.empty()) return;
            out.push_back(kept);
            kept.parts.clear();
            kept.quadCount = 0;
        };
        size_t n = 0;
        for (const Op::Stretch& part : parts)
            for (uint32_t k = 0; k < part.count; ++k, ++n) {
                const Quad* quad = &part.quads[k];
                const uint32_t order = part.order + k;
                const PixelRect footprint = intersect(within, outerPixels(*quad, mvp, targetW, targetH));
                pieces.assign(1, footprint);
                bool cut = false;
                for (size_t c = firstCover; c < covers.size() && !pieces.empty() && !pieces[0].empty(); ++c) {
                    const Cover& cover = covers[c];
                    if (stretch[cover.op] != stretch[i]) break;
                    if (cover.op == i && cover.quad <= n) continue;
                    for (size_t p = 0; p < pieces.size();) {
                        const PixelRect hidden = intersect(pieces[p], cover.pixels);
                        if (hidden.empty()) {
                            ++p;
                        } else if (hidden == pieces[p]) {
                            pieces.erase(pieces.begin() + ptrdiff_t(p));
                            cut = true;
                        } else if (hidden.area() < kWorthCutting || pieces.size() + 3 > kMostPieces) {
                            ++p;
                        } else {
                            // What stays in view around the hidden rectangle: a band below and above it,
                            // and the stretches left and right of it.
                            const PixelRect r = pieces[p];
                            pieces.erase(pieces.begin() + ptrdiff_t(p));
                            for (const PixelRect& around : {PixelRect{r.x0, r.y0, r.x1, hidden.y0},
                                                            PixelRect{r.x0, hidden.y1, r.x1, r.y1},
                                                            PixelRect{r.x0, hidden.y0, hidden.x0, hidden.y1},
                                                            PixelRect{hidden.x1, hidden.y0, r.x1, hidden.y1}})
                                if (!around.empty()) pieces.insert(pieces.begin() + ptrdiff_t(p), around);
                            cut = true;
                        }
                    }
                }
                if (!cut) {
                    Op::Stretch* last = kept.parts.empty() ? nullptr : &kept.parts.back();
                    if (last && last->quads + last->count == quad && last->order + last->count == order) ++last->count;
                    else kept.parts.push_back({quad, 1, order});
                    ++kept.quadCount;
                    continue;
                }
                if (cutsFlat(op, *quad)) {
                    for (const PixelRect& piece : pieces) {
                        cutQuads_.push_back(flatPiece(*quad, piece, footprint));
                        kept.parts.push_back({&cutQuads_.back(), 1, order});
                        ++kept.quadCount;
                    }
                    continue;
                }
                // A quad wholly beneath others is simply left out; one in pieces ends the stretch drawn so far.
                if (!pieces.empty()) flush();
                for (const PixelRect& piece : pieces) {
                    Op one = kept;
                    one.clipped = true;
                    one.scissor[0] = piece.x0;
                    one.scissor[1] = piece.y0;
                    one.scissor[2] = piece.x1 - piece.x0;
                    one.scissor[3] = piece.y1 - piece.y0;
                    one.parts.push_back({quad, 1, order});
                    one.quadCount = 1;
                    out.push_back(std::move(one));
                }
            }
        flush();
    }
    ops.swap(out);
}

size_t Renderer::leaveOutPaintedOver(std::vector<Op>& ops, size_t onTable, const float* mvpFloats, int targetW,
                                     int targetH) {
    M4 mvp;
    std::memcpy(mvp.m, mvpFloats, sizeof mvp.m);
    // A window-filling opaque picture (a screen's backdrop over the screen it covers) hides all that
    // was drawn before it. Custom commands are never passed: they may set up a stencil or draw into
    // a render target that is shown later.
    size_t covered = 0;
    for (size_t i = 0; i < onTable && ops[i].kind == Op::BATCH; ++i)
        if (ops[i].blend == BlendFunc::DISABLE && ops[i].threshold < 0.f && !ops[i].clipped &&
            coversTarget(ops[i].parts, mvp, targetW, targetH))
            covered = i;
    ops.erase(ops.begin(), ops.begin() + ptrdiff_t(covered));
    return onTable - std::min(onTable, covered);
}

} // namespace eng
