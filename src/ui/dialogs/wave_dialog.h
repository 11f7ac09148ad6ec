#pragma once

// "Эффект волны": in the group "Настройки" the amplitude (gauge `Value`), the
// interference (gauge `Interf`) and the frequency (list `Nu`). Created once: the gauges keep
// their positions from one opening to the next, while the frequency goes back to "Низкая" each
// time the dialog is shown.

#include "engine/effects/effect_params.h"
#include "ui/dialogs/effect_preview_dialog.h"

namespace obramka {

class WaveDialog : public EffectPreviewDialog {
  Q_OBJECT

 public:
  explicit WaveDialog(QWidget* parent = nullptr);

  // The settings the controls hold.
  WaveDialogParams Params() const;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace obramka
