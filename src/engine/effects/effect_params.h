#pragma once

// The settings of the effect dialogs: the spray dialog, the wave dialog and the colour dialog of
// "Оттенки одного цвета". The tables declare each field once (command-line key, range, default,
// caption, widget name), and the structs' initial values are those defaults, the values the
// controls have at start.

#include <variant>
#include <vector>

#include "engine/image/color.h"
#include "engine/params/param_spec.h"

namespace obramka {

inline constexpr const char* kSprayDialogCaption = "Эффект разбрызгивания";
inline constexpr const char* kWaveDialogCaption = "Эффект волны";
inline constexpr const char* kWaveSettingsGroup = "Настройки";  // the group around the controls

// The spray dialog.
struct SprayDialogParams {
  int amount = 1;  // how far pixels are thrown, 1 .. 100
  friend bool operator==(const SprayDialogParams&, const SprayDialogParams&) = default;
};

// The wave dialog.
struct WaveDialogParams {
  int amplitude = 1;     // in pixels, 1 .. 100
  int interference = 1;  // the second frequency; matters only at "Высокая"
  int frequency = 0;  // 0 "Низкая", 1 "Средняя", 2 "Высокая": the wave's mode
  friend bool operator==(const WaveDialogParams&, const WaveDialogParams&) = default;
};

const std::vector<FieldSpec<SprayDialogParams>>& SprayDialogSpecs();
const std::vector<FieldSpec<WaveDialogParams>>& WaveDialogSpecs();

// The settings of either dialog, as "Просмотр" and "OK" pass them on.
using DialogEffect = std::variant<SprayDialogParams, WaveDialogParams>;

// The colour "Эффект сепия" tints with and leaves in the colour dialog: red 200, green 191,
// blue 119.
inline constexpr WinColor kSepiaColour = 0x0077BFC8;

// The state the effect dialogs keep from one command to the next, as long as the program runs.
struct EffectDialogs {
  SprayDialogParams spray;
  WaveDialogParams wave;
  WinColor colour = kSepiaColour;  // AllColor: the colour dialog's colour, sepia at start
};

}  // namespace obramka
