#pragma once

// What the dialogs of the "Изображение" menu keep from one opening to the next, as long as the
// program runs.

#include "engine/adjust/brightness_and_contrast.h"
#include "engine/adjust/colour_balance.h"
#include "engine/adjust/resize_form.h"

namespace obramka {

// The two dialogs that preview on the picture.
enum class Adjustment { kBalance, kBrightnessContrast };

struct AdjustDialogs {
  BalanceParams balance;                         // "Цветовой баланс"
  BrightnessContrastParams brightness_contrast;  // "Яркость / Контраст"
  ResizeForm resize;                             // "Размер изображения"
};

}  // namespace obramka
