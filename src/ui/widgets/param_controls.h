#pragma once

// Controls made from a parameter table: each gets the objectName, range, default, caption and
// list items its ParamSpec declares, and a parameters struct is read back from them by those
// names. A dialog built this way cannot drift from the command line or the engine's defaults.

#include <vector>

#include "engine/params/param_spec.h"

class QGridLayout;
class QWidget;

namespace obramka {

// Fills row `row` of `grid` for `param`: its caption (when it has one), then the control. A whole
// number is a gauge (a QSlider named after the control) with its value in a spin box beside it
// (named "<name>Number"); a choice is a non-editable QComboBox of the item texts; a flag is a
// check box carrying the caption.
void AddParamRow(QGridLayout* grid, int row, const ParamSpec& param);

// The value the control named `object_name` under `root` holds (a slider's position, a list's
// item index, 1 for a ticked check box); 0 when there is no such control.
int ControlValue(const QWidget* root, const char* object_name);

template <typename Params>
Params ReadParams(const QWidget* root, const std::vector<FieldSpec<Params>>& table) {
  Params p{};
  for (const FieldSpec<Params>& f : table) SetField(p, f, ControlValue(root, f.param.object_name));
  return p;
}

}  // namespace obramka
