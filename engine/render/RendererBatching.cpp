// How the renderer draws a queue: sorted, gathered into batches that share their state, and run.
#include "engine/render/Renderer.h"

#include "engine/render/RendererInternals.h"

#include <utility>
#include <vector>

namespace eng {

using namespace render_internal;

namespace {

// Whether a quad (corners bl, br, tl, tr) covers whole pixels of a targetW x targetH target with one texel
// of a texels-sized texture each, upright: every pixel centre then samples a texel centre, where linear
// filtering reads that texel alone.
bool landsTexelForPixel(const Vertex* corners, const M4& mvp, int targetW, int targetH, Texels texels) {
    constexpr float kEps = 1e-3f;
    float px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        const Vertex& v = corners[i];
        const float* m = mvp.m;
        const float w = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
        if (std::fabs(w - 1.f) > 1e-6f) return false;
        px[i] = (m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] + 1.f) * 0.5f * float(targetW);
        py[i] = (m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] + 1.f) * 0.5f * float(targetH);
        if (std::fabs(px[i] - std::round(px[i])) > kEps || std::fabs(py[i] - std::round(py[i])) > kEps) return false;
        const float tu = v.u * float(texels.wide), tv = v.v * float(texels.high);
        if (std::fabs(tu - std::round(tu)) > kEps || std::fabs(tv - std::round(tv)) > kEps) return false;
    }
    const Vertex &bl = corners[0], &br = corners[1], &tl = corners[2];
    const auto same = [](float a, float b) { return std::fabs(a - b) <= kEps; };
    // Upright: x runs along u and y along v only, one texel per pixel (either way round: flips are fine).
    return same(px[0], px[2]) && same(px[1], px[3]) && same(py[0], py[1]) && same(py[2], py[3]) &&
           same(bl.v, br.v) && same(bl.u, tl.u) && same(corners[3].u, br.u) && same(corners[3].v, tl.v) &&
           same(std::fabs(br.u - bl.u) * float(texels.wide), std::fabs(px[1] - px[0])) &&
           same(std::fabs(tl.v - bl.v) * float(texels.high), std::fabs(py[2] - py[0]));
}

// Filtering of the bound texture: the quads that land texel for pixel switch to nearest for their draw.
void setFilter(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

// The area in pixels of the part of a quad inside a pixel rectangle: the outline clipped edge by edge.
double pixelArea(const Quad& q, const M4& mvp, int targetW, int targetH, const PixelRect& within) {
    float qx[4], qy[4];
    if (!toPixels(q, mvp, targetW, targetH, qx, qy)) return 0.0;
    std::vector<std::pair<double, double>> poly, next;
    for (int i = 0; i < 4; ++i) poly.emplace_back(qx[i], qy[i]);
    const double limit[4] = {double(within.x0), double(within.x1), double(within.y0), double(within.y1)};
    for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
        const bool alongX = edge < 2, keepAbove = edge % 2 == 0;
        const auto inside = [&](const std::pair<double, double>& p) {
            const double c = alongX ? p.first : p.second;
            return keepAbove ? c >= limit[edge] : c <= limit[edge];
        };
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            const auto& a = poly[i];
            const auto& b = poly[(i + 1) % poly.size()];
            if (inside(a)) next.push_back(a);
            if (inside(a) != inside(b)) {
                const double ca = alongX ? a.first : a.second, cb = alongX ? b.first : b.second;
                const double t = (limit[edge] - ca) / (cb - ca);
                next.emplace_back(a.first + (b.first - a.first) * t, a.second + (b.second - a.second) * t);
            }
        }
        poly.swap(next);
    }
    double twice = 0.0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const auto& a = poly[i];
        const auto& b = poly[(i + 1) % poly.size()];
        twice += a.first * b.second - b.first * a.second;
    }
    return std::fabs(twice) * 0.5;
}

// How far back a command may travel to join a batch of its texture, in batches and in pictures passed.
constexpr size_t kMergeWindowOps = 48;
constexpr size_t kMergeWindowBoxes = 512;

} // namespace

void Renderer::plan(size_t queueIndex, std::vector<Op>& ops, bool reorder,
                    const std::function<bool(const Quad&)>& wholeOnly) {
    if (queueIndex >= queues_.size()) return;
    Queue& q = queues_[queueIndex];
    q.order.resize(q.commands.size());
    for (size_t i = 0; i < q.order.size(); ++i) q.order[i] = uint32_t(i);
    std::stable_sort(q.order.begin(), q.order.end(),
                     [&q](uint32_t a, uint32_t b) { return q.commands[a].z < q.commands[b].z; });
    for (uint32_t index : q.order) {
        Command c = queues_[queueIndex].commands[index];
        if (c.kind == Command::GROUP) {
            plan(c.first, ops, reorder, wholeOnly);
            continue;
        }
        if (c.kind == Command::CUSTOM) {
            Op op{};
            op.kind = Op::CUSTOM;
            op.fn = queues_[queueIndex].functions[c.first];
            ops.push_back(std::move(op));
            continue;
        }
        const Quad* quads = &queues_[queueIndex].quads[c.first];
        // Depth order: the parts of one picture share the order the whole picture would have.
        uint32_t order = planOrder_;
        if (c.picture != 0) {
            if (c.picture != planPicture_) {
                planPicture_ = c.picture;
                planPictureOrder_ = planOrder_;
                planPictureWhole_ = wholeOnly(quads[0]);
                planOrder_ += c.count;
            } else if (planPictureWhole_) {
                continue;
            }
            order = planPictureOrder_;
            if (planPictureWhole_) {
                // Drawn whole, and then its opaque middle (a picture's first part) unblended once more,
                // the same colours at the same depths: what the whole draws beneath it is left out.
                const bool solidMiddleToo = c.clipped && c.blend == BlendFunc::DISABLE && !(c.whole == BlendFunc::DISABLE);
                const Command middle = c;
                c.blend = c.whole;
                c.clipped = false;
                place(c, quads, order, ops, reorder);
                if (solidMiddleToo) place(middle, quads, order, ops, reorder);
                continue;
            }
        } else {
            planPicture_ = 0;
            planOrder_ += c.count;
        }
        place(c, quads, order, ops, reorder);
    }
}

void Renderer::place(const Command& c, const Quad* quads, uint32_t order, std::vector<Op>& ops, bool reorder) {
    const auto sameState = [&c](const Op& op) {
        return op.kind == Op::BATCH && op.texture == c.texture && op.blend == c.blend &&
               op.threshold == c.alphaThreshold && !op.clipped && !c.clipped;
    };
    Op* target = !ops.empty() && sameState(ops.back()) ? &ops.back() : nullptr;
    const Box box = boundsOf(quads, c.count);
    if (!target && reorder && !c.clipped) {
        // Drawing order only matters where pictures overlap: a picture may join an earlier batch of its
        // texture when it covers nothing drawn since. Custom commands (stencil set-up) are never passed.
        size_t boxesSeen = 0;
        for (size_t k = ops.size(), opsSeen = 0; k-- > 0 && opsSeen < kMergeWindowOps; ++opsSeen) {
            Op& op = ops[k];
            if (op.kind != Op::BATCH) break;
            if (sameState(op)) {
                target = &op;
                break;
            }
            bool blocked = boxesSeen + op.boxes.size() > kMergeWindowBoxes;
            for (size_t b = 0; b < op.boxes.size() && !blocked; ++b) blocked = overlaps(box, op.boxes[b]);
            if (blocked) break;
            boxesSeen += op.boxes.size();
        }
    }
    if (!target) {
        Op op{};
        op.kind = Op::BATCH;
        op.texture = c.texture;
        op.blend = c.blend;
        op.threshold = c.alphaThreshold;
        op.texels = c.texels;
        op.clipped = c.clipped;
        op.clip = c.clip;
        ops.push_back(std::move(op));
        target = &ops.back();
    }
    if (target->texels.wide != c.texels.wide || target->texels.high != c.texels.high) target->texels = {};
    target->parts.push_back({quads, c.count, order});
    target->boxes.push_back(box);
    target->quadCount += c.count;
}

void Renderer::execute(size_t queueIndex, const Mat4& viewProjection, int targetW, int targetH, bool reorder,
                       PixelOrigin origin) {
    std::vector<Op> ops;
    const M4 mvp = fromMat4(viewProjection);
    const bool depth = glIsEnabled(GL_DEPTH_TEST);
    // With the depth test on, pages lifted off the table decide what shows where they pass: the pictures
    // beneath them are drawn whole there, as every saving below needs the depths written as they were.
    std::vector<PixelRect> lifted;
    if (depth)
        for (const Queue& q : queues_)
            for (const Quad& quad : q.quads)
                if (raised(quad)) lifted.push_back(outerPixels(quad, mvp, targetW, targetH));
    planOrder_ = 0;
    planPicture_ = 0;
    cutQuads_.clear();
    plan(queueIndex, ops, reorder, [&](const Quad& quad) {
        if (lifted.empty()) return false;
        const PixelRect pixels = outerPixels(quad, mvp, targetW, targetH);
        for (const PixelRect& r : lifted)
            if (!intersect(pixels, r).empty()) return true;
        return false;
    });
    // Until the first lifted quad every picture lies on the table, each nearer than all before it, so
    // every fragment passes the depth test and the savings of a flat frame hold there.
    size_t onTable = ops.size();
    for (size_t i = 0; i < ops.size() && depth && onTable == ops.size(); ++i) {
        size_t before = 0; // quads of the batch before its first lifted one
        for (size_t p = 0; p < ops[i].parts.size() && onTable == ops.size(); ++p) {
            const Op::Stretch part = ops[i].parts[p];
            for (uint32_t k = 0; k < part.count; ++k, ++before) {
                if (!raised(part.quads[k])) continue;
                onTable = i;
                if (before == 0) break;
                // The batch's quads on the table before it go first, as a batch of their own.
                Op rest = ops[i];
                rest.parts.assign(ops[i].parts.begin() + ptrdiff_t(p), ops[i].parts.end());
                rest.parts.front() = {part.quads + k, part.count - k, part.order + k};
                ops[i].parts.resize(p + 1);
                ops[i].parts.back().count = k;
                if (k == 0) ops[i].parts.pop_back();
                ops.insert(ops.begin() + ptrdiff_t(i) + 1, std::move(rest));
                onTable = i + 1;
                break;
            }
        }
    }
    // Clips to pixels: those whose centres lie inside; neighbouring clips share their edges exactly.
    const float* m = mvp.m;
    for (Op& op : ops) {
        if (op.kind != Op::BATCH || !op.clipped) continue;
        const auto pixel = [&](float x, float y) {
            const float w = m[3] * x + m[7] * y + m[15];
            const float px = ((m[0] * x + m[4] * y + m[12]) / w + 1.f) * 0.5f * float(targetW);
            const float py = ((m[1] * x + m[5] * y + m[13]) / w + 1.f) * 0.5f * float(targetH);
            return std::pair<int, int>{std::clamp(int(std::ceil(px - 0.5f)), 0, targetW),
                                       std::clamp(int(std::ceil(py - 0.5f)), 0, targetH)};
        };
        const auto [x0, y0] = pixel(op.clip.minX, op.clip.minY);
        const auto [x1, y1] = pixel(op.clip.maxX, op.clip.maxY);
        op.scissor[0] = std::min(x0, x1);
        op.scissor[1] = std::min(y0, y1);
        op.scissor[2] = std::abs(x1 - x0);
        op.scissor[3] = std::abs(y1 - y0);
    }
    const bool cull = trimming_;
    if (cull && !glIsEnabled(GL_STENCIL_TEST)) onTable = leaveOutPaintedOver(ops, onTable, mvp.m, targetW, targetH);
    if (cull) leaveOutHidden(ops, onTable, mvp.m, targetW, targetH);
    std::vector<Vertex> vertices;
    std::vector<float> orders;
    for (Op& op : ops) {
        op.firstVertex = uint32_t(vertices.size());
        const PixelRect within = op.clipped ? PixelRect{op.scissor[0], op.scissor[1], op.scissor[0] + op.scissor[2],
                                                        op.scissor[1] + op.scissor[3]}
                                            : PixelRect{0, 0, targetW, targetH};
        double area = 0.0;
        for (const Op::Stretch& part : op.parts)
            for (uint32_t i = 0; i < part.count; ++i) {
                const Quad& quad = part.quads[i];
                // A quad outside the target draws nothing; it keeps its depth order for those after it.
                if (cull && outsideTarget(quad, mvp, targetW, targetH)) continue;
                vertices.insert(vertices.end(), &quad.bl, &quad.bl + 4);
                orders.insert(orders.end(), 4, float(part.order + i));
                if (!within.empty()) area += pixelArea(quad, mvp, targetW, targetH, within);
            }
        op.quadCount = uint32_t((vertices.size() - op.firstVertex) / 4);
        if (op.clipped && within.empty()) op.quadCount = 0;
        drawnPixels_ += std::llround(area);
        if (!(op.blend == BlendFunc::DISABLE) && op.threshold < 0.f) blendedPixels_ += std::llround(area);
        op.nearest = op.texels.wide > 0 && op.texels.high > 0 && vertices.size() > op.firstVertex;
        for (size_t i = op.firstVertex; i < vertices.size() && op.nearest; i += 4)
            op.nearest = landsTexelForPixel(&vertices[i], mvp, targetW, targetH, op.texels);
        uint8_t colouring = Op::PLAIN;
        for (size_t i = op.firstVertex; i < vertices.size() && colouring != Op::TINTED; ++i) {
            const Vertex& v = vertices[i];
            if ((v.r & v.g & v.b) != 255) colouring = Op::TINTED;
            else if (v.a != 255) colouring = Op::FADED;
        }
        // Without a picture the white texture adds nothing: skip reading it.
        if (trimming_ && op.texture == 0 && op.threshold < 0.f) colouring = Op::FLAT;
        op.colouring = colouring;
    }
    run(ops, vertices, orders, viewProjection, origin);
}

void Renderer::uploadVertices(const std::vector<Vertex>& vertices, const std::vector<float>& orders) {
    // The depth order of every vertex (its quad's place in the frame), so that quads left out or drawn in
    // parts leave the depths of the others as they were.
    glBindBuffer(GL_ARRAY_BUFFER, orderVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(orders.size() * sizeof(float)), orders.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(POSITION);
    glEnableVertexAttribArray(COLOR);
    glEnableVertexAttribArray(TEXCOORD);
    glEnableVertexAttribArray(ORDER);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    scissorOn_ = false;
    boundProgram_ = 0;
    boundTexture_ = ~0u;
    boundBlend_ = BlendFunc::DISABLE;
    boundWindow_ = ~size_t(0);
    stateKnown_ = true;
}

void Renderer::pointAttributesAt(size_t firstQuad) {
    const size_t base = firstQuad * 4 * sizeof(Vertex);
    glBindBuffer(GL_ARRAY_BUFFER, orderVbo_);
    glVertexAttribPointer(ORDER, 1, GL_FLOAT, GL_FALSE, sizeof(float),
                          reinterpret_cast<const void*>(firstQuad * 4 * sizeof(float)));
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glVertexAttribPointer(POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(base + offsetof(Vertex, x)));
    glVertexAttribPointer(COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(base + offsetof(Vertex, r)));
    glVertexAttribPointer(TEXCOORD, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(base + offsetof(Vertex, u)));
}

// Every vertex of the run goes to the GPU in one upload; batches then only pick their stretch of indices.
void Renderer::run(const std::vector<Op>& ops, const std::vector<Vertex>& vertices, const std::vector<float>& orders,
                   const Mat4& viewProjection, PixelOrigin origin) {
    if (vertices.empty() && ops.empty()) return;
    const unsigned runId = ++runCounter_;
    uploadVertices(vertices, orders);
    bool mvpSet[2][4] = {};
    for (const Op& op : ops) {
        if (op.kind == Op::CUSTOM) {
            // Custom commands clear stencil bits, which a scissor would limit.
            if (scissorOn_) {
                glDisable(GL_SCISSOR_TEST);
                scissorOn_ = false;
            }
            op.fn();
            if (runCounter_ != runId || !stateKnown_) {
                // The command drew through the renderer itself (a render target) or touched GL state.
                uploadVertices(vertices, orders);
                std::memset(mvpSet, 0, sizeof mvpSet);
            }
            continue;
        }
        const bool alphaTest = op.threshold >= 0.f && op.threshold < 1.f;
        const Program& program = programs_[alphaTest][op.colouring];
        if (!program.id || op.quadCount == 0) continue;
        if (boundProgram_ != program.id) {
            glUseProgram(program.id);
            boundProgram_ = program.id;
        }
        // The projection differs between the frame and render targets, so it is set once per run.
        if (!mvpSet[alphaTest][op.colouring]) {
            glUniformMatrix4fv(program.mvp, 1, GL_FALSE, viewProjection.m);
            // Two steps of a 24-bit depth buffer per quad: beyond the rounding of coplanar quads, yet
            // a few hundred quads add up to only a few units of height near the page plane.
            glUniform1f(program.depthStep, glIsEnabled(GL_DEPTH_TEST) ? 1.f / float(1 << 22) : 0.f);
            mvpSet[alphaTest][op.colouring] = true;
        }
        if (alphaTest) glUniform1f(program.threshold, op.threshold);
        const GLuint texture = op.texture ? op.texture : whiteTexture_;
        if (texture != boundTexture_) {
            glBindTexture(GL_TEXTURE_2D, texture);
            boundTexture_ = texture;
        }
        if (!(op.blend == boundBlend_)) {
            // Coverage accumulates in the alpha channel the usual "over" way whatever the colour blending,
            // so render targets read back with honest alpha (transparent stays 0, opaque becomes 255).
            // Opaque pictures skip blending altogether: a software rasteriser has a much faster path
            // for unblended quads than for blending with factors ONE, ZERO.
            if (op.blend == BlendFunc::DISABLE) {
                glDisable(GL_BLEND);
            } else {
                if (boundBlend_ == BlendFunc::DISABLE) glEnable(GL_BLEND);
                glBlendFuncSeparate(op.blend.src, op.blend.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            boundBlend_ = op.blend;
        }
        if (op.clipped != scissorOn_) {
            if (op.clipped) glEnable(GL_SCISSOR_TEST);
            else glDisable(GL_SCISSOR_TEST);
            scissorOn_ = op.clipped;
        }
        if (op.clipped) glScissor(origin.x + op.scissor[0], origin.y + op.scissor[1], op.scissor[2], op.scissor[3]);
        if (op.nearest) setFilter(GL_NEAREST);
        // Attribute pointers stay put across batches: a batch only picks its stretch of the index buffer,
        // which numbers the vertices of a window of kMaxBatchQuads quads from the window's start.
        const size_t firstQuad = size_t(op.firstVertex) / 4;
        for (size_t done = 0; done < op.quadCount;) {
            const size_t quad = firstQuad + done;
            const size_t window = quad - quad % kMaxBatchQuads;
            const size_t n = std::min(op.quadCount - done, window + kMaxBatchQuads - quad);
            if (window != boundWindow_) {
                pointAttributesAt(window);
                boundWindow_ = window;
            }
            glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>((quad - window) * 6 * sizeof(GLushort)));
            ++drawCalls_;
            texelForPixelDraws_ += op.nearest;
            done += n;
        }
        if (op.nearest) setFilter(GL_LINEAR);
    }
    if (scissorOn_) {
        glDisable(GL_SCISSOR_TEST);
        scissorOn_ = false;
    }
}

} // namespace eng
