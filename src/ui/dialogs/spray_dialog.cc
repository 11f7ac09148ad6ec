/*
 * Builds the spray dialog as one grid row per entry of SprayDialogSpecs, above the buttons, and
 * reads the settings back through the same specs, so the rows and the values Params returns follow
 * one order.
 */
#include "ui/dialogs/spray_dialog.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "ui/widgets/field_binder.h"

namespace obramka {

SprayDialog::SprayDialog(QWidget* parent) : EffectPreviewDialog(parent) {
  setObjectName("TSprayWin");
  setWindowTitle(QString::fromUtf8(kSprayDialogCaption));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  int row = 0;
  for (const auto& f : SprayDialogSpecs()) AddParamRow(grid, row++, f.param);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  layout->addSpacing(8);
  AddButtons(layout);
  // SetFixedSize sizes the window to its layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

SprayDialogParams SprayDialog::Params() const { return ReadParams(this, SprayDialogSpecs()); }

}  // namespace obramka
