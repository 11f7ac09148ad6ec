#pragma once

#include <cstdint>

namespace obramka {

// A pixel of a Bitmap32: $AARRGGBB. In memory (little-endian) the bytes are B, G, R, A,
// which is also QImage::Format_ARGB32.
using TColor32 = std::uint32_t;

// A colour as dialogs and controls keep it: $00BBGGRR.
using WinColor = std::uint32_t;

constexpr TColor32 kBlack32 = 0xFF000000;
constexpr TColor32 kWhite32 = 0xFFFFFFFF;

constexpr std::uint32_t AlphaOf(TColor32 c) { return c >> 24; }
constexpr std::uint32_t RedOf(TColor32 c) { return (c >> 16) & 0xFF; }
constexpr std::uint32_t GreenOf(TColor32 c) { return (c >> 8) & 0xFF; }
constexpr std::uint32_t BlueOf(TColor32 c) { return c & 0xFF; }

constexpr TColor32 Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Windows colour to opaque TColor32.
constexpr TColor32 Color32(WinColor c) {
  return Argb(0xFF, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// TColor32 to a Windows colour (alpha dropped).
constexpr WinColor ToWinColor(TColor32 c) {
  return RedOf(c) | (GreenOf(c) << 8) | (BlueOf(c) << 16);
}

// Perceived brightness, weights summing to 256.
constexpr std::uint32_t Intensity(TColor32 c) {
  return (RedOf(c) * 61 + GreenOf(c) * 174 + BlueOf(c) * 21) >> 8;
}

constexpr TColor32 Gray32(std::uint32_t intensity, std::uint32_t alpha = 0xFF) {
  return Argb(alpha, intensity, intensity, intensity);
}

// Replaces the alpha of c; a is clamped to 0..255.
constexpr TColor32 SetAlpha(TColor32 c, int a) {
  std::uint32_t ca = a < 0 ? 0u : (a > 255 ? 255u : static_cast<std::uint32_t>(a));
  return (c & 0x00FFFFFF) | (ca << 24);
}

}  // namespace obramka
