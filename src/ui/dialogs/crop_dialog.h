#pragma once

// "Обрезка изображения": the view `Cropos` with the selection, the selection's
// numbers under it, and the buttons "OK" (`Button2`) and "Cancel" (`Button4`, also Esc). Each
// opening starts again from the picture without frame and the first rectangle; closing lets
// the picture go.

#include <QDialog>

#include "engine/image/bitmap32.h"
#include "engine/image/layer.h"

class QLabel;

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

  CropCanvas* canvas_;
  QLabel* numbers_;
  int picture_width_ = 0;
  int picture_height_ = 0;
};

}  // namespace obramka
