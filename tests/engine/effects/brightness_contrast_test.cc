#include "engine/effects/brightness_contrast.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/test_support.h"

namespace obramka {
namespace {

using testing::MakeBitmap;
using testing::SamePixels;

struct Case {
  int k;
  int channel;
  int expected;
};

// Runs `adjust` on a pixel whose red, green and blue all hold `channel` (and on a copy with
// a different value in each channel, to see the channels are independent) and checks alpha.
void Check(void (*adjust)(Bitmap32&, int), const Case& c) {
  SCOPED_TRACE(::testing::Message() << "k " << c.k << " channel " << c.channel);
  Bitmap32 b = MakeBitmap(
      2, 1, {Argb(0x40, c.channel, c.channel, c.channel), Argb(0x00, c.channel, 127, c.channel)});
  adjust(b, c.k);
  const auto e = static_cast<std::uint32_t>(c.expected);
  EXPECT_EQ(b.Pixel(0, 0), Argb(0x40, e, e, e));
  EXPECT_EQ(RedOf(b.Pixel(1, 0)), e);
  EXPECT_EQ(BlueOf(b.Pixel(1, 0)), e);
  EXPECT_EQ(AlphaOf(b.Pixel(1, 0)), 0u);
}

TEST(AdjustBrightness, ChangesInProportionToTheChannel) {
  const Case cases[] = {
      {200, 100, 178},  // 20000 / 255 = 78
      {200, 200, 255}, {-200, 100, 22},      {200, 0, 0},
      {-200, 0, 0},    {-255, 255, 0},       {-254, 1, 1},  // -254 / 255 truncates to 0
      {0, 77, 77},     {2000000000, 1, 255},                // no overflow
  };
  for (const Case& c : cases) Check(AdjustBrightness, c);
}

TEST(AdjustContrast, MovesChannelsAwayFromOrTowards127) {
  const Case cases[] = {
      {200, 200, 255},  // m = 73 * 200 / 255 = 57
      {200, 100, 79},   // m = 21
      {200, 127, 127},  {200, 128, 128}, {-200, 200, 143},      {-200, 100, 121},
      {-200, 127, 127}, {0, 3, 3},       {-2000000000, 0, 255},  // no overflow: the pull overshoots
                                                                 // 127 and clamps
  };
  for (const Case& c : cases) Check(AdjustContrast, c);
}

TEST(BrightnessContrast, LargePictureGivesWhatEachPixelAloneGives) {
  // Large pictures take another path (a two-channel table, several threads).
  Bitmap32 original(600, 500);
  for (std::size_t i = 0; i < original.PixelCount(); ++i) {
    original.MutableBits()[i] = static_cast<TColor32>(i * 2654435761u);
  }
  for (auto adjust : {AdjustBrightness, AdjustContrast}) {
    // The expected pixels come from small pieces, which take the plain path.
    Bitmap32 expected = original;
    Bitmap32 piece(1000, 1);
    for (std::size_t i = 0; i < expected.PixelCount(); i += 1000) {
      std::copy_n(expected.Bits() + i, 1000, piece.MutableBits());
      adjust(piece, 90);
      std::copy_n(piece.Bits(), 1000, expected.MutableBits() + i);
    }
    Bitmap32 b = original;
    adjust(b, 90);
    EXPECT_TRUE(SamePixels(expected, b));
  }
}

}  // namespace
}  // namespace obramka
