/*
 * Builds the brightness and contrast dialog from its parameter specs and moves values between its
 * two named sliders and BrightnessContrastParams. The constructor lays out a label and a gauge for
 * each spec that has a control, then turns each gauge release into a record of which gauge was let
 * go plus a preview request. Params and SetParams find the sliders by object name, so they depend
 * on the constructor having made them.
 */
#include "ui/dialogs/brightness_contrast_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "ui/widgets/named_child.h"

namespace obramka {

namespace {
// Spec 0 is read as brightness and spec 1 as contrast by Params, SetParams and the release handler
// alike.
const ParamSpec& GaugeParam(int index) { return BrightnessContrastSpecs()[index].param; }
}  // namespace

BrightnessContrastDialog::BrightnessContrastDialog(QWidget* parent) : AdjustmentDialog(parent) {
  setObjectName("TBrid");
  setWindowTitle(QString::fromUtf8(kBrightnessContrastCaption));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  int row = 0;
  for (const auto& f : BrightnessContrastSpecs()) {
    if (*f.param.object_name == '\0') continue;  // the order of release has no control
    grid->addWidget(new QLabel(QString::fromUtf8(f.param.label)), row++, 0);
    AddGauge(grid, row++, 0, f.param);
  }
  layout->addLayout(grid);
  layout->addSpacing(4);
  AddButtons(layout);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(this, &AdjustmentDialog::GaugeReleased, this, [this](const QString& gauge) {
    // A release on any gauge other than spec 1's is recorded as brightness.
    last_ = gauge == GaugeParam(1).object_name ? static_cast<int>(ReleasedLast::kContrast)
                                               : static_cast<int>(ReleasedLast::kBrightness);
    emit PreviewRequested();
  });
}

BrightnessContrastParams BrightnessContrastDialog::Params() const {
  BrightnessContrastParams p;
  p.brightness = NamedChild<const QSlider>(this, GaugeParam(0).object_name)->value();
  p.contrast = NamedChild<const QSlider>(this, GaugeParam(1).object_name)->value();
  p.last = last_;
  return p;
}

void BrightnessContrastDialog::SetParams(const BrightnessContrastParams& p) {
  NamedChild<QSlider>(this, GaugeParam(0).object_name)->setValue(p.brightness);
  NamedChild<QSlider>(this, GaugeParam(1).object_name)->setValue(p.contrast);
  last_ = p.last;
}

}  // namespace obramka
