/*
 * Builds the field tables of the spray and wave dialogs. Each entry gives a field's key, kind,
 * range, choice names, captions and control name, bound to the struct member it fills.
 */
#include "engine/effects/effect_params.h"

namespace obramka {

const std::vector<FieldSpec<SprayDialogParams>>& SprayDialogSpecs() {
  using P = SprayDialogParams;
  // Each function-local table is built on its first call and then returned by reference.
  static const std::vector<FieldSpec<P>> kTable = FieldTable<P>({
      {{"amount", ParamKind::kInt, 1, 100, {}, "", "Value"}, &P::amount},
  });
  return kTable;
}

const std::vector<FieldSpec<WaveDialogParams>>& WaveDialogSpecs() {
  using P = WaveDialogParams;
  // Frequency is a choice whose range 0 to 2 indexes the three keys and captions;
  // BeginEffectDialog sets it back to 0.
  static const std::vector<FieldSpec<P>> kTable = FieldTable<P>({
      {{"amplitude", ParamKind::kInt, 1, 100, {}, "Амплитуда", "Value"}, &P::amplitude},
      {{"interference", ParamKind::kInt, 1, 15, {}, "Интерференция", "Interf"}, &P::interference},
      {{"frequency",
        ParamKind::kChoice,
        0,
        2,
        {"low", "medium", "high"},
        "Частота",
        "Nu",
        {"Низкая", "Средняя", "Высокая"}},
       &P::frequency},
  });
  return kTable;
}

}  // namespace obramka
