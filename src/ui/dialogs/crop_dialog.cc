#include "ui/dialogs/crop_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/adjust/crop.h"
#include "ui/dialogs/crop_canvas.h"

namespace obramka {

CropDialog::CropDialog(QWidget* parent)
    : QDialog(parent), canvas_(new CropCanvas), numbers_(new QLabel) {
  setObjectName("TCropLa");
  setWindowTitle(QString::fromUtf8(kCropDialogCaption));
  numbers_->setObjectName("CropNumbers");
  auto* ok = new QPushButton("OK");
  ok->setObjectName("Button2");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel");
  cancel->setObjectName("Button4");
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(canvas_, &CropCanvas::SelectionChanged, this, &CropDialog::ShowNumbers);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(canvas_);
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
  canvas_->Start(picture, FirstCropRect(picture_width_, picture_height_));
}

FloatRect CropDialog::Selection() const { return canvas_->selection(); }

// The numbers are those of the cut OK would make.
void CropDialog::ShowNumbers() {
  const CropGeometry g = ComputeCrop(Selection(), picture_width_, picture_height_);
  numbers_->setText(QString("%1, %2 — %3, %4   (%5 × %6 точек)")
                        .arg(g.source.left)
                        .arg(g.source.top)
                        .arg(g.source.right)
                        .arg(g.source.bottom)
                        .arg(g.width)
                        .arg(g.height));
}

void CropDialog::done(int result) {
  QDialog::done(result);
  canvas_->Clear();
}

}  // namespace obramka
