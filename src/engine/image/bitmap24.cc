#include "engine/image/bitmap24.h"

#include <cstring>

namespace obramka {

Bitmap24::Bitmap24(int width, int height) { SetSize(width, height); }

void Bitmap24::SetSize(int width, int height) {
  CheckPictureSize(width, height);
  if (width == 0 || height == 0) width = height = 0;
  if (width == width_ && height == height_) return;
  std::size_t bytes = static_cast<std::size_t>(width) * height * 3;
  if (bytes > 0 && bytes <= buffer_.capacity() && bytes >= buffer_.capacity() / 2) {
    std::memset(buffer_.data(), 0, bytes);
  } else {
    buffer_ = PixelBuffer(bytes);
  }
  bytes_ = static_cast<std::uint8_t*>(buffer_.data());
  width_ = width;
  height_ = height;
}

void ConvertTo24(const Bitmap32& src, Bitmap24& dst) {
  dst.SetSize(src.Width(), src.Height());
  const std::size_t n = src.PixelCount();
  const TColor32* s = src.Bits();
  std::uint8_t* d = dst.Bits();
#pragma omp parallel for schedule(static) if (n > (1u << 18))
  for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(n); ++i) {
    TColor32 c = s[i];
    d[3 * i] = static_cast<std::uint8_t>(c);
    d[3 * i + 1] = static_cast<std::uint8_t>(c >> 8);
    d[3 * i + 2] = static_cast<std::uint8_t>(c >> 16);
  }
}

void AssignFrom24(Bitmap32& dst, const Bitmap24& src) {
  dst.SetSize(src.Width(), src.Height());
  const std::size_t n = dst.PixelCount();
  const std::uint8_t* s = src.Bits();
  TColor32* d = dst.Bits();
#pragma omp parallel for schedule(static) if (n > (1u << 18))
  for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(n); ++i) {
    d[i] = 0xFF000000u | (std::uint32_t{s[3 * i + 2]} << 16) | (std::uint32_t{s[3 * i + 1]} << 8) |
           s[3 * i];
  }
}

}  // namespace obramka
