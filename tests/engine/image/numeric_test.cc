/*
 * Checks the rounding and clamping helpers against fixed cases. It covers ties to even for long
 * double inputs, a halfway case that only extended precision settles, and the byte clamp at both
 * ends of 0..255.
 */
#include "engine/image/numeric.h"

#include <gtest/gtest.h>

namespace obramka {
namespace {

TEST(Numeric, RoundHalfEven) {
  struct Case {
    long double x;
    std::int64_t expected;
  };
  // Ties go to the even neighbour on both signs, so 76.5 gives 76 and -2.5 gives -2; values just
  // off a tie round the usual way.
  const Case cases[] = {{76.5L, 76}, {77.5L, 78}, {0.5L, 0},    {1.5L, 2},    {-0.5L, 0},
                        {-1.5L, -2}, {-2.5L, -2}, {2.4999L, 2}, {2.5001L, 3}, {-7.2L, -7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    EXPECT_EQ(RoundHalfEven(c.x), c.expected);
  }
}

TEST(Numeric, ExtendedPrecisionDecidesHalfwayCases) {
  // 7 / 100 * 150 is just below 10.5 in extended precision and just above it in double.
  volatile long double seven = 7;
  EXPECT_EQ(RoundHalfEven(seven / 100 * 150), 10);
  volatile double seven_d = 7;
  EXPECT_EQ(RoundHalfEven(static_cast<long double>(seven_d / 100 * 150)), 11);
}

TEST(Numeric, ClampByte) {
  EXPECT_EQ(ClampByte(-1), 0);
  EXPECT_EQ(ClampByte(0), 0);
  EXPECT_EQ(ClampByte(200), 200);
  EXPECT_EQ(ClampByte(256), 255);
}

}  // namespace
}  // namespace obramka
