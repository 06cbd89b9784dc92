/*
 * Answers window changes with a size to ask for, or nothing when the reported one can stand;
 * windowed_ stays untouched in full screen or while maximised, so it can be handed back
 * afterwards.
 */
#include "WindowShape.h"

namespace {
constexpr int kRestoreTries = 3;
}

std::optional<WindowSize> WindowShape::setFullScreen(bool on) {
    if (on == full_) return std::nullopt;
    full_ = on;
    if (on) {
        maximisedBeforeFull_ = maximised_;
        return std::nullopt;
    }
    // A maximised window goes back to being maximised, which is the manager's size to give.
    if (maximisedBeforeFull_) {
        maximised_ = true;
        return std::nullopt;
    }
    restoring_ = kRestoreTries;
    return windowed_;
}

std::optional<WindowSize> WindowShape::resized(WindowSize now, WindowSize room) {
    if (full_ || maximised_) return std::nullopt;
    if (restoring_ > 0) {
        if (now == windowed_) {
            restoring_ = 0;
            return std::nullopt;
        }
        // A report that differs from windowed_ uses up one try; once none are left, the next
        // report is handled like a drag.
        --restoring_;
        return windowed_;
    }
    WindowSize kept = aspectKeptSize(windowed_, now, aspect_);
    const bool fits = (room.width <= 0 || kept.width <= room.width) && (room.height <= 0 || kept.height <= room.height);
    // From 600 x 800 dragged to 900 x 800 at 3:4, kept is 900 x 1200; in a room 1080 high it falls
    // back to 900 x 800 and nothing is asked for.
    if (!fits) kept = now;
    windowed_ = kept;
    if (kept == now) return std::nullopt;
    return kept;
}
