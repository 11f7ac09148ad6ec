#include "engine/effects/neighbour_filters.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace obramka {
namespace {

// Sample index below or right of i: i + d inside the picture, else n - i, which for i = 0 and
// d >= n would be one past the end and becomes the last index.
int FarIndex(int i, int d, int n) { return d < n - i ? i + d : std::min(n - i, n - 1); }
int NearIndex(int i, int d) { return i >= d ? i - d : i; }

// Pixels x0 .. x1 - 1 of a row, one after the other; `out` may be `upper` or `lower`, in which
// case later pixels read what earlier ones wrote.
void BlurPixels(std::uint8_t* out, const std::uint8_t* upper, const std::uint8_t* lower,
                const int* left, const int* right, int x0, int x1) {
  for (int x = x0; x < x1; ++x) {
    const int a = left[x];
    const int b = right[x];
    for (int c = 0; c < 3; ++c) {
      out[3 * x + c] = static_cast<std::uint8_t>(
          (upper[a + c] + lower[a + c] + upper[b + c] + lower[b + c]) >> 2);
    }
  }
}

// The columns whose samples are x - d and x + d, as bytes [begin, end), for a row whose samples
// all lie in other rows: the order does not matter there, so the compiler may vectorise.
void BlurInterior(std::uint8_t* __restrict out, const std::uint8_t* __restrict upper,
                  const std::uint8_t* __restrict lower, std::ptrdiff_t begin, std::ptrdiff_t end,
                  std::ptrdiff_t shift) {
  for (std::ptrdiff_t j = begin; j < end; ++j) {
    out[j] = static_cast<std::uint8_t>(
        (upper[j - shift] + lower[j - shift] + upper[j + shift] + lower[j + shift]) >> 2);
  }
}

// new = mean of the old byte and the inverse of the byte three pixels right in the row below.
void EmbossBytes(std::uint8_t* __restrict row, const std::uint8_t* __restrict below,
                 std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    row[i] = static_cast<std::uint8_t>(((255 - below[i]) + row[i]) >> 1);
  }
}

}  // namespace

DiagonalBlurRow::DiagonalBlurRow(int width, int distance)
    : width_(width), distance_(distance), left_(width), right_(width) {
  for (int x = 0; x < width; ++x) {
    left_[x] = 3 * NearIndex(x, distance);
    right_[x] = 3 * FarIndex(x, distance, width);
  }
  lo_ = std::min(distance, width);
  hi_ = std::max(lo_, width - distance);
}

int DiagonalBlurRow::UpperRow(int y, int distance) { return NearIndex(y, distance); }

int DiagonalBlurRow::LowerRow(int y, int distance, int height) {
  return FarIndex(y, distance, height);
}

void DiagonalBlurRow::Blur(std::uint8_t* out, const std::uint8_t* upper,
                           const std::uint8_t* lower) const {
  if (upper == out || lower == out) {
    BlurPixels(out, upper, lower, left_.data(), right_.data(), 0, width_);
    return;
  }
  BlurPixels(out, upper, lower, left_.data(), right_.data(), 0, lo_);
  BlurInterior(out, upper, lower, 3 * std::ptrdiff_t{lo_}, 3 * std::ptrdiff_t{hi_},
               3 * std::ptrdiff_t{distance_});
  BlurPixels(out, upper, lower, left_.data(), right_.data(), hi_, width_);
}

void DiagonalBlur(Bitmap24& bitmap, int distance) {
  const int w = bitmap.Width();
  const int h = bitmap.Height();
  if (distance <= 0 || bitmap.Empty()) return;
  const DiagonalBlurRow blur(w, distance);
  for (int y = 0; y < h; ++y) {
    blur.Blur(bitmap.Row(y), bitmap.Row(DiagonalBlurRow::UpperRow(y, distance)),
              bitmap.Row(DiagonalBlurRow::LowerRow(y, distance, h)));
  }
}

void RepeatedDiagonalBlur(Bitmap24& bitmap, int passes) {
  for (int i = 0; i <= passes; ++i) DiagonalBlur(bitmap, 3);
}

void EmbossRow(std::uint8_t* row, const std::uint8_t* below, int width) {
  if (width < 4) return;
  EmbossBytes(row, below + 9, 3 * static_cast<std::size_t>(width - 3));
}

void EmbossFilter(Bitmap24& bitmap) {
  const int w = bitmap.Width();
  const int h = bitmap.Height();
  if (w < 4 || h < 2) return;
  const std::size_t count = 3 * static_cast<std::size_t>(w - 3);
  const std::size_t stride = bitmap.Stride();
  // Rows 0 .. h - 2 change, in bands run side by side. The last row of a band reads the first
  // row of the next band, which another thread may be changing: read a copy taken beforehand.
  constexpr int kBand = 64;
  const int rows = h - 1;
  const int bands = (rows + kBand - 1) / kBand;
  std::vector<std::uint8_t> firsts(static_cast<std::size_t>(bands) * stride);
  for (int b = 1; b < bands; ++b) {
    std::memcpy(firsts.data() + b * stride, bitmap.Row(b * kBand), stride);
  }
#pragma omp parallel for schedule(guided) if (std::size_t{1} * w * h > (1u << 16))
  for (int b = 0; b < bands; ++b) {
    const int y0 = b * kBand;
    const int y1 = std::min(y0 + kBand, rows);
    for (int y = y0; y < y1; ++y) {
      const bool next_band_changes = y + 1 == y1 && y1 < rows;
      const std::uint8_t* below =
          next_band_changes ? firsts.data() + (b + 1) * stride : bitmap.Row(y + 1);
      EmbossBytes(bitmap.Row(y), below + 9, count);
    }
  }
}

}  // namespace obramka
