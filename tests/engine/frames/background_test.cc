#include "engine/frames/background.h"

#include <gtest/gtest.h>

#include "engine/error.h"
#include "engine/files/codecs/codecs.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::SamePixels;
using testing::SolidBitmap;
using testing::TempDir;

std::vector<std::uint32_t> Reds(const std::vector<TColor32>& steps) {
  std::vector<std::uint32_t> out;
  for (TColor32 c : steps) out.push_back(RedOf(c));
  return out;
}

TEST(Background, GradientSteps) {
  struct Case {
    WinColor from, to;
    int length;
    std::vector<std::uint32_t> reds;
  };
  const Case cases[] = {
      {0xFFFFFF, 0x000000, 4, {255, 191, 127, 64}},  // 127.5 rounds to the even 128
      {0x000000, 0xFFFFFF, 4, {0, 64, 128, 191}},    // a negative difference
      {0x000040, 0x000040, 3, {64, 64, 64}},         // equal colours
      {0x0000C8, 0x000000, 1, {200}},                // one step: the first colour alone
      {0x0000FF, 0x000000, 2, {255, 127}},           // 127.5 to the even 128
      {0x0000FD, 0x000000, 2, {253, 127}},           // 126.5 to the even 126
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(Reds(GradientSteps(c.from, c.to, c.length)), c.reds);
  }
  // Each channel on its own; the steps are opaque.
  EXPECT_EQ(GradientSteps(0x00FF0010, 0x00000410, 2),
            (std::vector<TColor32>{0xFF1000FF, 0xFF10027F}));
  EXPECT_TRUE(GradientSteps(0, 0, 0).empty());
}

TEST(Background, GradientDownAndRightOn24Bits) {
  Bitmap24 down(2, 4);
  GradientDown(0xFFFFFF, 0x000000, down);
  Bitmap24 right(4, 2);
  GradientRight(0xFFFFFF, 0x000000, right);
  const std::uint8_t levels[] = {255, 191, 127, 64};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(down.Row(i)[3], levels[i]);           // column 1, blue
    EXPECT_EQ(right.Row(1)[3 * i + 2], levels[i]);  // row 1, red
  }
}

TEST(Background, FillBackgroundByKind) {
  BackgroundSettings b;
  Bitmap32 target(3, 2);
  b.solid_colour = 0x00332211;  // $00BBGGRR
  FillBackground(b, target);
  EXPECT_TRUE(SamePixels(SolidBitmap(3, 2, 0xFF112233), target));

  b.kind = BackgroundSettings::kGradient;
  b.gradient_from = 0xFFFFFF;
  b.gradient_to = 0x000000;
  Bitmap32 down(1, 4);
  FillBackground(b, down);
  EXPECT_TRUE(SamePixels(
      testing::MakeBitmap(1, 4, {0xFFFFFFFF, 0xFFBFBFBF, 0xFF7F7F7F, 0xFF404040}), down));
  b.gradient_direction = 1;
  Bitmap32 right(2, 2);
  FillBackground(b, right);
  EXPECT_TRUE(SamePixels(
      testing::MakeBitmap(2, 2, {0xFFFFFFFF, 0xFF7F7F7F, 0xFFFFFFFF, 0xFF7F7F7F}), right));

  // The initial texture name names no file: the target keeps what it held.
  b.kind = BackgroundSettings::kTexture;
  Bitmap32 kept = SolidBitmap(3, 2, 0x12345678);
  FillBackground(b, kept);
  EXPECT_TRUE(SamePixels(SolidBitmap(3, 2, 0x12345678), kept));
}

// A 10 x 10 texture whose every pixel tells its own position.
Bitmap32 PositionTexture(int w, int h) {
  Bitmap32 t(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) t.SetPixel(x, y, Argb(255, x, y, 100));
  }
  return t;
}

std::string WritePng(const TempDir& dir, const std::string& name, const Bitmap32& b) {
  Bytes bytes;
  EncodePng(b, bytes);
  WriteFileAtomically(dir / name, bytes);
  return (dir / name).string();
}

TEST(Background, TextureTilesFromTheTopLeftCorner) {
  TempDir dir;
  const std::string file = WritePng(dir, "t.png", PositionTexture(10, 10));
  Bitmap32 target(25, 25);
  ASSERT_TRUE(TileTexture(file, target));
  struct Case {
    int x, y, tx, ty;
  };
  // Tiles at 0, 10 and 20 on both axes, the last ones cut off.
  const Case cases[] = {{0, 0, 0, 0},  {10, 0, 0, 0},  {20, 20, 0, 0}, {9, 9, 9, 9},
                        {19, 3, 9, 3}, {24, 24, 4, 4}, {13, 21, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Hex(target.Pixel(c.x, c.y)));
    EXPECT_EQ(target.Pixel(c.x, c.y), Argb(255, c.tx, c.ty, 100));
  }
  // Larger than the target: one tile, cut at the right and the bottom.
  Bitmap32 small(3, 2);
  ASSERT_TRUE(TileTexture(file, small));
  EXPECT_EQ(small.Pixel(2, 1), Argb(255, 2, 1, 100));
}

TEST(Background, MissingAndUnreadableTextures) {
  TempDir dir;
  Bitmap32 target = SolidBitmap(2, 2, 0x01020304);
  EXPECT_FALSE(TileTexture(dir / "none.png", target));
  EXPECT_FALSE(TileTexture(dir.path(), target));  // a folder is no file
  EXPECT_FALSE(TileTexture("", target));
  EXPECT_TRUE(SamePixels(SolidBitmap(2, 2, 0x01020304), target));
  testing::WriteFileBytes(dir / "bad.png", "not a png");
  BackgroundSettings b;
  b.kind = BackgroundSettings::kTexture;
  b.texture_name = (dir / "bad.png").string();
  EXPECT_THROW(FillBackground(b, target), Error);
}

}  // namespace
}  // namespace obramka
