#include "engine/effects/tint_filter.h"

#include <gtest/gtest.h>

#include "effects_fixtures.h"

namespace obramka {
namespace {

using testing::Make24;
using testing::RgbAt;

TEST(TintFilter, WhiteBecomesTheColourAndBlackStaysBlack) {
  Bitmap24 b = Make24(3, 1, {0xFFFFFF, 0x000000, 0x808080});
  TintFilter(b, 0x0077BFC8);  // red 200, green 191, blue 119
  EXPECT_EQ(RgbAt(b, 0, 0), 0xC8BF77u);
  EXPECT_EQ(RgbAt(b, 1, 0), 0x000000u);
  // s = 384 / 765: 200 s = 100.39 -> 100, 191 s = 95.87 -> 96, 119 s = 59.73 -> 60
  EXPECT_EQ(RgbAt(b, 2, 0), 0x64603Cu);
}

// Every channel value against the exact nearest integer of c * sum / 765, for every colour
// channel and every sum: the rounding never goes the wrong way.
TEST(TintFilter, EveryColourAndSumRoundsToTheNearest) {
  Bitmap24 sums(766, 1);
  for (int sum = 0; sum < 766; ++sum) {
    std::uint8_t* p = sums.Row(0) + 3 * sum;
    p[0] = static_cast<std::uint8_t>(std::min(sum, 255));
    p[1] = static_cast<std::uint8_t>(std::min(std::max(sum - 255, 0), 255));
    p[2] = static_cast<std::uint8_t>(std::max(sum - 510, 0));
  }
  for (int c = 0; c < 256; ++c) {
    Bitmap24 b = testing::Copy(sums);
    // Three different channels of the colour at once: c, 255 - c and c / 2.
    const WinColor colour = static_cast<WinColor>(c | ((255 - c) << 8) | ((c / 2) << 16));
    TintFilter(b, colour);
    for (int sum = 0; sum < 766; ++sum) {
      const TColor32 got = RgbAt(b, sum, 0);
      auto nearest = [sum](int channel) { return (2 * channel * sum + 765) / 1530; };
      const TColor32 expected = Argb(0, nearest(c), nearest(255 - c), nearest(c / 2));
      ASSERT_EQ(got, expected) << "colour " << c << ", sum " << sum;
    }
  }
}

// Blocks of the picture go to different cores, eight pixels at a time, the rest one by one.
TEST(TintFilter, LargePictureGivesWhatEachPixelAloneGives) {
  const Bitmap24 original = testing::Noise24(701, 203, 9);
  Bitmap24 b = testing::Copy(original);
  TintFilter(b, 0x0077BFC8);
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      Bitmap24 one = Make24(1, 1, {RgbAt(original, x, y)});
      TintFilter(one, 0x0077BFC8);
      ASSERT_EQ(RgbAt(b, x, y), RgbAt(one, 0, 0)) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace obramka
