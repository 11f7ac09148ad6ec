#pragma once

// The one place where engine bitmaps and Qt images meet. A Bitmap32 row of TColor32 ($AARRGGBB
// in native byte order) has the memory layout of QImage::Format_ARGB32, so a picture is shown
// without copying its pixels.

#include <QImage>

#include "engine/image/bitmap32.h"

namespace obramka {

// A QImage over the bitmap's own pixels (no copy): valid while the bitmap keeps its size and
// memory. `opaque` ignores alpha (Format_RGB32), as the view shows the working image.
QImage ImageOver(const Bitmap32& bitmap, bool opaque = false);

// A bitmap with the image's pixels. Alpha is kept when the image has an alpha channel and is
// 255 otherwise.
Bitmap32 BitmapFromImage(const QImage& image);

}  // namespace obramka
