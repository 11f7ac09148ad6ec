#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>

#include "engine/image/bitmap24.h"
#include "support/test_support.h"

// Small 24-bit fixtures for the filter tests, built on the 32-bit helpers.
namespace obramka::testing {

inline Bitmap24 To24(const Bitmap32& b) {
  Bitmap24 out;
  ConvertTo24(b, out);
  return out;
}

inline Bitmap32 To32(const Bitmap24& b) {
  Bitmap32 out;
  AssignFrom24(out, b);
  return out;
}

inline Bitmap24 Copy(const Bitmap24& b) { return To24(To32(b)); }

// Pixels given as $RRGGBB, row by row.
inline Bitmap24 Make24(int width, int height, std::initializer_list<TColor32> rgb) {
  return To24(MakeBitmap(width, height, rgb));
}

// A picture of pseudo-random bytes, the same for the same seed.
inline Bitmap24 Noise24(int width, int height, unsigned seed) {
  Bitmap24 b(width, height);
  std::minstd_rand gen(seed);
  for (int y = 0; y < height; ++y) {
    for (std::size_t i = 0; i < b.Stride(); ++i)
      b.Row(y)[i] = static_cast<std::uint8_t>(gen() >> 8);
  }
  return b;
}

// $RRGGBB of one pixel.
inline TColor32 RgbAt(const Bitmap24& b, int x, int y) {
  const std::uint8_t* p = b.Row(y) + 3 * x;
  return (TColor32{p[2]} << 16) | (TColor32{p[1]} << 8) | p[0];
}

inline ::testing::AssertionResult SameBytes(const Bitmap24& expected, const Bitmap24& actual) {
  return SamePixels(To32(expected), To32(actual));
}

}  // namespace obramka::testing
