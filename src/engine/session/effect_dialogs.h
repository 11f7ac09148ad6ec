#pragma once

// The effect dialogs: the spray dialog, the wave dialog and the colour dialog of "Оттенки одного
// цвета". The tables declare each field once (command-line key, range, default, caption, widget
// name) for the dialogs and the command line.

#include <vector>

#include "engine/effects/effect_params.h"
#include "engine/params/param_spec.h"

namespace obramka {

inline constexpr const char* kSprayDialogCaption = "Эффект разбрызгивания";
inline constexpr const char* kWaveDialogCaption = "Эффект волны";
inline constexpr const char* kWaveSettingsGroup = "Настройки";  // the group around the controls

const std::vector<FieldSpec<SprayDialogParams>>& SprayDialogSpecs();
const std::vector<FieldSpec<WaveDialogParams>>& WaveDialogSpecs();

}  // namespace obramka
