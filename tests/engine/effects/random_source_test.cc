/*
 * Tests RandomSource, which advances its 32-bit seed before each draw and then scales it into the
 * range, against values worked out by hand from seed 0.
 */
#include "engine/effects/random_source.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace obramka {
namespace {

TEST(RandomSource, FirstDrawsFromSeedZero) {
  // Worked out by hand: seed := seed * 134775813 + 1 (mod 2^32), draw = seed * n >> 32.
  struct Case {
    std::uint32_t seed;
    int of_100;
    int of_70;
  };
  const Case cases[] = {{1u, 0, 0},           {134775814u, 3, 2},    {3698175007u, 86, 60},
                        {870078620u, 20, 14}, {1172187917u, 27, 19}, {2884733762u, 67, 47}};
  RandomSource hundred;
  RandomSource seventy;
  // Both sources step the seed the same way, so the columns differ only through n: 134775814 * 100
  // >> 32 = 3, and 134775814 * 70 >> 32 = 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    EXPECT_EQ(hundred.Random(100), c.of_100);
    EXPECT_EQ(hundred.seed(), c.seed);
    EXPECT_EQ(seventy.Random(70), c.of_70);
  }
}

TEST(RandomSource, ZeroAndNegativeRangesGiveZeroAndStillAdvance) {
  RandomSource random;
  EXPECT_EQ(random.Random(0), 0);
  EXPECT_EQ(random.seed(), 1u);
  EXPECT_EQ(random.Random(-5), 0);
  EXPECT_EQ(random.seed(), 134775814u);
  EXPECT_EQ(random.Random(100), 86);
}

TEST(RandomSource, DrawsStayBelowTheRangeAtItsTop) {
  RandomSource random;
  // A seed below 2^32, times n and shifted right by 32, stays below n, so Random(1) can only give
  // 0.
  for (int i = 0; i < 1000; ++i) {
    const int v = random.Random(0x7FFFFFFF);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 0x7FFFFFFF);
    ASSERT_EQ(random.Random(1), 0);
  }
}

}  // namespace
}  // namespace obramka
