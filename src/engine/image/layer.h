#pragma once

#include "engine/image/bitmap32.h"

namespace obramka {

// A rectangle of single-precision numbers in picture coordinates.
struct FloatRect {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
  friend constexpr bool operator==(const FloatRect&, const FloatRect&) = default;
};

// A bitmap layer over the working image. Its draw mode, master alpha and stretch filter are
// those of its bitmap.
struct BitmapLayer {
  Bitmap32 bitmap;
  FloatRect location;  // where the bitmap is drawn, in working-image pixels
  bool scaled = true;  // the location follows the view's zoom
  bool cropped = false;
  bool visible = true;
};

// The location as the integer rectangle a layer is drawn into at 1:1 (rounded half to even).
Rect LayerRect(const FloatRect& location);

}  // namespace obramka
