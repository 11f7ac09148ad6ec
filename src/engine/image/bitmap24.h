#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/image/bitmap32.h"
#include "engine/image/pixel_buffer.h"

namespace obramka {

// A 24-bit bitmap: three bytes per pixel in the order blue, green, red, rows top first, no
// padding. The pixel filters are defined on exactly these bytes.
class Bitmap24 {
 public:
  Bitmap24() = default;
  Bitmap24(int width, int height);  // all bytes 0

  void SetSize(int width, int height);  // a size change zeroes the bytes

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  std::size_t Stride() const { return static_cast<std::size_t>(width_) * 3; }

  std::uint8_t* Row(int y) { return bytes_ + static_cast<std::size_t>(y) * Stride(); }
  const std::uint8_t* Row(int y) const { return bytes_ + static_cast<std::size_t>(y) * Stride(); }
  std::uint8_t* Bits() { return bytes_; }
  const std::uint8_t* Bits() const { return bytes_; }

 private:
  PixelBuffer buffer_;
  std::uint8_t* bytes_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// 32-bit to 24-bit: size and the blue, green, red bytes of every pixel; alpha dropped.
void ConvertTo24(const Bitmap32& src, Bitmap24& dst);
// 24-bit to 32-bit: size and colours, alpha 255 everywhere. Drawing properties of dst stay.
void AssignFrom24(Bitmap32& dst, const Bitmap24& src);

}  // namespace obramka
