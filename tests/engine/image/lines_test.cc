#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/image/bitmap32.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::SamePixels;
using testing::SolidBitmap;

constexpr TColor32 kBack = 0xFF000000;
constexpr TColor32 kPen = 0xFFFFFFFF;
// White at alpha 128 blended over opaque black: colour (255 * 128 + 128) >> 8 = 128, alpha
// ((128 - 255) * 128 + 255 * 256 + 128) >> 8 = 192.
constexpr TColor32 kHalf = 0xC0808080;
// A sample at (x.5, y.5): each of its four pixels gets (255 * 128 * 128 + 32768) >> 16 = 64,
// so colour (255 * 64 + 128) >> 8 = 64 and alpha ((64 - 255) * 64 + 65280 + 128) >> 8 = 207.
constexpr TColor32 kQuarter = 0xCF404040;

struct Point {
  float x, y;
};

struct Pixel {
  int x, y;
  TColor32 colour;
};

struct LineCase {
  std::string name;
  std::vector<Point> path;     // MoveToF to the first point, LineToFS through the others
  std::vector<Pixel> changed;  // every other pixel stays kBack
};

TEST(Lines, PlotUnitStepsWithBilinearWeights) {
  const float kInf = std::numeric_limits<float>::infinity();
  const LineCase cases[] = {
      {"integer row: samples at 0, 1, 2, the target stays",
       {{0, 1}, {3, 1}},
       {{0, 1, kPen}, {1, 1, kPen}, {2, 1, kPen}}},
      {"half-way between rows: half to each",
       {{0, 1.5f}, {2, 1.5f}},
       {{0, 1, kHalf}, {1, 1, kHalf}, {0, 2, kHalf}, {1, 2, kHalf}}},
      {"one sample between four pixels",
       {{1.5f, 1.5f}, {2.5f, 1.5f}},
       {{1, 1, kQuarter}, {2, 1, kQuarter}, {1, 2, kQuarter}, {2, 2, kQuarter}}},
      {"length 2.5: the last sample at alpha round(255 * 0.5) = 128",
       {{0, 0}, {2.5f, 0}},
       {{0, 0, kPen}, {1, 0, kPen}, {2, 0, kHalf}}},
      {"the pen moves: an L through (2, 0)",
       {{0, 0}, {2, 0}, {2, 2}},
       {{0, 0, kPen}, {1, 0, kPen}, {2, 0, kPen}, {2, 1, kPen}}},
      {"entering from the left", {{-2, 1}, {2, 1}}, {{0, 1, kPen}, {1, 1, kPen}}},
      {"leaving to the right", {{3, 2}, {8, 2}}, {{3, 2, kPen}, {4, 2, kPen}}},
      {"entering from the top", {{4, -3}, {4, 1}}, {{4, 0, kPen}}},
      {"a sample half outside keeps its place", {{-0.5f, 3}, {0.5f, 3}}, {{0, 3, kHalf}}},
      {"a million pixels each way",
       {{-1e6f, 2}, {1e6f, 2}},
       {{0, 2, kPen}, {1, 2, kPen}, {2, 2, kPen}, {3, 2, kPen}, {4, 2, kPen}}},
      {"wholly outside", {{-5, -5}, {10, -5}, {10, 10}}, {}},
      {"end points beyond any picture are not drawn", {{0, 0}, {kInf, 0}, {1e30f, 1}, {3, 3}}, {}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap32 b = SolidBitmap(5, 4, kBack);
    b.set_pen_color(kPen);
    b.MoveToF(c.path[0].x, c.path[0].y);
    for (std::size_t i = 1; i < c.path.size(); ++i) b.LineToFS(c.path[i].x, c.path[i].y);
    Bitmap32 expected = SolidBitmap(5, 4, kBack);
    for (const Pixel& p : c.changed) expected.SetPixel(p.x, p.y, p.colour);
    EXPECT_TRUE(SamePixels(expected, b));
  }
}

TEST(Lines, PenAlphaScalesEverySample) {
  Bitmap32 b = SolidBitmap(3, 1, kBack);
  b.set_pen_color(0x80FFFFFF);  // alpha 128 at full weight: (128 * 65536 + 32768) >> 16 = 128
  b.MoveToF(0, 0);
  b.LineToFS(2, 0);
  EXPECT_TRUE(SamePixels(testing::MakeBitmap(3, 1, {kHalf, kHalf, kBack}), b));
}

TEST(Lines, DiagonalSamplesAreOnePixelApart) {
  // Along (6, 8) / 10 the samples sit at (0.6 k, 0.8 k): k = 0 and k = 5 fall exactly on the
  // pixels (0, 0) and (3, 4), the only ones that turn fully white (the partial samples after
  // them lower only their alpha, white over white).
  Bitmap32 b = SolidBitmap(8, 10, kBack);
  b.set_pen_color(kPen);
  b.MoveToF(0, 0);
  b.LineToFS(6, 8);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool full = (x == 0 && y == 0) || (x == 3 && y == 4);
      EXPECT_EQ((b.Pixel(x, y) & 0xFFFFFF) == 0xFFFFFF, full) << x << ", " << y;
    }
  }

  // Started 500 steps further back on the same line, the samples inside are the same ones;
  // the only earlier sample reaching in, at (-0.6, -0.8), is painted over at (0, 0).
  Bitmap32 from_far = SolidBitmap(8, 10, kBack);
  from_far.set_pen_color(kPen);
  from_far.MoveToF(-300, -400);
  from_far.LineToFS(6, 8);
  EXPECT_TRUE(SamePixels(b, from_far));
}

}  // namespace
}  // namespace obramka
