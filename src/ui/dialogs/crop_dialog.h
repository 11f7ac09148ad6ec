#pragma once

// "Обрезка изображения": above the view the proportion list (`CropProportion`,
// "Свободно" first) and the portrait/landscape switch (`CropOrientation`); the view `Cropos`
// with the selection; under it the selection's numbers, the four fields that type it (left,
// top, width, height) and the buttons "OK" (`Button2`) and "Cancel" (`Button4`, also Esc).
// Each opening starts again from the picture without frame and the first rectangle of the
// chosen proportion, the switch turned like the picture; closing lets the picture go.

#include <QDialog>

#include "engine/adjust/crop_selection.h"
#include "engine/image/bitmap32.h"
#include "engine/image/layer.h"
#include "ui/widgets/field_binder.h"

class QComboBox;
class QLabel;
class QSpinBox;

namespace obramka {

class CropCanvas;

class CropDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CropDialog(QWidget* parent = nullptr);

  // Shows `picture` with the first selection; then exec().
  void Start(const Bitmap32& picture);
  // The selection in picture pixels.
  FloatRect Selection() const;
  CropCanvas* canvas() const { return canvas_; }

  void done(int result) override;

 private:
  void ShowNumbers();
  // The proportion or the switch changed: the first rectangle of the new proportion.
  void ProportionChanged();
  void Typed(TypedField field);

  CropCanvas* canvas_;
  QLabel* numbers_;
  FieldBinder<CropControls> controls_;
  FieldBinder<TypedRect> typed_;
  QComboBox* orientation_ = nullptr;
  QSpinBox* typed_fields_[4] = {};  // left, top, width, height
  int picture_width_ = 0;
  int picture_height_ = 0;
};

}  // namespace obramka
