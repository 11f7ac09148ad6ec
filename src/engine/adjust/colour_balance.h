#pragma once

// "Цветовой баланс": the red, green and blue channels shifted by the three gauges of its dialog,
// either by the same amount everywhere ("Высокая скорость") or in proportion to the channel's
// value ("Высокое качество"), which keeps black black.

#include <vector>

#include "engine/adjust/channel_tables.h"
#include "engine/image/bitmap32.h"
#include "engine/params/param_spec.h"

namespace obramka {

inline constexpr const char* kBalanceDialogCaption = "Цветовой баланс";
inline constexpr const char* kBalanceGaugeGroup = "Установить баланс";
inline constexpr const char* kBalanceModeGroup = "Скорость и качество";
// Object names of the two radio buttons of BalanceParams::mode, in its order.
inline constexpr const char* kBalanceModeRadios[] = {"Speed", "Qval"};

enum class BalanceMode { kFast = 0, kQuality = 1 };

// The dialog's controls. The gauges go back to 0 each time the dialog opens; the mode stays.
struct BalanceParams {
  int red = 0;    // GaugeBar1, "Голубой" .. "Красный", -50 .. 50
  int green = 0;  // GaugeBar2, "Пурпурный" .. "Зелёный"
  int blue = 0;   // GaugeBar3, "Жёлтый" .. "Синий"
  int mode = 0;  // BalanceMode: "Высокая скорость" (at start) or "Высокое качество"
  friend bool operator==(const BalanceParams&, const BalanceParams&) = default;
};

// The gauges' `items` are the captions at their left and right ends; the mode's are the
// captions of its radio buttons.
const std::vector<FieldSpec<BalanceParams>>& BalanceSpecs();

// Every pixel: red := ClampByte(red + dr), green and blue likewise; alpha stays. Nothing
// happens when all three amounts are 0.
void BalanceFast(Bitmap32& bitmap, int dr, int dg, int db);
// Every pixel: red := ClampByte(red + (red * 2 * dr) / 255), "/" truncating toward zero; green
// and blue likewise; alpha stays. Nothing happens when all three amounts are 0.
void BalanceQuality(Bitmap32& bitmap, int dr, int dg, int db);

// The balance the parameters ask for, as channel tables.
ChannelTables BalanceTables(const BalanceParams& params);

}  // namespace obramka
