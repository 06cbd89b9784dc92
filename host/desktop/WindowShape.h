#pragma once
// The window's size as the player changes it: dragging an edge keeps the game's aspect where that size
// fits on the screen, full screen and a maximised window take the shape they are given (the game shows
// between bars), and leaving full screen puts the windowed size back (the display's size reported on the
// way out is not the player dragging an edge). Pure logic, so it is checked without a display.

#include "WindowSize.h"

#include <optional>

class WindowShape {
public:
    WindowShape(WindowSize windowed, double aspect) : windowed_(windowed), aspect_(aspect) {}

    // The window went full screen or came back; coming back gives the size to ask for (none when the
    // window was maximised before: it is to be maximised again).
    std::optional<WindowSize> setFullScreen(bool on);
    bool isFullScreen() const { return full_; }
    // The window manager maximised the window or gave it back its size; its sizes are the manager's then.
    void setMaximised(bool on) { maximised_ = on; }
    bool isMaximised() const { return maximised_; }
    // The window now has this size: the size to ask for instead, if any. `room` is the usable part of the
    // screen the window is on (0 x 0 when unknown): a 3:4 size that would not fit there is not asked
    // for, and the game is shown between bars in the size the window has.
    std::optional<WindowSize> resized(WindowSize now, WindowSize room = {});
    WindowSize windowedSize() const { return windowed_; }

private:
    WindowSize windowed_;
    double aspect_;
    bool full_ = false;
    bool maximised_ = false;
    bool maximisedBeforeFull_ = false;
    // Sizes reported right after leaving full screen are answered with the windowed size, a few times at
    // most, so a window manager that will not give it back is not fought for ever.
    int restoring_ = 0;
};
