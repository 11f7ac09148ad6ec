/*
 * Builds one grid row of controls from a parameter description and reads values back by object
 * name. AddParamRow picks a check box, a combo box or a linked slider and spin box by the
 * parameter's kind, and ControlValue later finds the control under that same name, so a row must
 * exist before its value is read.
 */
#include "ui/widgets/param_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>
#include <stdexcept>
#include <string>

namespace obramka {

namespace {

constexpr int kGaugeMinWidth = 220;

QWidget* MakeGauge(QGridLayout* grid, int row, const ParamSpec& param) {
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setObjectName(param.object_name);
  slider->setRange(param.min, param.max);
  slider->setValue(static_cast<int>(param.default_value));
  slider->setMinimumWidth(kGaugeMinWidth);
  // A tenth of the range, but at least 1: 0..100 gives a page step of 10, and 0..5 gives 0, which
  // is raised to 1.
  slider->setPageStep(std::max(1, (param.max - param.min) / 10));
  auto* number = new QSpinBox;
  number->setObjectName(QString("%1Number").arg(param.object_name));
  number->setRange(param.min, param.max);
  number->setValue(slider->value());
  number->setAlignment(Qt::AlignRight);
  // The two connections keep slider and spin box equal without looping, as setValue emits no
  // further change once the values already match.
  QObject::connect(slider, &QSlider::valueChanged, number, &QSpinBox::setValue);
  QObject::connect(number, &QSpinBox::valueChanged, slider, &QSlider::setValue);
  grid->addWidget(slider, row, 1);
  grid->addWidget(number, row, 2);
  return slider;
}

QWidget* MakeList(QGridLayout* grid, int row, const ParamSpec& param) {
  auto* list = new QComboBox;
  list->setObjectName(param.object_name);
  for (const char* item : param.items) list->addItem(QString::fromUtf8(item));
  list->setCurrentIndex(static_cast<int>(param.default_value));
  grid->addWidget(list, row, 1, 1, 2);
  return list;
}

}  // namespace

void AddParamRow(QGridLayout* grid, int row, const ParamSpec& param) {
  if (param.kind == ParamKind::kBool) {
    auto* check = new QCheckBox(QString::fromUtf8(param.label));
    check->setObjectName(param.object_name);
    check->setChecked(param.default_value != 0);
    grid->addWidget(check, row, 0, 1, 3);
    return;
  }
  QWidget* control =
      param.kind == ParamKind::kChoice ? MakeList(grid, row, param) : MakeGauge(grid, row, param);
  if (*param.label != '\0') {
    auto* label = new QLabel(QString::fromUtf8(param.label));
    // The buddy lets the caption's shortcut move focus to the control.
    label->setBuddy(control);
    grid->addWidget(label, row, 0);
  }
}

int ControlValue(const QWidget* root, const char* object_name) {
  // A gauge's spin box carries a different name, so the slider found under the plain name stands
  // for both; the kinds are tried in the order slider, list, check box.
  if (const auto* slider = root->findChild<const QSlider*>(object_name)) return slider->value();
  if (const auto* list = root->findChild<const QComboBox*>(object_name)) {
    return list->currentIndex();
  }
  if (const auto* check = root->findChild<const QCheckBox*>(object_name)) {
    return check->isChecked() ? 1 : 0;
  }
  throw std::logic_error(std::string("no gauge, list or check box named ") + object_name);
}

}  // namespace obramka
