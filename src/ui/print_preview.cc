/*
 * Previews and prints one picture on a page. PlacePicture places the picture in millimetres of the
 * printable area, either fitted and centred or at a manual offset and scale. PaintPage turns that
 * rectangle into device pixels and draws; it serves both the preview widget's paintRequested and
 * the real print. The dialog's controls set the printer's orientation and the placement, and each
 * change repaints the preview once the preview is visible. Run syncs the orientation box from the
 * printer, shows the picture modally and releases it afterwards.
 */
#include "ui/print_preview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace obramka {

namespace {
constexpr double kMmPerInch = 25.4;
constexpr double kPixelsPerInch = 96;  // the picture's size at 100 %
}  // namespace

QRectF PlacePicture(const QSize& picture, const QSizeF& printable_mm,
                    const PrintPlacement& placement) {
  // An empty picture or an empty printable area yields a default-constructed rectangle.
  if (picture.isEmpty() || printable_mm.isEmpty()) return {};
  if (placement.fit_to_page) {
    // Fitting keeps the aspect ratio: a 400x300 picture on a 200x287 mm area scales to 200x150 mm
    // and is placed (287-150)/2 = 68.5 mm from the top.
    QSizeF fitted = QSizeF(picture).scaled(printable_mm, Qt::KeepAspectRatio);
    return QRectF(QPointF((printable_mm.width() - fitted.width()) / 2,
                          (printable_mm.height() - fitted.height()) / 2),
                  fitted);
  }
  // At 100 % a pixel is 25.4/96 ≈ 0.2646 mm, so a picture 960 pixels wide prints 254 mm wide at
  // 100 % and 127 mm wide at 50 %, starting from left_mm and top_mm.
  const double mm_per_pixel = kMmPerInch / kPixelsPerInch * placement.scale_percent / 100.0;
  return QRectF(placement.left_mm, placement.top_mm, picture.width() * mm_per_pixel,
                picture.height() * mm_per_pixel);
}

PrintPreviewDialog::PrintPreviewDialog(QPrinter* printer, ChoosePrinter choose_printer,
                                       QWidget* parent)
    : QDialog(parent), printer_(printer), choose_printer_(std::move(choose_printer)) {
  setObjectName("PrintPreview");
  setWindowTitle("Предварительный просмотр");
  auto* layout = new QHBoxLayout(this);
  preview_ = new QPrintPreviewWidget(printer_);
  preview_->setObjectName("PreviewPage");
  connect(preview_, &QPrintPreviewWidget::paintRequested, this,
          [this](QPrinter* p) { PaintPage(p); });
  layout->addWidget(preview_, 1);

  auto* panel = new QVBoxLayout;
  auto* form = new QFormLayout;
  orientation_ = new QComboBox;
  orientation_->setObjectName("PageOrientation");
  orientation_->addItems({"Книжная", "Альбомная"});
  connect(orientation_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // The printer itself holds the orientation, so the page rectangles that PaintPage reads follow
    // this box.
    printer_->setPageOrientation(index == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (preview_->isVisible()) preview_->updatePreview();
  });
  form->addRow("Ориентация:", orientation_);
  fit_ = new QCheckBox("По размеру страницы");
  fit_->setObjectName("FitToPage");
  fit_->setChecked(true);
  form->addRow(fit_);
  left_ = new QDoubleSpinBox;
  left_->setObjectName("PrintLeft");
  top_ = new QDoubleSpinBox;
  top_->setObjectName("PrintTop");
  for (QDoubleSpinBox* box : {left_, top_}) {
    box->setRange(0, 1000);
    box->setDecimals(1);
    box->setSuffix(" мм");
    box->setValue(10);
  }
  form->addRow("Слева:", left_);
  form->addRow("Сверху:", top_);
  scale_ = new QSpinBox;
  scale_->setObjectName("PrintScale");
  scale_->setRange(1, 1000);
  scale_->setValue(100);
  scale_->setSuffix(" %");
  form->addRow("Масштаб:", scale_);
  panel->addLayout(form);
  panel->addStretch(1);
  auto* print = new QPushButton("Печать...");
  print->setObjectName("PrintButton");
  auto* close = new QPushButton("Закрыть");
  panel->addWidget(print);
  panel->addWidget(close);
  layout->addLayout(panel);

  connect(fit_, &QCheckBox::toggled, this, &PrintPreviewDialog::PlacementChanged);
  connect(left_, &QDoubleSpinBox::valueChanged, this, &PrintPreviewDialog::PlacementChanged);
  connect(top_, &QDoubleSpinBox::valueChanged, this, &PrintPreviewDialog::PlacementChanged);
  connect(scale_, &QSpinBox::valueChanged, this, &PrintPreviewDialog::PlacementChanged);
  connect(print, &QPushButton::clicked, this, [this] {
    if (Print()) accept();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // Called once here so the manual boxes start disabled, because fit starts ticked.
  PlacementChanged();
  resize(900, 680);
}

PrintPlacement PrintPreviewDialog::placement() const {
  return PrintPlacement{fit_->isChecked(), left_->value(), top_->value(), scale_->value()};
}

void PrintPreviewDialog::SetPlacement(const PrintPlacement& p) {
  fit_->setChecked(p.fit_to_page);
  left_->setValue(p.left_mm);
  top_->setValue(p.top_mm);
  scale_->setValue(p.scale_percent);
  PlacementChanged();
}

void PrintPreviewDialog::PlacementChanged() {
  const bool manual = !fit_->isChecked();
  left_->setEnabled(manual);
  top_->setEnabled(manual);
  scale_->setEnabled(manual);
  // The preview draws itself when first shown; before that there is nothing to update.
  if (preview_->isVisible()) preview_->updatePreview();
}

void PrintPreviewDialog::SetPicture(const QImage& picture) {
  picture_ = picture;
  if (preview_->isVisible()) preview_->updatePreview();
}

void PrintPreviewDialog::Run(const QImage& picture) {
  // The page may have been turned in the printer set-up meanwhile.
  orientation_->setCurrentIndex(printer_->pageLayout().orientation() == QPageLayout::Landscape ? 1
                                                                                               : 0);
  SetPicture(picture);
  exec();
  // The picture is released after the modal loop, so the dialog holds no image between runs.
  picture_ = QImage();
}

bool PrintPreviewDialog::Print() {
  // Without a chooser, or when the chooser declines, nothing is printed and the dialog stays open.
  if (!choose_printer_ || !choose_printer_(printer_)) return false;
  PaintPage(printer_);
  return true;
}

void PrintPreviewDialog::PaintPage(QPrinter* printer) const {
  QPainter painter(printer);
  // With no picture, or when the painter could not begin on the device, nothing is drawn.
  if (picture_.isNull() || !painter.isActive()) return;
  const QRectF page_px = printer->pageRect(QPrinter::DevicePixel);
  const QRectF page_mm = printer->pageRect(QPrinter::Millimeter);
  const QRectF place = PlacePicture(picture_.size(), page_mm.size(), placement());
  // The painter's origin is the printable area's corner; scale millimetres to device pixels.
  const double sx = page_px.width() / page_mm.width();
  const double sy = page_px.height() / page_mm.height();
  const QRectF target(place.left() * sx, place.top() * sy, place.width() * sx, place.height() * sy);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(target, picture_);
}

}  // namespace obramka
