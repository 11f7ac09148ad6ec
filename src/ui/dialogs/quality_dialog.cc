/*
 * Asks for a writer's quality from 1 to 100 through a slider and a number box kept equal, plus an
 * optional lossless switch that greys both out while checked. Ask runs the dialog modally and
 * returns settings() only when it was accepted. settings() reads the number box and reports
 * lossless as false when the dialog has no switch.
 */
#include "ui/dialogs/quality_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/dialogs/save_buttons.h"

namespace obramka {

QualityDialog::QualityDialog(const QString& object_name, const QString& title, int quality,
                             bool with_lossless, QWidget* parent)
    : QDialog(parent) {
  setObjectName(object_name);
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Качество изображения"));
  auto* row = new QHBoxLayout;
  slider_ = new QSlider(Qt::Horizontal);
  slider_->setObjectName("QualitySlider");
  slider_->setRange(1, 100);
  slider_->setValue(quality);
  number_ = new QSpinBox;
  number_->setObjectName("Quality");
  number_->setRange(1, 100);
  number_->setValue(quality);
  // The two connections do not loop, because setValue with the value already held emits no signal.
  connect(slider_, &QSlider::valueChanged, number_, &QSpinBox::setValue);
  connect(number_, &QSpinBox::valueChanged, slider_, &QSlider::setValue);
  row->addWidget(slider_, 1);
  row->addWidget(number_);
  layout->addLayout(row);
  if (with_lossless) {
    lossless_ = new QCheckBox("Без потерь");
    lossless_->setObjectName("Lossless");
    // Without loss the quality means nothing.
    connect(lossless_, &QCheckBox::toggled, this, [this](bool on) {
      slider_->setEnabled(!on);
      number_->setEnabled(!on);
    });
    layout->addWidget(lossless_);
  }
  AddSaveButtons(this, layout, "Сохранить");
  setMinimumWidth(420);  // the whole caption shows in the title bar
}

WriterSettings QualityDialog::settings() const {
  // Without the switch, lossless_ stays null and is read as false.
  return {number_->value(), lossless_ != nullptr && lossless_->isChecked()};
}

std::optional<WriterSettings> QualityDialog::Ask() {
  if (exec() != QDialog::Accepted) return std::nullopt;
  return settings();
}

}  // namespace obramka
