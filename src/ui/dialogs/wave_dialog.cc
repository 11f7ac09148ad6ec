/*
 * Builds the wave dialog from WaveDialogSpecs, one row per spec inside a group box, and reads the
 * settings back through the same specs. Each time the dialog is shown, every choice list is set
 * back to its first item before the base class handles the show.
 */
#include "ui/dialogs/wave_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "ui/widgets/field_binder.h"

namespace obramka {

WaveDialog::WaveDialog(QWidget* parent) : EffectPreviewDialog(parent) {
  setObjectName("TWaves");
  setWindowTitle(QString::fromUtf8(kWaveDialogCaption));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QString::fromUtf8(kWaveSettingsGroup));
  auto* grid = new QGridLayout(group);
  int row = 0;
  for (const auto& f : WaveDialogSpecs()) AddParamRow(grid, row++, f.param);
  grid->setColumnStretch(1, 1);
  layout->addWidget(group);
  layout->addSpacing(4);
  AddButtons(layout);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

WaveDialogParams WaveDialog::Params() const { return ReadParams(this, WaveDialogSpecs()); }

void WaveDialog::showEvent(QShowEvent* event) {
  for (const auto& f : WaveDialogSpecs()) {
    if (f.param.kind != ParamKind::kChoice) continue;
    // Each list is found by the object name its spec gives; a choice spec whose list is not found
    // is skipped.
    if (auto* list = findChild<QComboBox*>(f.param.object_name)) list->setCurrentIndex(0);
  }
  EffectPreviewDialog::showEvent(event);
}

}  // namespace obramka
