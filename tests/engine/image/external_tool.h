#pragma once

// Outside programs (ImageMagick) for cross-checks; tests skip when a program is missing.

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/image/bitmap32.h"

namespace obramka::testing {

// Standard output of a shell command (trailing newline kept as printed).
inline std::string ShellOutput(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

inline bool ProgramAvailable(const std::string& name) {
  return !ShellOutput("command -v " + name + " 2>/dev/null").empty();
}

// The picture as ImageMagick's convert decodes it, as straight RGBA; an empty bitmap when the
// output does not have width x height pixels.
inline Bitmap32 ImageMagickPixels(const std::filesystem::path& path, int width, int height) {
  const std::string rgba =
      ShellOutput("convert '" + path.string() + "' -depth 8 rgba:- 2>/dev/null");
  if (rgba.size() != static_cast<std::size_t>(width) * height * 4) return {};
  Bitmap32 b(width, height);
  const auto* p = reinterpret_cast<const unsigned char*>(rgba.data());
  for (std::size_t i = 0; i < b.PixelCount(); ++i, p += 4)
    b.Bits()[i] = Argb(p[3], p[0], p[1], p[2]);
  return b;
}

}  // namespace obramka::testing
