/*
 * Three noise filters that change a 24-bit picture pixel by pixel, drawing from the shared
 * RandomSource in a fixed visiting order. ColorNoise and MonoNoise shift channel values by a
 * random offset centred near zero. SprayFilter copies each pixel from a random nearby source
 * pixel.
 */
#include "engine/effects/noise_filters.h"

#include <algorithm>
#include <cstdint>

#include "engine/image/numeric.h"

namespace obramka {

void ColorNoise(Bitmap24& bitmap, int amount, RandomSource& random) {
  // Random(0) returns 0 but still advances the seed, so amount 0 makes no change yet uses the same
  // number of draws.
  amount = std::max(amount, 0);
  const int half = amount / 2;
  const int w = bitmap.Width();
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint8_t* p = bitmap.Row(y);
    // Only the 3 * w pixel bytes are visited, so row padding is untouched. With amount 70, half is
    // 35 and each offset lies in -35 .. 34.
    for (int i = 0; i < 3 * w; ++i) p[i] = ClampByte(p[i] + random.Random(amount) - half);
  }
}

void MonoNoise(Bitmap24& bitmap, int amount, RandomSource& random) {
  amount = std::max(amount, 0);
  const int half = amount / 2;
  const int w = bitmap.Width();
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint8_t* p = bitmap.Row(y);
    for (int x = 0; x < w; ++x, p += 3) {
      const int n = random.Random(amount) - half;
      p[0] = ClampByte(p[0] + n);
      p[1] = ClampByte(p[1] + n);
      p[2] = ClampByte(p[2] + n);
    }
  }
}

void SprayFilter(Bitmap24& bitmap, int amount, RandomSource& random) {
  // Amounts up to 2^30 keep 2 * r within an int.
  amount = std::clamp(amount, 0, 1 << 30);
  const int w = bitmap.Width();
  const int h = bitmap.Height();
  const std::size_t stride = bitmap.Stride();
  std::uint8_t* bits = bitmap.Bits();
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      const int r = random.Random(amount);
      // When r is 0 both further draws return 0, so the pixel copies itself. With r = 3 and
      // Random(6) = 5, sx is x - 2.
      const int sx = x + r - random.Random(2 * r);
      const int sy = y + r - random.Random(2 * r);
      // A source outside the picture leaves (x, y) unchanged, but its three draws have already
      // been made.
      if (sx < 0 || sx >= w || sy < 0 || sy >= h) continue;
      const std::uint8_t* s = bits + static_cast<std::size_t>(sy) * stride + 3 * sx;
      std::uint8_t* d = bits + static_cast<std::size_t>(y) * stride + 3 * x;
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
    }
  }
}

}  // namespace obramka
