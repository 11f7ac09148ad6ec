/*
 * Checks the three noise filters against values worked out from a RandomSource that starts at seed
 * 0. After each run the test reads the seed to count how many draws the filter took: ColorNoise
 * takes three per pixel, MonoNoise one, and SprayFilter three whether or not it changes the pixel.
 * A change in the number or order of draws therefore fails here even when the pixels happen to
 * match.
 */
#include "engine/effects/noise_filters.h"

#include <gtest/gtest.h>

#include "effects_fixtures.h"

namespace obramka {
namespace {

using testing::Copy;
using testing::Make24;
using testing::Noise24;
using testing::RgbAt;
using testing::SameBytes;

// The first six draws of Random(70) from seed 0 are 0, 2, 60, 14, 19, 47 (random_source_test);
// minus 70 / 2 they are the offsets -35, -33, 25, -21, -16, 12.
TEST(ColorNoise, DrawsBlueGreenRedPerPixelAndClamps) {
  Bitmap24 b = Make24(2, 1, {0xF0640A, 0x801432});  // (B, G, R) = (10, 100, 240), (50, 20, 128)
  RandomSource random;
  // Within each pixel the draws go blue, green, red, so pixel 0 gets offsets -35, -33, 25 and
  // pixel 1 gets -21, -16, 12.
  ColorNoise(b, 70, random);
  EXPECT_EQ(RgbAt(b, 0, 0), 0xFF4300u);  // 240 + 25 -> 255, 100 - 33 = 67, 10 - 35 -> 0
  EXPECT_EQ(RgbAt(b, 1, 0), 0x8C041Du);  // 128 + 12 = 140, 20 - 16 = 4, 50 - 21 = 29
}

TEST(MonoNoise, OneDrawPerPixelForAllChannels) {
  Bitmap24 b = Make24(2, 1, {0xC81E28, 0x646464});
  RandomSource random;
  MonoNoise(b, 70, random);
  EXPECT_EQ(RgbAt(b, 0, 0), 0xA50005u);  // each channel - 35, clamped
  EXPECT_EQ(RgbAt(b, 1, 0), 0x434343u);  // grey stays grey: 100 - 33
  // 134775814 is the seed after the second draw in random_source_test, so the two pixels took
  // exactly two draws.
  EXPECT_EQ(random.seed(), 134775814u);  // two draws
}

TEST(NoiseFilters, ZeroAmountChangesNothingButConsumesDraws) {
  struct Case {
    const char* name;
    void (*filter)(Bitmap24&, int, RandomSource&);
    int amount;
    int draws_per_pixel;
  };
  const Case cases[] = {{"color", ColorNoise, 0, 3},
                        {"mono", MonoNoise, 0, 1},
                        {"spray 0", SprayFilter, 0, 3},
                        {"spray 1", SprayFilter, 1, 3}};
  const Bitmap24 original = Noise24(4, 3, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap24 b = Copy(original);
    RandomSource random;
    c.filter(b, c.amount, random);
    EXPECT_TRUE(SameBytes(original, b));
    RandomSource expected;
    // The seed step does not depend on the range, so 12 calls per draw count (4 x 3 pixels) bring
    // a fresh source to the state the filter must leave.
    for (int i = 0; i < 12 * c.draws_per_pixel; ++i) expected.Random(1);
    EXPECT_EQ(random.seed(), expected.seed());
  }
}

// What the spray filter does, written out pixel by pixel; `by_columns` false visits rows
// first instead, to show the fixture depends on the order.
void ReferenceSpray(Bitmap24& b, int amount, RandomSource& random, bool by_columns) {
  const int w = b.Width();
  const int h = b.Height();
  for (int i = 0; i < w * h; ++i) {
    // With by_columns, y runs fastest: in a 5 x 4 picture, i = 5 gives x = 1, y = 1.
    const int x = by_columns ? i / h : i % w;
    const int y = by_columns ? i % h : i / w;
    const int r = random.Random(amount);
    // Random(2 * r) lies in 0 to 2r - 1, so each offset lies in -r + 1 to r. Amount 0 or 1 makes r
    // = 0, so the source is the pixel itself.
    const int sx = x + r - random.Random(2 * r);
    const int sy = y + r - random.Random(2 * r);
    // All three draws come before this test, so a source outside the picture still costs them.
    if (sx < 0 || sx >= w || sy < 0 || sy >= h) continue;
    // Sources are read from b itself, so a pixel visited earlier may already hold a copied value.
    for (int c = 0; c < 3; ++c) b.Row(y)[3 * x + c] = b.Row(sy)[3 * sx + c];
  }
}

TEST(SprayFilter, VisitsColumnByColumnAndReadsReplacedPixels) {
  const Bitmap24 original = Noise24(5, 4, 2);
  Bitmap24 expected = Copy(original);
  RandomSource reference_random;
  ReferenceSpray(expected, 3, reference_random, true);
  Bitmap24 rows_first = Copy(original);
  RandomSource rows_random;
  ReferenceSpray(rows_first, 3, rows_random, false);
  ASSERT_FALSE(SameBytes(expected, rows_first));  // the fixture tells the orders apart

  Bitmap24 b = Copy(original);
  RandomSource random;
  SprayFilter(b, 3, random);
  EXPECT_TRUE(SameBytes(expected, b));
  EXPECT_EQ(random.seed(), reference_random.seed());
}

TEST(NoiseFilters, SameCommandsFromAFreshSourceGiveTheSameBytes) {
  auto run = [] {
    Bitmap24 b = Noise24(40, 30, 3);
    RandomSource random;
    ColorNoise(b, 70, random);
    SprayFilter(b, 7, random);
    MonoNoise(b, 70, random);
    SprayFilter(b, 19, random);
    return b;
  };
  const Bitmap24 first = run();
  EXPECT_TRUE(SameBytes(first, run()));
  EXPECT_FALSE(SameBytes(Noise24(40, 30, 3), first));
}

}  // namespace
}  // namespace obramka
