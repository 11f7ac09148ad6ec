#include "engine/image/resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/image/bitmap32.h"
#include "engine/image/numeric.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::MakeBitmap;
using testing::SamePixels;
using testing::SolidBitmap;

constexpr StretchFilter kFilters[] = {StretchFilter::kNearest, StretchFilter::kLinear,
                                      StretchFilter::kLinear2, StretchFilter::kSpline};

std::string Name(StretchFilter f) {
  switch (f) {
    case StretchFilter::kNearest:
      return "nearest";
    case StretchFilter::kLinear:
      return "linear";
    case StretchFilter::kLinear2:
      return "linear2";
    case StretchFilter::kSpline:
      return "spline";
  }
  return "?";
}

// A grey level in all four channels, alpha included, so one number per pixel says it all.
constexpr TColor32 Level(std::uint32_t v) { return v * 0x01010101u; }

Bitmap32 Row(const std::vector<std::uint32_t>& levels) {
  Bitmap32 b(static_cast<int>(levels.size()), 1);
  for (std::size_t i = 0; i < levels.size(); ++i) b.MutableBits()[i] = Level(levels[i]);
  return b;
}

Bitmap32 Stretch(const Bitmap32& src, StretchFilter filter, int width, int height) {
  Bitmap32 s(src);
  s.set_stretch_filter(filter);
  Bitmap32 dst(width, height);
  dst.Draw(Rect{0, 0, width, height}, s);
  return dst;
}

Bitmap32 RandomBitmap(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  Bitmap32 b(width, height);
  for (std::size_t i = 0; i < b.PixelCount(); ++i)
    b.MutableBits()[i] = static_cast<TColor32>(random());
  return b;
}

// One row in, one row out: the vertical axis keeps its single pixel with weight 256, so each
// level below is (sum w * P + 128) >> 8 over the horizontal taps.
struct RowCase {
  StretchFilter filter;
  std::vector<std::uint32_t> src;
  std::vector<std::uint32_t> expected;
};

TEST(StretchDraw, OneRowEnlargedAndShrunkByEachFilter) {
  const std::vector<std::uint32_t> two = {0, 200};
  const std::vector<std::uint32_t> four = {0, 80, 160, 240};
  const std::vector<std::uint32_t> six = {255, 10, 100, 50, 20, 255};
  const RowCase cases[] = {
      // 2 -> 4. Nearest: k = (2i + 1) * 2 / 8 = 0, 0, 1, 1.
      {StretchFilter::kNearest, two, {0, 0, 200, 200}},
      // t = i / 3: f = 0, 85, 171, (k0 = 1) 0: 200 * 85 = 17000 -> 66, 200 * 171 -> 134.
      {StretchFilter::kLinear, two, {0, 66, 134, 200}},
      // c = -0.25, 0.25, 0.75, 1.25: weights (256), (192, 64), (64, 192), (256):
      // (12800 + 128) >> 8 = 50, (38400 + 128) >> 8 = 150.
      {StretchFilter::kLinear2, two, {0, 50, 150, 200}},
      // c = -0.25: K(-0.75) + K(0.25) = 0.96875 -> 248 on pixel 0, K(1.25) = 0.03125 -> 8
      // on pixel 1: 1600 -> 6. c = 0.25: 0.71875 / 0.28125 -> 184 / 72: 14400 -> 56.
      // Mirrored: 72 / 184 -> 36800 -> 144, 8 / 248 -> 49600 -> 194.
      {StretchFilter::kSpline, two, {6, 56, 144, 194}},
      // 4 -> 2. Nearest: k = 1, 3.
      {StretchFilter::kNearest, four, {80, 240}},
      // Shrunk, Linear is Linear2: s = 0.5, c = 0.5 reaches k = -1..2, raw 0.25 + 0.75 (both
      // on pixel 0), 0.75, 0.25 of sum 2 -> 128, 96, 32: 7680 + 5120 = 12800 -> 50.
      // c = 2.5: 32, 96, 128 on pixels 1..3: 2560 + 15360 + 30720 = 48640 -> 190.
      {StretchFilter::kLinear, four, {50, 190}},
      {StretchFilter::kLinear2, four, {50, 190}},
      // c = 0.5 reaches k = -2..3: raw 0.03125, 0.28125, 0.6875 (all pixel 0: 1.0), 0.6875,
      // 0.28125, 0.03125 -> 128, 88, 36, 4: 7040 + 5760 + 960 = 13760 -> 54.
      // c = 2.5: 4, 36, 88, 128: 2880 + 14080 + 30720 = 47680 -> 186.
      {StretchFilter::kSpline, four, {54, 186}},
      // 6 -> 2. Nearest: k = 6 / 4 = 1, 18 / 4 = 4.
      {StretchFilter::kNearest, six, {10, 20}},
      // s = 1/3, c = 1: raw 1/3 + 2/3 (pixel 0), 1, 2/3, 1/3 of sum 3 -> 85, 85, 57, 28,
      // 255 in all: the missing 1 goes to the first of the largest, pixel 0 -> 86:
      // 21930 + 850 + 5700 + 1400 = 29880 -> 117. c = 4: 28, 57, 85 -> 86 (first largest),
      // 85 on pixels 2..5: 2800 + 2850 + 1720 + 21675 = 29045 -> 113.
      {StretchFilter::kLinear, six, {117, 113}},
      {StretchFilter::kLinear2, six, {117, 113}},
      // c = 1 reaches k = -3..5 with raw values in 72nds 1, 9, 25, 46 (pixel 0: 81), 54, 46,
      // 25, 9, 1 of 216 -> 96, 64, 55, 30, 11, 1 = 257; pixel 0 gives one back -> 95:
      // 24225 + 640 + 5500 + 1500 + 220 + 255 = 32340 -> 126. Mirrored: 1, 11, 30, 55, 64, 95:
      // 255 + 110 + 3000 + 2750 + 1280 + 24225 = 31620 -> 124.
      {StretchFilter::kSpline, six, {126, 124}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(Name(c.filter) + " " + std::to_string(c.src.size()) + " -> " +
                 std::to_string(c.expected.size()));
    EXPECT_TRUE(SamePixels(Row(c.expected),
                           Stretch(Row(c.src), c.filter, static_cast<int>(c.expected.size()), 1)));
  }
}

TEST(StretchDraw, TwoDimensionsCombineBothAxes) {
  // Linear 2 -> 3 on both axes: taps (0: 256), (0: 128, 1: 128), (1: 256); the centre is the
  // mean of all four pixels, the edge middles the mean of two.
  const Bitmap32 src = MakeBitmap(2, 2, {Level(0), Level(100), Level(200), Level(40)});
  EXPECT_TRUE(SamePixels(MakeBitmap(3, 3,
                                    {Level(0), Level(50), Level(100),   //
                                     Level(100), Level(85), Level(70),  //
                                     Level(200), Level(120), Level(40)}),
                         Stretch(src, StretchFilter::kLinear, 3, 3)));
}

TEST(StretchDraw, AlphaIsResampledLikeTheColours) {
  // The colours are not premultiplied: red stays 255 while alpha runs 0, 66, 134, 200.
  const Bitmap32 src = MakeBitmap(2, 1, {0x00FF0000, 0xC8FF0000});
  EXPECT_TRUE(SamePixels(MakeBitmap(4, 1, {0x00FF0000, 0x42FF0000, 0x86FF0000, 0xC8FF0000}),
                         Stretch(src, StretchFilter::kLinear, 4, 1)));
}

TEST(StretchDraw, BlendModeCombinesEachResampledPixelWithMasterAlpha) {
  Bitmap32 src = MakeBitmap(2, 1, {0xFF000000, 0xFFC8C8C8});
  src.set_stretch_filter(StretchFilter::kLinear);
  src.set_draw_mode(DrawMode::kBlend);
  src.set_master_alpha(128);
  Bitmap32 dst = SolidBitmap(4, 1, 0xFF646464);
  dst.Draw(Rect{0, 0, 4, 1}, src);
  // Resampled grey levels 0, 66, 134, 200 (alpha 255) at a = (128 * 255) >> 8 = 127 over 100:
  // ((S - 100) * 127 + 25600 + 128) >> 8 = 50, 83, 117, 150; alpha stays 255.
  EXPECT_TRUE(SamePixels(MakeBitmap(4, 1, {0xFF323232, 0xFF535353, 0xFF757575, 0xFF969696}), dst));
}

TEST(StretchDraw, ChannelsClampWhenAWeightIsNegative) {
  // Linear2 258 -> 1: s = 1/258, c = 128.5, raw weights summing to 258. Pixels 1..256 get
  // round(256 * (1 - |k - c| / 258) / 258) = 1 each; the tails folded onto each edge pixel
  // weigh 32.75 -> round(32.50) = 32. The total is 320, so the first of the largest, pixel 0,
  // takes -64 -> -32. The rows map 2 -> 2 one to one.
  // Row 0, 255 then zeros: -32 * 255 * 256 = -2088960 -> -32 -> 0.
  // Row 1, 0 then 255s: (256 + 32) * 255 * 256 = 18800640 -> 287 -> 255.
  Bitmap32 src(258, 2);
  src.SetPixel(0, 0, Level(255));
  for (int x = 1; x < 258; ++x) src.SetPixel(x, 1, Level(255));
  EXPECT_TRUE(SamePixels(MakeBitmap(1, 2, {Level(0), Level(255)}),
                         Stretch(src, StretchFilter::kLinear2, 1, 2)));
}

TEST(StretchDraw, ClippingKeepsTheMappingOfTheWholeRectangle) {
  // A 6 x 5 rectangle sticking out of a 4 x 4 destination at the top left, then at the
  // bottom right: the pixels inside equal those of the whole rectangle drawn unclipped.
  const Bitmap32 src = RandomBitmap(5, 4, 1);
  for (StretchFilter filter : kFilters) {
    const Bitmap32 whole = Stretch(src, filter, 6, 5);
    Bitmap32 s(src);
    s.set_stretch_filter(filter);
    for (const Rect& r : {Rect{-3, -2, 3, 3}, Rect{1, 2, 7, 7}}) {
      SCOPED_TRACE(Name(filter) + " at " + std::to_string(r.left) + ", " + std::to_string(r.top));
      Bitmap32 clipped(4, 4);
      clipped.Draw(r, s);
      Bitmap32 expected(4, 4);
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
          const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
          expected.SetPixel(x, y, inside ? whole.Pixel(x - r.left, y - r.top) : 0);
        }
      }
      EXPECT_TRUE(SamePixels(expected, clipped));
    }
  }
}

TEST(StretchDraw, SourceRectangleIsClippedToTheSourceAndDrawnAlone) {
  Bitmap32 src = RandomBitmap(4, 4, 2);
  src.set_stretch_filter(StretchFilter::kSpline);
  Bitmap32 part(2, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) part.SetPixel(x, y, src.Pixel(x + 2, y + 2));
  }
  part.set_stretch_filter(StretchFilter::kSpline);
  Bitmap32 expected(5, 3);
  expected.Draw(Rect{0, 0, 5, 3}, part);
  for (const Rect& from : {Rect{2, 2, 4, 4}, Rect{2, 2, 10, 10}}) {
    Bitmap32 dst(5, 3);
    dst.Draw(Rect{0, 0, 5, 3}, from, src);
    EXPECT_TRUE(SamePixels(expected, dst));
  }
  Bitmap32 untouched = SolidBitmap(5, 3, 7);
  untouched.Draw(Rect{0, 0, 5, 3}, Rect{4, 0, 8, 4}, src);  // wholly outside the source
  EXPECT_TRUE(SamePixels(SolidBitmap(5, 3, 7), untouched));
}

TEST(StretchDraw, SameSizeIsAPlainDrawWhateverTheFilter) {
  // Spline at scale 1 would blur (0.125, 0.75, 0.125); the same size copies instead.
  Bitmap32 src = RandomBitmap(4, 3, 3);
  src.set_stretch_filter(StretchFilter::kSpline);
  Bitmap32 dst = SolidBitmap(4, 4, 5);
  dst.Draw(Rect{1, 2, 4, 4}, Rect{1, 0, 4, 2}, src);
  Bitmap32 expected = SolidBitmap(4, 4, 5);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) expected.SetPixel(x + 1, y + 2, src.Pixel(x + 1, y));
  }
  EXPECT_TRUE(SamePixels(expected, dst));
}

TEST(StretchDraw, DrawingABitmapOntoItselfReadsTheOriginal) {
  // Rows 0..1 move down by one: drawn in place, row 2 would get the new row 1.
  Bitmap32 b = MakeBitmap(1, 3, {Level(10), Level(20), Level(30)});
  b.Draw(Rect{0, 1, 1, 3}, Rect{0, 0, 1, 2}, b);
  EXPECT_TRUE(SamePixels(MakeBitmap(1, 3, {Level(10), Level(10), Level(20)}), b));
}

TEST(AxisTaps, WeightsSumTo256OnSourceIndices) {
  for (StretchFilter filter : kFilters) {
    for (int sw : {1, 2, 3, 7, 37, 100, 258}) {
      for (int dw : {1, 2, 5, 11, 50, 301}) {
        SCOPED_TRACE(Name(filter) + " " + std::to_string(sw) + " -> " + std::to_string(dw));
        const AxisTaps taps = ComputeAxisTaps(filter, sw, dw, 0, dw);
        ASSERT_EQ(taps.source.size(), static_cast<std::size_t>(dw * taps.taps));
        for (int i = 0; i < dw; ++i) {
          int sum = 0;
          for (int t = 0; t < taps.taps; ++t) {
            const int k = taps.source[i * taps.taps + t];
            const int w = taps.weight[i * taps.taps + t];
            EXPECT_TRUE(k >= 0 && k < sw) << k;
            sum += w;
          }
          EXPECT_EQ(sum, 256) << "index " << i;
        }
      }
    }
  }
  // The rounding remainder goes to the first of the largest weights (see the 6 -> 2 case).
  const AxisTaps taps = ComputeAxisTaps(StretchFilter::kLinear2, 6, 2, 0, 1);
  EXPECT_EQ(taps.source, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(taps.weight, (std::vector<int>{86, 85, 57, 28}));
}

// The weights of destination index i over all sw source indices, straight from the
// definition, one index at a time.
std::vector<int> ReferenceWeights(StretchFilter filter, int sw, int dw, int i) {
  std::vector<int> w(sw, 0);
  if (filter == StretchFilter::kNearest) {
    w[(2 * i + 1) * sw / (2 * dw)] = 256;
    return w;
  }
  if (filter == StretchFilter::kLinear && dw >= sw) {
    const double t = dw == 1 ? 0 : static_cast<double>(i) * (sw - 1) / (dw - 1);
    const int k0 = static_cast<int>(std::floor(t));
    const int f = static_cast<int>(RoundHalfEven(256 * (t - k0)));
    w[k0] += 256 - f;
    w[std::min(k0 + 1, sw - 1)] += f;
    return w;
  }
  const bool spline = filter == StretchFilter::kSpline;
  const double radius = spline ? 1.5 : 1;
  auto kernel = [spline](double x) {
    x = std::fabs(x);
    if (!spline) return x < 1 ? 1 - x : 0;
    return x < 0.5 ? 0.75 - x * x : (x < 1.5 ? 0.5 * (x - 1.5) * (x - 1.5) : 0);
  };
  const double s = static_cast<double>(dw) / sw;
  const double c = (i + 0.5) * sw / dw - 0.5;
  std::vector<double> raw(sw, 0);
  const double reach = s >= 1 ? radius : radius / s;
  for (int k = static_cast<int>(std::ceil(c - reach)); k <= std::floor(c + reach); ++k) {
    raw[std::clamp(k, 0, sw - 1)] += s >= 1 ? kernel(k - c) : kernel((k - c) * s);
  }
  double sum = 0;
  for (double r : raw) sum += r;
  int total = 0;
  for (int k = 0; k < sw; ++k) {
    w[k] = static_cast<int>(RoundHalfEven(256 * raw[k] / sum));
    total += w[k];
  }
  *std::max_element(w.begin(), w.end()) += 256 - total;
  return w;
}

// The stretched draw as a plain 2-D sum per pixel.
Bitmap32 ReferenceStretch(const Bitmap32& src, StretchFilter filter, int dw, int dh) {
  const int sw = src.Width();
  const int sh = src.Height();
  std::vector<std::vector<int>> wx(dw);
  std::vector<std::vector<int>> wy(dh);
  for (int i = 0; i < dw; ++i) wx[i] = ReferenceWeights(filter, sw, dw, i);
  for (int j = 0; j < dh; ++j) wy[j] = ReferenceWeights(filter, sh, dh, j);
  Bitmap32 out(dw, dh);
  for (int j = 0; j < dh; ++j) {
    for (int i = 0; i < dw; ++i) {
      TColor32 pixel = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        std::int64_t v = 0;
        for (int ky = 0; ky < sh; ++ky) {
          if (wy[j][ky] == 0) continue;
          std::int64_t row = 0;
          // The channel as a signed number: a negative weight must subtract.
          for (int kx = 0; kx < sw; ++kx) {
            row += wx[i][kx] * static_cast<int>((src.Pixel(kx, ky) >> shift) & 0xFF);
          }
          v += wy[j][ky] * row;
        }
        pixel |= static_cast<TColor32>(std::clamp<std::int64_t>((v + 32768) >> 16, 0, 255))
                 << shift;
      }
      out.SetPixel(i, j, pixel);
    }
  }
  return out;
}

TEST(StretchDraw, MatchesThePlainTwoDimensionalSum) {
  struct Size {
    int sw, sh, dw, dh;
  };
  // 258 -> 1 leaves a negative weight (the remainder of many rounded-up ones) for Linear2 and
  // Spline, which sends the draw through the wide sums: on either axis and on both. The
  // 37 x 23 -> 300 x 200 and 3 x 400 -> 16000 x 3 cases are big enough to run on several
  // threads; the latter makes one destination row read more source rows than the row cache
  // holds at once.
  const Size sizes[] = {{37, 23, 50, 17}, {37, 23, 11, 9}, {37, 23, 300, 200}, {3, 400, 16000, 3},
                        {258, 3, 1, 3},   {4, 258, 5, 1},  {258, 258, 1, 1},   {258, 40, 1, 90}};
  for (const Size& size : sizes) {
    const Bitmap32 src = RandomBitmap(size.sw, size.sh, 4);
    for (StretchFilter filter : kFilters) {
      SCOPED_TRACE(Name(filter) + " " + std::to_string(size.sw) + "x" + std::to_string(size.sh) +
                   " -> " + std::to_string(size.dw) + "x" + std::to_string(size.dh));
      EXPECT_TRUE(SamePixels(ReferenceStretch(src, filter, size.dw, size.dh),
                             Stretch(src, filter, size.dw, size.dh)));
    }
  }
}

}  // namespace
}  // namespace obramka
