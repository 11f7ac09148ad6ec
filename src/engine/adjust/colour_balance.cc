/*
 * Builds the colour balance's per-channel lookup tables, either a plain shift or one that grows
 * with the value, and applies them to a bitmap in place through ApplyChannelTables. The spec table
 * declares the dialog's three gauges and its mode.
 */
#include "engine/adjust/colour_balance.h"

#include "engine/image/numeric.h"

namespace obramka {

namespace {

// Adds d to every value through ClampByte; with d = 20, the value 10 maps to 30.
ChannelTable FastTable(int d) {
  ChannelTable table;
  for (int c = 0; c < 256; ++c) table[c] = ClampByte(c + d);
  return table;
}

ChannelTable QualityTable(int d) {
  ChannelTable table;
  // The shift grows with c, so 0 stays 0, and integer division truncates toward zero: with d = 50,
  // c = 100 gives 100 + 10000 / 255 = 100 + 39 = 139; with d = -50 it gives 61.
  for (int c = 0; c < 256; ++c) table[c] = ClampByte(c + c * 2 * d / 255);
  return table;
}

}  // namespace

const std::vector<FieldSpec<BalanceParams>>& BalanceSpecs() {
  using P = BalanceParams;
  using K = ParamKind;
  static const std::vector<FieldSpec<P>> kTable = FieldTable<P>({
      {{"red", K::kInt, -50, 50, {}, "", "GaugeBar1", {"Голубой", "Красный"}}, &P::red},
      {{"green", K::kInt, -50, 50, {}, "", "GaugeBar2", {"Пурпурный", "Зелёный"}}, &P::green},
      {{"blue", K::kInt, -50, 50, {}, "", "GaugeBar3", {"Жёлтый", "Синий"}}, &P::blue},
      {{"mode",
        K::kChoice,
        0,
        1,
        {"fast", "quality"},
        kBalanceModeGroup,
        "",
        {"Высокая скорость", "Высокое качество"}},
       &P::mode},
  });
  return kTable;
}

ChannelTables BalanceTables(const BalanceParams& p) {
  // All three gauges at 0 give identity tables, whichever mode is set.
  if (p.red == 0 && p.green == 0 && p.blue == 0) return IdentityTables();
  // Any mode other than kQuality falls back to the fast table.
  auto table = p.mode == static_cast<int>(BalanceMode::kQuality) ? QualityTable : FastTable;
  return {table(p.red), table(p.green), table(p.blue)};
}

void BalanceFast(Bitmap32& bitmap, int dr, int dg, int db) {
  if (dr == 0 && dg == 0 && db == 0) return;
  // The bitmap is both source and destination, so it is rewritten in place.
  ApplyChannelTables(bitmap, BalanceTables({dr, dg, db, static_cast<int>(BalanceMode::kFast)}),
                     bitmap);
}

void BalanceQuality(Bitmap32& bitmap, int dr, int dg, int db) {
  if (dr == 0 && dg == 0 && db == 0) return;
  ApplyChannelTables(bitmap, BalanceTables({dr, dg, db, static_cast<int>(BalanceMode::kQuality)}),
                     bitmap);
}

}  // namespace obramka
