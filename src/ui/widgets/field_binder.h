#pragma once

// The one builder of controls from a parameter table. Each control takes the objectName, range,
// default, caption and list items its ParamSpec declares: a whole number is an up-down number
// field (QSpinBox) or a gauge (a slider with its value beside it), a flag a check box carrying the
// caption, a choice a non-editable list, a colour a swatch. The frame panel, the background
// dialog and the effect and adjustment dialogs are laid out from these, so they cannot drift
// from the engine's defaults or the command line.

#include <QFrame>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/image/color.h"
#include "engine/params/param_spec.h"

class QFormLayout;
class QGridLayout;
class QSlider;

namespace obramka {

// A colour swatch: a small sunken panel filled with a Windows colour ($00BBGGRR).
class ColourSwatch : public QFrame {
  Q_OBJECT

 public:
  explicit ColourSwatch(WinColor colour = 0, QWidget* parent = nullptr);

  WinColor colour() const { return colour_; }
  void SetColour(WinColor colour);

 signals:
  void ColourChanged(WinColor colour);

 private:
  WinColor colour_ = 0;
};

// The control of `param`, named after it and set to its default.
QWidget* MakeFieldControl(const ParamSpec& param);
// A control's value in the form the parameter stores it (number, 0/1, colour, list index).
std::int64_t FieldControlValue(const QWidget* control, const ParamSpec& param);
// Shows a stored value; a number out of the range is clamped to it. No change signal is sent.
void SetFieldControlValue(QWidget* control, const ParamSpec& param, std::int64_t value);
// Calls `changed` whenever the user (or the program) changes the control's value.
void OnFieldControlChanged(QWidget* control, const ParamSpec& param, std::function<void()> changed);
// Adds a row to `form`: the caption (a check box carries its own), then the control and
// `extras` beside it.
void AddFieldRow(QFormLayout* form, const ParamSpec& param, QWidget* control,
                 std::initializer_list<QWidget*> extras = {});

// A whole number as a gauge in row `row` of `grid` from `column` on: a slider named after the
// parameter, and beside it its value, in a spin box "<name>Number" that sets the slider too
// (kEditable) or a label "<name>Value" (kShown). Returns the slider.
enum class GaugeNumber { kEditable, kShown };
QSlider* AddGauge(QGridLayout* grid, int row, int column, const ParamSpec& param,
                  GaugeNumber number);

// Fills row `row` of `grid` for `param`: its caption (when it has one), then the control: a gauge
// with an editable number for a whole number, a list for a choice, a check box carrying the
// caption for a flag.
void AddParamRow(QGridLayout* grid, int row, const ParamSpec& param);

// The value the gauge, list or check box named `object_name` under `root` holds (a list's item
// index, 1 for a ticked check box); a name without such a control is a fault and throws.
int ControlValue(const QWidget* root, const char* object_name);

template <typename Params>
Params ReadParams(const QWidget* root, const std::vector<FieldSpec<Params>>& table) {
  Params p{};
  for (const FieldSpec<Params>& f : table) SetField(p, f, ControlValue(root, f.param.object_name));
  return p;
}

// The controls of one parameters struct: made one by one from its table (so a tab can put its
// own buttons between them), then read into and written from the struct as a whole.
template <typename Params>
class FieldBinder {
 public:
  explicit FieldBinder(const std::vector<FieldSpec<Params>>& table) : table_(table) {}

  // Makes the control of `field`, named, ranged and captioned as its table row says (a field
  // the table lacks is a fault of the program and throws).
  template <typename T>
  QWidget* Make(T Params::*field) {
    const FieldSpec<Params>& f = FieldOf(table_, field);
    QWidget* control = MakeFieldControl(f.param);
    bound_.emplace_back(&f, control);
    return control;
  }

  // Adds a row to `form`: the caption (a check box carries its own), then the control of
  // `field` and `extras` beside it. Returns the control.
  template <typename T>
  QWidget* AddRow(QFormLayout* form, T Params::*field,
                  std::initializer_list<QWidget*> extras = {}) {
    QWidget* control = Make(field);
    AddFieldRow(form, bound_.back().first->param, control, extras);
    return control;
  }

  void Read(Params& p) const {
    for (const auto& [f, control] : bound_) {
      SetField(p, *f, FieldControlValue(control, f->param));
    }
  }
  void Write(const Params& p) const {
    for (const auto& [f, control] : bound_) {
      SetFieldControlValue(control, f->param, GetField(p, *f));
    }
  }
  // Calls `changed` after any bound control changed its value.
  void OnChanged(const std::function<void()>& changed) const {
    for (const auto& [f, control] : bound_) OnFieldControlChanged(control, f->param, changed);
  }

 private:
  const std::vector<FieldSpec<Params>>& table_;
  std::vector<std::pair<const FieldSpec<Params>*, QWidget*>> bound_;
};

}  // namespace obramka
