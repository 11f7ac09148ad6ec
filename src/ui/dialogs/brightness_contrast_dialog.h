#pragma once

// "Яркость / Контраст": the gauges `GaugeBar1` under "Яркость" and `GaugeBar2` under
// "Контраст", each from -200 to 200. Releasing a mouse button on one asks for a preview in
// which that gauge's operation comes first.

#include "engine/adjust/brightness_and_contrast.h"
#include "ui/dialogs/adjustment_dialog.h"

namespace obramka {

class BrightnessContrastDialog : public AdjustmentDialog {
  Q_OBJECT

 public:
  explicit BrightnessContrastDialog(QWidget* parent = nullptr);

  // The gauges, and the one released last.
  BrightnessContrastParams Params() const;
  void SetParams(const BrightnessContrastParams& params);

 signals:
  void PreviewRequested();

 private:
  int last_ = 0;
};

}  // namespace obramka
