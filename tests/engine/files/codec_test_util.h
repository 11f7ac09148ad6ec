#pragma once

// Helpers shared by the tests of the picture readers and writers.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/codecs/codecs.h"
#include "support/test_support.h"

namespace obramka::testing {

inline Bytes FileBytes(const std::filesystem::path& path) {
  const std::string s = ReadFileBytes(path);
  return Bytes(s.begin(), s.end());
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

inline bool HaveProgram(const std::string& name) {
  return std::system(fmt::format("command -v {} >/dev/null 2>&1", name).c_str()) == 0;
}

// Runs a shell command; its standard output, or nothing when it failed.
inline bool RunCapture(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, n);
  return pclose(pipe) == 0;
}

// The picture as ImageMagick's convert decodes it, as straight 8-bit RGBA; an empty bitmap when
// convert fails or gives another size. "-set colorspace sRGB" keeps it from applying a PNG's
// gAMA chunk, which our readers ignore.
inline Bitmap32 ImageMagickPixels(const std::filesystem::path& file, int width, int height) {
  std::string rgba;
  if (!RunCapture(fmt::format("convert '{}' -set colorspace sRGB -depth 8 rgba:- 2>/dev/null",
                              file.string()),
                  rgba) ||
      rgba.size() != std::size_t{4} * width * height) {
    return {};
  }
  Bitmap32 out(width, height);
  const auto* p = reinterpret_cast<const unsigned char*>(rgba.data());
  for (std::size_t i = 0; i < out.PixelCount(); ++i, p += 4) {
    out.MutableBits()[i] = Argb(p[3], p[0], p[1], p[2]);
  }
  return out;
}

// A deterministic picture with what photographs have: smooth gradients in every channel plus
// a little noise, so that every codec path (filters, DCT, quantiser) sees real work.
inline Bitmap32 PhotoLike(int width, int height, std::uint32_t seed = 1) {
  Bitmap32 b(width, height);
  std::uint32_t state = seed * 2654435761u + 12345;
  for (int y = 0; y < height; ++y) {
    TColor32* row = b.MutableRow(y);
    for (int x = 0; x < width; ++x) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      const int noise = static_cast<int>(state % 17) - 8;
      const double fx = static_cast<double>(x) / std::max(width, 1);
      const double fy = static_cast<double>(y) / std::max(height, 1);
      auto channel = [&](double v) {
        return static_cast<std::uint32_t>(std::clamp(static_cast<int>(v) + noise, 0, 255));
      };
      row[x] = Argb(255, channel(128 + 100 * std::sin(6 * fx + 2 * fy)),
                    channel(128 + 90 * std::cos(4 * fy - 3 * fx)), channel(60 + 150 * fx * fy));
    }
  }
  return b;
}

struct ColourDifference {
  int max = 0;
  double mean = 0;
};

// Over the colour channels only; the sizes must match (checked by the caller).
inline ColourDifference CompareColours(const Bitmap32& a, const Bitmap32& b) {
  ColourDifference d;
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const TColor32 p = a.Pixel(x, y);
      const TColor32 q = b.Pixel(x, y);
      for (int shift = 0; shift < 24; shift += 8) {
        const int e =
            std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
        d.max = std::max(d.max, e);
        sum += e;
      }
    }
  }
  if (!a.Empty()) d.mean = sum / (3.0 * static_cast<double>(a.PixelCount()));
  return d;
}

// True when every pixel has alpha 255.
inline bool Opaque(const Bitmap32& b) {
  for (std::size_t i = 0; i < b.PixelCount(); ++i) {
    if (AlphaOf(b.Bits()[i]) != 255) return false;
  }
  return true;
}

// The same bitmap with alpha 255 everywhere.
inline Bitmap32 WithOpaqueAlpha(const Bitmap32& b) {
  Bitmap32 copy(b);
  copy.ResetAlpha();
  return copy;
}

}  // namespace obramka::testing
