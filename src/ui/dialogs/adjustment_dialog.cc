#include "ui/dialogs/adjustment_dialog.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

#include "engine/params/param_spec.h"

namespace obramka {

namespace {
constexpr int kGaugeMinWidth = 240;
}  // namespace

AdjustmentDialog::AdjustmentDialog(QWidget* parent)
    : QDialog(parent),
      ok_(new QPushButton("OK")),
      cancel_(new QPushButton("Cancel")),
      reset_(new QPushButton("Сброс")) {
  ok_->setObjectName("Button1");
  cancel_->setObjectName("Button2");
  reset_->setObjectName("Button3");
  reset_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(reset_, &QPushButton::clicked, this, &AdjustmentDialog::ResetRequested);
}

QSlider* AdjustmentDialog::AddGauge(QGridLayout* grid, int row, int column,
                                    const ParamSpec& param) {
  auto* gauge = new QSlider(Qt::Horizontal);
  gauge->setObjectName(param.object_name);
  gauge->setRange(param.min, param.max);
  gauge->setValue(static_cast<int>(param.default_value));
  gauge->setPageStep(std::max(1, (param.max - param.min) / 20));
  gauge->setMinimumWidth(kGaugeMinWidth);
  gauge->installEventFilter(this);
  auto* value = new QLabel(QString::number(gauge->value()));
  value->setObjectName(QString("%1Value").arg(param.object_name));
  value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  value->setMinimumWidth(value->fontMetrics().horizontalAdvance("-200") + 4);
  connect(gauge, &QSlider::valueChanged, value, [value](int v) { value->setNum(v); });
  grid->addWidget(gauge, row, column);
  grid->addWidget(value, row, column + 1);
  return gauge;
}

void AdjustmentDialog::AddButtons(QBoxLayout* layout) {
  auto* row = new QHBoxLayout;
  row->addWidget(reset_);
  row->addStretch(1);
  row->addWidget(ok_);
  row->addWidget(cancel_);
  layout->addLayout(row);
}

// A release ends a drag of the handle and a click on the groove alike; the slider has taken
// its new value by then.
bool AdjustmentDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (auto* gauge = qobject_cast<QSlider*>(watched)) {
      QMetaObject::invokeMethod(
          this, [this, name = gauge->objectName()] { emit GaugeReleased(name); },
          Qt::QueuedConnection);
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace obramka
