/*
 * Builds, reads, writes and watches parameter controls from ParamSpec rows, and lays them out in
 * form or grid rows. MakeFieldControl picks the widget class by the spec's kind, and the value
 * functions cast the widget back by that same kind, so a control must be passed with the spec it
 * was made from. Values travel as int64: a spin box value, 0/1, a list index or a masked colour.
 * Writes run with the control's signals blocked, so they do not reach the OnFieldControlChanged
 * callbacks. ColourSwatch repaints and emits only on a real change.
 */
#include "ui/widgets/field_binder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>
#include <stdexcept>
#include <string>

namespace obramka {

namespace {

constexpr int kSwatchWidth = 40;
constexpr int kSwatchHeight = 20;
constexpr int kNumberWidth = 64;

QColor ToQColor(WinColor c) { return QColor::fromRgb(Color32(c)); }

}  // namespace

ColourSwatch::ColourSwatch(WinColor colour, QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Sunken);
  setLineWidth(1);
  setFixedSize(kSwatchWidth, kSwatchHeight);
  setAutoFillBackground(true);
  colour_ = colour ^ 1;  // differs, so the palette is set below
  SetColour(colour);
}

void ColourSwatch::SetColour(WinColor colour) {
  // Only the low 24 bits are kept, so after setting 0x000000FF, a later 0xFF0000FF counts as the
  // same colour and is ignored.
  colour &= 0x00FFFFFF;
  if (colour == colour_) return;
  colour_ = colour;
  QPalette p = palette();
  p.setColor(QPalette::Window, ToQColor(colour));
  setPalette(p);
  update();
  emit ColourChanged(colour);
}

QWidget* MakeFieldControl(const ParamSpec& param) {
  QWidget* control = nullptr;
  switch (param.kind) {
    case ParamKind::kInt: {
      auto* number = new QSpinBox;
      number->setRange(param.min, param.max);
      number->setFixedWidth(kNumberWidth);
      control = number;
      break;
    }
    case ParamKind::kBool:
      control = new QCheckBox(QString::fromUtf8(param.label));
      break;
    case ParamKind::kChoice: {
      auto* list = new QComboBox;
      for (const char* item : param.items) list->addItem(QString::fromUtf8(item));
      control = list;
      break;
    }
    case ParamKind::kColour:
      control = new ColourSwatch;
      break;
    case ParamKind::kText:
      control = new QLabel;  // a hidden field: it only holds the text
      control->hide();
      break;
  }
  control->setObjectName(param.object_name);
  // The default goes through SetFieldControlValue, so an int default outside min..max is clamped,
  // and a list default outside the items leaves the current item as it was.
  SetFieldControlValue(control, param, param.default_value);
  return control;
}

std::int64_t FieldControlValue(const QWidget* control, const ParamSpec& param) {
  switch (param.kind) {
    case ParamKind::kInt:
      return static_cast<const QSpinBox*>(control)->value();
    case ParamKind::kBool:
      return static_cast<const QCheckBox*>(control)->isChecked() ? 1 : 0;
    case ParamKind::kChoice:
      // A list with no current item reports -1; max turns that into 0.
      return std::max(0, static_cast<const QComboBox*>(control)->currentIndex());
    case ParamKind::kColour:
      return static_cast<const ColourSwatch*>(control)->colour();
    case ParamKind::kText:
      return 0;
  }
  return 0;
}

void SetFieldControlValue(QWidget* control, const ParamSpec& param, std::int64_t value) {
  // The blocker silences every signal of the control for this call, including a swatch's
  // ColourChanged, so FieldBinder::Write never fires the OnChanged callbacks.
  const QSignalBlocker quiet(control);
  switch (param.kind) {
    case ParamKind::kInt:
      static_cast<QSpinBox*>(control)->setValue(
          static_cast<int>(std::clamp<std::int64_t>(value, param.min, param.max)));
      break;
    case ParamKind::kBool:
      static_cast<QCheckBox*>(control)->setChecked(value != 0);
      break;
    case ParamKind::kChoice: {
      auto* list = static_cast<QComboBox*>(control);
      // An index outside the list is ignored, and the current item stays.
      if (value >= 0 && value < list->count()) list->setCurrentIndex(static_cast<int>(value));
      break;
    }
    case ParamKind::kColour:
      static_cast<ColourSwatch*>(control)->SetColour(static_cast<WinColor>(value));
      break;
    case ParamKind::kText:
      break;
  }
}

void OnFieldControlChanged(QWidget* control, const ParamSpec& param,
                           std::function<void()> changed) {
  // The control is the connection's context, so each connection ends when the control is
  // destroyed.
  auto call = [changed = std::move(changed)] { changed(); };
  switch (param.kind) {
    case ParamKind::kInt:
      QObject::connect(static_cast<QSpinBox*>(control), &QSpinBox::valueChanged, control, call);
      break;
    case ParamKind::kBool:
      QObject::connect(static_cast<QCheckBox*>(control), &QCheckBox::toggled, control, call);
      break;
    case ParamKind::kChoice:
      QObject::connect(static_cast<QComboBox*>(control), &QComboBox::currentIndexChanged, control,
                       call);
      break;
    case ParamKind::kColour:
      QObject::connect(static_cast<ColourSwatch*>(control), &ColourSwatch::ColourChanged, control,
                       call);
      break;
    case ParamKind::kText:
      break;
  }
}

void AddFieldRow(QFormLayout* form, const ParamSpec& param, QWidget* control,
                 std::initializer_list<QWidget*> extras) {
  QWidget* field = control;
  // With extras, the control and the extras share a margin-less row widget that ends in a stretch,
  // so they stay packed to the left.
  if (extras.size() > 0) {
    field = new QWidget;
    auto* row = new QHBoxLayout(field);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(control);
    for (QWidget* extra : extras) row->addWidget(extra);
    row->addStretch(1);
  }
  // A check box carries its own caption and an empty caption gets no label, so both fill the whole
  // row.
  if (param.kind == ParamKind::kBool || *param.label == '\0') {
    form->addRow(field);
    return;
  }
  auto* caption = new QLabel(QString::fromUtf8(param.label));
  // The buddy is the control itself, not the row widget, so the caption's mnemonic moves focus to
  // the control.
  caption->setBuddy(control);
  form->addRow(caption, field);
}

namespace {

QWidget* MakeList(QGridLayout* grid, int row, const ParamSpec& param) {
  auto* list = new QComboBox;
  list->setObjectName(param.object_name);
  for (const char* item : param.items) list->addItem(QString::fromUtf8(item));
  list->setCurrentIndex(static_cast<int>(param.default_value));
  grid->addWidget(list, row, 1, 1, 2);
  return list;
}

}  // namespace

// The page step is a tenth of the range for an editable gauge and a twentieth for one whose
// value is only shown (the adjustments' wider ranges), as each dialog was made.
QSlider* AddGauge(QGridLayout* grid, int row, int column, const ParamSpec& param,
                  GaugeNumber number) {
  const bool editable = number == GaugeNumber::kEditable;
  auto* gauge = new QSlider(Qt::Horizontal);
  gauge->setObjectName(param.object_name);
  gauge->setRange(param.min, param.max);
  gauge->setValue(static_cast<int>(param.default_value));
  // For a range of -100..100, the editable step is 200/10 = 20 and the shown step is 200/20 = 10;
  // a range narrower than 10 or 20 steps by 1.
  gauge->setPageStep(std::max(1, (param.max - param.min) / (editable ? 10 : 20)));
  gauge->setMinimumWidth(editable ? 220 : 240);
  QWidget* beside = nullptr;
  if (editable) {
    auto* field = new QSpinBox;
    field->setObjectName(QString("%1Number").arg(param.object_name));
    field->setRange(param.min, param.max);
    field->setValue(gauge->value());
    field->setAlignment(Qt::AlignRight);
    QObject::connect(gauge, &QSlider::valueChanged, field, &QSpinBox::setValue);
    QObject::connect(field, &QSpinBox::valueChanged, gauge, &QSlider::setValue);
    beside = field;
  } else {
    auto* value = new QLabel(QString::number(gauge->value()));
    value->setObjectName(QString("%1Value").arg(param.object_name));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label is kept wide enough for "-200", so its width does not change as the value moves.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance("-200") + 4);
    QObject::connect(gauge, &QSlider::valueChanged, value, [value](int v) { value->setNum(v); });
    beside = value;
  }
  grid->addWidget(gauge, row, column);
  grid->addWidget(beside, row, column + 1);
  return gauge;
}

void AddParamRow(QGridLayout* grid, int row, const ParamSpec& param) {
  // A flag is a check box spanning all three columns and carrying its own caption, so no label is
  // added.
  if (param.kind == ParamKind::kBool) {
    auto* check = new QCheckBox(QString::fromUtf8(param.label));
    check->setObjectName(param.object_name);
    check->setChecked(param.default_value != 0);
    grid->addWidget(check, row, 0, 1, 3);
    return;
  }
  QWidget* control = param.kind == ParamKind::kChoice
                         ? MakeList(grid, row, param)
                         : AddGauge(grid, row, 1, param, GaugeNumber::kEditable);
  if (*param.label != '\0') {
    auto* label = new QLabel(QString::fromUtf8(param.label));
    label->setBuddy(control);
    grid->addWidget(label, row, 0);
  }
}

int ControlValue(const QWidget* root, const char* object_name) {
  // Lookups go slider, then combo box, then check box; findChild searches all descendants, so the
  // first match of a type wins.
  if (const auto* slider = root->findChild<const QSlider*>(object_name)) return slider->value();
  if (const auto* list = root->findChild<const QComboBox*>(object_name)) {
    return list->currentIndex();
  }
  if (const auto* check = root->findChild<const QCheckBox*>(object_name)) {
    return check->isChecked() ? 1 : 0;
  }
  // ReadParams lets this exception propagate, so a table row without a built control stops the
  // whole read.
  throw std::logic_error(std::string("no gauge, list or check box named ") + object_name);
}

}  // namespace obramka
