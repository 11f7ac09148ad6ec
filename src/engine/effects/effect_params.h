#pragma once

// The settings of the effects that take some: the spray's amount, the wave's amplitude,
// interference and frequency, and the colour of "Эффект сепия". The structs' initial values are
// the values the dialogs' controls have at start.

#include <variant>

#include "engine/image/color.h"

namespace obramka {

// "Разбрызгивание".
struct SprayDialogParams {
  int amount = 1;  // how far pixels are thrown, 1 .. 100
  friend bool operator==(const SprayDialogParams&, const SprayDialogParams&) = default;
};

// "Волна".
struct WaveDialogParams {
  int amplitude = 1;     // in pixels, 1 .. 100
  int interference = 1;  // the second frequency; matters only at "Высокая"
  int frequency = 0;  // 0 "Низкая", 1 "Средняя", 2 "Высокая": the wave's mode
  friend bool operator==(const WaveDialogParams&, const WaveDialogParams&) = default;
};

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
