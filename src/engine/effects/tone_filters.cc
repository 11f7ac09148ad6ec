#include "engine/effects/tone_filters.h"

#include <cstddef>
#include <cstring>

#include "engine/image/numeric.h"

namespace obramka {
namespace {

// The key 30 R + 59 G + 11 B is 100 times the exact weighted sum. The extended-precision sum
// is within 1e-15 of it, so the key alone decides the rounding unless the sum lies halfway
// between two integers (key % 100 == 50); only then does the long double expression decide.
inline std::uint8_t FastGrayLevel(int red, int green, int blue) {
  const int key = 30 * red + 59 * green + 11 * blue;
  const int q = key / 100;
  const int rest = key - 100 * q;
  if (rest != 50) return static_cast<std::uint8_t>(q + (rest > 50 ? 1 : 0));
  return GrayLevel(red, green, blue);
}

}  // namespace

std::uint8_t GrayLevel(int red, int green, int blue) {
  return static_cast<std::uint8_t>(RoundHalfEven(0.30L * red + 0.59L * green + 0.11L * blue));
}

void GrayScaleFilter(Bitmap24& bitmap) {
  const int w = bitmap.Width();
  const int h = bitmap.Height();
#pragma omp parallel for schedule(static) if (std::size_t{1} * w * h > (1u << 16))
  for (int y = 0; y < h; ++y) {
    std::uint8_t* p = bitmap.Row(y);
    for (int x = 0; x < w; ++x, p += 3) {
      const std::uint8_t g = FastGrayLevel(p[2], p[1], p[0]);
      p[0] = p[1] = p[2] = g;
    }
  }
}

void InvertFilter(Bitmap24& bitmap) {
  // The rows have no padding: the whole picture is one run of bytes, inverted 8 at a time.
  const std::size_t bytes = bitmap.Stride() * static_cast<std::size_t>(bitmap.Height());
  std::uint8_t* bits = bitmap.Bits();
  const std::size_t words = bytes / 8;
#pragma omp parallel for schedule(static) if (bytes > (1u << 18))
  for (std::size_t i = 0; i < words; ++i) {
    std::uint64_t v;
    std::memcpy(&v, bits + 8 * i, 8);
    v = ~v;
    std::memcpy(bits + 8 * i, &v, 8);
  }
  for (std::size_t i = 8 * words; i < bytes; ++i) bits[i] = static_cast<std::uint8_t>(~bits[i]);
}

}  // namespace obramka
