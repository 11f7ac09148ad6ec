/*
 * A 32-bit bitmap whose pixel memory can be shared: copies and AssignPixels share one buffer,
 * Unshare gives a private one, and a move leaves the source empty. Sizes are checked against side,
 * area and memory limits before any memory is taken. Reallocate reuses memory that is not shared
 * when the new picture fills at least half of it. BlendRow copies runs of opaque pixels whole and
 * blends the rest one by one. The conversions at the end resize dst to src's size and rewrite each
 * pixel from the pixel in the same place.
 */
#include "engine/image/bitmap32.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/error.h"
#include "engine/image/memory_limit.h"

namespace obramka {

namespace {

// 64-bit arguments keep width * height from overflowing for any two int sides.
void CheckPictureDimensions(std::int64_t width, std::int64_t height) {
  if (width < 0 || height < 0) {
    throw Error(fmt::format("Недопустимый размер изображения: {} x {}.", width, height));
  }
  if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels) {
    throw Error(fmt::format(
        "Изображение слишком велико: {} x {} пикселей (предел — {} пикселей по стороне и {} "
        "мегапикселей).",
        width, height, kMaxPictureSide, kMaxPicturePixels / 1'000'000));
  }
}

std::string PictureName(std::int64_t width, std::int64_t height) {
  return fmt::format("изображения {} x {} пикселей", width, height);
}

}  // namespace

void CheckPictureSize(std::int64_t width, std::int64_t height) {
  CheckPictureDimensions(width, height);
  // The product is cast only after the dimension check, so it is non-negative and within the pixel
  // limit.
  CheckPixelMemory(static_cast<std::size_t>(width * height) * sizeof(TColor32),
                   PictureName(width, height));
}

void BlendRow(const TColor32* src, TColor32* dst, int count, std::uint32_t master_alpha) {
  // With a master alpha below 255 no pixel can be copied whole, so all are blended.
  if (master_alpha < 255) {
    for (int x = 0; x < count; ++x) dst[x] = BlendPixel(src[x], dst[x], master_alpha);
    return;
  }
  // With 20 pixels of which the first 10 are opaque, group 0-7 passes and group 8-15 fails; the
  // while loop stops at 10, those 10 are copied, and blending runs from pixel 10 to the next
  // opaque pixel.
  int x = 0;
  while (x < count) {
    const int start = x;
    // Eight pixels at a time while all are opaque: the AND of their alpha bytes is 255.
    for (; x + 8 <= count; x += 8) {
      TColor32 all = src[x];
      for (int k = 1; k < 8; ++k) all &= src[x + k];
      if ((all >> 24) != 0xFF) break;
    }
    while (x < count && (src[x] >> 24) == 0xFF) ++x;
    if (x > start) {
      std::memcpy(dst + start, src + start, static_cast<std::size_t>(x - start) * sizeof(TColor32));
    }
    for (; x < count && (src[x] >> 24) != 0xFF; ++x) dst[x] = BlendPixel(src[x], dst[x], 255);
  }
}

Bitmap32::Bitmap32(int width, int height) { SetSize(width, height); }

Bitmap32::Bitmap32(const Bitmap32& other) { Assign(other); }

Bitmap32& Bitmap32::operator=(const Bitmap32& other) {
  if (this != &other) Assign(other);
  return *this;
}

// The source ends as 0 x 0 with null pixels; its properties and pen fields are copied, not reset.
Bitmap32::Bitmap32(Bitmap32&& other) noexcept
    : buffer_(std::move(other.buffer_)),
      pixels_(std::exchange(other.pixels_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      properties_(other.properties_),
      pen_color_(other.pen_color_),
      pen_x_(other.pen_x_),
      pen_y_(other.pen_y_) {}

Bitmap32& Bitmap32::operator=(Bitmap32&& other) noexcept {
  if (this != &other) {
    buffer_ = std::move(other.buffer_);
    pixels_ = std::exchange(other.pixels_, nullptr);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    properties_ = other.properties_;
    pen_color_ = other.pen_color_;
    pen_x_ = other.pen_x_;
    pen_y_ = other.pen_y_;
  }
  return *this;
}

void Bitmap32::Reallocate(int width, int height, bool zero) {
  CheckPictureDimensions(width, height);
  // A zero side frees the buffer instead of keeping it.
  if (width == 0 || height == 0) {
    buffer_.reset();
    pixels_ = nullptr;
    width_ = height_ = 0;
    return;
  }
  const std::size_t bytes = static_cast<std::size_t>(width) * height * sizeof(TColor32);
  // Keep memory of our own that has been touched already when the new picture fits it
  // reasonably well: refilling it is far cheaper than faulting in fresh pages.
  if (buffer_ && !Shared() && bytes <= buffer_->capacity() && bytes >= buffer_->capacity() / 2) {
    // With zero false the reused buffer keeps its old bytes.
    if (zero) std::memset(buffer_->data(), 0, bytes);
  } else {
    // Checked here for a message that names the picture; the buffer checks again.
    CheckPixelMemory(bytes, PictureName(width, height));
    buffer_ = NewPixelBuffer(bytes, zero);
  }
  pixels_ = static_cast<TColor32*>(buffer_->data());
  width_ = width;
  height_ = height;
}

// With keep false nothing is copied, so the caller is to write every pixel.
void Bitmap32::Unshare(bool keep) {
  const std::size_t bytes = PixelCount() * sizeof(TColor32);
  std::shared_ptr<PixelBuffer> own = NewPixelBuffer(bytes, false);
  if (keep) std::memcpy(own->data(), pixels_, bytes);
  buffer_ = std::move(own);
  pixels_ = static_cast<TColor32*>(buffer_->data());
}

void Bitmap32::SetSize(int width, int height) {
  // A negative side throws through the check; a zero side empties the bitmap.
  if (width <= 0 || height <= 0) {
    if (width < 0 || height < 0) CheckPictureSize(width, height);
    Reallocate(0, 0, true);
    return;
  }
  // The same size keeps the pixels as they are; a new size zeroes them through Reallocate.
  if (width == width_ && height == height_) return;
  Reallocate(width, height, true);
}

void Bitmap32::Free() {
  buffer_.reset();
  pixels_ = nullptr;
  width_ = height_ = 0;
}

void Bitmap32::Assign(const Bitmap32& other) {
  AssignPixels(other);
  properties_ = other.properties_;
}

// Only pixels and size are taken; properties and pen fields stay.
void Bitmap32::AssignPixels(const Bitmap32& other) {
  if (this == &other) return;
  buffer_ = other.buffer_;
  pixels_ = other.pixels_;
  width_ = other.width_;
  height_ = other.height_;
}

bool Bitmap32::SamePixels(const Bitmap32& other) const {
  if (width_ != other.width_ || height_ != other.height_) return false;
  // Two empty bitmaps of equal size compare equal without touching memory.
  return Empty() || std::memcmp(pixels_, other.pixels_, PixelCount() * sizeof(TColor32)) == 0;
}

void Bitmap32::Clear(TColor32 c) { std::fill_n(OverwriteBits(), PixelCount(), c); }

void Bitmap32::FillRect(int x1, int y1, int x2, int y2, TColor32 c) {
  // The rectangle is clipped to the bitmap; right and bottom are exclusive.
  Rect r = IntersectRect(Rect{x1, y1, x2, y2}, BoundsRect());
  if (r.IsEmpty()) return;
  TColor32* bits = MutableBits();
  for (int y = r.top; y < r.bottom; ++y) {
    TColor32* row = bits + static_cast<std::size_t>(y) * width_;
    std::fill(row + r.left, row + r.right, c);
  }
}

void Bitmap32::FrameRect(int x1, int y1, int x2, int y2, TColor32 c) {
  // For (0, 0, 3, 3): rows 0 and 2 get all three columns, then columns 0 and 2 get row 1. A
  // one-pixel-high rectangle gets only the top row, since the side ranges are empty.
  if (x2 <= x1 || y2 <= y1) return;
  // Top and bottom rows span the full width; the sides fill in between.
  FillRect(x1, y1, x2, y1 + 1, c);
  if (y2 - 1 > y1) FillRect(x1, y2 - 1, x2, y2, c);
  FillRect(x1, y1 + 1, x1 + 1, y2 - 1, c);
  if (x2 - 1 > x1) FillRect(x2 - 1, y1 + 1, x2, y2 - 1, c);
}

void Bitmap32::Draw(int x, int y, const Bitmap32& src) {
  // A draw of the same size: the stretched draw takes its plain path for it.
  Draw(Rect{x, y, x + src.width_, y + src.height_}, src);
}

void Bitmap32::ResetAlpha() {
  if (Empty()) return;
  TColor32* p = MutableBits();
  const std::size_t n = PixelCount();
  for (std::size_t i = 0; i < n; ++i) p[i] |= 0xFF000000u;
}

namespace {

// Gives dst the size of src; returns whether dst already had it.
bool MatchSize(Bitmap32& dst, const Bitmap32& src) {
  bool same = dst.Width() == src.Width() && dst.Height() == src.Height();
  if (!same) dst.SetSize(src.Width(), src.Height());
  return same;
}

template <typename F>
void ForEachPixel(Bitmap32& dst, const Bitmap32& src, F f) {
  // A size change zeroes dst, so a resized dst starts black and transparent.
  MatchSize(dst, src);
  const std::size_t n = src.PixelCount();
  TColor32* d = dst.MutableBits();
  const TColor32* s = src.Bits();
  for (std::size_t i = 0; i < n; ++i) d[i] = f(s[i], d[i]);
}

}  // namespace

void IntensityToAlpha(Bitmap32& dst, const Bitmap32& src) {
  // A dst resized here keeps zero colour bytes and gets only its alpha from src's intensity.
  ForEachPixel(dst, src,
               [](TColor32 s, TColor32 d) { return (d & 0x00FFFFFFu) | (Intensity(s) << 24); });
}

void AlphaToGrayscale(Bitmap32& dst, const Bitmap32& src) {
  ForEachPixel(dst, src, [](TColor32 s, TColor32) { return Gray32(AlphaOf(s)); });
}

void ColorToGrayscale(Bitmap32& dst, const Bitmap32& src, bool preserve_alpha) {
  ForEachPixel(dst, src, [preserve_alpha](TColor32 s, TColor32) {
    return Gray32(Intensity(s), preserve_alpha ? AlphaOf(s) : 0xFF);
  });
}

void InvertRGB(Bitmap32& dst, const Bitmap32& src) {
  // Flips the three colour bytes and keeps alpha: 0xFF102030 becomes 0xFFEFDFCF.
  ForEachPixel(dst, src, [](TColor32 s, TColor32) { return s ^ 0x00FFFFFFu; });
}

}  // namespace obramka
