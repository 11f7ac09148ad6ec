#pragma once

// "Эффект разбрызгивания": the spray amount on the gauge `Value`. Created once, so
// the gauge keeps its position from one opening to the next.

#include "engine/effects/effect_params.h"
#include "ui/dialogs/effect_preview_dialog.h"

namespace obramka {

class SprayDialog : public EffectPreviewDialog {
  Q_OBJECT

 public:
  explicit SprayDialog(QWidget* parent = nullptr);

  // The settings the controls hold.
  SprayDialogParams Params() const;
};

}  // namespace obramka
