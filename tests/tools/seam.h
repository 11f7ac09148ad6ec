#pragma once

#include <algorithm>

#include "engine/image/bitmap32.h"

namespace obramka::testing {

// How well a picture continues across its own edges when repeated. `seam` is the mean
// difference (per channel, 0..255) between the last and the first column (or row); `typical`
// is that mean over all pairs of neighbouring columns (rows) inside the picture and `rough` the
// value that only 2 % of those pairs exceed (a vein or a groove may cross the edge too).
struct SeamMeasure {
  double seam = 0;
  double typical = 0;
  double rough = 0;
  // A seam no rougher than the picture itself, with a little room for JPEG noise.
  bool Seamless() const { return seam <= std::max(1.5 * typical, rough) + 2.0; }
};

SeamMeasure MeasureColumns(const Bitmap32& picture);  // repeated left to right
SeamMeasure MeasureRows(const Bitmap32& picture);     // repeated top to bottom

}  // namespace obramka::testing
