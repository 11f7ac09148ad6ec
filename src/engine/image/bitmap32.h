#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/image/color.h"
#include "engine/image/pixel_buffer.h"

namespace obramka {

enum class DrawMode { kOpaque, kBlend };

// How a stretched draw samples its source.
enum class StretchFilter {
  kNearest,  // nearest pixel
  kLinear,   // bilinear; corners of source and destination coincide when enlarging
  kLinear2,  // triangle kernel 1 - |x| on pixel centres
  kSpline,   // quadratic spline kernel
};

// Integer rectangle; right and bottom are exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

constexpr Rect IntersectRect(const Rect& a, const Rect& b) {
  Rect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
         a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  if (r.IsEmpty()) return Rect{};
  return r;
}

// The largest picture the program holds: a bound on a side and on the pixel count, checked
// before anything is allocated so that a file claiming absurd dimensions is refused cleanly.
constexpr int kMaxPictureSide = 30000;
constexpr std::int64_t kMaxPicturePixels = 250'000'000;

// Throws Error (in Russian) when width x height is negative or beyond the limits above.
void CheckPictureSize(std::int64_t width, std::int64_t height);

// One pixel of `src` combined over `dst` as a blended draw does it.
// a = source alpha, scaled by master alpha when that is below 255; a = 0 keeps the destination,
// a = 255 copies the source, otherwise every channel, alpha included, moves towards the source:
// ((S - D) * a + D * 256 + 128) >> 8.
inline TColor32 BlendPixel(TColor32 src, TColor32 dst, std::uint32_t master_alpha) {
  std::uint32_t a = src >> 24;
  if (master_alpha < 255) a = (master_alpha * a) >> 8;
  if (a == 0) return dst;
  if (a == 255) return src;
  TColor32 out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    int s = static_cast<int>((src >> shift) & 0xFF);
    int d = static_cast<int>((dst >> shift) & 0xFF);
    auto c = static_cast<std::uint32_t>(((s - d) * static_cast<int>(a) + d * 256 + 128) >> 8);
    out |= c << shift;
  }
  return out;
}

// BlendPixel over a row. Runs of opaque source pixels at master alpha 255 are plain copies,
// which is what a photo layer over its frame mostly is.
void BlendRow(const TColor32* src, TColor32* dst, int count, std::uint32_t master_alpha);

// How a bitmap is drawn onto another, and what a read outside it gives: one value, copied as
// a whole.
struct DrawingProperties {
  DrawMode draw_mode = DrawMode::kOpaque;
  StretchFilter stretch_filter = StretchFilter::kNearest;
  std::uint32_t master_alpha = 255;
  TColor32 outer_color = 0;
  friend bool operator==(const DrawingProperties&, const DrawingProperties&) = default;
};

// A 32-bit ARGB bitmap: rows of TColor32, top row first, no padding between rows.
//
// Copies share their pixels until one of them writes: reading (Bits, Row, Pixel) never copies,
// and every way of writing (MutableBits, MutableRow, SetPixel and the drawing functions) first
// gives the bitmap pixels of its own when another bitmap still shares them. So copies of the
// picture — the base image, undo steps, snapshots — cost nothing until they differ.
// A pointer from MutableBits or MutableRow stays valid until the bitmap is copied, resized or
// freed; take it before a parallel loop, not inside one.
class Bitmap32 {
 public:
  Bitmap32() = default;
  Bitmap32(int width, int height);  // all pixels 0
  ~Bitmap32() = default;

  // Copying is Assign: size, pixels (shared) and the drawing properties.
  Bitmap32(const Bitmap32& other);
  Bitmap32& operator=(const Bitmap32& other);
  Bitmap32(Bitmap32&& other) noexcept;
  Bitmap32& operator=(Bitmap32&& other) noexcept;

  // A bitmap whose size changes starts with every pixel 0; the same size keeps the pixels.
  void SetSize(int width, int height);
  // Copies size, pixels, draw mode, master alpha, outer colour and stretch filter.
  void Assign(const Bitmap32& other);
  // Copies size and pixels only: this bitmap keeps its own drawing properties.
  void AssignPixels(const Bitmap32& other);
  // Size 0 x 0, memory released.
  void Free();

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  Rect BoundsRect() const { return Rect{0, 0, width_, height_}; }
  std::size_t PixelCount() const { return static_cast<std::size_t>(width_) * height_; }

  const TColor32* Bits() const { return pixels_; }
  const TColor32* Row(int y) const { return pixels_ + static_cast<std::size_t>(y) * width_; }
  // For writing: the pixels become this bitmap's own first.
  TColor32* MutableBits() {
    if (Shared()) Unshare(true);
    return pixels_;
  }
  TColor32* MutableRow(int y) { return MutableBits() + static_cast<std::size_t>(y) * width_; }
  // For writing every pixel: shared pixels are left to the other bitmaps without being copied,
  // so the contents are unspecified until written.
  TColor32* OverwriteBits() {
    if (Shared()) Unshare(false);
    return pixels_;
  }
  // Whether another bitmap still shares these pixels.
  bool Shared() const { return buffer_ && buffer_.use_count() > 1; }
  bool SharesPixelsWith(const Bitmap32& other) const {
    return buffer_ != nullptr && buffer_ == other.buffer_;
  }

  // Plain access: the caller keeps inside the bitmap.
  TColor32 Pixel(int x, int y) const { return Row(y)[x]; }
  void SetPixel(int x, int y, TColor32 c) { MutableRow(y)[x] = c; }
  // Safe access: a read outside gives OuterColor, a write outside does nothing.
  TColor32 PixelS(int x, int y) const {
    return Contains(x, y) ? Row(y)[x] : properties_.outer_color;
  }
  void SetPixelS(int x, int y, TColor32 c) {
    if (Contains(x, y)) MutableRow(y)[x] = c;
  }
  bool Contains(int x, int y) const {
    return static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(height_);
  }

  void Clear(TColor32 c = kBlack32);

  // FillRect and FrameRect replace pixels (no blending); right and bottom are exclusive and
  // the rectangle is clipped to the bitmap.
  void FillRect(int x1, int y1, int x2, int y2, TColor32 c);
  void FrameRect(int x1, int y1, int x2, int y2, TColor32 c);

  // Draws src with its top-left corner at (x, y), clipped, combined by src's draw mode and
  // master alpha.
  void Draw(int x, int y, const Bitmap32& src);
  // Draws the whole of src (or src_rect of it) stretched into dst_rect with src's stretch
  // filter, clipped to this bitmap, combined by src's draw mode and master alpha.
  void Draw(const Rect& dst_rect, const Bitmap32& src);
  void Draw(const Rect& dst_rect, const Rect& src_rect, const Bitmap32& src);

  // Anti-aliased lines with real end points in the pen colour; see lines.cc.
  void MoveToF(float x, float y);
  void LineToFS(float x, float y);

  // Alpha 255 everywhere.
  void ResetAlpha();

  const DrawingProperties& properties() const { return properties_; }
  void set_properties(const DrawingProperties& p) { properties_ = p; }
  DrawMode draw_mode() const { return properties_.draw_mode; }
  void set_draw_mode(DrawMode m) { properties_.draw_mode = m; }
  StretchFilter stretch_filter() const { return properties_.stretch_filter; }
  void set_stretch_filter(StretchFilter f) { properties_.stretch_filter = f; }
  std::uint32_t master_alpha() const { return properties_.master_alpha; }
  void set_master_alpha(std::uint32_t a) { properties_.master_alpha = a > 255 ? 255 : a; }
  TColor32 outer_color() const { return properties_.outer_color; }
  void set_outer_color(TColor32 c) { properties_.outer_color = c; }
  TColor32 pen_color() const { return pen_color_; }
  void set_pen_color(TColor32 c) { pen_color_ = c; }

  // Pixels and size equal (drawing properties not compared).
  bool SamePixels(const Bitmap32& other) const;

 private:
  // Gives the bitmap this size in pixels of its own; they are zero when `zero` is set,
  // unspecified otherwise.
  void Reallocate(int width, int height, bool zero);
  // Pixels of its own in place of shared ones, with their contents when `keep` is set.
  void Unshare(bool keep);

  std::shared_ptr<PixelBuffer> buffer_;
  TColor32* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  DrawingProperties properties_;
  TColor32 pen_color_ = 0xFFFFFFFF;
  float pen_x_ = 0;
  float pen_y_ = 0;
};

// The anti-aliased line LineToFS draws from (from_x, from_y) to (x, y) in `pen`, but only its
// pixels inside `clip`: those get exactly the blends the whole line gives them, so that bands of
// one bitmap can be drawn on different threads with the result of one thread. No pen moves.
void DrawLineClipped(Bitmap32& bitmap, const Rect& clip, float from_x, float from_y, float x,
                     float y, TColor32 pen);

// Per-pixel operations between two bitmaps. The destination first takes the source's size
// (pixels 0 when that size differs from its own); destination and source may be the same.
// Destination alpha := Intensity of the source pixel; colour channels stay.
void IntensityToAlpha(Bitmap32& dst, const Bitmap32& src);
// Destination := opaque grey whose level is the source's alpha.
void AlphaToGrayscale(Bitmap32& dst, const Bitmap32& src);
// Destination := opaque grey of the source's Intensity (alpha kept when preserve_alpha).
void ColorToGrayscale(Bitmap32& dst, const Bitmap32& src, bool preserve_alpha = false);
// Destination := source with red, green and blue inverted, alpha unchanged.
void InvertRGB(Bitmap32& dst, const Bitmap32& src);

}  // namespace obramka
