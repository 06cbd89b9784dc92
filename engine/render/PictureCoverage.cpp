/*
 * Sorts a picture's cells by alpha into clear, mixed and solid, then reduces them to three texel
 * rectangles: the bounds of all cells that are not clear, the largest solid block, and the largest
 * clear block within those bounds. The work is done in cell units and converted at the end. The
 * known flag is raised last, so a refused picture leaves it false and the rectangles empty.
 */
#include "engine/render/PictureCoverage.h"

#include <algorithm>
#include <vector>

namespace eng {

namespace {

enum Kind : uint8_t { CLEAR, MIXED, SOLID };

// The largest all-true rectangle of a cols x rows grid, row by row over column heights.
PictureCoverage::Area largestRectangle(const std::vector<uint8_t>& solid, int cols, int rows) {
    PictureCoverage::Area best;
    // The extra last column stays at height 0, which forces every open column off the stack and so
    // measures rectangles touching the right edge.
    std::vector<int> height(size_t(cols) + 1, 0), stack;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) height[size_t(col)] = solid[size_t(row) * size_t(cols) + size_t(col)] ? height[size_t(col)] + 1 : 0;
        stack.clear();
        for (int col = 0; col <= cols; ++col) {
            // The stack keeps columns of rising height. A popped column's rectangle runs from just
            // after the column now on top up to col: heights 2, 3, 1 give 3 cells, then 4, when
            // the third column is reached. Among equal heights the last one popped gets the full
            // width.
            while (!stack.empty() && height[size_t(stack.back())] >= height[size_t(col)]) {
                const int h = height[size_t(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const PictureCoverage::Area area{left, row - h + 1, col, row + 1};
                if (h > 0 && area.texels() > best.texels()) best = area;
            }
            stack.push_back(col);
        }
    }
    return best;
}

} // namespace

void PictureCoverage::measure(const uint8_t* rgba, int wide, int high) {
    known_ = false;
    visible_ = solid_ = hole_ = {};
    if (!rgba || wide < 2 * kCell || high < 2 * kCell) return;
    // Rounded up, so a width of 40 gives 3 columns, the last only 8 texels wide.
    const int cols = (wide + kCell - 1) / kCell, rows = (high + kCell - 1) / kCell;
    std::vector<uint8_t> solidCells(size_t(cols) * size_t(rows), 0), clearCells(size_t(cols) * size_t(rows), 0);
    // Starts inside out, so the first cell that shows sets all four bounds; if none does, it stays
    // empty.
    Area seen{cols, rows, 0, 0};
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            // The cell plus its rim, cut at the picture's edges: column 1 covers texels 15 to 32.
            const int x0 = std::max(0, col * kCell - 1), x1 = std::min(wide, (col + 1) * kCell + 1);
            const int y0 = std::max(0, row * kCell - 1), y1 = std::min(high, (row + 1) * kCell + 1);
            const uint8_t first = rgba[(size_t(y0) * size_t(wide) + size_t(x0)) * 4 + 3];
            // A uniform alpha of 128 still makes a mixed cell, as it is neither invisible nor
            // opaque.
            bool same = first == 0 || first == 255;
            for (int y = y0; y < y1 && same; ++y) {
                const uint8_t* p = rgba + (size_t(y) * size_t(wide) + size_t(x0)) * 4 + 3;
                for (int x = x0; x < x1 && same; ++x, p += 4) same = *p == first;
            }
            const Kind kind = !same ? MIXED : first == 0 ? CLEAR : SOLID;
            clearCells[size_t(row) * size_t(cols) + size_t(col)] = kind == CLEAR;
            if (kind == CLEAR) continue;
            solidCells[size_t(row) * size_t(cols) + size_t(col)] = kind == SOLID;
            seen = {std::min(seen.x0, col), std::min(seen.y0, row), std::max(seen.x1, col + 1), std::max(seen.y1, row + 1)};
        }
    const auto toTexels = [&](const Area& cells) {
        if (cells.empty()) return Area{};
        // The cut matters for a partial last cell: 3 columns would end at 48 in a picture 40 wide.
        return Area{cells.x0 * kCell, cells.y0 * kCell, std::min(wide, cells.x1 * kCell), std::min(high, cells.y1 * kCell)};
    };
    visible_ = toTexels(seen);
    solid_ = toTexels(largestRectangle(solidCells, cols, rows));
    // Only a hole inside what shows: clear cells outside it are left out by the visible bound already.
    if (!seen.empty())
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < cols; ++col)
                if (col < seen.x0 || col >= seen.x1 || row < seen.y0 || row >= seen.y1)
                    clearCells[size_t(row) * size_t(cols) + size_t(col)] = 0;
    hole_ = toTexels(largestRectangle(clearCells, cols, rows));
    known_ = true;
}

} // namespace eng
