#include "engine/frames/mask_frame.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/effects/geometric_filters.h"
#include "engine/effects/neighbour_filters.h"
#include "engine/effects/noise_filters.h"
#include "engine/error.h"
#include "engine/files/codecs/codecs.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::Hex;
using testing::MakeBitmap;
using testing::SamePixels;
using testing::SolidBitmap;
using testing::TempDir;

MaskFrameParams Params(int opacity, int effect) {
  MaskFrameParams p;
  p.opacity_percent = opacity;
  p.mask_effect = effect;
  return p;
}

TEST(MaskFrame, PreparedMaskIsTheInvertedPicture) {
  RandomSource random;
  // Alpha of the picture does not count: the mask is made opaque.
  const Bitmap32 picture = MakeBitmap(3, 2,
                                      {0xFFFFFFFF, 0x00000000, 0x80102030,  //
                                       0xFF808080, 0xFFFF0000, 0xFF00FF7F});
  const Bitmap32 inverted = MakeBitmap(3, 2,
                                       {0xFF000000, 0xFFFFFFFF, 0xFFEFDFCF,  //
                                        0xFF7F7F7F, 0xFF00FFFF, 0xFFFF0080});
  EXPECT_TRUE(SamePixels(inverted, PrepareMask(picture, Params(100, 0), random)));
  EXPECT_EQ(random.seed(), 0u);
}

// Below 100 every channel c becomes c + (2 * opacity - 200) * c / 255, truncated: 99 darkens
// already, 1 leaves white at 57.
TEST(MaskFrame, OpacityDarkensTheMask) {
  RandomSource random;
  const Bitmap32 picture = MakeBitmap(4, 1, {0xFF000000, 0xFF7F7F7F, 0xFFFFFFFF, 0xFF00FF80});
  struct Case {
    int opacity;
    std::vector<TColor32> mask;  // of picture's four pixels, inverted then darkened
  };
  const Case cases[] = {
      {100, {0xFFFFFFFF, 0xFF808080, 0xFF000000, 0xFFFF007F}},
      // a = -2: 255 - 510 / 255 = 253, 128 - 256 / 255 = 127, 127 - 254 / 255 = 127.
      {99, {0xFFFDFDFD, 0xFF7F7F7F, 0xFF000000, 0xFFFD007F}},
      // a = -198: 255 - 198 = 57, 128 - 99 = 29, 127 - 98 = 29.
      {1, {0xFF393939, 0xFF1D1D1D, 0xFF000000, 0xFF39001D}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opacity);
    const Bitmap32 mask = PrepareMask(picture, Params(c.opacity, 0), random);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Hex(mask.Pixel(x, 0)), Hex(c.mask[x]));
  }
}

// Each item of "Эффекты маски" is its filter with its fixed settings, run on the inverted mask.
TEST(MaskFrame, EachEffectIsItsFilter) {
  Bitmap32 picture(80, 100);  // high enough for the wave's 2 x 30 rows to move anything
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 80; ++x) {
      const bool inside = (x - 40) * (x - 40) + (y - 50) * (y - 50) < 600;
      picture.SetPixel(x, y, inside ? kWhite32 : Argb(255, x * 3, y * 5, 40));
    }
  }
  using Run = std::function<void(Bitmap24&, RandomSource&)>;
  const Run runs[] = {
      [](Bitmap24&, RandomSource&) {},
      [](Bitmap24& b, RandomSource&) { RepeatedDiagonalBlur(b, 2); },
      [](Bitmap24& b, RandomSource&) { RepeatedDiagonalBlur(b, 7); },
      [](Bitmap24& b, RandomSource&) { DiagonalBlur(b, 9); },
      [](Bitmap24& b, RandomSource& r) { SprayFilter(b, 19, r); },
      [](Bitmap24& b, RandomSource&) { MosaicFilter(b, 6); },
      [](Bitmap24& b, RandomSource&) { RippleFilter(b, 16); },
      [](Bitmap24& b, RandomSource&) { WaveFilter(b, 30, 15, 1); },
  };
  Bitmap32 inverted;
  InvertRGB(inverted, picture);
  for (int effect = 0; effect < 8; ++effect) {
    SCOPED_TRACE(effect);
    RandomSource expected_random;
    Bitmap24 copy;
    ConvertTo24(inverted, copy);
    runs[effect](copy, expected_random);
    Bitmap32 expected;
    AssignFrom24(expected, copy);
    RandomSource random;
    EXPECT_TRUE(SamePixels(expected, PrepareMask(picture, Params(100, effect), random)));
    EXPECT_EQ(random.seed(), expected_random.seed());
    if (effect != 0) {
      EXPECT_FALSE(SamePixels(inverted, expected));
    }
  }
}

// The mask stretched over the background with the nearest pixel gives the alpha; colours stay.
TEST(MaskFrame, CutsTheBackgroundByTheStretchedMask) {
  const Bitmap32 mask = MakeBitmap(2, 1, {0xFFFFFFFF, 0xFF808080});
  Bitmap32 background = SolidBitmap(4, 2, 0xFF123456);
  CutByMask(mask, background);
  const Bitmap32 expected = MakeBitmap(4, 2,
                                       {0xFF123456, 0xFF123456, 0x80123456, 0x80123456,  //
                                        0xFF123456, 0xFF123456, 0x80123456, 0x80123456});
  EXPECT_TRUE(SamePixels(expected, background));
  EXPECT_THROW(CutByMask(Bitmap32(), background), Error);
}

TEST(MaskFrame, CutIsTheSameOnOneOrTwoCores) {
  Bitmap32 mask(37, 23);
  for (std::size_t i = 0; i < mask.PixelCount(); ++i) {
    mask.MutableBits()[i] = 0xFF000000u | static_cast<TColor32>(i * 2654435761u >> 8);
  }
  Bitmap32 one = SolidBitmap(1000, 700, 0xFF336699);
  Bitmap32 two = one;
  omp_set_num_threads(1);
  CutByMask(mask, one);
  omp_set_num_threads(2);
  CutByMask(mask, two);
  omp_set_num_threads(omp_get_num_procs());
  EXPECT_TRUE(SamePixels(one, two));
}

// The contour is opaque in a band of c mask pixels around the picture's edge and wherever the
// mask shrunk by c covers; transparent where the shrunk mask's opening lies.
TEST(MaskFrame, ContourBand) {
  // A prepared mask: black (the opening) inside, white at the edge.
  Bitmap32 mask = SolidBitmap(8, 6, kWhite32);
  mask.FillRect(1, 1, 7, 5, kBlack32);
  struct Case {
    int width;
    std::vector<int> row3;  // alpha / 255 along the middle row
  };
  const Case cases[] = {
      // The mask squeezed into (1, 1) - (7, 5): its white edge lands on column 1 and 6.
      {1, {1, 1, 0, 0, 0, 0, 1, 1}},
      // Squeezed into (2, 2) - (6, 4) the nearest pixels skip the left edge but not the right.
      {2, {1, 1, 0, 0, 0, 1, 1, 1}},
      // At least half the mask: nothing is drawn and the contour covers the whole opening.
      {3, {1, 1, 1, 1, 1, 1, 1, 1}},
      {500, {1, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const Bitmap32 contour = BuildMaskContour(mask, c.width, 0x00E35400);
    ASSERT_EQ(contour.Width(), 8);
    ASSERT_EQ(contour.Height(), 6);
    std::vector<int> row3;
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(contour.Pixel(x, 3) & 0x00FFFFFF, 0x000054E3u);
      row3.push_back(static_cast<int>(AlphaOf(contour.Pixel(x, 3)) / 255));
    }
    EXPECT_EQ(row3, c.row3);
  }
}

// The render on a picture, from mask and background files.
class MaskRenderTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::OpenPicture(doc_, SolidBitmap(40, 20, 0xFF204060)); }
  std::filesystem::path Write(const std::string& name, const Bitmap32& b) {
    Bytes bytes;
    EncodeBmp(b, 24, bytes);
    WriteFileAtomically(dir_ / name, bytes);
    return dir_ / name;
  }

  TempDir dir_;
  Document doc_;
  RandomSource random_;
  BackgroundSettings background_;
};

// A mask white all over shows the whole photo: the background layer is transparent, and the
// contour is a ring c pixels wide (here the mask has the picture's size).
TEST_F(MaskRenderTest, WhiteMaskLeavesOnlyTheContourRing) {
  MaskFrameParams p;
  p.contour = true;
  p.contour_width = 3;
  background_.solid_colour = 0x0000FF00;
  RenderMaskFrame(p, background_, Write("white.bmp", SolidBitmap(40, 20, kWhite32)), random_, doc_);
  ASSERT_EQ(doc_.Layers().size(), 2u);
  const Bitmap32& contour = doc_.Layers()[0].bitmap;
  const Bitmap32& back = doc_.Layers()[1].bitmap;
  for (std::size_t i = 0; i < back.PixelCount(); ++i) {
    ASSERT_EQ(back.Bits()[i], 0x0000FF00u) << i;  // green, alpha 0
  }
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool ring = x < 3 || x >= 37 || y < 3 || y >= 17;
      ASSERT_EQ(contour.Pixel(x, y), ring ? 0xFF0054E3u : 0x000054E3u) << x << ", " << y;
    }
  }
  const Bitmap32& flat = doc_.BuildFlatImage();
  EXPECT_EQ(flat.Pixel(2, 10), 0xFF0054E3u);
  EXPECT_EQ(flat.Pixel(3, 10), 0xFF204060u);
}

// A mask of other proportions is stretched over the picture; the background takes the cut.
TEST_F(MaskRenderTest, StretchedMask) {
  Bitmap32 picture = SolidBitmap(4, 4, kBlack32);  // black edge: the background covers it
  picture.FillRect(1, 1, 3, 3, kWhite32);          // white middle: the photo shows
  MaskFrameParams p;
  background_.solid_colour = 0x000000FF;
  RenderMaskFrame(p, background_, Write("square.bmp", picture), random_, doc_);
  ASSERT_EQ(doc_.Layers().size(), 1u);
  const Bitmap32& back = doc_.Layers()[0].bitmap;
  ASSERT_EQ(back.Width(), 40);
  // Mask column 0 covers picture columns 0..9, row 0 rows 0..4.
  EXPECT_EQ(AlphaOf(back.Pixel(9, 10)), 255u);
  EXPECT_EQ(AlphaOf(back.Pixel(10, 10)), 0u);
  EXPECT_EQ(AlphaOf(back.Pixel(20, 4)), 255u);
  EXPECT_EQ(AlphaOf(back.Pixel(20, 5)), 0u);
  const Bitmap32& flat = doc_.BuildFlatImage();
  EXPECT_EQ(flat.Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(flat.Pixel(20, 10), 0xFF204060u);
}

TEST_F(MaskRenderTest, OpacityNinetyNineLetsThePhotoShowThrough) {
  const std::filesystem::path black = Write("black.bmp", SolidBitmap(4, 4, kBlack32));
  for (int opacity : {100, 99}) {
    SCOPED_TRACE(opacity);
    RenderMaskFrame(Params(opacity, 0), background_, black, random_, doc_);
    EXPECT_EQ(AlphaOf(doc_.Layers()[0].bitmap.Pixel(5, 5)), opacity == 100 ? 255u : 253u);
  }
}

// The renderer draws; the frame marker and the undo step are its command's (see the session).
TEST_F(MaskRenderTest, StateAfterTheRender) {
  MaskFrameParams p;
  p.contour = true;
  std::vector<int> positions;
  RenderMaskFrame(p, background_, Write("m.bmp", SolidBitmap(8, 4, kBlack32)), random_, doc_,
                  [&positions](int n) { positions.push_back(n); });
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3, 4}));
  ASSERT_EQ(doc_.Layers().size(), 2u);
  for (const BitmapLayer& layer : doc_.Layers()) {
    EXPECT_EQ(layer.location, (FloatRect{0, 0, 40, 20}));
    EXPECT_TRUE(layer.scaled);
    EXPECT_EQ(layer.bitmap.draw_mode(), DrawMode::kBlend);
    EXPECT_EQ(layer.bitmap.stretch_filter(), StretchFilter::kLinear);
  }
  EXPECT_EQ(doc_.Layers()[0].bitmap.Width(), 8);  // the contour keeps the mask's size
  EXPECT_EQ(doc_.Layers()[1].bitmap.Width(), 40);
  EXPECT_EQ(doc_.Selection(), -1);
  EXPECT_TRUE(SamePixels(doc_.BaseImage(), doc_.WorkImage()));
}

// After a frame that made the working image larger, the background is painted at that size
// and the layer stretches it over the picture.
TEST_F(MaskRenderTest, BackgroundKeepsTheSizeOfTheLastFrame) {
  Document::Edit(doc_).SetWorkImagePixels(SolidBitmap(60, 30, kWhite32));
  background_.kind = BackgroundSettings::kGradient;
  background_.gradient_from = 0x00000000;
  background_.gradient_to = 0x00FFFFFF;
  RenderMaskFrame({}, background_, Write("black.bmp", SolidBitmap(4, 4, kBlack32)), random_, doc_);
  EXPECT_EQ(doc_.WorkImage().Width(), 40);
  const BitmapLayer& back = doc_.Layers()[0];
  EXPECT_EQ(back.bitmap.Width(), 60);
  EXPECT_EQ(back.bitmap.Height(), 30);
  EXPECT_EQ(back.location, (FloatRect{0, 0, 40, 20}));
  EXPECT_EQ(back.bitmap.Pixel(0, 28) & 0xFF, 238u);  // 0 + Round(28 / 30 * 255)
}

TEST_F(MaskRenderTest, FailuresChangeNothing) {
  RenderMaskFrame({}, background_, Write("black.bmp", SolidBitmap(4, 4, kBlack32)), random_, doc_);
  const Bitmap32 back = doc_.Layers()[0].bitmap;
  testing::WriteFileBytes(dir_ / "bad.png", "no picture");
  testing::WriteFileBytes(dir_ / "texture.png", "no picture");
  struct Case {
    std::filesystem::path mask;
    bool bad_texture;
    const char* message;  // a part of it
  };
  const Case cases[] = {
      {"", false, "Пожалуйста, выберите маску из каталога"},
      {dir_ / "none.bmp", false, "none.bmp"},
      {dir_ / "bad.png", false, "PNG"},
      {dir_ / "black.bmp", true, "PNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask.string());
    BackgroundSettings b;
    if (c.bad_texture) {
      b.kind = BackgroundSettings::kTexture;
      b.texture_name = (dir_ / "texture.png").string();
    }
    try {
      RenderMaskFrame(Params(50, 4), b, c.mask, random_, doc_);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    ASSERT_EQ(doc_.Layers().size(), 1u);
    EXPECT_TRUE(SamePixels(back, doc_.Layers()[0].bitmap));
    EXPECT_EQ(random_.seed(), 0u);
  }
}

}  // namespace
}  // namespace obramka
