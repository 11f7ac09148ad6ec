/*
 * Checks grey conversion and inversion. GrayScaleFilter must match 0.30 R + 0.59 G + 0.11 B
 * computed in long double and rounded half to even, for every 24-bit colour. The row widths are
 * chosen so the chunked paths named in the comments leave a remainder for the pixel-by-pixel one.
 * GrayScaleRow on 32-bit pixels is checked against its own 24-bit overload rather than the
 * formula. InvertFilter is checked against byte complements and against applying it twice.
 */
#include "engine/effects/tone_filters.h"

#include <gtest/gtest.h>

#include <vector>

#include "effects_fixtures.h"
#include "engine/image/numeric.h"

namespace obramka {
namespace {

using testing::Copy;
using testing::Make24;
using testing::Noise24;
using testing::RgbAt;
using testing::SameBytes;

TEST(GrayScaleFilter, KnownColours) {
  struct Case {
    TColor32 rgb;
    TColor32 grey;
  };
  const Case cases[] = {
      {0xFF0000, 0x4C4C4C},  // red: rnd(76.5) = 76, the even neighbour
      {0x0000FF, 0x1C1C1C},  // blue: 28.05 -> 28
      {0x00FF00, 0x969696},  // green: 150.45 -> 150
      {0xFFFFFF, 0xFFFFFF}, {0x000000, 0x000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Hex(c.rgb));
    Bitmap24 b = Make24(1, 1, {c.rgb});
    GrayScaleFilter(b);
    EXPECT_EQ(RgbAt(b, 0, 0), c.grey);
  }
}

TEST(GrayScaleFilter, EveryColourGivesTheExtendedPrecisionExpression) {
  // All 2^24 colours against the plain long double expression. Rows of 4095 pixels end in 15
  // that the 16-at-a-time path leaves to the pixel-by-pixel one; the last row wraps around.
  constexpr int kWidth = 4095;
  // 16777216 / 4095 is 4097, so there are 4098 rows: the first 4097 hold colours 0 to 16777214,
  // and the last holds 0xFFFFFF followed by colours 0 to 4093 again.
  constexpr int kHeight = (1 << 24) / kWidth + 1;
  auto colour = [](int i) { return i & 0xFFFFFF; };
  Bitmap24 b(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    std::uint8_t* p = b.Row(y);
    for (int x = 0; x < kWidth; ++x, p += 3) {
      const int v = colour(y * kWidth + x);
      // Bytes are stored blue, green, red, the same order in which the check below splits v.
      p[0] = static_cast<std::uint8_t>(v);
      p[1] = static_cast<std::uint8_t>(v >> 8);
      p[2] = static_cast<std::uint8_t>(v >> 16);
    }
  }
  GrayScaleFilter(b);
  int wrong = 0;
  int halfway_down = 0;  // key % 100 == 50 rounded down / up: the key alone cannot decide these
  int halfway_up = 0;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    const int v = colour(i);
    const int blue = v & 0xFF;
    const int green = (v >> 8) & 0xFF;
    const int red = v >> 16;
    const auto expected =
        static_cast<int>(RoundHalfEven(0.30L * red + 0.59L * green + 0.11L * blue));
    const std::uint8_t* p = b.Row(i / kWidth) + 3 * (i % kWidth);
    if (p[0] != expected || p[1] != expected || p[2] != expected) {
      // Only the first five failures are reported, but the count still covers them all.
      if (++wrong <= 5) ADD_FAILURE() << "colour " << testing::Hex(v) << " gives " << int{p[0]};
    }
    const int key = 30 * red + 59 * green + 11 * blue;
    // Here the exact value is k.5 and key / 100 is k, so each such colour is counted by the way
    // the long double expression rounded. Both counts must be non-zero.
    if (key % 100 == 50) ++(expected == key / 100 ? halfway_down : halfway_up);
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(halfway_down, 0);
  EXPECT_GT(halfway_up, 0);
}

TEST(GrayScaleRow, On32BitPixelsGivesThe24BitRowOpaque) {
  // All 2^24 colours, each under an alpha that varies, in rows of 4095 pixels (the 8-at-a-time
  // path leaves 7 to the pixel-by-pixel one), into another row and in place.
  constexpr int kWidth = 4095;
  std::vector<TColor32> in(kWidth), out(kWidth);
  std::vector<std::uint8_t> bytes(3 * kWidth);
  int wrong = 0;
  for (int start = 0; start < (1 << 24); start += kWidth) {
    for (int x = 0; x < kWidth; ++x) {
      const TColor32 rgb = static_cast<TColor32>(start + x) & 0xFFFFFFu;
      // The alpha byte varies with both row and column while the expected value has alpha 0xFF, so
      // any alpha that leaks through fails.
      in[x] = rgb | static_cast<TColor32>((start / kWidth + 7 * x) & 0xFF) << 24;
      bytes[3 * x] = static_cast<std::uint8_t>(rgb);
      bytes[3 * x + 1] = static_cast<std::uint8_t>(rgb >> 8);
      bytes[3 * x + 2] = static_cast<std::uint8_t>(rgb >> 16);
    }
    // The byte row converted here gives the expected value for both 32-bit calls.
    GrayScaleRow(bytes.data(), kWidth);
    GrayScaleRow(in.data(), kWidth, out.data());
    // Input and output are the same pointer, and this in-place call must give what the separate
    // output got.
    GrayScaleRow(in.data(), kWidth, in.data());
    for (int x = 0; x < kWidth; ++x) {
      const TColor32 expected = 0xFF000000u | TColor32{bytes[3 * x + 2]} << 16 |
                                TColor32{bytes[3 * x + 1]} << 8 | bytes[3 * x];
      if ((out[x] != expected || in[x] != expected) && ++wrong <= 5) {
        ADD_FAILURE() << "colour " << testing::Hex((start + x) & 0xFFFFFF) << " gives "
                      << testing::Hex(out[x]) << " and in place " << testing::Hex(in[x]) << ", not "
                      << testing::Hex(expected);
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(InvertFilter, ComplementsEveryByteAndTwiceGivesBack) {
  Bitmap24 b = Make24(3, 1, {0x000000, 0xFF8001, 0x123456});  // 9 bytes: not a whole word
  InvertFilter(b);
  EXPECT_EQ(RgbAt(b, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(RgbAt(b, 1, 0), 0x007FFEu);
  EXPECT_EQ(RgbAt(b, 2, 0), 0xEDCBA9u);
  const Bitmap24 original = Noise24(301, 299, 14);
  Bitmap24 big = Copy(original);
  InvertFilter(big);
  // Each row is 903 bytes, an odd length, so no row is a whole number of 2-, 4- or 8-byte words.
  EXPECT_EQ(big.Row(298)[3 * 301 - 1], 255 - original.Row(298)[3 * 301 - 1]);
  InvertFilter(big);
  EXPECT_TRUE(SameBytes(original, big));
}

}  // namespace
}  // namespace obramka
