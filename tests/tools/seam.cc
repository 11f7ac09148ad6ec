/*
 * Scores how smoothly a picture would continue if tiled, for the catalog tests. Measure compares
 * each pair of neighbouring columns or rows and the last one against the first, through a
 * difference callback. MeasureColumns and MeasureRows supply that callback, built on the per-pixel
 * difference.
 */
#include "seam.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/image/color.h"

namespace obramka::testing {

namespace {

// Mean absolute difference of red, green and blue, so 0..255. Alpha is ignored.
double PixelDifference(TColor32 a, TColor32 b) {
  return (std::abs(static_cast<int>(RedOf(a)) - static_cast<int>(RedOf(b))) +
          std::abs(static_cast<int>(GreenOf(a)) - static_cast<int>(GreenOf(b))) +
          std::abs(static_cast<int>(BlueOf(a)) - static_cast<int>(BlueOf(b)))) /
         3.0;
}

double ColumnDifference(const Bitmap32& p, int a, int b) {
  double sum = 0;
  for (int y = 0; y < p.Height(); ++y) sum += PixelDifference(p.Pixel(a, y), p.Pixel(b, y));
  return sum / p.Height();
}

double RowDifference(const Bitmap32& p, int a, int b) {
  double sum = 0;
  for (int x = 0; x < p.Width(); ++x) sum += PixelDifference(p.Pixel(x, a), p.Pixel(x, b));
  return sum / p.Width();
}

template <typename Difference>
SeamMeasure Measure(int count, Difference difference) {
  SeamMeasure m;
  // Pictures under 3 columns or rows keep all zeros, which Seamless always accepts.
  if (count < 3) return m;
  std::vector<double> inside;
  for (int i = 0; i + 1 < count; ++i) inside.push_back(difference(i, i + 1));
  for (double d : inside) m.typical += d;
  m.typical /= static_cast<double>(inside.size());
  std::sort(inside.begin(), inside.end());
  // Integer index into the sorted list. For 4 columns, 3 pairs give index 3*98/100 = 2, the
  // largest pair.
  m.rough = inside[inside.size() * 98 / 100];
  // Wraps from the last column or row back to the first, as tiling would.
  m.seam = difference(count - 1, 0);
  return m;
}

}  // namespace

SeamMeasure MeasureColumns(const Bitmap32& picture) {
  return Measure(picture.Width(), [&](int a, int b) { return ColumnDifference(picture, a, b); });
}

SeamMeasure MeasureRows(const Bitmap32& picture) {
  return Measure(picture.Height(), [&](int a, int b) { return RowDifference(picture, a, b); });
}

}  // namespace obramka::testing
