/*
 * Builds the resize dialog's controls from ResizeFieldSpecs and forwards every edit to the
 * ResizeForm it is given. An edited field calls Typed with the matching ResizeForm reaction. When
 * that reaction returns true, ShowFields rewrites all controls from the form without emitting
 * signals, so values set by the form do not come back as new edits. The unit choice always
 * refreshes the fields, while the proportions switch and the filter only pass their value on. The
 * form is held by reference and must outlive the dialog.
 */
#include "ui/dialogs/resize_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/widgets/field_binder.h"
#include "ui/widgets/named_child.h"

namespace obramka {

namespace {

using P = ResizeFields;

// Finds the field's spec by member pointer, so the label, range and object name come from the
// engine's table.
const ParamSpec& ParamOf(int P::*field) { return FieldOf(ResizeFieldSpecs(), field).param; }

// A number field of the table, wide enough for the largest picture's numbers.
QSpinBox* MakeNumber(int P::*field) {
  // The cast expects the spec of an int field to produce a spin box.
  auto* number = static_cast<QSpinBox*>(MakeFieldControl(ParamOf(field)));
  number->setAlignment(Qt::AlignRight);
  // Seven digits' width plus 24 px, the same for every number field so the columns line up.
  number->setFixedWidth(number->fontMetrics().horizontalAdvance("0000000") + 24);
  return number;
}

QDoubleSpinBox* MakeLength(const char* object_name) {
  auto* length = new QDoubleSpinBox;
  length->setObjectName(object_name);
  length->setDecimals(kPrintLengthDecimals);
  length->setRange(kMinPrintLength, kMaxPrintLength);
  length->setAlignment(Qt::AlignRight);
  // Sized for seven digits, a decimal comma and two decimals.
  length->setFixedWidth(length->fontMetrics().horizontalAdvance("0000000,00") + 24);
  return length;
}

}  // namespace

ResizeDialog::ResizeDialog(ResizeForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setObjectName("TRasm");
  setWindowTitle(QString::fromUtf8(kResizeDialogCaption));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  struct Row {
    int P::*field;
    const char* unit;
    int P::*percent;  // nullptr: no per cent
    bool (ResizeForm::*reaction)(int);
    bool (ResizeForm::*percent_reaction)(int);
  };
  // Width and height each have a per-cent field beside them; the memory size has none, so its
  // per-cent members are null.
  const Row rows[] = {
      {&P::width, kPixelsUnit, &P::width_percent, &ResizeForm::WidthTyped,
       &ResizeForm::WidthPercentTyped},
      {&P::height, kPixelsUnit, &P::height_percent, &ResizeForm::HeightTyped,
       &ResizeForm::HeightPercentTyped},
      {&P::size, kKilobytesUnit, nullptr, &ResizeForm::SizeTyped, nullptr},
  };
  int r = 0;
  for (const Row& row : rows) {
    QSpinBox* field = MakeNumber(row.field);
    grid->addWidget(new QLabel(QString::fromUtf8(ParamOf(row.field).label)), r, 0);
    grid->addWidget(field, r, 1);
    grid->addWidget(new QLabel(QString::fromUtf8(row.unit)), r, 2);
    // Each row's lambda captures its own reaction, so the single Typed template serves every
    // field.
    connect(field, &QSpinBox::valueChanged, this,
            [this, reaction = row.reaction](int v) { Typed(reaction, v); });
    if (row.percent != nullptr) {
      QSpinBox* percent = MakeNumber(row.percent);
      grid->addWidget(percent, r, 3);
      grid->addWidget(new QLabel(QString::fromUtf8(ParamOf(row.percent).label)), r, 4);
      connect(percent, &QSpinBox::valueChanged, this,
              [this, reaction = row.percent_reaction](int v) { Typed(reaction, v); });
    }
    ++r;
  }
  // The print size: two lengths in the unit at the resolution.
  print_width_ = MakeLength("PrintWidth");
  print_height_ = MakeLength("PrintHeight");
  // The unit combo sits in the print width row and spans the unit and per-cent columns.
  unit_ = static_cast<QComboBox*>(MakeFieldControl(ParamOf(&P::unit)));
  grid->addWidget(new QLabel(QString::fromUtf8(kPrintWidthLabel)), r, 0);
  grid->addWidget(print_width_, r, 1);
  grid->addWidget(unit_, r, 2, 1, 3, Qt::AlignLeft);
  ++r;
  grid->addWidget(new QLabel(QString::fromUtf8(kPrintHeightLabel)), r, 0);
  grid->addWidget(print_height_, r, 1);
  ++r;
  QSpinBox* dpi = MakeNumber(&P::dpi);
  grid->addWidget(new QLabel(QString::fromUtf8(ParamOf(&P::dpi).label)), r, 0);
  grid->addWidget(dpi, r, 1);
  grid->addWidget(new QLabel(QString::fromUtf8(kDpiUnit)), r, 2, 1, 3);
  connect(print_width_, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { Typed(&ResizeForm::PrintWidthTyped, v); });
  connect(print_height_, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { Typed(&ResizeForm::PrintHeightTyped, v); });
  connect(dpi, &QSpinBox::valueChanged, this, [this](int v) { Typed(&ResizeForm::DpiTyped, v); });
  // The fields are shown again after every unit change, not only when a reaction reports a change.
  connect(unit_, &QComboBox::currentIndexChanged, this, [this](int index) {
    form_.SetUnit(index);
    ShowFields();
  });
  // The empty column 5 takes the spare width, keeping the table packed to the left.
  grid->setColumnStretch(5, 1);
  layout->addLayout(grid);

  keep_ = static_cast<QCheckBox*>(
      MakeFieldControl(FieldOf(ResizeFieldSpecs(), &P::keep_proportions).param));
  // The proportions switch and the filter only update the form; no field is redrawn.
  connect(keep_, &QCheckBox::toggled, this, [this](bool on) { form_.SetKeepProportions(on); });
  layout->addWidget(keep_);

  const ParamSpec& filter = ParamOf(&P::filter);
  layout->addWidget(new QLabel(QString::fromUtf8(filter.label)));
  filter_ = static_cast<QComboBox*>(MakeFieldControl(filter));
  connect(filter_, &QComboBox::currentIndexChanged, this,
          [this](int index) { form_.SetFilter(index); });
  layout->addWidget(filter_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // Captions are set explicitly, so they do not follow Qt's translated defaults for standard
  // buttons.
  buttons->button(QDialogButtonBox::Ok)->setText("OK");
  buttons->button(QDialogButtonBox::Ok)->setObjectName("Button1");
  buttons->button(QDialogButtonBox::Cancel)->setText("Cancel");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("Button2");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // The dialog takes its layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QSpinBox* ResizeDialog::Field(const char* object_name) const {
  return NamedChild<QSpinBox>(this, object_name);
}

void ResizeDialog::ShowFields() {
  const ResizeFields& f = form_.fields();
  for (const auto& entry : ResizeFieldSpecs()) {
    const char* name = entry.param.object_name;
    // Int fields are looked up as spin boxes and other kinds as plain widgets;
    // SetFieldControlValue handles each kind.
    QWidget* control = entry.param.kind == ParamKind::kInt ? static_cast<QWidget*>(Field(name))
                                                           : NamedChild<QWidget>(this, name);
    SetFieldControlValue(control, entry.param, GetField(f, entry));  // sends no signal
  }
  // The print lengths are written separately, with their signals blocked so these values are not
  // taken as typed.
  const QSignalBlocker quiet_width(print_width_);
  const QSignalBlocker quiet_height(print_height_);
  print_width_->setValue(f.print_width);
  print_height_->setValue(f.print_height);
}

template <typename Value>
void ResizeDialog::Typed(bool (ResizeForm::*reaction)(Value), Value value) {
  // The fields are refreshed only when the reaction returns true.
  if ((form_.*reaction)(value)) ShowFields();
}

}  // namespace obramka
