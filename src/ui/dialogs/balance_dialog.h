#pragma once

// "Цветовой баланс": in the group "Установить баланс" three gauges from -50 to 50
// for red (`GaugeBar1`, "Голубой" .. "Красный"), green (`GaugeBar2`) and blue (`GaugeBar3`);
// in the group "Скорость и качество" the radio buttons `Speed` and `Qval`. A gauge released
// or a radio button clicked asks for a preview.

#include "engine/adjust/colour_balance.h"
#include "ui/dialogs/adjustment_dialog.h"

class QRadioButton;

namespace obramka {

class BalanceDialog : public AdjustmentDialog {
  Q_OBJECT

 public:
  explicit BalanceDialog(QWidget* parent = nullptr);

  BalanceParams Params() const;
  void SetParams(const BalanceParams& params);

 signals:
  void PreviewRequested();
};

}  // namespace obramka
