#include "engine/effects/brightness_contrast.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace obramka {
namespace {

// 64-bit products: k comes from callers as any int.
std::uint8_t Clamped(std::int64_t v) {
  return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Applies one channel table to red, green and blue of every pixel. Large pictures look blue and
// green up together in a 64K-entry table built from it: two lookups a pixel instead of three.
void ApplyTable(Bitmap32& bitmap, const ChannelTable& table) {
  const std::size_t n = bitmap.PixelCount();
  TColor32* p = bitmap.MutableBits();
  if (n < (1u << 18)) {
    for (std::size_t i = 0; i < n; ++i) {
      const TColor32 c = p[i];
      p[i] = (c & 0xFF000000u) | (TColor32{table[(c >> 16) & 0xFF]} << 16) |
             (TColor32{table[(c >> 8) & 0xFF]} << 8) | table[c & 0xFF];
    }
    return;
  }
  std::array<TColor32, 256> red;
  for (int c = 0; c < 256; ++c) red[c] = TColor32{table[c]} << 16;
  std::vector<std::uint16_t> blue_green(1 << 16);
  for (int g = 0; g < 256; ++g) {
    for (int b = 0; b < 256; ++b) {
      blue_green[(g << 8) | b] = static_cast<std::uint16_t>(table[b] | (table[g] << 8));
    }
  }
  const std::uint16_t* bg = blue_green.data();
#pragma omp parallel for schedule(guided, 4096)
  for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(n); ++i) {
    const TColor32 c = p[i];
    p[i] = (c & 0xFF000000u) | red[(c >> 16) & 0xFF] | bg[c & 0xFFFF];
  }
}

}  // namespace

ChannelTable BrightnessTable(int k) {
  ChannelTable table;
  for (int c = 0; c < 256; ++c) table[c] = Clamped(c + std::int64_t{c} * k / 255);
  return table;
}

ChannelTable ContrastTable(int k) {
  ChannelTable table;
  for (int c = 0; c < 256; ++c) {
    const std::int64_t m = std::int64_t{std::abs(127 - c)} * k / 255;
    table[c] = Clamped(c > 127 ? c + m : c - m);
  }
  return table;
}

void AdjustBrightness(Bitmap32& bitmap, int k) {
  if (k == 0) return;
  ApplyTable(bitmap, BrightnessTable(k));
}

void AdjustContrast(Bitmap32& bitmap, int k) {
  if (k == 0) return;
  ApplyTable(bitmap, ContrastTable(k));
}

}  // namespace obramka
