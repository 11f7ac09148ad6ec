#include "engine/image/layer.h"

#include <algorithm>
#include <cmath>

#include "engine/image/numeric.h"

namespace obramka {

namespace {

// Layers are placed on or near the picture; a place that scaling has carried far away is held
// at a bound that still leaves room for a width in an int, and a place that is no number at the
// corner, so rounding never overflows.
int Coordinate(float v) {
  constexpr long double kFar = 1 << 29;
  if (std::isnan(v)) return 0;
  return RoundInt(std::clamp<long double>(v, -kFar, kFar));
}

}  // namespace

Rect LayerRect(const FloatRect& location) {
  return Rect{Coordinate(location.left), Coordinate(location.top), Coordinate(location.right),
              Coordinate(location.bottom)};
}

}  // namespace obramka
