#include "engine/effects/geometric_filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "effects_fixtures.h"
#include "engine/image/numeric.h"

namespace obramka {
namespace {

using testing::Copy;
using testing::Noise24;
using testing::RgbAt;
using testing::SameBytes;

// Every pixel holds its own position, x * 1000 + y, as $RRGGBB.
Bitmap24 Positions(int w, int h) {
  Bitmap24 b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int v = x * 1000 + y;
      std::uint8_t* p = b.Row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(v);
      p[1] = static_cast<std::uint8_t>(v >> 8);
      p[2] = static_cast<std::uint8_t>(v >> 16);
    }
  }
  return b;
}

TColor32 Position(int x, int y) { return static_cast<TColor32>(x * 1000 + y); }

// Source rows first .. last of column x moved down by shifts[x]; every other pixel as it was.
void ExpectColumnsShifted(const Bitmap24& b, const std::vector<int>& shifts, int first, int last) {
  for (int x = 0; x < b.Width(); ++x) {
    for (int y = 0; y < b.Height(); ++y) {
      const int from = y - shifts[x];
      const bool moved = from >= first && from <= last;
      ASSERT_EQ(RgbAt(b, x, y), Position(x, moved ? from : y))
          << "column " << x << " row " << y << " shift " << shifts[x];
    }
  }
}

TEST(MosaicFilter, BlocksTakeTheirTopLeftColour) {
  struct Case {
    int w, h, size;
  };
  // 12 x 7 with 5: left edges 0, 5, 10 and top edges 0, 5. 300 x 230 runs in parallel.
  const Case cases[] = {{12, 7, 5}, {12, 7, 2}, {4, 3, 100}, {300, 230, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " size " << c.size);
    Bitmap24 b = Positions(c.w, c.h);
    MosaicFilter(b, c.size);
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        ASSERT_EQ(RgbAt(b, x, y), Position(x - x % c.size, y - y % c.size)) << x << "," << y;
      }
    }
  }
}

TEST(MosaicFilter, SizeOneOrLessChangesNothing) {
  const Bitmap24 original = Noise24(6, 5, 11);
  for (int size : {1, 0, -4}) {
    Bitmap24 b = Copy(original);
    MosaicFilter(b, size);
    EXPECT_TRUE(SameBytes(original, b));
  }
}

TEST(WaveFilter, ShiftsColumnsByAmplitudePlusThePreviousColumnsOffset) {
  struct Case {
    int amplitude, frequency, mode;
    std::vector<int> shifts;  // worked out by hand from the sines
  };
  const Case cases[] = {
      {2, 1, 0, {2, 2, 3, 4, 3, 2, 1, 0, 1, 2}},  // 2 sin(x pi/4), rounded
      {4, 1, 1, {4, 4, 5, 6, 5, 4, 3, 2, 3, 4}},  // 4 sin cos(x pi/8) = 2 sin(x pi/4)
      {3, 2, 2, {3, 3, 4, 5, 3, 1, 2, 3, 2, 1}},  // 3 sin(x pi/6) sin(2x pi/6)
      {3, 2, 9, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},  // unknown mode: the offset stays 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
    const int h = 14;
    Bitmap24 b = Positions(10, h);
    WaveFilter(b, c.amplitude, c.frequency, c.mode);
    ExpectColumnsShifted(b, c.shifts, c.amplitude, h - 1 - 2 * c.amplitude);
  }
}

TEST(WaveFilter, WideAndTallPictureMovesAsIfReadFromACopy) {
  // Shifts from the definition; the picture is large enough to run in bands of columns.
  const int w = 2100;
  const int h = 60;
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    const int a = 9;
    const int frequency = 3;
    const double f = static_cast<double>(std::numbers::pi_v<long double> / 2 / a);
    std::vector<int> shifts(w);
    int d = 0;
    for (int x = 0; x < w; ++x) {
      shifts[x] = a + d;
      const long double t = x * static_cast<long double>(f);
      const long double s =
          mode == 0   ? std::sin(t)
          : mode == 1 ? std::sin(t) * std::cos(t)
                      : std::sin(t) * std::sin(frequency * static_cast<long double>(f) * x);
      d = static_cast<int>(RoundHalfEven(a * static_cast<double>(s)));
    }
    Bitmap24 b = Positions(w, h);
    WaveFilter(b, a, frequency, mode);
    ExpectColumnsShifted(b, shifts, a, h - 1 - 2 * a);
  }
}

TEST(WaveFilter, NothingWhenTheBandIsEmptyOrAmplitudeIsNotPositive) {
  struct Case {
    int h, amplitude;
  };
  const Case cases[] = {{30, 10}, {3, 1}, {1, 1}, {40, 0}, {40, -2}};  // 30 - 1 - 20 < 10
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.h << " " << c.amplitude);
    const Bitmap24 original = Noise24(8, c.h, 12);
    Bitmap24 b = Copy(original);
    WaveFilter(b, c.amplitude, 20, 0);
    EXPECT_TRUE(SameBytes(original, b));
  }
}

TEST(RippleFilter, ShiftsColumnXByXModuloBPlusOne) {
  struct Case {
    int w, h, size;
    int b;  // min(h / 2, size)
  };
  // 20 rows, size 16: B = 10, so column 11 moves by 0 and column 12 by 1. From B = 255 on the
  // one-byte counter wraps after 255.
  const Case cases[] = {{25, 20, 16, 10}, {9, 30, 4, 4}, {270, 600, 300, 300}, {2100, 80, 16, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " size " << c.size);
    std::vector<int> shifts(c.w);
    const int period = std::min(c.b, 255) + 1;
    for (int x = 0; x < c.w; ++x) shifts[x] = x % period;
    Bitmap24 b = Positions(c.w, c.h);
    RippleFilter(b, c.size);
    ExpectColumnsShifted(b, shifts, 0, c.h - 1 - c.b);
  }
}

TEST(RippleFilter, ZeroSizeOrOneRowChangesNothing) {
  struct Case {
    int h, size;
  };
  const Case cases[] = {{10, 0}, {10, -3}, {1, 16}};
  for (const Case& c : cases) {
    const Bitmap24 original = Noise24(7, c.h, 13);
    Bitmap24 b = Copy(original);
    RippleFilter(b, c.size);
    EXPECT_TRUE(SameBytes(original, b));
  }
}

}  // namespace
}  // namespace obramka
