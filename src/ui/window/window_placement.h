#pragma once

// Where the main window opens from the bounds CForm.kdt stored. The bounds may come from a
// screen that is no longer attached, or from a damaged file: a window that would open where
// its title bar cannot be reached, or larger than the screen, is brought onto a screen.

#include <QList>
#include <QRect>
#include <cstdint>

namespace obramka {

// The stored place (left, top) and size; `areas` are the screens' available areas, the primary
// first. Sizes below one pixel count as one. Bounds whose top strip shows at least kGrabWidth
// pixels (or the whole width of a narrower window) on one area are kept, only shrunk to that area's
// size; otherwise the window goes to the area it overlaps most (the primary when it overlaps none),
// shrunk to fit and centred there.
QRect PlaceOnScreens(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                     const QList<QRect>& areas);

inline constexpr int kGrabWidth = 100;

}  // namespace obramka
