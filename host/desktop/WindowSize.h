#pragma once
// Window sizes for the 3:4 game: the size it opens at, and the size that keeps its aspect after the user
// drags an edge. Pure arithmetic, so the rules can be checked without a display.

struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};

// 3:4, 800 high at most, within 90 % of the usable screen both ways, 200 high at least. An unknown usable
// area (0 x 0) gives 600 x 800.
WindowSize defaultWindowSize(int usableWidth, int usableHeight);

// The user resized the window from `before` to `now`: the size that has the aspect (width / height)
// again, following the edge that moved most. `now` itself when it already has the aspect (to a pixel).
WindowSize aspectKeptSize(WindowSize before, WindowSize now, double aspect);

// A part of the window, in its pixels, x from the left and y from the top.
struct ViewArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ViewArea&) const = default;
};

// The largest area of the aspect (width / height) centred in a width x height window, with bars on two
// sides; the whole window when the bars would be thinner than two pixels, or when nothing fits.
ViewArea fittedArea(int width, int height, double aspect);
