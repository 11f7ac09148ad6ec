#include "engine/frames/classic_frame.h"

#include <gtest/gtest.h>

#include "engine/error.h"
#include "engine/files/codecs/codecs.h"
#include "engine/frames/frame_canvas.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::SamePixels;
using testing::SolidBitmap;
using testing::TempDir;

TEST(ClassicFrame, Geometry) {
  struct Case {
    int w, h, p, d, s;
    ClassicFrameGeometry g;  // s, F, AW, AH, n, m, output, offset
  };
  const Case cases[] = {
      {1000, 800, 10, 0, 50, {50, 100, 600, 500, 12, 10, 1200, 1000, 100}},
      {1000, 800, 10, 5, 50, {50, 100, 600, 500, 12, 10, 1300, 1100, 150}},
      // F = Round(2.5) = 2 and n = Round(14.5) = 14: halves go to the even neighbour.
      {25, 20, 10, 0, 16, {16, 2, 232, 192, 14, 12, 29, 24, 2}},
      {35, 20, 10, 0, 16, {16, 4, 172, 112, 11, 7, 43, 28, 4}},
      // E = 3 while the image moves in by Round(1.5) = 2: one pixel more at the right and bottom.
      {30, 20, 10, 5, 8, {8, 3, 96, 69, 12, 9, 39, 29, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " P=" << c.p << " D=" << c.d);
    ClassicFrameParams p;
    p.frame_width_percent = c.p;
    p.gap_percent = c.d;
    EXPECT_EQ(ComputeClassicFrameGeometry(p, c.s, c.w, c.h), c.g);
  }
}

TEST(ClassicFrame, RefusesFramesThatCannotBeBuilt) {
  ClassicFrameParams p;
  p.frame_width_percent = 10;
  EXPECT_THROW(ComputeClassicFrameGeometry(p, 16, 4, 4), Error);  // F = Round(0.4) = 0
  p.frame_width_percent = 1;
  EXPECT_THROW(ComputeClassicFrameGeometry(p, 4000, 100, 100), Error);  // canvas 408000 wide
  try {
    BuildClassicFrame(SolidBitmap(5, 4, kWhite32), SolidBitmap(100, 100, kBlack32), p, {});
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("квадратным"), std::string::npos) << e.what();
  }
}

// A 4 x 4 tile whose pixels tell their own position: T(x, y).
Bitmap32 PositionTile() {
  Bitmap32 t(4, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) t.SetPixel(x, y, Argb(255, 10 + x, 20 + y, 0));
  }
  return t;
}
TColor32 T(int x, int y) { return Argb(255, 10 + x, 20 + y, 0); }

// With F equal to the tile's side and no distance, the frame canvas is the output itself, so
// every frame pixel can be traced to its tile pixel.
TEST(ClassicFrame, TurnsTheTileForEachSideAndMitresTheCorners) {
  ClassicFrameParams p;  // P = 10 on a 40 x 20 image: F = 4 = s, AW = 48, AH = 28, n 12, m 7
  const Bitmap32 out = BuildClassicFrame(PositionTile(), SolidBitmap(40, 20, kBlack32), p, {});
  ASSERT_EQ(out.Width(), 48);
  ASSERT_EQ(out.Height(), 28);
  struct Case {
    const char* where;
    int x, y;
    TColor32 expected;
  };
  const Case cases[] = {
      // The outer edge (tile row 0) faces outwards on every side.
      {"top band start", 4, 0, T(0, 0)},
      {"top band inner edge", 4, 3, T(0, 3)},
      {"top band end, squeezed", 43, 0, T(3, 0)},
      {"bottom band: mirrored", 4, 27, T(0, 0)},
      {"bottom band inner edge", 4, 24, T(0, 3)},
      {"right band: turned clockwise", 47, 4, T(0, 0)},
      {"right band inner edge", 44, 4, T(0, 3)},
      {"left band: turned counter-clockwise", 0, 4, T(3, 0)},
      {"left band inner edge", 3, 4, T(3, 3)},
      // Corners split along the diagonal through the outer and the inner corner.
      {"top left diagonal: top tile", 1, 1, T(1, 1)},
      {"top left below the diagonal: left tile", 0, 1, T(2, 0)},
      {"top right diagonal: top tile", 45, 2, T(1, 2)},
      {"top right inside: right tile", 46, 2, T(2, 1)},
      {"bottom right diagonal: right tile", 46, 26, T(2, 1)},
      {"bottom right below: bottom tile", 45, 26, T(1, 1)},
      {"bottom left diagonal: left tile", 1, 26, T(1, 1)},
      {"bottom left inside: bottom tile", 2, 26, T(2, 1)},
      {"bottom left outer corner: bottom tile", 0, 27, T(0, 0)},
      {"image", 4, 4, kBlack32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(testing::Hex(out.Pixel(c.x, c.y)), testing::Hex(c.expected));
  }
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

TEST(ClassicFrame, DistanceStretchesTheFrameOverTheLargerOutput) {
  ClassicFrameParams p;
  p.gap_percent = 5;
  const Bitmap32 out =
      BuildClassicFrame(SolidBitmap(50, 50, 0xFFFF0000), SolidBitmap(1000, 800, 0xFF0000FF), p, {});
  ASSERT_EQ(out.Width(), 1300);
  ASSERT_EQ(out.Height(), 1100);
  auto red = [](TColor32 c) { return RedOf(c) >= 128 && GreenOf(c) < 128; };
  auto white = [](TColor32 c) { return c == kWhite32; };
  // Bands of 50 / 600 * 1300 = 108.3 and 50 / 500 * 1100 = 110 pixels; the rest of the way to
  // the image at 150 is background.
  EXPECT_EQ(RunLength(out, 0, 550, 1, 0, red), 108);
  EXPECT_EQ(RunLength(out, 1299, 550, -1, 0, red), 108);
  EXPECT_EQ(RunLength(out, 650, 0, 0, 1, red), 110);
  EXPECT_EQ(RunLength(out, 650, 1099, 0, -1, red), 110);
  EXPECT_NEAR(RunLength(out, 149, 550, -1, 0, white), 41, 1);
  EXPECT_NEAR(RunLength(out, 650, 149, 0, -1, white), 39, 1);
  EXPECT_EQ(out.Pixel(150, 150), 0xFF0000FFu);
  EXPECT_EQ(out.Pixel(1149, 949), 0xFF0000FFu);
  EXPECT_EQ(out.Pixel(1150, 950), kWhite32);
}

TEST(ClassicFrame, ContourOutlinesAroundTheImage) {
  const Bitmap32 tile = SolidBitmap(8, 8, 0xFF00FF00);
  const Bitmap32 image = SolidBitmap(100, 50, kBlack32);
  ClassicFrameParams p;
  p.contour = true;
  p.gap_percent = 10;  // F = 10, offset 20
  const TColor32 blue = 0xFF0054E3;
  struct Case {
    int contour_gap_fifths, contour_width_fifths;
    std::vector<int> contour_columns;  // of row 30, from x = 16 to 21
  };
  // u = Round(U / 500 * 100), k = Round(K / 500 * 100): outlines at e = u .. u + k.
  const Case cases[] = {
      {5, 3, {0, 0, 1, 1, 0, 0}},   // u = 1, k = Round(0.6) = 1: e = 1, 2
      {0, 3, {0, 0, 0, 1, 1, 0}},   // u = 0: the first outline lies on the image's own pixels
      {10, 1, {0, 0, 1, 0, 0, 0}},  // u = 2, k = Round(0.2) = 0: a single outline
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contour_gap_fifths);
    p.contour_gap_fifths = c.contour_gap_fifths;
    p.contour_width_fifths = c.contour_width_fifths;
    const Bitmap32 out = BuildClassicFrame(tile, image, p, {});
    std::vector<int> got;
    for (int x = 16; x <= 21; ++x) got.push_back(out.Pixel(x, 30) == blue ? 1 : 0);
    EXPECT_EQ(got, c.contour_columns);
  }
  // Right column and bottom row of the outline at e = 1: 20 + 100 - 1 + 1 and 20 + 50 - 1 + 1.
  p.contour_gap_fifths = 5;
  p.contour_width_fifths = 3;
  const Bitmap32 out = BuildClassicFrame(tile, image, p, {});
  EXPECT_EQ(out.Pixel(120, 30), blue);
  EXPECT_EQ(out.Pixel(60, 70), blue);
  EXPECT_EQ(out.Pixel(119, 30), kBlack32);
  // Without a distance no contour is drawn, whatever the check box says.
  p.gap_percent = 0;
  p.contour = false;
  const Bitmap32 plain = BuildClassicFrame(tile, image, p, {});
  p.contour = true;
  p.contour_gap_fifths = 0;
  EXPECT_TRUE(SamePixels(plain, BuildClassicFrame(tile, image, p, {})));
}

// The construction as defined: the whole frame canvas, one stretched draw of it over the
// output with the linear filter, the image drawn over that.
Bitmap32 Reference(const Bitmap32& tile, const Bitmap32& image, const ClassicFrameParams& p,
                   const BackgroundSettings& b) {
  const ClassicFrameGeometry g =
      ComputeClassicFrameGeometry(p, tile.Width(), image.Width(), image.Height());
  Bitmap32 whole;
  FrameCanvas(tile, g, b).Render(Rect{0, 0, g.canvas_width, g.canvas_height}, whole);
  whole.set_stretch_filter(StretchFilter::kLinear);
  Bitmap32 out(g.output_width, g.output_height);
  out.Draw(out.BoundsRect(), whole);
  out.Draw(g.image_offset, g.image_offset, image);
  return out;
}

Bitmap32 NoiseTile(int side) {
  Bitmap32 tile(side, side);
  for (int i = 0; i < side * side; ++i) {
    tile.MutableBits()[i] = 0xFF000000u | (static_cast<std::uint32_t>(i) * 2654435761u >> 8);
  }
  return tile;
}

// The canvas is computed window by window and only around an opaque image; the pixels are
// those of the construction, whether the canvas is enlarged or reduced, with or without a
// distance, for every kind of background and for an image drawn blended.
TEST(ClassicFrame, WindowedCanvasEqualsTheWholeConstruction) {
  TempDir dir;
  Bytes bytes;
  EncodePng(NoiseTile(7), bytes);
  WriteFileAtomically(dir / "texture.png", bytes);
  BackgroundSettings down;
  down.kind = BackgroundSettings::kGradient;
  down.gradient_from = 0x00FF8000;
  down.gradient_to = 0x000080FF;
  BackgroundSettings right = down;
  right.gradient_direction = 1;
  BackgroundSettings texture;
  texture.kind = BackgroundSettings::kTexture;
  texture.texture_name = (dir / "texture.png").string();
  struct Case {
    int w, h, p, d, side;
    const BackgroundSettings* background;
  };
  const Case cases[] = {
      {40, 30, 10, 0, 3, &down},    {40, 30, 10, 7, 5, &right},    {40, 30, 10, 7, 16, &texture},
      {40, 30, 10, 0, 40, &down},   {120, 60, 2, 3, 32, &texture},  // reduced 16 times
      {800, 20, 35, 2, 16, &right},  // enlarged; F = 280: several windows down the top band
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.w << "x" << c.h << " P=" << c.p << " D=" << c.d << " s=" << c.side);
    ClassicFrameParams p;
    p.frame_width_percent = c.p;
    p.gap_percent = c.d;
    Bitmap32 image = SolidBitmap(c.w, c.h, 0xFF336699);
    const Bitmap32 tile = NoiseTile(c.side);
    EXPECT_TRUE(SamePixels(Reference(tile, image, p, *c.background),
                           BuildClassicFrame(tile, image, p, *c.background)));
    image.set_draw_mode(DrawMode::kBlend);
    EXPECT_TRUE(SamePixels(Reference(tile, image, p, *c.background),
                           BuildClassicFrame(tile, image, p, *c.background)));
  }
}

// A 1 % frame from a large tile: a canvas of 26112 x 17579 pixels, never held whole.
TEST(ClassicFrame, ThinFrameFromALargeTile) {
  ClassicFrameParams p;
  p.frame_width_percent = 1;
  const ClassicFrameGeometry g = ComputeClassicFrameGeometry(p, 256, 600, 400);
  EXPECT_EQ(g.canvas_width, 26112);
  EXPECT_EQ(g.canvas_height, 17579);
  const Bitmap32 out =
      BuildClassicFrame(SolidBitmap(256, 256, 0xFF00FF00), SolidBitmap(600, 400, kBlack32), p, {});
  EXPECT_EQ(out.Width(), 612);
  EXPECT_EQ(out.Pixel(3, 200), 0xFF00FF00u);
  EXPECT_EQ(out.Pixel(6, 200), kBlack32);
}

TEST(ClassicFrame, BackgroundFillsTheGap) {
  ClassicFrameParams p;
  p.gap_percent = 10;
  BackgroundSettings b;
  b.solid_colour = 0x00123456;
  const Bitmap32 out =
      BuildClassicFrame(SolidBitmap(8, 8, 0xFF00FF00), SolidBitmap(100, 50, kBlack32), p, b);
  EXPECT_EQ(out.Pixel(17, 30), 0xFF563412u);
}

}  // namespace
}  // namespace obramka
