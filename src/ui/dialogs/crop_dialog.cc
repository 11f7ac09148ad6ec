/*
 * Assembles the crop dialog around a CropCanvas and keeps three views of the selection in step:
 * the band on the canvas, the label with the cut's numbers, and the four typed fields. Changes go
 * through the canvas: the proportion controls and the typed fields work out a new rectangle and
 * hand it to SetSelection, and each SelectionChanged rewrites the label and the fields. Start must
 * run before exec so the picture size is known; until then typing and proportion changes place no
 * selection.
 */
#include "ui/dialogs/crop_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "engine/adjust/crop.h"
#include "ui/dialogs/crop_canvas.h"

namespace obramka {

CropDialog::CropDialog(QWidget* parent)
    : QDialog(parent),
      canvas_(new CropCanvas),
      numbers_(new QLabel),
      controls_(CropControlSpecs()),
      typed_(TypedRectSpecs()) {
  setObjectName("TCropLa");
  setWindowTitle(QString::fromUtf8(kCropDialogCaption));
  numbers_->setObjectName("CropNumbers");
  auto* ok = new QPushButton("OK");
  ok->setObjectName("Button2");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel");
  cancel->setObjectName("Button4");
  // Only OK is the default button, so Enter accepts the crop.
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Every selection change, from a drag, a key, a typed field or the proportion, updates the label
  // and the fields.
  connect(canvas_, &CropCanvas::SelectionChanged, this, &CropDialog::ShowNumbers);

  auto* layout = new QVBoxLayout(this);
  auto* above = new QHBoxLayout;
  above->addWidget(new QLabel(
      QString::fromUtf8(FieldOf(CropControlSpecs(), &CropControls::proportion).param.label)));
  QWidget* proportion = controls_.Make(&CropControls::proportion);
  // Kept so Start and ProportionChanged can disable the switch while proportion 0, free, is
  // chosen.
  orientation_ = static_cast<QComboBox*>(controls_.Make(&CropControls::orientation));
  above->addWidget(proportion);
  above->addWidget(orientation_);
  above->addStretch(1);
  layout->addLayout(above);
  // A change to either the proportion or the orientation leads to the same handler.
  controls_.OnChanged([this] { ProportionChanged(); });

  layout->addWidget(canvas_);

  auto* numbers_row = new QHBoxLayout;
  const std::pair<int TypedRect::*, TypedField> fields[] = {
      {&TypedRect::left, TypedField::kLeft},
      {&TypedRect::top, TypedField::kTop},
      {&TypedRect::width, TypedField::kWidth},
      {&TypedRect::height, TypedField::kHeight},
  };
  // Slot i of typed_fields_ gets the field in the order of fields: left, top, width, height.
  for (int i = 0; i < 4; ++i) {
    const auto [member, field] = fields[i];
    numbers_row->addWidget(
        new QLabel(QString::fromUtf8(FieldOf(TypedRectSpecs(), member).param.label)));
    auto* box = static_cast<QSpinBox*>(typed_.Make(member));
    // The value is taken when typing ends, so a number is not cut short while it is typed.
    box->setKeyboardTracking(false);
    typed_fields_[i] = box;
    numbers_row->addWidget(box);
    // Each box reports which field was typed, so TypedSelection knows which number the user set.
    connect(box, &QSpinBox::valueChanged, this, [this, f = field] { Typed(f); });
  }
  numbers_row->addStretch(1);
  layout->addLayout(numbers_row);

  auto* row = new QHBoxLayout;
  row->addWidget(numbers_, 1);
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CropDialog::Start(const Bitmap32& picture) {
  picture_width_ = picture.Width();
  picture_height_ = picture.Height();
  CropControls c;
  controls_.Read(c);
  // The switch is set from the picture's shape at every opening, over whatever was chosen before,
  // while the proportion is kept.
  c.orientation = CropOrientationFor(picture_width_, picture_height_);
  controls_.Write(c);
  orientation_->setEnabled(c.proportion != 0);
  const CropRatio ratio = RatioOfControls(c);
  canvas_->SetRatio(ratio);
  // FirstSelection is given the ratio, so the first band already has the chosen proportion.
  canvas_->Start(picture, FirstSelection(picture_width_, picture_height_, ratio));
  // The focus goes to the canvas so the arrow keys move the selection straight away.
  canvas_->setFocus();
}

FloatRect CropDialog::Selection() const { return canvas_->selection(); }

void CropDialog::ProportionChanged() {
  CropControls c;
  controls_.Read(c);
  orientation_->setEnabled(c.proportion != 0);
  const CropRatio ratio = RatioOfControls(c);
  canvas_->SetRatio(ratio);
  // Before any Start the picture size is 0: the ratio still takes effect, but no selection is
  // placed.
  if (picture_width_ > 0) {
    canvas_->SetSelection(FirstSelection(picture_width_, picture_height_, ratio));
  }
}

void CropDialog::Typed(TypedField field) {
  // Typing before any Start does nothing, since there is no picture to hold the numbers to.
  if (picture_width_ < 1) return;
  TypedRect typed;
  typed_.Read(typed);
  CropControls c;
  controls_.Read(c);
  canvas_->SetSelection(
      TypedSelection(typed, field, picture_width_, picture_height_, RatioOfControls(c)));
  ShowNumbers();  // a value held to the picture shows as it was taken
}

// The numbers are those of the cut OK would make.
void CropDialog::ShowNumbers() {
  // The label shows the cut ComputeCrop makes from the selection, not the raw floating-point
  // rectangle.
  const CropGeometry g = ComputeCrop(Selection(), picture_width_, picture_height_);
  numbers_->setText(QString("%1, %2 — %3, %4   (%5 × %6 точек)")
                        .arg(g.source.left)
                        .arg(g.source.top)
                        .arg(g.source.right)
                        .arg(g.source.bottom)
                        .arg(g.width)
                        .arg(g.height));
  // Without a picture the label is still written, but the fields keep their values.
  if (picture_width_ < 1) return;
  typed_.Write(TypedOf(Selection(), picture_width_, picture_height_));  // sends no signal
}

void CropDialog::done(int result) {
  QDialog::done(result);
  // QDialog::done runs first, so the dialog is closed before the canvas drops its images.
  canvas_->Clear();
}

}  // namespace obramka
