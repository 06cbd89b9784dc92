#include "WindowSize.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

WindowSize defaultWindowSize(int usableWidth, int usableHeight) {
    int h = 800;
    if (usableHeight > 0) h = std::min(h, static_cast<int>(usableHeight * 0.9));
    h = std::max(h, 200);
    int w = h * 3 / 4;
    if (usableWidth > 0 && w > usableWidth * 0.9) {
        w = std::max(150, static_cast<int>(usableWidth * 0.9));
        h = w * 4 / 3;
    }
    return {w, h};
}

WindowSize aspectKeptSize(WindowSize before, WindowSize now, double aspect) {
    if (now.width <= 0 || now.height <= 0 || !(aspect > 0)) return now;
    int forHeight = static_cast<int>(std::lround(now.height * aspect)); // width that fits the height
    int forWidth = static_cast<int>(std::lround(now.width / aspect));   // height that fits the width
    if (std::abs(forHeight - now.width) <= 1) return now;
    // Compare the moves relative to the old size, so a sideways drag keeps its new width and a drag up or
    // down its new height; without an old size, the larger side leads.
    double dw = before.width > 0 ? std::abs(now.width - before.width) / double(before.width) : 0;
    double dh = before.height > 0 ? std::abs(now.height - before.height) / double(before.height) : 0;
    bool followWidth = dw == dh ? now.width / aspect > now.height : dw > dh;
    return followWidth ? WindowSize{now.width, std::max(1, forWidth)} : WindowSize{std::max(1, forHeight), now.height};
}

ViewArea fittedArea(int width, int height, double aspect) {
    const ViewArea whole{0, 0, width, height};
    if (width <= 0 || height <= 0 || !(aspect > 0)) return whole;
    int w = width, h = height;
    if (width > height * aspect)
        w = static_cast<int>(std::lround(height * aspect));
    else
        h = static_cast<int>(std::lround(width / aspect));
    if (width - w < 2 && height - h < 2) return whole;
    if (w < 1 || h < 1) return whole;
    return {(width - w) / 2, (height - h) / 2, w, h};
}
