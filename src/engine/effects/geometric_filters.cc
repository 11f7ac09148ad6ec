#include "engine/effects/geometric_filters.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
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

// Reads all three bytes before writing any: src and dst may be the same pixel, and byte by byte
// every load would wait for the store before it.
void CopyPixel(const std::uint8_t* src, std::uint8_t* dst) {
  const std::uint8_t blue = src[0];
  const std::uint8_t green = src[1];
  const std::uint8_t red = src[2];
  dst[0] = blue;
  dst[1] = green;
  dst[2] = red;
}

// Moves rows first .. last of every column x down by shift[x] >= 0, in place. Rows go bottom up,
// so every pixel is read before anything lands on it. Columns are independent, so each thread
// takes a band of columns; the bands are wide because whole row runs are what the memory likes.
void ShiftColumnsDown(Bitmap24& bitmap, const std::vector<int>& shift, int first, int last) {
  const int w = bitmap.Width();
  // Where the pixel of column x lands, in bytes from the pixel of column 0 of its source row.
  std::vector<std::ptrdiff_t> offsets(w);
  for (int x = 0; x < w; ++x) {
    offsets[x] =
        static_cast<std::ptrdiff_t>(shift[x]) * static_cast<std::ptrdiff_t>(bitmap.Stride()) +
        3 * x;
  }
  const bool large = std::int64_t{w} * (last - first + 1) > (1 << 16);
  const int bands = large ? std::max(1, std::min(omp_get_max_threads(), w / 1024)) : 1;
#pragma omp parallel for schedule(static, 1) if (bands > 1)
  for (int band = 0; band < bands; ++band) {
    const int x0 = static_cast<int>(std::int64_t{w} * band / bands);
    const int x1 = static_cast<int>(std::int64_t{w} * (band + 1) / bands);
    const std::ptrdiff_t* offset = offsets.data();
    for (int y = last; y >= first; --y) {
      std::uint8_t* row = bitmap.Row(y);
      for (int x = x0; x < x1; ++x) CopyPixel(row + 3 * x, row + offset[x]);
    }
  }
}

}  // namespace

void MosaicFilter(Bitmap24& bitmap, int size) {
  if (size <= 1 || bitmap.Empty()) return;
  const int w = bitmap.Width();
  const int h = bitmap.Height();
  const std::size_t stride = bitmap.Stride();
  const int block_rows = (h - 1) / size + 1;
#pragma omp parallel for schedule(guided) if (std::size_t{1} * w * h > (1u << 16))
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
  // Every shift is >= 0: moving in place bottom up reads the picture as it was, as a copy would.
  ShiftColumnsDown(bitmap, shift, a, static_cast<int>(lowest));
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
  ShiftColumnsDown(bitmap, shift, 0, h - 1 - b);
}

}  // namespace obramka
