/*
 * Tests for Bitmap32 and Bitmap24 covering sizing and zeroing, copying pixels together with
 * drawing properties, bounds-checked access, clipped rectangle drawing, alpha blending, per-pixel
 * channel conversions, colour helpers, size limits and 24-bit round trips. Inputs are built with
 * MakeBitmap or SolidBitmap and compared whole with SamePixels. The blend cases are checked twice,
 * once by calling BlendPixel and once through a Draw in kBlend mode, so both paths must agree.
 */
#include "engine/image/bitmap32.h"

#include <gtest/gtest.h>

#include "engine/error.h"
#include "engine/image/bitmap24.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::MakeBitmap;
using testing::SamePixels;
using testing::SolidBitmap;

// A new bitmap is all zero. SetSize to the same dimensions keeps the pixels, while a different
// shape (3x2 to 2x3) zeroes them. Clear with no colour gives kBlack32.
TEST(Bitmap32, NewAndResizedBitmapsAreZeroAndSameSizeKeepsPixels) {
  Bitmap32 b(3, 2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b.Bits()[i], 0u);
  b.Clear(0xFF102030);
  b.SetSize(3, 2);
  EXPECT_EQ(b.Pixel(2, 1), 0xFF102030u);
  b.SetSize(2, 3);
  EXPECT_EQ(b.Pixel(1, 2), 0u);
  b.Clear();
  EXPECT_EQ(b.Pixel(0, 0), kBlack32);
}

TEST(Bitmap32, AssignCopiesPixelsAndDrawingProperties) {
  Bitmap32 src = MakeBitmap(2, 1, {0x11223344, 0x55667788});
  src.set_draw_mode(DrawMode::kBlend);
  src.set_master_alpha(100);
  src.set_outer_color(0x7FFFFFFF);
  src.set_stretch_filter(StretchFilter::kSpline);
  Bitmap32 dst(5, 5);
  dst.Assign(src);
  EXPECT_TRUE(SamePixels(src, dst));
  EXPECT_EQ(dst.draw_mode(), DrawMode::kBlend);
  EXPECT_EQ(dst.master_alpha(), 100u);
  EXPECT_EQ(dst.outer_color(), 0x7FFFFFFFu);
  EXPECT_EQ(dst.stretch_filter(), StretchFilter::kSpline);
}

// Reads outside the bounds return outer_color. Writes outside the bounds leave every pixel as it
// was.
TEST(Bitmap32, SafeAccessOutsideUsesOuterColorAndIgnoresWrites) {
  Bitmap32 b = SolidBitmap(3, 2, 0xFF000001);
  b.set_outer_color(0x7FFFFFFF);
  EXPECT_EQ(b.PixelS(-1, 0), 0x7FFFFFFFu);
  EXPECT_EQ(b.PixelS(3, 1), 0x7FFFFFFFu);
  EXPECT_EQ(b.PixelS(2, 1), 0xFF000001u);
  b.SetPixelS(3, 0, 0);
  b.SetPixelS(0, -1, 0);
  EXPECT_TRUE(SamePixels(SolidBitmap(3, 2, 0xFF000001), b));
}

// FillRect(1, 1, 3, 2) fills only columns 1 and 2 of row 1, so the right and bottom bounds are
// exclusive. (-5, 2, 100, 100) is clipped to row 2.
TEST(Bitmap32, FillRectAndFrameRectExcludeRightAndBottomAndClip) {
  Bitmap32 b = SolidBitmap(4, 3, 0);
  b.FillRect(1, 1, 3, 2, 0xFFAA0000);
  EXPECT_TRUE(SamePixels(MakeBitmap(4, 3,
                                    {0, 0, 0, 0,                    //
                                     0, 0xFFAA0000, 0xFFAA0000, 0,  //
                                     0, 0, 0, 0}),
                         b));
  b.Clear(0);
  b.FillRect(-5, 2, 100, 100, 1);
  EXPECT_TRUE(SamePixels(MakeBitmap(4, 3, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}), b));
  b.Clear(0);
  // FrameRect(0, 0, 4, 3) outlines columns 0 and 3 and rows 0 and 2, the same exclusive bounds as
  // FillRect.
  b.FrameRect(0, 0, 4, 3, 2);
  EXPECT_TRUE(SamePixels(MakeBitmap(4, 3, {2, 2, 2, 2, 2, 0, 0, 2, 2, 2, 2, 2}), b));
}

// Source and destination pixels, master alpha in 0..255, and the pixel expected after blending.
struct BlendCase {
  TColor32 src;
  TColor32 dst;
  std::uint32_t master;
  TColor32 expected;
};

class BlendTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendTest, FollowsTheRoundingFormula) {
  const BlendCase& c = GetParam();
  EXPECT_EQ(testing::Hex(BlendPixel(c.src, c.dst, c.master)), testing::Hex(c.expected));
  // The same through a blended draw.
  Bitmap32 src = SolidBitmap(1, 1, c.src);
  src.set_draw_mode(DrawMode::kBlend);
  src.set_master_alpha(c.master);
  Bitmap32 dst = SolidBitmap(1, 1, c.dst);
  dst.Draw(0, 0, src);
  EXPECT_EQ(testing::Hex(dst.Pixel(0, 0)), testing::Hex(c.expected));
}

// Master 255 leaves the source alpha as it is (128 stays 128), but 254 already scales it, so an
// opaque source gets a = 253 and no longer copies.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlendTest,
    ::testing::Values(BlendCase{0x00FF0000, 0xFF0000FF, 255,
                                0xFF0000FF},  // a = 0 keeps destination
                      BlendCase{0xFFFF0000, 0x000000FF, 255, 0xFFFF0000},  // a = 255 copies source
                      // a = 128: red (255-0)*128+0+128 >> 8 = 128; blue (0-255)*128+65280+128 >> 8
                      // = 128; alpha (128-255)*128 + 65280 + 128 >> 8 = 192
                      BlendCase{0x80FF0000, 0xFF0000FF, 255, 0xC0800080},
                      // master 128 on an opaque source: a = (128*255) >> 8 = 127
                      BlendCase{0xFFFFFFFF, 0xFF000000, 128, 0xFF7F7F7F},
                      // master alpha 1 on alpha 255: a = 0, destination stays
                      BlendCase{0xFFFFFFFF, 0xFF000000, 1, 0xFF000000},
                      // master 254 does not copy: a = 253, (0-255)*253 + 65280 + 128 >> 8 = 3
                      BlendCase{0xFF000000, 0xFFFFFFFF, 254, 0xFF030303}));

// Drawn at (2, -1), only the source pixel (0, 1) lands inside, at (2, 0). The default draw copies
// it with its alpha 0x10 instead of blending.
TEST(Bitmap32, DrawAtPointClipsAndOpaqueCopiesAlpha) {
  Bitmap32 src = MakeBitmap(2, 2, {0x10000001, 0x10000002, 0x10000003, 0x10000004});
  Bitmap32 dst = SolidBitmap(3, 2, 0xFFFFFFFF);
  dst.Draw(2, -1, src);
  EXPECT_TRUE(SamePixels(MakeBitmap(3, 2,
                                    {0xFFFFFFFF, 0xFFFFFFFF, 0x10000003,  //
                                     0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}),
                         dst));
  dst.Draw(-10, 0, src);  // entirely outside
  EXPECT_EQ(dst.Pixel(0, 0), 0xFFFFFFFFu);
}

// IntensityToAlpha puts src's weighted intensity (weights 61, 174, 21 out of 256) into dst's
// alpha. It keeps dst's RGB and ignores src's alpha.
TEST(Bitmap32, PerPixelFunctions) {
  Bitmap32 src = MakeBitmap(3, 1, {0x80FF0000, 0x4000FF00, 0xFF0000FF});
  Bitmap32 dst = SolidBitmap(3, 1, 0x00123456);
  IntensityToAlpha(dst, src);
  // Intensity: red 255*61 >> 8 = 60, green 255*174 >> 8 = 173, blue 255*21 >> 8 = 20.
  EXPECT_TRUE(SamePixels(MakeBitmap(3, 1, {0x3C123456, 0xAD123456, 0x14123456}), dst));

  Bitmap32 grey;
  // Each channel takes the source alpha and the result is opaque, so alpha 0x40 becomes
  // 0xFF404040.
  AlphaToGrayscale(grey, src);
  EXPECT_TRUE(SamePixels(MakeBitmap(3, 1, {0xFF808080, 0xFF404040, 0xFFFFFFFF}), grey));
  // Alpha survives the trip through grey and back exactly.
  Bitmap32 back = SolidBitmap(3, 1, 0);
  // The weights sum to 256, so a grey channel c gives an intensity of c * 256 >> 8 = c, which
  // returns the alpha exactly.
  IntensityToAlpha(back, grey);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(AlphaOf(back.Pixel(x, 0)), AlphaOf(src.Pixel(x, 0)));

  Bitmap32 cg;
  ColorToGrayscale(cg, src);
  EXPECT_TRUE(SamePixels(MakeBitmap(3, 1, {0xFF3C3C3C, 0xFFADADAD, 0xFF141414}), cg));

  // Inverting in place, with the same bitmap as source and destination, flips RGB and keeps each
  // alpha.
  InvertRGB(src, src);
  EXPECT_TRUE(SamePixels(MakeBitmap(3, 1, {0x8000FFFF, 0x40FF00FF, 0xFFFFFF00}), src));

  src.ResetAlpha();
  EXPECT_EQ(src.Pixel(1, 0), 0xFFFF00FFu);
}

TEST(Bitmap32, ColourHelpers) {
  // Color32 swaps red and blue and makes the colour opaque. ToWinColor reverses this and drops the
  // alpha.
  EXPECT_EQ(Color32(0x00332211), 0xFF112233u);  // $00BBGGRR -> $AARRGGBB
  EXPECT_EQ(ToWinColor(0xFF112233), 0x00332211u);
  // The first argument is the grey level and the second the alpha.
  EXPECT_EQ(Gray32(7, 9), 0x09070707u);
  // The alpha is clamped to 0..255: 300 gives 0xFF and -3 gives 0.
  EXPECT_EQ(SetAlpha(0x12345678, 300), 0xFF345678u);
  EXPECT_EQ(SetAlpha(0x12345678, -3), 0x00345678u);
}

TEST(Bitmap32, AbsurdSizesAreRefused) {
  Bitmap32 b;
  EXPECT_THROW(b.SetSize(kMaxPictureSide + 1, 1), Error);
  EXPECT_THROW(b.SetSize(20000, 20000), Error);  // 400 megapixels
  EXPECT_THROW(b.SetSize(-1, 5), Error);
  // After every refused SetSize the bitmap is still empty.
  EXPECT_TRUE(b.Empty());
}

// Each pixel becomes the bytes blue, green, red. Converting back makes it opaque.
TEST(Bitmap24, ConversionsDropAndRestoreAlpha) {
  Bitmap32 src = MakeBitmap(2, 1, {0x12345678, 0x00ABCDEF});
  Bitmap24 b24;
  ConvertTo24(src, b24);
  ASSERT_EQ(b24.Width(), 2);
  const std::uint8_t expected[] = {0x78, 0x56, 0x34, 0xEF, 0xCD, 0xAB};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b24.Bits()[i], expected[i]) << i;
  Bitmap32 back;
  AssignFrom24(back, b24);
  EXPECT_TRUE(SamePixels(MakeBitmap(2, 1, {0xFF345678, 0xFFABCDEF}), back));
}

TEST(Bitmap24, LargeConversionsMatchThePlainDefinition) {
  // Sizes that leave a tail after the 16-pixel groups and span several work chunks.
  for (auto [w, h] : {std::pair{37, 29}, std::pair{301, 250}}) {
    SCOPED_TRACE(w);
    Bitmap32 src(w, h);
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < src.PixelCount(); ++i) {
      // A fixed-seed linear congruential sequence, so every channel varies and the run repeats
      // exactly.
      seed = seed * 1664525u + 1013904223u;
      src.MutableBits()[i] = seed;
    }
    Bitmap24 b24;
    ConvertTo24(src, b24);
    bool same = true;
    // The loop stops at the first mismatch, so a broken conversion reports one pixel rather than
    // thousands.
    for (std::size_t i = 0; i < src.PixelCount() && same; ++i) {
      const TColor32 c = src.Bits()[i];
      same = b24.Bits()[3 * i] == BlueOf(c) && b24.Bits()[3 * i + 1] == GreenOf(c) &&
             b24.Bits()[3 * i + 2] == RedOf(c);
      EXPECT_TRUE(same) << "pixel " << i;
    }
    Bitmap32 back;
    AssignFrom24(back, b24);
    Bitmap32 expected = src;
    // 24 bits hold no alpha, so the round trip must equal the source made opaque.
    expected.ResetAlpha();
    EXPECT_TRUE(SamePixels(expected, back));
  }
}

}  // namespace
}  // namespace obramka
