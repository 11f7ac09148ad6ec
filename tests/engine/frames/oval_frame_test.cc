#include "engine/frames/oval_frame.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/image/numeric.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::SamePixels;
using testing::SolidBitmap;

TEST(OvalFrame, Geometry) {
  struct Case {
    int w, h, p;
    long double a, s, x0;
    int v, xm;
  };
  const Case cases[] = {
      {1000, 800, 10, 390, 1.2375L, 17.375L, 50, 500},
      // Portrait: the ring's horizontal thickness v * s = 39.8 is 5 % of the height.
      {600, 800, 10, 390, 0.7375L, 12.375L, 54, 300},
      // v = Round(P / 200 * W) = Round(2.5): halves go to the even neighbour.
      {50, 40, 10, 10, 1, 15, 2, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " P=" << c.p);
    const OvalFrameGeometry g = ComputeOvalFrameGeometry(c.p, c.w, c.h);
    EXPECT_DOUBLE_EQ(static_cast<double>(g.a), static_cast<double>(c.a));
    EXPECT_DOUBLE_EQ(static_cast<double>(g.cy), c.h / 2.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(g.s), static_cast<double>(c.s));
    EXPECT_DOUBLE_EQ(static_cast<double>(g.x0), static_cast<double>(c.x0));
    EXPECT_EQ(g.v, c.v);
    EXPECT_EQ(g.xm, c.xm);
  }
}

// Pictures too small, rings thinner than a pixel, and rings too thick for their picture are
// refused with a message that says why, and for a thick ring how thick it may be.
TEST(OvalFrame, RefusesWhatCannotBeDrawn) {
  struct Case {
    int w, h, p;
    const char* message;  // a part of it
  };
  const Case cases[] = {
      {10, 100, 10, "слишком мало"},
      {100, 20, 10, "слишком мало"},
      {40, 30, 1, "тоньше одного пикселя"},  // v = Round(0.2) = 0
      // v = 262 while the inner lines' radius must stay above a / 2 = 245: at most 32 %.
      {1500, 1000, 35, "Наибольшая толщина для него — 32 %"},
      {11, 21, 10, "слишком мало"},  // a = 0.5: no ring fits at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " P=" << c.p);
    try {
      ComputeOvalFrameGeometry(c.p, c.w, c.h);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_NO_THROW(ComputeOvalFrameGeometry(32, 1500, 1000));
  EXPECT_NO_THROW(ComputeOvalFrameGeometry(35, 1000, 800));
}

TEST(OvalFrame, QuarterRunsFromTheLeftmostPointToTheTop) {
  const OvalFrameGeometry g = ComputeOvalFrameGeometry(10, 1000, 800);
  const OvalQuarter q = TraceOvalQuarter(g, 3);  // radius 387
  EXPECT_FLOAT_EQ(q.start_x, static_cast<float>((3 + 17.375L) * 1.2375L));
  EXPECT_FLOAT_EQ(q.start_y, 400);
  // The first line runs 10 pixels straight up; the upright part then climbs half the radius,
  // j = 400 .. Round(595) = 595.
  EXPECT_FLOAT_EQ(q.xs[0], q.start_x);
  EXPECT_FLOAT_EQ(q.ys[0], 390);
  EXPECT_FLOAT_EQ(q.ys[195], 195);
  // The flat part ends at the top, x = Round(a + x0) = 407, at height 3 (the line's row).
  EXPECT_FLOAT_EQ(q.xs.back(), static_cast<float>(407 * 1.2375L));
  EXPECT_NEAR(q.ys.back(), 3, 0.001);
  // Upwards all the way, but for the flat part's first point, which starts at the column
  // nearest the upright part's end and so may lie a little lower.
  for (std::size_t n = 1; n < q.ys.size(); ++n) ASSERT_LE(q.ys[n], q.ys[n - 1] + 1) << n;
}

// A tile whose column 1 has no green and whose other columns are green; row i has blue 5 i.
Bitmap32 StripedTile(int side) {
  Bitmap32 t(side, side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) t.SetPixel(x, y, Argb(255, 200, x == 1 ? 0 : 255, 5 * y));
  }
  return t;
}

TEST(OvalFrame, LineColours) {
  const Bitmap32 tile = StripedTile(4);
  // "Гладкая": tile pixel (1, row) for the whole line.
  EXPECT_EQ(RingLineColours(tile, 2, 6, 1), std::vector<TColor32>(6, tile.Pixel(1, 2)));
  // "Натуральная": along the row, again from column 0 after v points.
  std::vector<TColor32> natural;
  for (int n = 0; n < 10; ++n) natural.push_back(tile.Pixel(n % 4, 3));
  EXPECT_EQ(RingLineColours(tile, 3, 10, 0), natural);
  // A one-pixel tile has no column 1: the safe read gives the tile's outer colour, nothing drawn.
  EXPECT_EQ(RingLineColours(SolidBitmap(1, 1, kWhite32), 0, 2, 1), std::vector<TColor32>(2, 0));
}

OvalFrameParams Params(int percent, int fill, WinColor background) {
  OvalFrameParams p;
  p.ring_percent = percent;
  p.fill_kind = fill;
  p.background_colour = background;
  return p;
}

// How many pixels from (x, y) on in the direction (dx, dy) satisfy `is`.
template <typename Is>
int RunLength(const Bitmap32& b, int x, int y, int dx, int dy, Is is) {
  int n = 0;
  while (b.Contains(x, y) && is(b.Pixel(x, y))) {
    ++n;
    x += dx;
    y += dy;
  }
  return n;
}

// The ring in the finished layer: the background margin, then the ring, then the transparent
// opening, along the middle column and the middle row, on both sides.
TEST(OvalFrame, RingThicknessAndMarginsInTheLayer) {
  struct Case {
    int w, h;
    int top_margin, side_margin;  // background pixels from the edge
    int top_ring, side_ring;      // opaque ring pixels, then the opening
  };
  // 1000 x 800: margins 10 and x0 = 17.375, ring v = 50 high and v s = 61.9 wide.
  // 600 x 800: margins 10 and 12.375, ring 54 high and 39.8 wide. The outline that cuts the
  // opening is drawn on the innermost ring line, so the opening takes that line (and, across
  // the stretched sides, one more pixel of anti-aliasing) from the ring.
  const Case cases[] = {
      {1000, 800, 10, 17, 49, 60},
      {600, 800, 10, 12, 53, 39},
  };
  const TColor32 white = kWhite32;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    const Bitmap32 layer =
        BuildOvalFrameLayer(SolidBitmap(8, 8, 0xFFC00000), Params(10, 0, 0x00FFFFFF), c.w, c.h);
    ASSERT_EQ(layer.Width(), c.w);
    ASSERT_EQ(layer.Height(), c.h);
    auto background = [white](TColor32 p) { return p == white; };
    auto ring = [white](TColor32 p) { return p != white && AlphaOf(p) == 255; };
    auto opening = [](TColor32 p) { return AlphaOf(p) == 0; };
    const int mx = c.w / 2;
    const int my = c.h / 2;
    EXPECT_EQ(RunLength(layer, mx, 0, 0, 1, background), c.top_margin);
    EXPECT_EQ(RunLength(layer, mx, c.h - 1, 0, -1, background), c.top_margin);
    EXPECT_EQ(RunLength(layer, mx, c.top_margin, 0, 1, ring), c.top_ring);
    EXPECT_EQ(RunLength(layer, mx, c.h - 1 - c.top_margin, 0, -1, ring), c.top_ring);
    EXPECT_EQ(RunLength(layer, 0, my, 1, 0, background), c.side_margin);
    EXPECT_EQ(RunLength(layer, c.w - 1, my, -1, 0, background), c.side_margin);
    EXPECT_EQ(RunLength(layer, c.side_margin, my, 1, 0, ring), c.side_ring);
    EXPECT_EQ(RunLength(layer, c.w - 1 - c.side_margin, my, -1, 0, ring), c.side_ring);
    // Inside the ring the photo shows through.
    EXPECT_TRUE(opening(layer.Pixel(mx, my)));
    EXPECT_TRUE(opening(layer.Pixel(mx, c.top_margin + c.top_ring + 2)));
    // The corners are background.
    EXPECT_EQ(layer.Pixel(0, 0), white);
    EXPECT_EQ(layer.Pixel(c.w - 1, c.h - 1), white);
  }
}

// "Гладкая" paints every line in the colour of column 1 of its tile row; "Натуральная" runs
// along the row, here into the green columns.
TEST(OvalFrame, SmoothFillGivesEachLineOneColour) {
  auto most_green = [](const Bitmap32& b) {
    std::uint32_t g = 0;
    for (std::size_t i = 0; i < b.PixelCount(); ++i) g = std::max(g, (b.Bits()[i] >> 8) & 0xFF);
    return g;
  };
  const Bitmap32 tile = StripedTile(25);
  const Bitmap32 smooth = BuildOvalFrameLayer(tile, Params(10, 1, 0), 500, 400);
  const Bitmap32 natural = BuildOvalFrameLayer(tile, Params(10, 0, 0), 500, 400);
  EXPECT_EQ(most_green(smooth), 0u);
  EXPECT_EQ(most_green(natural), 255u);
  // Near the top of the ring, line i lies on row 10 + i and has its own blue, 5 i, to within
  // the rounding of its anti-aliased edges. (At the middle column itself, where the quarter
  // ends, its last short step leaves room for the line above to shade it.)
  for (int i = 0; i < 25; ++i) {
    SCOPED_TRACE(i);
    for (int x : {240, 260})
      EXPECT_NEAR(static_cast<int>(smooth.Pixel(x, 10 + i) & 0xFF), 5 * i, 1);
  }
}

// The construction step by step on canvases of the picture's size: the ring on A, moved and
// mirrored onto E over the background, E made opaque as the layer, the outline on E filled
// black inside, moved and mirrored onto a white A, and A's intensity as the layer's alpha.
// The renderer keeps only the parts of its canvases that matter and moves the outline straight
// into the alpha channel; the pixels must be these.
void ReferenceTransfer(const OvalFrameGeometry& g, const Bitmap32& src, Bitmap32& dst) {
  const int ra = RoundInt(g.a);
  dst.Draw(Rect{RoundInt(g.x0), 10, RoundInt(g.a * g.s + g.x0), ra + 10},
           Rect{RoundInt(g.x0 * g.s), 0, RoundInt((g.x0 + g.a) * g.s), ra}, src);
  for (int d = 0; d <= RoundInt(g.a * g.s); ++d) {
    for (int y = 10; y <= ra + 10; ++y) dst.SetPixelS(g.xm + d, y, dst.PixelS(g.xm - 1 - d, y));
  }
  for (int x = RoundInt(g.x0); x <= RoundInt(2 * g.a * g.s + g.x0); ++x) {
    for (int d = 0; d <= ra; ++d) dst.SetPixelS(x, ra + 10 + d, dst.PixelS(x, ra + 9 - d));
  }
}

void ReferenceQuarter(const OvalFrameGeometry& g, int row, const std::vector<TColor32>& pens,
                      Bitmap32& b) {
  const OvalQuarter q = TraceOvalQuarter(g, row);
  b.MoveToF(q.start_x, q.start_y);
  for (std::size_t n = 0; n < q.xs.size(); ++n) {
    b.set_pen_color(pens.empty() ? kBlack32 : pens[n]);
    b.LineToFS(q.xs[n], q.ys[n]);
  }
}

Bitmap32 ReferenceLayer(const Bitmap32& frame, const OvalFrameParams& p, int w, int h) {
  const OvalFrameGeometry g = ComputeOvalFrameGeometry(p.ring_percent, w, h);
  Bitmap32 linear = frame;
  linear.set_stretch_filter(StretchFilter::kLinear);
  Bitmap32 tile(g.v, g.v);
  tile.Draw(tile.BoundsRect(), linear);
  Bitmap32 a(w, h);
  a.Clear(Color32(p.background_colour));
  for (int pass = 0; pass < 5; ++pass) {
    for (int i = 0; i < g.v; ++i) {
      const int points = static_cast<int>(TraceOvalQuarter(g, i).xs.size());
      ReferenceQuarter(g, i, RingLineColours(tile, i, points, p.fill_kind), a);
    }
  }
  Bitmap32 e(w, h);
  e.Clear(Color32(p.background_colour));
  ReferenceTransfer(g, a, e);
  Bitmap32 layer = e;
  layer.ResetAlpha();
  e.Clear(kWhite32);
  for (int pass = 0; pass < 4; ++pass) {
    for (int i = g.v - 1; i <= g.v + 1; ++i) ReferenceQuarter(g, i, {}, e);
  }
  const int mid = RoundInt(h / 2.0L);
  bool started = false;
  for (int x = 0; x <= RoundInt(w / 1.8L); ++x) {
    started = started || e.Pixel(x, mid) != kWhite32;
    bool inside = false;
    for (int y = 0; started && y <= mid; ++y) {
      inside = inside || e.Pixel(x, y) != kWhite32;
      if (inside) e.SetPixel(x, y, kBlack32);
    }
  }
  a.Clear(kWhite32);
  ReferenceTransfer(g, e, a);
  IntensityToAlpha(layer, a);
  return layer;
}

TEST(OvalFrame, EqualsTheConstructionOnWholeCanvases) {
  struct Case {
    int w, h, p, fill;
  };
  const Case cases[] = {
      {300, 200, 10, 0}, {200, 300, 20, 1}, {151, 97, 24, 0}, {64, 41, 7, 0}, {40, 120, 10, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " P=" << c.p);
    const Bitmap32 tile = StripedTile(9);
    const OvalFrameParams p = Params(c.p, c.fill, 0x00306090);
    EXPECT_TRUE(
        SamePixels(ReferenceLayer(tile, p, c.w, c.h), BuildOvalFrameLayer(tile, p, c.w, c.h)));
  }
}

// A frame picture of any shape is squeezed into the v x v square first.
TEST(OvalFrame, SqueezesAnyFrameToASquare) {
  Bitmap32 wide(37, 9);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 37; ++x) wide.SetPixel(x, y, Argb(255, 7 * x, 20 * y, 90));
  }
  Bitmap32 square(25, 25);  // v = 25 on 500 x 400 at 10 %
  Bitmap32 linear = wide;
  linear.set_stretch_filter(StretchFilter::kLinear);
  square.Draw(square.BoundsRect(), linear);
  EXPECT_TRUE(SamePixels(BuildOvalFrameLayer(square, Params(10, 0, 0x00336699), 500, 400),
                         BuildOvalFrameLayer(wide, Params(10, 0, 0x00336699), 500, 400)));
}

TEST(OvalFrame, ReportsEveryStageInOrder) {
  std::vector<int> positions;
  BuildOvalFrameLayer(StripedTile(4), Params(10, 0, 0), 200, 120,
                      [&positions](int p) { positions.push_back(p); });
  std::vector<int> expected;
  for (int p = 0; p <= 12; ++p) expected.push_back(p);  // 13 comes once the layer is in place
  EXPECT_EQ(positions, expected);
}

// Large enough for the ring's lines to be drawn in bands on two cores.
TEST(OvalFrame, SameResultOnOneOrTwoCores) {
  const Bitmap32 tile = StripedTile(16);
  omp_set_num_threads(1);
  const Bitmap32 one = BuildOvalFrameLayer(tile, Params(20, 0, 0x00204060), 2000, 1500);
  omp_set_num_threads(2);
  const Bitmap32 two = BuildOvalFrameLayer(tile, Params(20, 0, 0x00204060), 2000, 1500);
  omp_set_num_threads(omp_get_num_procs());
  EXPECT_TRUE(SamePixels(one, two));
}

}  // namespace
}  // namespace obramka
