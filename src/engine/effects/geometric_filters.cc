#include "engine/effects/geometric_filters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "engine/image/numeric.h"

namespace obramka {
namespace {

// Wave offset d computed from column x: the sines and cosines in extended precision, the
// product with the amplitude in double.
int WaveOffset(int x, int amplitude, int frequency, int mode, double f, int previous) {
  const long double t = x * static_cast<long double>(f);
  long double wave = 0;
  switch (mode) {
    case 0:
      wave = std::sin(t);
      break;
    case 1:
      wave = std::sin(t) * std::cos(t);
      break;
    case 2:
      wave = std::sin(t) * std::sin(frequency * static_cast<long double>(f) * x);
      break;
    default:
      return previous;
  }
  const double product = amplitude * static_cast<double>(wave);
  // |wave| <= 1 keeps d within +-amplitude; the clamp only guards the writes.
  return static_cast<int>(std::clamp<std::int64_t>(RoundHalfEven(product), -amplitude, amplitude));
}

void CopyPixel(const std::uint8_t* src, std::uint8_t* dst) {
  dst[0] = src[0];
  dst[1] = src[1];
  dst[2] = src[2];
}

}  // namespace

void MosaicFilter(Bitmap24& bitmap, int size) {
  if (size <= 1 || bitmap.Empty()) return;
  const int w = bitmap.Width();
  const int h = bitmap.Height();
  const std::size_t stride = bitmap.Stride();
  const int block_rows = (h - 1) / size + 1;
#pragma omp parallel for schedule(static) if (std::size_t{1} * w * h > (1u << 16))
  for (int by = 0; by < block_rows; ++by) {
    const int y0 = by * size;
    std::uint8_t* top = bitmap.Row(y0);
    // The first row of the block row: every pixel takes its block's first pixel ...
    for (int x0 = 0; x0 < w; x0 += size) {
      const int x1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{x0} + size, w));
      for (int x = x0 + 1; x < x1; ++x) CopyPixel(top + 3 * x0, top + 3 * x);
    }
    // ... and the other rows of the block row repeat it.
    const int y1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{y0} + size, h));
    for (int y = y0 + 1; y < y1; ++y) std::memcpy(bitmap.Row(y), top, stride);
  }
}

void WaveFilter(Bitmap24& bitmap, int amplitude, int frequency, int mode) {
  if (amplitude <= 0 || bitmap.Empty()) return;
  const int w = bitmap.Width();
  const int a = amplitude;
  const std::int64_t lowest = std::int64_t{bitmap.Height()} - 1 - 2 * std::int64_t{a};
  if (lowest < a) return;
  const double f = static_cast<double>(std::numbers::pi_v<long double> / 2 / a);
  std::vector<int> shift(w);
  int d = 0;
  for (int x = 0; x < w; ++x) {
    shift[x] = a + d;
    d = WaveOffset(x, a, frequency, mode, f, d);
  }
  // Every shift is >= 0, so moving the rows bottom up in place reads each source pixel before
  // anything lands on it: the same as reading from an unchanged copy. Columns are independent,
  // so strips of columns run side by side.
  constexpr int kStrip = 256;
  const int strips = (w + kStrip - 1) / kStrip;
  const int top = static_cast<int>(lowest);
#pragma omp parallel for schedule(static) if (std::size_t{1} * w * bitmap.Height() > (1u << 16))
  for (int s = 0; s < strips; ++s) {
    const int x0 = s * kStrip;
    const int x1 = std::min(x0 + kStrip, w);
    for (int y = top; y >= a; --y) {
      const std::uint8_t* src = bitmap.Row(y);
      for (int x = x0; x < x1; ++x) CopyPixel(src + 3 * x, bitmap.Row(y + shift[x]) + 3 * x);
    }
  }
}

void RippleFilter(Bitmap24& bitmap, int size) {
  if (bitmap.Empty()) return;
  const int w = bitmap.Width();
  const int h = bitmap.Height();
  const int b = std::min(h / 2, std::max(size, 0));
  if (b == 0) return;
  const int period = std::min(b, 255) + 1;
  std::vector<int> shift(w);
  for (int x = 0; x < w; ++x) shift[x] = x % period;
  for (int y = h - 1 - b; y >= 0; --y) {
    const std::uint8_t* src = bitmap.Row(y);
    for (int x = 0; x < w; ++x) CopyPixel(src + 3 * x, bitmap.Row(y + shift[x]) + 3 * x);
  }
}

}  // namespace obramka
