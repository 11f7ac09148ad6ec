/*
 * Builds grid rows of parameter controls and reads them back by object name. A choice becomes a
 * combo box spanning columns 1 and 2. Any other kind becomes a slider in column 1, tied both ways
 * to a spin box in column 2. A non-empty caption sits in column 0 as the control's buddy.
 */
#include "ui/param_controls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>

namespace obramka {

namespace {

constexpr int kGaugeMinWidth = 220;

QWidget* MakeGauge(QGridLayout* grid, int row, const ParamSpec& spec) {
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setObjectName(spec.object_name);
  slider->setRange(spec.min, spec.max);
  slider->setValue(static_cast<int>(spec.default_value));
  slider->setMinimumWidth(kGaugeMinWidth);
  // The page step is a tenth of the range and at least 1: 0..100 steps by 10, and 0..5 steps by 1.
  slider->setPageStep(std::max(1, (spec.max - spec.min) / 10));
  auto* number = new QSpinBox;
  number->setObjectName(QString("%1Number").arg(spec.object_name));
  number->setRange(spec.min, spec.max);
  number->setValue(slider->value());
  number->setAlignment(Qt::AlignRight);
  // These two connections keep the slider and the spin box equal; setting a value that is already
  // held emits nothing, so they do not loop.
  QObject::connect(slider, &QSlider::valueChanged, number, &QSpinBox::setValue);
  QObject::connect(number, &QSpinBox::valueChanged, slider, &QSlider::setValue);
  grid->addWidget(slider, row, 1);
  grid->addWidget(number, row, 2);
  return slider;
}

QWidget* MakeList(QGridLayout* grid, int row, const ParamSpec& spec) {
  auto* list = new QComboBox;
  list->setObjectName(spec.object_name);
  for (const char* item : spec.items) list->addItem(QString::fromUtf8(item));
  list->setCurrentIndex(static_cast<int>(spec.default_value));
  grid->addWidget(list, row, 1, 1, 2);
  return list;
}

}  // namespace

void AddParamRow(QGridLayout* grid, int row, const ParamSpec& spec) {
  QWidget* control =
      spec.kind == ParamKind::kChoice ? MakeList(grid, row, spec) : MakeGauge(grid, row, spec);
  if (*spec.label != '\0') {
    auto* label = new QLabel(QString::fromUtf8(spec.label));
    label->setBuddy(control);
    grid->addWidget(label, row, 0);
  }
}

int ControlValue(const QWidget* root, const char* object_name) {
  // The slider is looked up first, then the combo box; a name with neither under root reads as 0.
  if (const auto* slider = root->findChild<const QSlider*>(object_name)) return slider->value();
  if (const auto* list = root->findChild<const QComboBox*>(object_name)) {
    return list->currentIndex();
  }
  return 0;
}

}  // namespace obramka
