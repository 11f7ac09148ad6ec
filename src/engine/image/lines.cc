#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/image/bitmap32.h"
#include "engine/image/line_plots.h"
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

// Where a line's blends go: straight into the pixels, or also into the notes of a LinePlots.
// `One` blends the pen at alpha a into the pixel at `offset` (from the first pixel); `Four`
// blends the shares into the 2 x 2 pixels whose top left one is at `offset`.
struct BlendInto {
  TColor32* pixels;
  std::size_t stride;
  void One(std::size_t offset, TColor32 pen, std::uint32_t a) const {
    pixels[offset] = BlendPen(pen, a, pixels[offset]);
  }
  // The four pixels one by one. Replaying notes this is the quicker way: there the blends of
  // one sample follow those of the last with nothing between them, and the branches of
  // BlendPen skip the pixels a sample hardly touches.
  void FourEach(std::size_t offset, TColor32 pen, const Shares& s) const {
    TColor32* p = pixels + offset;
    const TColor32 d00 = p[0];
    const TColor32 d10 = p[1];
    const TColor32 d01 = p[stride];
    const TColor32 d11 = p[stride + 1];
    p[0] = BlendPen(pen, s.a00, d00);
    p[1] = BlendPen(pen, s.a10, d10);
    p[stride] = BlendPen(pen, s.a01, d01);
    p[stride + 1] = BlendPen(pen, s.a11, d11);
  }
  // The four pixels side by side, a channel in each 16-bit lane: every sum of BlendPen stays
  // below 65536, so the lanes give the same bytes, and an alpha of 255 still copies the pen.
  // Drawing lines this is the quicker way.
  void Four(std::size_t offset, TColor32 pen, const Shares& s) const {
#if defined(__SSE2__)
    TColor32* p = pixels + offset;
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    const __m128i bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride));
    const __m128i alphas = _mm_setr_epi32(static_cast<int>(s.a00), static_cast<int>(s.a10),
                                          static_cast<int>(s.a01), static_cast<int>(s.a11));
    const __m128i pens =
        _mm_or_si128(_mm_set1_epi32(static_cast<int>(pen)), _mm_slli_epi32(alphas, 24));
    // Each pixel's alpha in all four of its lanes.
    const __m128i a = _mm_or_si128(alphas, _mm_slli_epi32(alphas, 16));
    const __m128i a_top = _mm_unpacklo_epi32(a, a);
    const __m128i a_bottom = _mm_unpackhi_epi32(a, a);
    const __m128i k256 = _mm_set1_epi16(256);
    const __m128i round = _mm_set1_epi16(128);
    auto blend = [&](__m128i src, __m128i dst, __m128i weight) {
      const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(src, weight), round),
                                        _mm_mullo_epi16(dst, _mm_sub_epi16(k256, weight)));
      return _mm_srli_epi16(sum, 8);
    };
    const __m128i upper = blend(_mm_unpacklo_epi8(pens, zero), _mm_unpacklo_epi8(top, zero), a_top);
    const __m128i lower =
        blend(_mm_unpackhi_epi8(pens, zero), _mm_unpacklo_epi8(bottom, zero), a_bottom);
    __m128i out = _mm_packus_epi16(upper, lower);
    const __m128i copy = _mm_cmpeq_epi32(alphas, _mm_set1_epi32(255));
    out = _mm_or_si128(_mm_and_si128(copy, pens), _mm_andnot_si128(copy, out));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), out);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + stride), _mm_unpackhi_epi64(out, out));
#else
    FourEach(offset, pen, s);
#endif
  }
};

template <typename Sink>
void PlotSample(Sink& sink, const Rect& clip, std::size_t stride, std::int64_t x, std::int64_t y,
                std::uint32_t alpha, TColor32 pen) {
  const std::int64_t ix = x >> 16;
  const std::int64_t iy = y >> 16;
  const Shares s = SampleShares(x, y, alpha);
  const std::uint32_t shares[4] = {s.a00, s.a10, s.a01, s.a11};
  for (int n = 0; n < 4; ++n) {
    const std::int64_t px = ix + (n & 1);
    const std::int64_t py = iy + (n >> 1);
    if (px < clip.left || py < clip.top || px >= clip.right || py >= clip.bottom) continue;
    sink.One(static_cast<std::size_t>(py) * stride + static_cast<std::size_t>(px), pen, shares[n]);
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

namespace {

// The line's blends in order, for a clip within the bitmap (`stride` pixels wide).
template <typename Sink>
void PlotLine(Sink& sink, const Rect& clip, std::size_t stride, float from_x, float from_y, float x,
              float y, TColor32 pen_color) {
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
      sink.One(static_cast<std::size_t>(py) * stride + static_cast<std::size_t>(px), pen,
               pen_alpha);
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
    for (std::int64_t k = 0; k < count; ++k) {
      // Sample 0 is the start itself; most segments of a ring have one or two samples.
      std::int64_t px = x0;
      std::int64_t py = y0;
      if (k > 0) {
        const auto fk = static_cast<double>(k);
        px += RoundEven(fk * fdx / length);
        py += RoundEven(fk * fdy / length);
      }
      sink.Four(static_cast<std::size_t>(py >> 16) * stride + static_cast<std::size_t>(px >> 16),
                pen, SampleShares(px, py, k < steps ? pen_alpha : last_alpha));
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
    PlotSample(sink, clip, stride, x0 + RoundEven(fk * fdx / length),
               y0 + RoundEven(fk * fdy / length), k < steps ? pen_alpha : last_alpha, pen);
  }
}

// Blends into the pixels and notes each blend down while there is room; Done() says how far the
// notes reached.
class NoteAndBlend {
 public:
  NoteAndBlend(BlendInto blend, LinePlots::Note* end, LinePlots::Note* limit)
      : blend_(blend), end_(end), limit_(limit) {}
  void One(std::size_t offset, TColor32 pen, std::uint32_t a) {
    blend_.One(offset, pen, a);
    if (a != 0) Add({static_cast<std::uint32_t>(offset), pen, a});
  }
  void Four(std::size_t offset, TColor32 pen, const Shares& s) {
    blend_.Four(offset, pen, s);
    Add({static_cast<std::uint32_t>(offset), pen | LinePlots::kFourPixels,
         s.a00 | (s.a10 << 8) | (s.a01 << 16) | (s.a11 << 24)});
  }
  // The end of the notes, or nullptr when they did not all fit.
  LinePlots::Note* Done() const { return full_ ? nullptr : end_; }

 private:
  void Add(const LinePlots::Note& note) {
    if (end_ == limit_) {
      full_ = true;
      return;
    }
    *end_++ = note;
  }

  BlendInto blend_;
  LinePlots::Note* end_;
  LinePlots::Note* limit_;
  bool full_ = false;
};

}  // namespace

void DrawLineClipped(Bitmap32& bitmap, const Rect& clip, float from_x, float from_y, float x,
                     float y, TColor32 pen) {
  const Rect within = IntersectRect(clip, bitmap.BoundsRect());
  if (within.IsEmpty()) return;
  const auto stride = static_cast<std::size_t>(bitmap.Width());
  BlendInto sink{bitmap.MutableBits(), stride};
  PlotLine(sink, within, stride, from_x, from_y, x, y, pen);
}

LinePlots::LinePlots(void* memory, std::size_t bytes) {
  // Whole notes only, from the first address a note may take.
  void* first = memory;
  if (first == nullptr || std::align(alignof(Note), sizeof(Note), first, bytes) == nullptr) return;
  begin_ = static_cast<Note*>(first);
  end_ = begin_;
  limit_ = begin_ + bytes / sizeof(Note);
}

void LinePlots::DrawAndNote(Bitmap32& bitmap, const Rect& clip, float from_x, float from_y, float x,
                            float y, TColor32 pen) {
  const Rect within = IntersectRect(clip, bitmap.BoundsRect());
  if (within.IsEmpty()) return;
  const auto stride = static_cast<std::size_t>(bitmap.Width());
  const BlendInto blend{bitmap.MutableBits(), stride};
  if (complete_ && (bitmap.PixelCount() > UINT32_MAX ||
                    (width_ != 0 && (width_ != bitmap.Width() || height_ != bitmap.Height())))) {
    complete_ = false;  // offsets too large for a note, or another bitmap
  }
  if (!complete_) {
    PlotLine(blend, within, stride, from_x, from_y, x, y, pen);
    return;
  }
  width_ = bitmap.Width();
  height_ = bitmap.Height();
  NoteAndBlend sink(blend, end_, limit_);
  PlotLine(sink, within, stride, from_x, from_y, x, y, pen);
  if (LinePlots::Note* end = sink.Done()) {
    end_ = end;
  } else {
    complete_ = false;
  }
}

void LinePlots::Replay(Bitmap32& bitmap) const {
  if (begin_ == end_ || !complete_) return;
  if (bitmap.Width() != width_ || bitmap.Height() != height_) {
    throw std::logic_error("line notes replayed on a bitmap of another size");
  }
  const BlendInto blend{bitmap.MutableBits(), static_cast<std::size_t>(width_)};
  for (const Note* n = begin_; n != end_; ++n) {
    const TColor32 pen = n->pen & 0x00FFFFFFu;
    if ((n->pen & kFourPixels) != 0) {
      blend.FourEach(n->offset, pen,
                     Shares{n->shares & 0xFF, (n->shares >> 8) & 0xFF, (n->shares >> 16) & 0xFF,
                            n->shares >> 24});
    } else {
      blend.One(n->offset, pen, n->shares);
    }
  }
}

}  // namespace obramka
