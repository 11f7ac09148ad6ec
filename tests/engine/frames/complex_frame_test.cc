#include "engine/frames/complex_frame.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <vector>

#include "engine/error.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::Hex;
using testing::SamePixels;
using testing::SolidBitmap;

TEST(ComplexFrame, Geometry) {
  struct Case {
    int d, m, w;
    ComplexFrameGeometry g;  // S, M, HW, R, C, E, Q
  };
  const Case cases[] = {
      {10, 10, 6000, {400, 120, 3000, 2000, 5000, 880, 1500}},
      {10, 10, 300, {20, 6, 150, 100, 250, 44, 75}},
      // S = Round(1.5) = 2, M = Round(0.5) = 0, HW = Round(112.5) = 112: halves to even.
      {1, 1, 225, {2, 0, 112, 75, 187, 38, 56}},
      {1, 10, 74, {0, 1, 37, 25, 62, 11, 18}},  // S = Round(0.49) = 0: no band at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    EXPECT_EQ(ComputeComplexFrameGeometry(c.d, c.m, c.w), c.g);
  }
}

// The outlines on 300 x 200 at the defaults: S 20, M 6, HW 150, R 100, C 250, E 44, Q 75.
TEST(ComplexFrame, Outlines) {
  const ComplexFrameGeometry g = ComputeComplexFrameGeometry(10, 10, 300);
  ShapePath p;

  // Rounded rectangle, line 0: top edge 106..250, the corner arc 250..294 down to y = 50,
  // the right side from 50 to Round(200 / 1.5) = 133.
  p = TraceComplexLine(ComplexShape::kRounded, g, 300, 200, 0, false);
  EXPECT_FLOAT_EQ(p.start_x, 106);
  EXPECT_FLOAT_EQ(p.start_y, 6);
  ASSERT_EQ(p.xs.size(), 145u + 45u + 84u);
  EXPECT_FLOAT_EQ(p.xs[0], 106);
  EXPECT_FLOAT_EQ(p.xs[145], 250);  // the arc starts where the edge ended
  EXPECT_FLOAT_EQ(p.ys[145], 6);
  EXPECT_FLOAT_EQ(p.xs[189], 294);
  EXPECT_FLOAT_EQ(p.ys[189], 50);
  EXPECT_FLOAT_EQ(p.ys[190], 50);
  EXPECT_FLOAT_EQ(p.ys.back(), 133);
  // The colour column runs 0..19 again and again, without jumps.
  for (std::size_t n = 0; n < p.columns.size(); ++n) ASSERT_EQ(p.columns[n], int(n % 20)) << n;

  // Octagon, line 5: the bevel starts Round(2) left of C, the column jumps by Round(3), the
  // bevel steps one down per point, the side runs Round(H / 2) = 100 further.
  p = TraceComplexLine(ComplexShape::kOctagon, g, 300, 200, 5, false);
  EXPECT_FLOAT_EQ(p.start_x, 106);
  EXPECT_FLOAT_EQ(p.start_y, 11);
  ASSERT_EQ(p.xs.size(), 143u + 42u + 101u);
  EXPECT_FLOAT_EQ(p.xs[142], 248);
  EXPECT_EQ(p.columns[142], 2);  // 142 % 20
  EXPECT_FLOAT_EQ(p.xs[143], 248);
  EXPECT_FLOAT_EQ(p.ys[143], 11);
  EXPECT_EQ(p.columns[143], 6);  // 3 + the jump of 3
  EXPECT_FLOAT_EQ(p.xs[184], 289);
  EXPECT_FLOAT_EQ(p.ys[184], 52);
  EXPECT_FLOAT_EQ(p.xs[185], 289);
  EXPECT_FLOAT_EQ(p.ys[185], 53);
  EXPECT_FLOAT_EQ(p.ys.back(), 153);

  // Hexagon, line 4: top edge 81..223 (HW + Q - Round(2.2)), then 1.6 down per step to the
  // margin at 294; the column jumps by Round(2.4) = 2.
  p = TraceComplexLine(ComplexShape::kHexagon, g, 300, 200, 4, false);
  EXPECT_FLOAT_EQ(p.start_x, 81);
  EXPECT_FLOAT_EQ(p.start_y, 10);
  ASSERT_EQ(p.xs.size(), 143u + 72u);
  EXPECT_FLOAT_EQ(p.xs[143], 223);
  EXPECT_FLOAT_EQ(p.ys[143], 10);
  EXPECT_EQ(p.columns[143], 5);
  EXPECT_FLOAT_EQ(p.ys[144], 11.6f);
  EXPECT_FLOAT_EQ(p.xs.back(), 294);
  EXPECT_FLOAT_EQ(p.ys.back(), static_cast<float>(10 + 1.6L * 71));

  // The cut outline starts at (HW / 2 + M, M + j) for every shape; its lines may lie outside
  // the band (j < 0).
  p = TraceComplexLine(ComplexShape::kOctagon, g, 300, 200, -3, true);
  EXPECT_FLOAT_EQ(p.start_x, 81);
  EXPECT_FLOAT_EQ(p.start_y, 3);
  EXPECT_FLOAT_EQ(p.xs[0], 106);
  EXPECT_FLOAT_EQ(p.ys[0], 3);
}

// A profile of exactly S x S, so the profile is the tile: T(x, y) tells its own place.
Bitmap32 PositionTile(int side) {
  Bitmap32 t(side, side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) t.SetPixel(x, y, Argb(255, 100 + x, 10 + y, 200));
  }
  return t;
}

Bitmap32 Photo(int w, int h) {
  Bitmap32 b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, Argb(255, 40, (x * 3) & 0xFF, (y * 5) & 0x7F));
  }
  return b;
}

ComplexFrameParams Params(int band, int margin) {
  ComplexFrameParams p;
  p.band_percent = band;
  p.margin_percent = margin;
  return p;
}

BackgroundSettings Solid(WinColor c) {
  BackgroundSettings b;
  b.solid_colour = c;
  return b;
}

// Each line of the band takes its profile row; along the top edge a pixel has the colour of
// the next point (a line does not plot its own end). The left half and the lower half are
// mirror copies.
TEST(ComplexFrame, BandMirrorsAndPhotoAtTheDefaults) {
  const Bitmap32 tile = PositionTile(20);
  const Bitmap32 photo = Photo(300, 200);
  for (ComplexShape shape :
       {ComplexShape::kHexagon, ComplexShape::kOctagon, ComplexShape::kRounded}) {
    SCOPED_TRACE(static_cast<int>(shape));
    const ComplexFrame f = BuildComplexFrame(shape, tile, photo, Params(10, 10), Solid(0x00336699));
    const int first_x = shape == ComplexShape::kHexagon ? 81 : 106;
    for (int j : {0, 7, 19}) {
      for (int x = 160; x < 215; x += 9) {
        EXPECT_EQ(Hex(f.picture.Pixel(x, 6 + j)), Hex(tile.Pixel((x - first_x + 1) % 20, j)))
            << x << ", " << j;
      }
    }
    for (int y = 0; y < 200; y += 7) {
      for (int x = 0; x < 150; x += 5) {
        ASSERT_EQ(f.picture.Pixel(x, y), f.picture.Pixel(299 - x, y)) << x << ", " << y;
        ASSERT_EQ(f.picture.Pixel(x, y), f.picture.Pixel(x, 199 - y)) << x << ", " << y;
      }
    }
    EXPECT_EQ(f.picture.Pixel(2, 2), 0xFF996633u);  // the margin: background
    // The photo shrunk into (20, 13) - (280, 187), for the hexagon into (30, 20) - (270, 180),
    // opaque inside the cut.
    const int left = shape == ComplexShape::kHexagon ? 30 : 20;
    ASSERT_EQ(f.photo.Width(), 300);
    EXPECT_EQ(f.photo.Pixel(150, 100), photo.Pixel(150, 100));
    // Its first column holds the photo's, cut away here by the band's inner edge.
    EXPECT_EQ(f.photo.Pixel(left, 100), photo.Pixel(0, 100) & 0xFFFFFF);
    EXPECT_EQ(f.photo.Pixel(left - 1, 100), 0u);
    EXPECT_EQ(f.photo.Pixel(150, 12), 0u);
    EXPECT_EQ(AlphaOf(f.photo.Pixel(150, 13)), 0u);  // still under the band: cut away
    EXPECT_EQ(AlphaOf(f.photo.Pixel(150, 30)), 255u);
  }
}

// The hexagon cuts the photo's corners; the others keep them.
TEST(ComplexFrame, CutFollowsTheShape) {
  const Bitmap32 photo = SolidBitmap(300, 200, 0xFF00FF00);
  const Bitmap32 tile = SolidBitmap(20, 20, 0xFFFF0000);
  const ComplexFrame hexagon =
      BuildComplexFrame(ComplexShape::kHexagon, tile, photo, Params(10, 10), {});
  EXPECT_EQ(AlphaOf(hexagon.photo.Pixel(35, 30)), 0u);
  EXPECT_EQ(AlphaOf(hexagon.photo.Pixel(45, 100)), 255u);
  const ComplexFrame rounded =
      BuildComplexFrame(ComplexShape::kRounded, tile, photo, Params(10, 10), {});
  EXPECT_EQ(AlphaOf(rounded.photo.Pixel(35, 30)), 255u);
  EXPECT_EQ(AlphaOf(rounded.photo.Pixel(45, 100)), 255u);
}

// The cut is pure black and white, on every row: also the middle row of a picture 4 n + 3
// high, which the upward walk from Round(H / 2) - 1 and the downward one from Round(H / 2)
// would both miss.
TEST(ComplexFrame, CutHasNoGreyAndNoMissedRow) {
  const Bitmap32 tile = PositionTile(20);
  for (int h : {200, 201, 202, 203}) {
    SCOPED_TRACE(h);
    const ComplexFrame f = BuildComplexFrame(ComplexShape::kOctagon, tile, Photo(300, h),
                                             Params(10, 50), Solid(0x00336699));
    for (std::size_t i = 0; i < f.photo.PixelCount(); ++i) {
      const std::uint32_t a = AlphaOf(f.photo.Bits()[i]);
      ASSERT_TRUE(a == 0 || a == 255) << i;
    }
    // Margin 30 pulls the band's inner edge well inside the photo's rectangle, which starts
    // at x = 20: there the band shows, on the middle rows too.
    for (int y = h / 2 - 2; y <= h / 2 + 2; ++y) EXPECT_EQ(AlphaOf(f.photo.Pixel(25, y)), 0u) << y;
  }
}

// Smallest thickness: two band lines; the cut's lines lie outside them (j = -8 .. 0), so the
// photo covers the band.
TEST(ComplexFrame, SmallestThickness) {
  const Bitmap32 photo = SolidBitmap(300, 200, 0xFF00FF00);
  for (ComplexShape shape :
       {ComplexShape::kHexagon, ComplexShape::kOctagon, ComplexShape::kRounded}) {
    SCOPED_TRACE(static_cast<int>(shape));
    const ComplexFrame f =
        BuildComplexFrame(shape, SolidBitmap(4, 4, 0xFFFF0000), photo, Params(1, 10), {});
    EXPECT_EQ(f.picture.Pixel(200, 6), 0xFFFF0000u);  // band line 0 at M = 6
    EXPECT_EQ(f.picture.Pixel(200, 8), kWhite32);
    EXPECT_EQ(f.photo.Pixel(200, 7), 0xFF00FF00u);
  }
}

// Pictures too small for a band (S = 0) or for anything at all still give a result.
TEST(ComplexFrame, TinyPictures) {
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {2, 3}, {5, 5}, {74, 40}}) {
    SCOPED_TRACE(::testing::Message() << w << "x" << h);
    for (int shape = 0; shape < 3; ++shape) {
      const ComplexFrame f = BuildComplexFrame(static_cast<ComplexShape>(shape), PositionTile(3),
                                               Photo(w, h), Params(1, 10), {});
      EXPECT_EQ(f.picture.Width(), w);
      EXPECT_EQ(f.photo.Height(), h);
    }
  }
}

// On portrait pictures the photo moves in by 1/15 of each side while the band follows the
// width: between band and photo the background shows, never an opaque black gap. The hexagon's
// band stops above the middle row of a tall picture; below that the photo shows to the margin.
TEST(ComplexFrame, PortraitPicturesShowTheBackgroundBetweenBandAndPhoto) {
  const Bitmap32 photo = SolidBitmap(200, 400, 0xFF00FF00);
  const Bitmap32 tile = SolidBitmap(13, 13, 0xFFFF0000);
  for (int shape = 0; shape < 3; ++shape) {
    SCOPED_TRACE(shape);
    const ComplexFrame f = BuildComplexFrame(static_cast<ComplexShape>(shape), tile, photo,
                                             Params(10, 10), Solid(0x00FF0000));
    Bitmap32 flat = f.picture;
    Bitmap32 layer = f.photo;
    layer.set_draw_mode(DrawMode::kBlend);
    flat.Draw(0, 0, layer);
    for (std::size_t i = 0; i < flat.PixelCount(); ++i) {
      ASSERT_NE(flat.Bits()[i] & 0xFFFFFF, 0u) << i % 200 << ", " << i / 200;
    }
    // Above the photo's rectangle (top 27) and inside the band's inner edge (about 16).
    EXPECT_EQ(flat.Pixel(100, 22), 0xFF0000FFu);
  }
}

TEST(ComplexFrame, AutomaticBackgroundFromTheFramePicture) {
  ComplexFrameParams p = Params(10, 10);
  p.colour_from_frame = true;
  const Bitmap32 photo = SolidBitmap(300, 200, kBlack32);
  struct Case {
    Bitmap32 frame;
    TColor32 background;
  };
  Bitmap32 two(2, 2);
  for (int i = 0; i < 4; ++i)
    two.MutableBits()[i] = 0x80000000u | static_cast<TColor32>(i * 0x111111);
  const Case cases[] = {
      {two, 0xFF333333},                            // pixel (1, 1), made opaque
      {SolidBitmap(1, 1, 0xFF123456), 0xFF123456},  // no pixel (1, 1): the nearest there is
      {testing::MakeBitmap(1, 3, {0xFF000001, 0xFF000002, 0xFF000003}), 0xFF000002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.background));
    const ComplexFrame f = BuildComplexFrame(ComplexShape::kRounded, c.frame, photo, p, {});
    EXPECT_EQ(Hex(f.picture.Pixel(1, 1)), Hex(c.background));
  }
}

// Large enough for the band's lines to be drawn in bands of rows on two cores.
TEST(ComplexFrame, SameResultOnOneOrTwoCores) {
  const Bitmap32 photo = Photo(2000, 1200);
  const Bitmap32 tile = PositionTile(16);
  for (int shape = 0; shape < 3; ++shape) {
    SCOPED_TRACE(shape);
    omp_set_num_threads(1);
    const ComplexFrame one =
        BuildComplexFrame(static_cast<ComplexShape>(shape), tile, photo, Params(12, 20), {});
    omp_set_num_threads(2);
    const ComplexFrame two =
        BuildComplexFrame(static_cast<ComplexShape>(shape), tile, photo, Params(12, 20), {});
    omp_set_num_threads(omp_get_num_procs());
    EXPECT_TRUE(SamePixels(one.picture, two.picture));
    EXPECT_TRUE(SamePixels(one.photo, two.photo));
  }
}

}  // namespace
}  // namespace obramka
