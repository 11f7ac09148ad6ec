/*
 * Builds the JPEG quality dialog, a slider and a spin box over 1..100 that start at 70, and
 * returns the spin box's value only when the dialog is accepted.
 */
#include "ui/dialogs/jpeg_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/dialogs/save_buttons.h"

namespace obramka {

JpegDialog::JpegDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("TCompress");
  setWindowTitle("Настройка компрессии JPEG");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Качество изображения"));
  auto* row = new QHBoxLayout;
  slider_ = new QSlider(Qt::Horizontal);
  slider_->setObjectName("QualitySlider");
  slider_->setRange(1, 100);
  slider_->setValue(70);
  number_ = new QSpinBox;
  number_->setObjectName("Quality");
  number_->setRange(1, 100);
  number_->setValue(70);
  // Each control sets the other. The loop ends because Qt emits valueChanged only when the value
  // really changes.
  connect(slider_, &QSlider::valueChanged, number_, &QSpinBox::setValue);
  connect(number_, &QSpinBox::valueChanged, slider_, &QSlider::setValue);
  row->addWidget(slider_, 1);
  row->addWidget(number_);
  layout->addLayout(row);
  AddSaveButtons(this, layout, "Сохранить");
  setMinimumWidth(420);  // the whole caption shows in the title bar
}

// The slider always holds the same number through the connections, so reading the spin box is
// enough.
int JpegDialog::quality() const { return number_->value(); }

std::optional<int> JpegDialog::Ask() {
  if (exec() != QDialog::Accepted) return std::nullopt;
  return quality();
}

}  // namespace obramka
