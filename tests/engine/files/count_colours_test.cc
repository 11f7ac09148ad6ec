/*
 * Checks that CountColours counts distinct 24-bit colours. The hand-made bitmaps vary or zero the
 * alpha byte so that it is shown not to count. One bitmap holds every colour exactly once.
 */
#include <gtest/gtest.h>

#include "engine/files/codecs/codecs.h"
#include "support/test_support.h"

namespace obramka {
namespace {

TEST(CountColours, CountsDistinctColoursIgnoringAlpha) {
  struct Case {
    const char* name;
    Bitmap32 bitmap;
    std::size_t expected;
  };
  // The last case repeats 000001, so six pixels give five colours. 00003F and 000040 are adjacent
  // values.
  const Case cases[] = {
      {"empty", Bitmap32(), 0},
      {"one flat colour", testing::SolidBitmap(5, 4, 0xFF336699), 1},
      {"alpha ignored", testing::MakeBitmap(3, 1, {0x00336699, 0x80336699, 0xFF336699}), 1},
      {"black and white, the ends of the range",
       testing::MakeBitmap(2, 2, {0, 0xFFFFFF, 0, 0xFFFFFF}), 2},
      {"neighbours in one word of the table",
       testing::MakeBitmap(
           3, 2, {0xFF000000, 0xFF000001, 0xFF00003F, 0xFF000040, 0xFF000001, 0xFF010000}),
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CountColours(c.bitmap), c.expected);
  }
}

TEST(CountColours, EveryColourOnce) {
  // 4096 x 4096 is 2^24 pixels. Pixel i gets colour i with alpha 0, so each colour occurs exactly
  // once.
  Bitmap32 b(4096, 4096);  // all 2^24 colours
  for (std::size_t i = 0; i < b.PixelCount(); ++i) b.MutableBits()[i] = static_cast<TColor32>(i);
  EXPECT_EQ(CountColours(b), std::size_t{1} << 24);
}

}  // namespace
}  // namespace obramka
