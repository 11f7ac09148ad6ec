#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/image/bitmap32.h"
#include "engine/image/numeric.h"

namespace obramka {

// A line is a row of samples one pixel apart, from the pen position towards the target; the
// target itself is left for the next line to start from, and a last step shorter than a pixel
// is plotted with its alpha scaled by its length. Positions are 16.16 fixed point. A sample
// spreads over the 2 x 2 pixels around it with bilinear weights (summing to 65536), each
// pixel blending in the pen colour at the pen alpha times its share.
//
// The oval and shaped frames draw millions of segments a pixel or two long, so the per-segment
// set-up and the per-sample blend are kept lean: rounding is done by the FPU's own
// round-to-nearest-even (the same result as RoundHalfEven for these doubles, without a call
// into the maths library), and a segment whose samples all have their 2 x 2 pixels inside the
// bitmap is plotted without clipping.

namespace {

constexpr std::int64_t kFixedOne = 65536;
// End points beyond this are not drawn (the pen still moves there): they lie far outside any
// picture, and their fixed-point squares must stay exact enough in a double.
constexpr float kMaxLineCoordinate = 1 << 24;

bool Drawable(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxLineCoordinate; }

// The nearest integer, halves to the even neighbour, for |v| < 2^51: adding 1.5 * 2^52 leaves
// no fraction bits, so the addition itself rounds (to nearest even, the default mode).
inline std::int64_t RoundEven(double v) {
  constexpr double kShift = 6755399441055744.0;
  return static_cast<std::int64_t>((v + kShift) - kShift);
}

// v * 65536 is exact in a double for a drawable float v (at most 2^40), so rounding it is the
// only step.
std::int64_t ToFixed(float v) { return RoundEven(static_cast<double>(v) * kFixedOne); }

// The pen (colour bits only) at alpha a blended over d exactly as BlendPixel blends
// SetAlpha(pen, a): each channel, alpha included, becomes (s * a + d * (256 - a) + 128) >> 8,
// which is ((s - d) * a + d * 256 + 128) >> 8. Two channels share a 32-bit word: each sum stays
// below 65536, so no carry crosses from one channel into the next.
constexpr TColor32 BlendPen(TColor32 pen_rgb, std::uint32_t a, TColor32 d) {
  if (a == 0) return d;
  if (a == 255) return pen_rgb | 0xFF000000u;
  const std::uint32_t s = pen_rgb | (a << 24);
  const std::uint32_t na = 256 - a;
  const std::uint32_t rb =
      (((s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * na + 0x00800080u) >> 8) & 0x00FF00FFu;
  const std::uint32_t ag =
      (((s >> 8) & 0x00FF00FFu) * a + ((d >> 8) & 0x00FF00FFu) * na + 0x00800080u) & 0xFF00FF00u;
  return rb | ag;
}

struct Shares {
  std::uint32_t a00, a10, a01, a11;  // the alpha each of the 2 x 2 pixels receives
};

inline Shares SampleShares(std::int64_t x, std::int64_t y, std::uint32_t alpha) {
  const auto fx = static_cast<std::uint32_t>((x & 0xFFFF) >> 8);
  const auto fy = static_cast<std::uint32_t>((y & 0xFFFF) >> 8);
  auto share = [alpha](std::uint32_t weight) { return (alpha * weight + 32768) >> 16; };
  return {share((256 - fx) * (256 - fy)), share(fx * (256 - fy)), share((256 - fx) * fy),
          share(fx * fy)};
}

void PlotSample(Bitmap32& bmp, const Rect& clip, std::int64_t x, std::int64_t y,
                std::uint32_t alpha, TColor32 pen) {
  const std::int64_t ix = x >> 16;
  const std::int64_t iy = y >> 16;
  const Shares s = SampleShares(x, y, alpha);
  const std::uint32_t shares[4] = {s.a00, s.a10, s.a01, s.a11};
  for (int n = 0; n < 4; ++n) {
    const std::int64_t px = ix + (n & 1);
    const std::int64_t py = iy + (n >> 1);
    if (px < clip.left || py < clip.top || px >= clip.right || py >= clip.bottom) continue;
    TColor32& d = bmp.MutableRow(static_cast<int>(py))[px];
    d = BlendPen(pen, shares[n], d);
  }
}

// Sample k of a line sits at p0 + k * d / length on one axis (fixed point). Narrows
// first..last to the samples lying within lo..hi on that axis, widened by a unit and a sample
// each way so that the rounding of positions can never drop a sample that touches.
void NarrowToAxis(std::int64_t p0, std::int64_t d, double length, double lo, double hi,
                  double& first, double& last) {
  if (d == 0) {
    if (p0 < lo || p0 > hi) last = -1;
    return;
  }
  double a = (lo - 1 - static_cast<double>(p0)) * length / static_cast<double>(d);
  double b = (hi + 1 - static_cast<double>(p0)) * length / static_cast<double>(d);
  if (d < 0) std::swap(a, b);
  first = std::max(first, std::floor(a) - 1);
  last = std::min(last, std::ceil(b) + 1);
}

// Whether every point between a and a + d has its 2 x 2 pixels within first .. end - 1.
bool Inside(std::int64_t a, std::int64_t d, int first, int end) {
  const std::int64_t lo = std::min(a, a + d);
  const std::int64_t hi = std::max(a, a + d);
  return lo >= std::int64_t{first} * kFixedOne && hi < (std::int64_t{end} - 1) * kFixedOne;
}

}  // namespace

void Bitmap32::MoveToF(float x, float y) {
  pen_x_ = x;
  pen_y_ = y;
}

void Bitmap32::LineToFS(float x, float y) {
  const float from_x = pen_x_;
  const float from_y = pen_y_;
  MoveToF(x, y);
  DrawLineClipped(*this, BoundsRect(), from_x, from_y, x, y, pen_color_);
}

void DrawLineClipped(Bitmap32& bitmap, const Rect& clip_rect, float from_x, float from_y, float x,
                     float y, TColor32 pen_color) {
  const Rect clip = IntersectRect(clip_rect, bitmap.BoundsRect());
  if (clip.IsEmpty() || !Drawable(from_x) || !Drawable(from_y) || !Drawable(x) || !Drawable(y)) {
    return;
  }
  const std::int64_t x0 = ToFixed(from_x);
  const std::int64_t y0 = ToFixed(from_y);
  const std::int64_t dx = ToFixed(x) - x0;
  const std::int64_t dy = ToFixed(y) - y0;
  const std::uint32_t pen_alpha = AlphaOf(pen_color);
  const TColor32 pen = pen_color & 0x00FFFFFFu;
  // One pixel step along a row or a column from a whole pixel position, as the shaped frames
  // trace most of their outlines: a single sample at the start with the whole weight on one
  // pixel.
  if (((x0 | y0) & 0xFFFF) == 0 && ((dy == 0 && (dx == kFixedOne || dx == -kFixedOne)) ||
                                    (dx == 0 && (dy == kFixedOne || dy == -kFixedOne)))) {
    const std::int64_t px = x0 >> 16;
    const std::int64_t py = y0 >> 16;
    if (px >= clip.left && py >= clip.top && px < clip.right && py < clip.bottom) {
      TColor32& d = bitmap.MutableRow(static_cast<int>(py))[px];
      d = BlendPen(pen, pen_alpha, d);
    }
    return;
  }
  const auto fdx = static_cast<double>(dx);
  const auto fdy = static_cast<double>(dy);
  const double length = std::sqrt(fdx * fdx + fdy * fdy) / kFixedOne;
  const auto steps = static_cast<std::int64_t>(length);  // the floor of a length
  const double rest = length - static_cast<double>(steps);
  const auto last_alpha = static_cast<std::uint32_t>(RoundEven(pen_alpha * rest));
  // Sample k (k < length) lies between the end points: k * d / length never exceeds d.
  const std::int64_t count = rest > 0 ? steps + 1 : steps;

  if (Inside(x0, dx, clip.left, clip.right) && Inside(y0, dy, clip.top, clip.bottom)) {
    const std::size_t stride = static_cast<std::size_t>(bitmap.Width());
    TColor32* const pixels = bitmap.MutableBits();
    for (std::int64_t k = 0; k < count; ++k) {
      // Sample 0 is the start itself; most segments of a ring have one or two samples.
      std::int64_t px = x0;
      std::int64_t py = y0;
      if (k > 0) {
        const auto fk = static_cast<double>(k);
        px += RoundEven(fk * fdx / length);
        py += RoundEven(fk * fdy / length);
      }
      const Shares s = SampleShares(px, py, k < steps ? pen_alpha : last_alpha);
      TColor32* p =
          pixels + static_cast<std::size_t>(py >> 16) * stride + static_cast<std::size_t>(px >> 16);
      const TColor32 d00 = p[0];
      const TColor32 d10 = p[1];
      const TColor32 d01 = p[stride];
      const TColor32 d11 = p[stride + 1];
      p[0] = BlendPen(pen, s.a00, d00);
      p[1] = BlendPen(pen, s.a10, d10);
      p[stride] = BlendPen(pen, s.a01, d01);
      p[stride + 1] = BlendPen(pen, s.a11, d11);
    }
    return;
  }

  // Only the samples whose 2 x 2 footprint can reach the clip are plotted: x from a pixel
  // before its left edge to just before its right edge, likewise y.
  double first = 0;
  double last = static_cast<double>(count - 1);
  NarrowToAxis(x0, dx, length, static_cast<double>(clip.left - 1) * kFixedOne,
               static_cast<double>(clip.right) * kFixedOne, first, last);
  NarrowToAxis(y0, dy, length, static_cast<double>(clip.top - 1) * kFixedOne,
               static_cast<double>(clip.bottom) * kFixedOne, first, last);
  for (auto k = static_cast<std::int64_t>(first); k <= static_cast<std::int64_t>(last); ++k) {
    const auto fk = static_cast<double>(k);
    PlotSample(bitmap, clip, x0 + RoundEven(fk * fdx / length), y0 + RoundEven(fk * fdy / length),
               k < steps ? pen_alpha : last_alpha, pen);
  }
}

}  // namespace obramka
