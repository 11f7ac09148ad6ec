/*
 * Checks the spray and wave parameter tables against their structs, and fixes the start values and
 * ranges the dialogs and command-line keys begin with.
 */
#include "engine/session/effect_dialogs.h"

#include <gtest/gtest.h>

#include "support/param_table_check.h"

namespace obramka {
namespace {

TEST(EffectParams, TablesAgreeWithTheirStructs) {
  testing::CheckParamTable(SprayDialogSpecs());
  testing::CheckParamTable(WaveDialogSpecs());
}

// What the dialogs and the command-line keys start from.
TEST(EffectParams, StartValuesAndRanges) {
  const auto& spray = SprayDialogSpecs();
  ASSERT_EQ(spray.size(), 1u);
  EXPECT_EQ(spray[0].param.default_value, 1);
  EXPECT_EQ(spray[0].param.max, 100);
  const auto& wave = WaveDialogSpecs();
  ASSERT_EQ(wave.size(), 3u);
  EXPECT_EQ(wave[1].param.max, 15);
  // The third wave parameter's default formats as the text "low", not as a number.
  EXPECT_EQ(FormatParamValue(wave[2].param, wave[2].param.default_value), "low");
}

}  // namespace
}  // namespace obramka
