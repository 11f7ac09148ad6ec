#pragma once

// "Размер изображения": width (`Edit1`) and height (`Edit2`) in pixels and in per cent
// of the picture (`WidthPercent`, `HeightPercent`), the memory size in kilobytes (`Edit3`), the
// print size (`PrintWidth`, `PrintHeight`) in centimetres or inches (`PrintUnit`) at a
// resolution (`Dpi`), "Сохранять пропорции" (`Prop`) and the resampling filter (`Resample`).
// The arithmetic that makes the fields follow each other is the engine's ResizeForm; a field
// set by that arithmetic does not react itself. The number fields accept only numbers inside
// their ranges, so text, zero or a negative number never reaches it.

#include <QDialog>

#include "engine/adjust/resize_form.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace obramka {

class ResizeDialog : public QDialog {
  Q_OBJECT

 public:
  ResizeDialog(ResizeForm& form, QWidget* parent = nullptr);

  // Shows the form's values (after it was opened on the picture).
  void ShowFields();

 private:
  QSpinBox* Field(const char* object_name) const;
  // A value typed into one field: the form reacts, the other fields show the result.
  template <typename Value>
  void Typed(bool (ResizeForm::*reaction)(Value), Value value);

  ResizeForm& form_;
  QCheckBox* keep_ = nullptr;
  QComboBox* filter_ = nullptr;
  QComboBox* unit_ = nullptr;
  QDoubleSpinBox* print_width_ = nullptr;
  QDoubleSpinBox* print_height_ = nullptr;
};

}  // namespace obramka
