#include "ui/dialogs/resize_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <stdexcept>
#include <string>

#include "ui/widgets/named_child.h"

namespace obramka {

namespace {

const ParamSpec& Spec(const char* key) {
  for (const auto& f : ResizeFieldSpecs()) {
    if (std::string(f.param.key) == key) return f.param;
  }
  throw std::logic_error(std::string("no size field ") + key);
}

QSpinBox* MakeField(const ParamSpec& param) {
  auto* field = new QSpinBox;
  field->setObjectName(param.object_name);
  field->setRange(param.min, param.max);
  field->setAlignment(Qt::AlignRight);
  field->setMinimumWidth(field->fontMetrics().horizontalAdvance("0000000") + 24);
  return field;
}

}  // namespace

ResizeDialog::ResizeDialog(ResizeForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setObjectName("TRasm");
  setWindowTitle(QString::fromUtf8(kResizeDialogCaption));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  struct Row {
    const char* field;
    const char* unit;
    const char* percent;  // nullptr: no per cent
    bool (ResizeForm::*reaction)(int);
    bool (ResizeForm::*percent_reaction)(int);
  };
  const Row rows[] = {
      {"width", kPixelsUnit, "width-percent", &ResizeForm::WidthTyped,
       &ResizeForm::WidthPercentTyped},
      {"height", kPixelsUnit, "height-percent", &ResizeForm::HeightTyped,
       &ResizeForm::HeightPercentTyped},
      {"size", kKilobytesUnit, nullptr, &ResizeForm::SizeTyped, nullptr},
  };
  int r = 0;
  for (const Row& row : rows) {
    const ParamSpec& param = Spec(row.field);
    QSpinBox* field = MakeField(param);
    grid->addWidget(new QLabel(QString::fromUtf8(param.label)), r, 0);
    grid->addWidget(field, r, 1);
    grid->addWidget(new QLabel(QString::fromUtf8(row.unit)), r, 2);
    connect(field, &QSpinBox::valueChanged, this,
            [this, reaction = row.reaction](int v) { Typed(reaction, v); });
    if (row.percent != nullptr) {
      const ParamSpec& percent_param = Spec(row.percent);
      QSpinBox* percent = MakeField(percent_param);
      grid->addWidget(percent, r, 3);
      grid->addWidget(new QLabel(QString::fromUtf8(percent_param.label)), r, 4);
      connect(percent, &QSpinBox::valueChanged, this,
              [this, reaction = row.percent_reaction](int v) { Typed(reaction, v); });
    }
    ++r;
  }
  grid->setColumnStretch(5, 1);
  layout->addLayout(grid);

  const ParamSpec& keep = Spec("keep-proportions");
  keep_ = new QCheckBox(QString::fromUtf8(keep.label));
  keep_->setObjectName(keep.object_name);
  keep_->setChecked(keep.default_value != 0);
  connect(keep_, &QCheckBox::toggled, this, [this](bool on) { form_.SetKeepProportions(on); });
  layout->addWidget(keep_);

  const ParamSpec& filter = Spec("filter");
  layout->addWidget(new QLabel(QString::fromUtf8(filter.label)));
  filter_ = new QComboBox;
  filter_->setObjectName(filter.object_name);
  for (const char* item : filter.items) filter_->addItem(QString::fromUtf8(item));
  connect(filter_, &QComboBox::currentIndexChanged, this,
          [this](int index) { form_.SetFilter(index); });
  layout->addWidget(filter_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText("OK");
  buttons->button(QDialogButtonBox::Ok)->setObjectName("Button1");
  buttons->button(QDialogButtonBox::Cancel)->setText("Cancel");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("Button2");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QSpinBox* ResizeDialog::Field(const char* object_name) const {
  return NamedChild<QSpinBox>(this, object_name);
}

void ResizeDialog::ShowFields() {
  const ResizeFields& f = form_.fields();
  for (const auto& entry : ResizeFieldSpecs()) {
    if (entry.param.kind != ParamKind::kInt) continue;  // the check box and the list below
    QSpinBox* field = Field(entry.param.object_name);
    const QSignalBlocker quiet(field);
    field->setValue(static_cast<int>(GetField(f, entry)));
  }
  const QSignalBlocker quiet_keep(keep_);
  keep_->setChecked(f.keep_proportions);
  const QSignalBlocker quiet_filter(filter_);
  filter_->setCurrentIndex(f.filter);
}

void ResizeDialog::Typed(bool (ResizeForm::*reaction)(int), int value) {
  if ((form_.*reaction)(value)) ShowFields();
}

}  // namespace obramka
