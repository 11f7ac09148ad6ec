/*
 * Holds the base that the adjustment dialogs share. It owns the three buttons and wires them to
 * accept, reject and ResetRequested. It also filters the events of each gauge made through
 * AddGauge, so that a mouse release there becomes a queued GaugeReleased signal carrying the
 * gauge's object name.
 */
#include "ui/dialogs/adjustment_dialog.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

#include "engine/params/param_spec.h"
#include "ui/widgets/field_binder.h"

namespace obramka {

AdjustmentDialog::AdjustmentDialog(QWidget* parent)
    : QDialog(parent),
      ok_(new QPushButton("OK")),
      cancel_(new QPushButton("Cancel")),
      reset_(new QPushButton("Сброс")) {
  ok_->setObjectName("Button1");
  cancel_->setObjectName("Button2");
  reset_->setObjectName("Button3");
  // Only OK is the default, so Enter accepts. With autoDefault off, focus on Сброс or Cancel does
  // not hand Enter to them.
  reset_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(reset_, &QPushButton::clicked, this, &AdjustmentDialog::ResetRequested);
}

QSlider* AdjustmentDialog::AddGauge(QGridLayout* grid, int row, int column,
                                    const ParamSpec& param) {
  QSlider* gauge = obramka::AddGauge(grid, row, column, param, GaugeNumber::kShown);
  // With the dialog as the slider's event filter, eventFilter can spot mouse releases on it.
  gauge->installEventFilter(this);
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
      // The filter sees the release before the slider handles it, so the signal is queued to reach
      // listeners only after that. The name is captured by value.
      QMetaObject::invokeMethod(
          this, [this, name = gauge->objectName()] { emit GaugeReleased(name); },
          Qt::QueuedConnection);
    }
  }
  // The event goes on to the base filter and is not consumed here.
  return QDialog::eventFilter(watched, event);
}

}  // namespace obramka
