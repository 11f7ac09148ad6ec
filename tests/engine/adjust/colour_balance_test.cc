/*
 * Checks both colour balance modes on single pixels and on a large picture. The fast mode adds
 * each gauge to its channel and clamps the result to 0..255. The quality mode scales the shift
 * with the channel value. Each case is also run through BalanceTables and ApplyChannelTables,
 * which must give the same pixel as the direct call.
 */
#include "engine/adjust/colour_balance.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace obramka {
namespace {

using testing::Hex;

// dr, dg and db are the red, green and blue gauges; before is the pixel given in and after is the
// pixel expected out.
struct Case {
  BalanceMode mode;
  int dr, dg, db;
  TColor32 before;
  TColor32 after;
};

TEST(ColourBalance, ShiftsEachChannelByItsGauge) {
  // Fast clamping: 30 - 50 stops at 0 and 220 + 50 stops at 255. Quality: +50 and -50 move 100 by
  // the same 39 (139 and 61), while 255 moves by 100 to 155, so the shift grows with the value.
  const Case cases[] = {
      // "Высокая скорость": the same amount everywhere, clamped.
      {BalanceMode::kFast, -50, 0, 0, Argb(255, 30, 100, 200), Argb(255, 0, 100, 200)},
      {BalanceMode::kFast, 50, 0, 0, Argb(255, 220, 0, 0), Argb(255, 255, 0, 0)},
      {BalanceMode::kFast, 50, 0, 0, Argb(255, 100, 0, 0), Argb(255, 150, 0, 0)},
      {BalanceMode::kFast, 0, 10, -20, Argb(255, 100, 250, 10), Argb(255, 100, 255, 0)},
      // "Высокое качество": in proportion to the value, truncated; black stays black.
      {BalanceMode::kQuality, 50, 0, 0, Argb(255, 100, 0, 0), Argb(255, 139, 0, 0)},
      {BalanceMode::kQuality, 50, 50, 50, Argb(255, 0, 0, 0), Argb(255, 0, 0, 0)},
      {BalanceMode::kQuality, -50, 0, 0, Argb(255, 100, 0, 0), Argb(255, 61, 0, 0)},
      {BalanceMode::kQuality, 0, 50, -50, Argb(255, 7, 255, 255), Argb(255, 7, 255, 155)},
      // Alpha stays, whatever it is.
      {BalanceMode::kFast, 5, 5, 5, Argb(0x40, 1, 2, 3), Argb(0x40, 6, 7, 8)},
      {BalanceMode::kQuality, 5, 5, 5, Argb(0x00, 255, 0, 0), Argb(0x00, 255, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode) << " " << c.dr << "/"
                                      << c.dg << "/" << c.db << " on " << Hex(c.before));
    Bitmap32 b(1, 1);
    b.SetPixel(0, 0, c.before);
    if (c.mode == BalanceMode::kFast) {
      BalanceFast(b, c.dr, c.dg, c.db);
    } else {
      BalanceQuality(b, c.dr, c.dg, c.db);
    }
    EXPECT_EQ(Hex(b.Pixel(0, 0)), Hex(c.after));
    // The tables a preview uses give the same.
    Bitmap32 via_tables(1, 1);
    // The mode is passed to BalanceTables as an int in the fourth place, after the three gauges.
    ApplyChannelTables(testing::MakeBitmap(1, 1, {c.before}),
                       BalanceTables({c.dr, c.dg, c.db, static_cast<int>(c.mode)}), via_tables);
    EXPECT_EQ(Hex(via_tables.Pixel(0, 0)), Hex(c.after));
  }
}

// A large picture goes through the two-lookup path; it must agree with the plain one.
TEST(ColourBalance, LargePictureAgreesWithSmallOne) {
  // Each row is 512 pixels and every channel is varied across it, so the large bitmap holds many
  // distinct colours.
  Bitmap32 large(512, 256);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 512; ++x) large.SetPixel(x, y, Argb(x & 0xFF, y, x & 0xFF, (x + y) & 0xFF));
  }
  // A copy is kept before BalanceQuality changes large in place, so each row can be rebuilt from
  // the original pixels.
  Bitmap32 expected = large;
  BalanceQuality(large, 17, -33, 50);
  for (int y = 0; y < 256; ++y) {
    Bitmap32 row(512, 1);
    for (int x = 0; x < 512; ++x) row.SetPixel(x, 0, expected.Pixel(x, y));
    BalanceQuality(row, 17, -33, 50);
    // ASSERT stops at the first mismatch, so one wrong table does not report thousands of
    // failures.
    for (int x = 0; x < 512; ++x) ASSERT_EQ(row.Pixel(x, 0), large.Pixel(x, y)) << x << "," << y;
  }
}

}  // namespace
}  // namespace obramka
