#include "engine/effects/neighbour_filters.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "effects_fixtures.h"

namespace obramka {
namespace {

using testing::Copy;
using testing::Make24;
using testing::Noise24;
using testing::RgbAt;
using testing::SameBytes;
using testing::SolidBitmap;
using testing::To24;

// The blur rule pixel by pixel, in place: four samples at rows u, l and columns a, b. An index
// one past the end (only on pictures not larger than d) samples the last row or column.
void ReferenceBlur(Bitmap24& p, int d) {
  const int w = p.Width();
  const int h = p.Height();
  for (int y = 0; y < h; ++y) {
    const int u = y - d >= 0 ? y - d : y;
    const int l = std::min(y + d < h ? y + d : h - y, h - 1);
    for (int x = 0; x < w; ++x) {
      const int a = x - d >= 0 ? x - d : x;
      const int b = std::min(x + d < w ? x + d : w - x, w - 1);
      for (int c = 0; c < 3; ++c) {
        const int sum =
            p.Row(u)[3 * a + c] + p.Row(l)[3 * a + c] + p.Row(u)[3 * b + c] + p.Row(l)[3 * b + c];
        p.Row(y)[3 * x + c] = static_cast<std::uint8_t>(sum >> 2);
      }
    }
  }
}

TEST(DiagonalBlur, MatchesThePixelByPixelRuleInPlace) {
  struct Case {
    int w, h, d;
  };
  // Interior and edge columns, rows reading their own row (y < d), the lower sample wrapping
  // towards the top, and pictures not larger than d.
  const Case cases[] = {{7, 6, 1}, {9, 8, 2}, {20, 11, 3}, {5, 4, 4},  {3, 9, 3},
                        {6, 2, 7}, {1, 1, 1}, {2, 3, 9},   {64, 40, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " d=" << c.d);
    const Bitmap24 original = Noise24(c.w, c.h, 7);
    Bitmap24 expected = Copy(original);
    ReferenceBlur(expected, c.d);
    Bitmap24 b = Copy(original);
    DiagonalBlur(b, c.d);
    EXPECT_TRUE(SameBytes(expected, b));
  }
}

TEST(DiagonalBlur, ReadsValuesWrittenEarlierInThePass) {
  // Blue 255 at (1, 1), everything else 0; d = 1. Worked out by hand:
  Bitmap24 b = To24(SolidBitmap(3, 3, 0));
  b.Row(1)[3] = 255;
  DiagonalBlur(b, 1);
  EXPECT_EQ(b.Row(0)[0], 63);   // (0,0) (0,1) (1,0) (1,1): 255 / 4
  EXPECT_EQ(b.Row(0)[3], 15);   // (0,0) already 63, (0,1) (2,0) (2,1) 0
  EXPECT_EQ(b.Row(0)[6], 135);  // right column W - 2 = 1: (1,0) = 15 twice, (1,1) = 255 twice
  EXPECT_EQ(b.Row(1)[3], 49);   // (0,0) = 63 and (2,0) = 135 new, (0,2) (2,2) 0
}

TEST(DiagonalBlur, PictureNotLargerThanDistanceSamplesInside) {
  // 2 x 1, d = 2: (0, 0) samples columns 0 and W - 0 = 2 -> 1, rows 0 and H - 0 = 1 -> 0;
  // (1, 0) samples only itself.
  Bitmap24 b = Make24(2, 1, {0x0A0A0A, 0x141414});
  DiagonalBlur(b, 2);
  EXPECT_EQ(RgbAt(b, 0, 0), 0x0F0F0Fu);
  EXPECT_EQ(RgbAt(b, 1, 0), 0x141414u);
  Bitmap24 one = Make24(1, 1, {0x123456});
  DiagonalBlur(one, 1);
  EXPECT_EQ(RgbAt(one, 0, 0), 0x123456u);
}

TEST(DiagonalBlur, ZeroOrNegativeDistanceChangesNothing) {
  const Bitmap24 original = Noise24(5, 4, 8);
  for (int d : {0, -1}) {
    Bitmap24 b = Copy(original);
    DiagonalBlur(b, d);
    EXPECT_TRUE(SameBytes(original, b));
  }
}

TEST(RepeatedDiagonalBlur, RunsDistanceThreeOneMoreTimeThanAsked) {
  const Bitmap24 original = Noise24(12, 10, 9);
  for (int passes : {-1, 0, 2}) {
    SCOPED_TRACE(passes);
    Bitmap24 expected = Copy(original);
    for (int i = 0; i <= passes; ++i) ReferenceBlur(expected, 3);
    Bitmap24 b = Copy(original);
    RepeatedDiagonalBlur(b, passes);
    EXPECT_TRUE(SameBytes(expected, b));
  }
}

TEST(EmbossFilter, FlatGreyBecomes127ExceptLastRowAndColumns) {
  Bitmap24 b = To24(SolidBitmap(6, 3, 0xFF808080));
  EmbossFilter(b);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 6; ++x) {
      SCOPED_TRACE(::testing::Message() << x << "," << y);
      EXPECT_EQ(RgbAt(b, x, y), (y < 2 && x < 3) ? 0x7F7F7Fu : 0x808080u);
    }
  }
}

TEST(EmbossFilter, UsesThePictureAsItWasAndLeavesTinyPicturesAlone) {
  // 300 x 230 runs in parallel bands; every band's last row reads the next band's first row.
  struct Case {
    int w, h;
  };
  const Case cases[] = {{7, 5}, {4, 2}, {3, 9}, {9, 1}, {300, 230}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    const Bitmap24 original = Noise24(c.w, c.h, 10);
    Bitmap24 expected = Copy(original);
    for (int y = 0; y + 1 < c.h; ++y) {
      for (int i = 0; i < 3 * (c.w - 3); ++i) {
        expected.Row(y)[i] = static_cast<std::uint8_t>(
            ((255 - original.Row(y + 1)[i + 9]) + original.Row(y)[i]) >> 1);
      }
    }
    Bitmap24 b = Copy(original);
    EmbossFilter(b);
    EXPECT_TRUE(SameBytes(expected, b));
  }
}

}  // namespace
}  // namespace obramka
