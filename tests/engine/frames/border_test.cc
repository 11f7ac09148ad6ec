#include "engine/frames/border.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace obramka {
namespace {

using testing::Hex;
using testing::SamePixels;
using testing::SolidBitmap;

TEST(Border, Geometry) {
  struct Case {
    int w, h, pw, ph, t;
    BorderGeometry g;  // a, b, m, n, output
  };
  const Case cases[] = {
      {1000, 800, 10, 10, 10, {100, 100, 10, 10, 1200, 1000}},
      // Both margins come from the width, also for a portrait image.
      {400, 1000, 10, 20, 10, {40, 80, 4, 4, 480, 1160}},
      // a = 95: m = Round(30 * 95 / 100) = Round(28.5) = 28, n = Round(0.3 * 95) = 29.
      {500, 300, 19, 10, 30, {95, 50, 28, 29, 690, 400}},
      // Tiny images: margins of Round(0.3) = 0.
      {3, 2, 10, 10, 10, {0, 0, 0, 0, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    BorderParams p;
    p.side_margin_percent = c.pw;
    p.top_margin_percent = c.ph;
    p.contour_percent = c.t;
    EXPECT_EQ(ComputeBorderGeometry(p, c.w, c.h), c.g);
  }
}

TEST(Border, ReliefRings) {
  struct Case {
    int relief, width, rings;
  };
  const Case cases[] = {{0, 1200, 0}, {1, 1200, 17}, {2, 1200, 24}, {3, 1200, 36},
                        {2, 125, 2},  {2, 175, 4},   {3, 7200, 216}};  // 2.5 -> 2, 3.5 -> 4
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.relief << " on " << c.width);
    EXPECT_EQ(ReliefRings(c.relief, c.width), c.rings);
  }
}

TEST(Border, RaiseRectLightsOneSideAndShadesTheOther) {
  const TColor32 grey = 0xFF808080;
  const TColor32 lit = 0xC6ABABAB;     // white at alpha 17 * 512 div 100 = 87, blended
  const TColor32 shaded = 0xDB6B6B6B;  // black at alpha 17 * 255 div 100 = 43, blended
  Bitmap32 b = SolidBitmap(4, 3, grey);
  RaiseRect(b, 0, 0, 4, 3, 17);
  // The top-right corner takes the top row's colour, the bottom-left the bottom row's.
  EXPECT_TRUE(SamePixels(testing::MakeBitmap(4, 3,
                                             {lit, lit, lit, lit,       //
                                              lit, grey, grey, shaded,  //
                                              shaded, shaded, shaded, shaded}),
                         b));
  Bitmap32 n = SolidBitmap(4, 3, grey);
  RaiseRect(n, 0, 0, 4, 3, -17);
  EXPECT_EQ(Hex(n.Pixel(1, 0)), Hex(shaded));
  EXPECT_EQ(Hex(n.Pixel(3, 1)), Hex(lit));
  // Contrast 100 and more: both colours reach full alpha.
  Bitmap32 full = SolidBitmap(3, 3, grey);
  RaiseRect(full, 0, 0, 3, 3, 100);
  EXPECT_EQ(full.Pixel(0, 0), kWhite32);
  EXPECT_EQ(full.Pixel(2, 2), kBlack32);
  // Nothing for contrast 0, and nothing outside the bitmap.
  Bitmap32 same = SolidBitmap(4, 3, grey);
  RaiseRect(same, 0, 0, 4, 3, 0);
  RaiseRect(same, -1, -1, 5, 4, 50);
  EXPECT_TRUE(SamePixels(SolidBitmap(4, 3, grey), same));
}

TEST(Border, ContourBands) {
  // 20 x 10 image, a = 2, b = 4; t = 50: inner m = 1, outer n = 1.
  BorderParams p;
  p.side_margin_percent = 10;
  p.top_margin_percent = 20;
  p.contour_percent = 50;
  p.inner_contour = true;
  p.outer_contour = true;
  const TColor32 c = 0xFF0054E3;
  const TColor32 bg = kWhite32;
  const TColor32 im = 0xFF000000;
  const Bitmap32 out = BuildBorder(SolidBitmap(20, 10, im), p, {});
  ASSERT_EQ(out.Width(), 24);
  ASSERT_EQ(out.Height(), 18);
  struct Case {
    int x, y;
    TColor32 expected;
  };
  const Case cases[] = {
      {0, 0, c},  {5, 0, c},    {23, 9, c},  {10, 17, c},  // outer band along the edge
      {1, 1, bg}, {10, 2, bg},  {22, 9, c},                // background; inner band at x = 22
      {1, 9, c},  {10, 3, c},   {10, 14, c},               // inner band around the image
      {2, 4, im}, {21, 13, im},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.x << "," << k.y);
    EXPECT_EQ(Hex(out.Pixel(k.x, k.y)), Hex(k.expected));
  }
}

TEST(Border, WideInnerContourCoversLowMargins) {
  // Pw 50, Ph 1, t 95 on 100 x 50: a = 50, b = 1, m = Round(47.5) = 48 > b.
  BorderParams p;
  p.side_margin_percent = 50;
  p.top_margin_percent = 1;
  p.contour_percent = 95;
  p.inner_contour = true;
  const Bitmap32 out = BuildBorder(SolidBitmap(100, 50, kBlack32), p, {});
  ASSERT_EQ(out.Height(), 52);
  for (int y : {0, 51}) {
    int contour = 0;
    for (int x = 0; x < out.Width(); ++x) contour += out.Pixel(x, y) == 0xFF0054E3u ? 1 : 0;
    EXPECT_EQ(contour, 196) << y;  // x from a - m = 2 to W + a + m = 198
  }
  EXPECT_EQ(out.Pixel(1, 0), kWhite32);
  EXPECT_EQ(out.Pixel(2, 0), 0xFF0054E3u);
}

TEST(Border, ReliefDrawsOverTheBorder) {
  BorderParams p;
  p.relief = 1;  // on 120 pixels: Round(1.68) = 2 rings, contrasts 2 and 0
  const Bitmap32 out = BuildBorder(SolidBitmap(100, 50, kBlack32), p, {});
  p.relief = 0;
  Bitmap32 flat = BuildBorder(SolidBitmap(100, 50, kBlack32), p, {});
  RaiseRect(flat, 0, 0, flat.Width(), flat.Height(), 2);
  EXPECT_TRUE(SamePixels(flat, out));
}

}  // namespace
}  // namespace obramka
