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

namespace {

constexpr std::int64_t kFixedOne = 65536;
// End points beyond this are not drawn (the pen still moves there): they lie far outside any
// picture, and their fixed-point squares must stay exact enough in a double.
constexpr float kMaxLineCoordinate = 1 << 24;

bool Drawable(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxLineCoordinate; }

std::int64_t ToFixed(float v) { return RoundHalfEven(static_cast<long double>(v) * kFixedOne); }

void PlotSample(Bitmap32& bmp, std::int64_t x, std::int64_t y, std::uint32_t alpha, TColor32 pen) {
  const std::int64_t ix = x >> 16;
  const std::int64_t iy = y >> 16;
  const auto fx = static_cast<std::uint32_t>((x & 0xFFFF) >> 8);
  const auto fy = static_cast<std::uint32_t>((y & 0xFFFF) >> 8);
  const std::uint32_t weights[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy,
                                    fx * fy};
  for (int n = 0; n < 4; ++n) {
    const std::int64_t px = ix + (n & 1);
    const std::int64_t py = iy + (n >> 1);
    if (px < 0 || py < 0 || px >= bmp.Width() || py >= bmp.Height()) continue;
    const std::uint32_t a = (alpha * weights[n] + 32768) >> 16;
    if (a == 0) continue;
    TColor32& d = bmp.MutableRow(static_cast<int>(py))[px];
    d = BlendPixel(SetAlpha(pen, static_cast<int>(a)), d, 255);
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

}  // namespace

void Bitmap32::MoveToF(float x, float y) {
  pen_x_ = x;
  pen_y_ = y;
}

void Bitmap32::LineToFS(float x, float y) {
  const float from_x = pen_x_;
  const float from_y = pen_y_;
  MoveToF(x, y);
  if (Empty() || !Drawable(from_x) || !Drawable(from_y) || !Drawable(x) || !Drawable(y)) return;

  const std::int64_t x0 = ToFixed(from_x);
  const std::int64_t y0 = ToFixed(from_y);
  const std::int64_t dx = ToFixed(x) - x0;
  const std::int64_t dy = ToFixed(y) - y0;
  const auto fdx = static_cast<double>(dx);
  const auto fdy = static_cast<double>(dy);
  const double length = std::sqrt(fdx * fdx + fdy * fdy) / kFixedOne;
  const double whole = std::floor(length);
  const double rest = length - whole;
  const auto steps = static_cast<std::int64_t>(whole);
  const std::uint32_t pen_alpha = AlphaOf(pen_color_);
  const auto last_alpha = static_cast<std::uint32_t>(RoundHalfEven(pen_alpha * rest));

  // Only the samples whose 2 x 2 footprint can reach the bitmap are plotted:
  // x from -1 pixel to just before the right edge, likewise y.
  double first = 0;
  double last = static_cast<double>(rest > 0 ? steps : steps - 1);
  NarrowToAxis(x0, dx, length, -kFixedOne, static_cast<double>(Width()) * kFixedOne, first, last);
  NarrowToAxis(y0, dy, length, -kFixedOne, static_cast<double>(Height()) * kFixedOne, first, last);
  for (auto k = static_cast<std::int64_t>(first); k <= static_cast<std::int64_t>(last); ++k) {
    const auto fk = static_cast<double>(k);
    PlotSample(*this, x0 + RoundHalfEven(fk * fdx / length), y0 + RoundHalfEven(fk * fdy / length),
               k < steps ? pen_alpha : last_alpha, pen_color_);
  }
}

}  // namespace obramka
