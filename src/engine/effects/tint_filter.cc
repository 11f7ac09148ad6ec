#include "engine/effects/tint_filter.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/image/numeric.h"

namespace obramka {

// A channel depends only on the colour's channel and the pixel's sum R + G + B (0 .. 765), so
// one table per channel holds every result. c * sum / 765 is never exactly halfway between two
// integers (twice it has an odd denominator), so the precision of s cannot change a rounding:
// the tables are exact.
void TintFilter(Bitmap24& bitmap, WinColor colour) {
  constexpr int kSums = 766;
  std::array<std::array<std::uint8_t, 3>, kSums> table;  // blue, green, red for each sum
  const int red = static_cast<int>(colour & 0xFF);
  const int green = static_cast<int>((colour >> 8) & 0xFF);
  const int blue = static_cast<int>((colour >> 16) & 0xFF);
  for (int sum = 0; sum < kSums; ++sum) {
    const double s = sum / 765.0;
    table[sum] = {ClampByte(RoundInt(blue * s)), ClampByte(RoundInt(green * s)),
                  ClampByte(RoundInt(red * s))};
  }
  const int w = bitmap.Width();
  const int h = bitmap.Height();
#pragma omp parallel for schedule(guided) if (std::size_t{1} * w * h > (1u << 16))
  for (int y = 0; y < h; ++y) {
    std::uint8_t* p = bitmap.Row(y);
    for (int x = 0; x < w; ++x, p += 3) {
      const std::array<std::uint8_t, 3>& t = table[p[0] + p[1] + p[2]];
      p[0] = t[0];
      p[1] = t[1];
      p[2] = t[2];
    }
  }
}

}  // namespace obramka
