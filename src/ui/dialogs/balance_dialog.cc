/*
 * Builds the colour balance dialog from the table that BalanceSpecs returns, and maps between its
 * widgets and BalanceParams. A choice entry becomes a row of radio buttons in one button group,
 * and every other entry becomes a gauge row with end labels. Params and SetParams walk the same
 * table and find the widgets again by object name, so the table, the names in kBalanceModeRadios
 * and the built widgets must agree. Released gauges and clicked radios both come out as
 * PreviewRequested.
 */
#include "ui/dialogs/balance_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "ui/widgets/named_child.h"

namespace obramka {

BalanceDialog::BalanceDialog(QWidget* parent) : AdjustmentDialog(parent) {
  setObjectName("TGamma");
  setWindowTitle(QString::fromUtf8(kBalanceDialogCaption));
  auto* layout = new QVBoxLayout(this);

  auto* gauges = new QGroupBox(QString::fromUtf8(kBalanceGaugeGroup));
  auto* grid = new QGridLayout(gauges);
  auto* modes = new QGroupBox(QString::fromUtf8(kBalanceModeGroup));
  auto* mode_row = new QHBoxLayout(modes);
  auto* mode_group = new QButtonGroup(this);
  int row = 0;
  for (const auto& f : BalanceSpecs()) {
    const ParamSpec& p = f.param;
    if (p.kind == ParamKind::kChoice) {
      // Button ids equal item indexes. The radio whose index equals the parameter's default starts
      // checked.
      for (std::size_t i = 0; i < p.items.size(); ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(p.items[i]));
        radio->setObjectName(kBalanceModeRadios[i]);
        radio->setChecked(static_cast<std::int64_t>(i) == p.default_value);
        mode_group->addButton(radio, static_cast<int>(i));
        mode_row->addWidget(radio);
      }
      continue;
    }
    // For a gauge, items holds its two end labels: the first goes right-aligned in column 0, the
    // second in column 3, past what AddGauge places from column 1.
    grid->addWidget(new QLabel(QString::fromUtf8(p.items[0])), row, 0, Qt::AlignRight);
    AddGauge(grid, row, 1, p);
    grid->addWidget(new QLabel(QString::fromUtf8(p.items[1])), row, 3);
    ++row;
  }
  layout->addWidget(gauges);
  layout->addWidget(modes);
  layout->addSpacing(4);
  AddButtons(layout);
  // A fixed size constraint makes the dialog exactly as large as its layout, so it cannot be
  // resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(this, &AdjustmentDialog::GaugeReleased, this, &BalanceDialog::PreviewRequested);
  connect(mode_group, &QButtonGroup::idClicked, this, &BalanceDialog::PreviewRequested);
}

BalanceParams BalanceDialog::Params() const {
  BalanceParams p;
  for (const auto& f : BalanceSpecs()) {
    if (f.param.kind == ParamKind::kChoice) {
      // Only the second radio's state is read: checked stores 1, otherwise 0.
      const auto* quality = NamedChild<const QRadioButton>(this, kBalanceModeRadios[1]);
      SetField(p, f, quality->isChecked() ? 1 : 0);
    } else {
      SetField(p, f, NamedChild<const QSlider>(this, f.param.object_name)->value());
    }
  }
  return p;
}

void BalanceDialog::SetParams(const BalanceParams& p) {
  for (const auto& f : BalanceSpecs()) {
    const int value = static_cast<int>(GetField(p, f));
    if (f.param.kind == ParamKind::kChoice) {
      // Any nonzero value checks the second radio. The exclusive button group unchecks the other
      // one.
      NamedChild<QRadioButton>(this, kBalanceModeRadios[value == 0 ? 0 : 1])->setChecked(true);
    } else {
      // setValue clamps to the slider's range and raises no GaugeReleased, so setting values asks
      // for no preview.
      NamedChild<QSlider>(this, f.param.object_name)->setValue(value);
    }
  }
}

}  // namespace obramka
