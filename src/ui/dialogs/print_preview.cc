/*
 * Lays a picture out on the printer's printable area in centimetres, then shows and prints it.
 * PlacePicture turns the panel's PrintPlacement into a rectangle. MeasurePlacement and
 * PrintedSizeText turn that rectangle into the size line under the controls. PaintPage scales the
 * same rectangle to device pixels for the preview widget and for the real printer, so preview and
 * print come from one computation. Every control change goes through PlacementChanged, which
 * refreshes the enabled controls, the size line and the preview; the dialog holds the picture only
 * while Run executes.
 */
#include "ui/dialogs/print_preview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "engine/adjust/print_size.h"

namespace obramka {

namespace {
constexpr double kPixelsPerInch = 96;  // the picture's size at 100 %
// A placement that overhangs the printable area by less than this still fits (rounding).
constexpr double kToleranceCm = 0.005;
}  // namespace

QRectF PlacePicture(const QSize& picture, const QSizeF& printable_cm,
                    const PrintPlacement& placement) {
  // An empty picture or page has no placement, and MeasurePlacement then reports nothing.
  if (picture.isEmpty() || printable_cm.isEmpty()) return {};
  if (placement.fit_to_page) {
    // Fit mode ignores margins and scale: the picture is scaled as large as its proportions allow
    // and centred. For example, 400×300 px on a 20×30 cm area gives 20×15 cm placed 7.5 cm from
    // the top.
    QSizeF fitted = QSizeF(picture).scaled(printable_cm, Qt::KeepAspectRatio);
    return QRectF(QPointF((printable_cm.width() - fitted.width()) / 2,
                          (printable_cm.height() - fitted.height()) / 2),
                  fitted);
  }
  if (placement.exact_size) {
    // Exact mode takes the typed width and height as they are; keeping them proportional is left
    // to ExactSideTyped.
    return QRectF(placement.left_cm, placement.top_cm, placement.width_cm, placement.height_cm);
  }
  // At 100 % one pixel is 1/96 inch, so 960 px print 10 inches wide, and 5 inches at 50 %.
  const double cm_per_pixel = kCmPerInch / kPixelsPerInch * placement.scale_percent / 100.0;
  return QRectF(placement.left_cm, placement.top_cm, picture.width() * cm_per_pixel,
                picture.height() * cm_per_pixel);
}

PrintedSize MeasurePlacement(const QSize& picture, const QSizeF& printable_cm,
                             const PrintPlacement& placement) {
  const QRectF place = PlacePicture(picture, printable_cm, placement);
  if (place.isEmpty()) return {};
  PrintedSize printed;
  printed.size_cm = place.size();
  // Pixels across per inch of printed width: 1500 px printed 10 inches wide give 150 dpi. Only the
  // width is used, so an exact size with other proportions reports the horizontal resolution.
  printed.dpi = picture.width() / (place.width() / kCmPerInch);
  // Only the right and bottom edges are checked against the printable area, with kToleranceCm
  // absorbing rounding of the typed centimetres.
  printed.off_page = place.right() > printable_cm.width() + kToleranceCm ||
                     place.bottom() > printable_cm.height() + kToleranceCm;
  return printed;
}

QString PrintedSizeText(const PrintedSize& printed) {
  // An empty size means there is no placement, and the label is then cleared.
  if (printed.size_cm.isEmpty()) return {};
  // Decimal commas, to match the Russian captions.
  const QLocale russian(QLocale::Russian);
  QString text = QString("Отпечаток: %1 × %2 см, %3 dpi")
                     .arg(russian.toString(printed.size_cm.width(), 'f', 1),
                          russian.toString(printed.size_cm.height(), 'f', 1))
                     .arg(qRound(printed.dpi));
  // The warning tests the same rounded dpi that the line shows, so the number shown and the
  // warning always agree.
  if (qRound(printed.dpi) < kLowPrintDpi) {
    text += QString("\nМенее %1 dpi: на отпечатке будут видны точки.").arg(kLowPrintDpi);
  }
  if (printed.off_page) text += "\nИзображение не помещается на странице.";
  return text;
}

PrintPreviewDialog::PrintPreviewDialog(QPrinter* printer, ChoosePrinter choose_printer,
                                       QWidget* parent)
    : QDialog(parent), printer_(printer), choose_printer_(std::move(choose_printer)) {
  setObjectName("PrintPreview");
  setWindowTitle("Предварительный просмотр");
  auto* layout = new QHBoxLayout(this);
  // The preview widget draws through the same printer object, so the orientation and page size set
  // on printer_ appear in it.
  preview_ = new QPrintPreviewWidget(printer_);
  preview_->setObjectName("PreviewPage");
  // The preview asks for its pages through this signal, and PaintPage draws them.
  connect(preview_, &QPrintPreviewWidget::paintRequested, this,
          [this](QPrinter* p) { PaintPage(p); });
  layout->addWidget(preview_, 1);

  // The panel keeps its width whatever the size line says.
  auto* panel_widget = new QWidget;
  panel_widget->setFixedWidth(240);
  auto* panel = new QVBoxLayout(panel_widget);
  panel->setContentsMargins(0, 0, 0, 0);
  auto* form = new QFormLayout;
  orientation_ = new QComboBox;
  orientation_->setObjectName("PageOrientation");
  orientation_->addItems({"Книжная", "Альбомная"});
  // Index 1 is "Альбомная". Turning the page changes the printable area, so the placement is
  // measured again.
  connect(orientation_, &QComboBox::currentIndexChanged, this, [this](int index) {
    printer_->setPageOrientation(index == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    PlacementChanged();
  });
  form->addRow("Ориентация:", orientation_);
  fit_ = new QCheckBox("По размеру страницы");
  fit_->setObjectName("FitToPage");
  // Fit to page starts checked, so PlacementChanged disables the manual fields at first.
  fit_->setChecked(true);
  form->addRow(fit_);
  left_ = new QDoubleSpinBox;
  left_->setObjectName("PrintLeft");
  top_ = new QDoubleSpinBox;
  top_->setObjectName("PrintTop");
  for (QDoubleSpinBox* box : {left_, top_}) {
    box->setRange(0, 100);
    box->setDecimals(2);
    box->setSingleStep(0.5);
    box->setSuffix(" см");
    box->setValue(1);
  }
  form->addRow("Слева:", left_);
  form->addRow("Сверху:", top_);
  scale_ = new QSpinBox;
  scale_->setObjectName("PrintScale");
  scale_->setRange(1, 1000);
  scale_->setValue(100);
  scale_->setSuffix(" %");
  form->addRow("Масштаб:", scale_);
  exact_ = new QCheckBox("Точный размер");
  exact_->setObjectName("ExactSize");
  form->addRow(exact_);
  exact_width_ = new QDoubleSpinBox;
  exact_width_->setObjectName("ExactWidth");
  exact_height_ = new QDoubleSpinBox;
  exact_height_->setObjectName("ExactHeight");
  for (QDoubleSpinBox* box : {exact_width_, exact_height_}) {
    // A minimum above zero keeps an exact placement from being an empty rectangle, which would be
    // read as no placement.
    box->setRange(0.1, 1000);
    box->setDecimals(2);
    box->setSuffix(" см");
  }
  exact_width_->setValue(10);
  exact_height_->setValue(15);
  form->addRow("Ширина:", exact_width_);
  form->addRow("Высота:", exact_height_);
  printed_ = new QLabel;
  printed_->setObjectName("PrintedSize");
  printed_->setWordWrap(true);
  form->addRow(printed_);
  panel->addLayout(form);
  panel->addStretch(1);
  auto* print = new QPushButton("Печать...");
  print->setObjectName("PrintButton");
  auto* close = new QPushButton("Закрыть");
  panel->addWidget(print);
  panel->addWidget(close);
  layout->addWidget(panel_widget);

  connect(fit_, &QCheckBox::toggled, this, &PrintPreviewDialog::PlacementChanged);
  connect(left_, &QDoubleSpinBox::valueChanged, this, &PrintPreviewDialog::PlacementChanged);
  connect(top_, &QDoubleSpinBox::valueChanged, this, &PrintPreviewDialog::PlacementChanged);
  connect(scale_, &QSpinBox::valueChanged, this, &PrintPreviewDialog::PlacementChanged);
  connect(exact_, &QCheckBox::toggled, this, &PrintPreviewDialog::PlacementChanged);
  // Each exact side has its own handler, so the other side can follow the picture's proportions.
  connect(exact_width_, &QDoubleSpinBox::valueChanged, this, [this] { ExactSideTyped(true); });
  connect(exact_height_, &QDoubleSpinBox::valueChanged, this, [this] { ExactSideTyped(false); });
  // The dialog closes only when something was printed; a cancelled printer choice leaves it open.
  connect(print, &QPushButton::clicked, this, [this] {
    if (Print()) accept();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // Sets the enabled controls and the size line before the dialog is first shown.
  PlacementChanged();
  resize(900, 680);
}

PrintPlacement PrintPreviewDialog::placement() const {
  return PrintPlacement{fit_->isChecked(),     left_->value(),      top_->value(),
                        scale_->value(),       exact_->isChecked(), exact_width_->value(),
                        exact_height_->value()};
}

void PrintPreviewDialog::SetPlacement(const PrintPlacement& p) {
  // The setters before the blockers call PlacementChanged through their signals whenever a value
  // changes.
  fit_->setChecked(p.fit_to_page);
  left_->setValue(p.left_cm);
  top_->setValue(p.top_cm);
  scale_->setValue(p.scale_percent);
  exact_->setChecked(p.exact_size);
  // With the exact sides quiet, both stored values are kept as given rather than one being
  // recomputed from the picture's proportions.
  const QSignalBlocker quiet_width(exact_width_);
  const QSignalBlocker quiet_height(exact_height_);
  exact_width_->setValue(p.width_cm);
  exact_height_->setValue(p.height_cm);
  // A setter given the value it already holds emits no signal, so this call covers the case where
  // nothing changed.
  PlacementChanged();
}

void PrintPreviewDialog::ExactSideTyped(bool width) {
  // Without a picture there is no ratio, and the two sides stay independent.
  if (!picture_.isNull()) {
    // Example: 3000×2000 px gives a ratio of 1.5. Typing a 15 cm width sets the height to 10 cm;
    // typing a 10 cm height sets the width to 15 cm.
    const double ratio = static_cast<double>(picture_.width()) / picture_.height();
    QDoubleSpinBox* other = width ? exact_height_ : exact_width_;
    // Blocking the other box stops its change from calling this method again and rewriting the
    // side just typed.
    const QSignalBlocker quiet(other);
    other->setValue(width ? exact_width_->value() / ratio : exact_height_->value() * ratio);
  }
  PlacementChanged();
}

void PrintPreviewDialog::PlacementChanged() {
  const bool manual = !fit_->isChecked();
  left_->setEnabled(manual);
  top_->setEnabled(manual);
  exact_->setEnabled(manual);
  // Fit disables every manual control; in manual mode the scale and the exact sides exclude each
  // other.
  scale_->setEnabled(manual && !exact_->isChecked());
  exact_width_->setEnabled(manual && exact_->isChecked());
  exact_height_->setEnabled(manual && exact_->isChecked());
  const PrintedSize printed = MeasurePlacement(picture_.size(), PrintableCm(), placement());
  printed_->setText(PrintedSizeText(printed));
  // dpi is 0 when there is no placement, and that must not count as a low resolution.
  const bool warned = printed.off_page || (printed.dpi > 0 && qRound(printed.dpi) < kLowPrintDpi);
  printed_->setStyleSheet(warned ? "color: #b00000;" : "");
  // The preview draws itself when first shown; before that there is nothing to update.
  if (preview_->isVisible()) preview_->updatePreview();
}

QSizeF PrintPreviewDialog::PrintableCm() const {
  // The page rectangle in millimetres divided by 10; it follows the printer's current orientation.
  return printer_->pageRect(QPrinter::Millimeter).size() / 10.0;
}

void PrintPreviewDialog::SetPicture(const QImage& picture, const Resolution& resolution) {
  picture_ = picture;
  if (!picture.isNull()) {
    // The horizontal and vertical resolutions are used separately, so a picture with unequal ones
    // gets each side's own length.
    const double dpi = resolution.Known() ? resolution.x : kDefaultPrintDpi;
    const double dpi_down = resolution.Known() ? resolution.y : kDefaultPrintDpi;
    // Blocked so that both lengths stay as computed here, instead of one following the other
    // through ExactSideTyped.
    const QSignalBlocker quiet_width(exact_width_);
    const QSignalBlocker quiet_height(exact_height_);
    exact_width_->setValue(LengthForPixels(picture.width(), PrintUnit::kCentimetre, dpi));
    exact_height_->setValue(LengthForPixels(picture.height(), PrintUnit::kCentimetre, dpi_down));
  }
  PlacementChanged();
}

void PrintPreviewDialog::Run(const QImage& picture, const Resolution& resolution) {
  // A square picture counts as not wide and gets a portrait page.
  const bool wide = picture.width() > picture.height();
  // Setting the index emits nothing when the combo already holds it, so the printer's orientation
  // is also set directly. SetPicture comes afterwards so the first measurement uses the turned
  // page.
  orientation_->setCurrentIndex(wide ? 1 : 0);
  printer_->setPageOrientation(wide ? QPageLayout::Landscape : QPageLayout::Portrait);
  SetPicture(picture, resolution);
  exec();
  // The picture is dropped once the dialog closes, so it is not kept between runs.
  picture_ = QImage();
}

bool PrintPreviewDialog::Print() {
  // An empty chooser, or a cancelled choice, prints nothing.
  if (!choose_printer_ || !choose_printer_(printer_)) return false;
  PaintPage(printer_);
  return true;
}

void PrintPreviewDialog::PaintPage(QPrinter* printer) const {
  // Constructing the painter on the printer begins the page; if it could not begin, nothing is
  // drawn.
  QPainter painter(printer);
  if (picture_.isNull() || !painter.isActive()) return;
  const QRectF page_px = printer->pageRect(QPrinter::DevicePixel);
  // Measured on the printer passed in, so the placement fits the device actually being drawn on.
  const QSizeF page_cm = printer->pageRect(QPrinter::Millimeter).size() / 10.0;
  const QRectF place = PlacePicture(picture_.size(), page_cm, placement());
  // The painter's origin is the printable area's corner; scale centimetres to device pixels.
  const double sx = page_px.width() / page_cm.width();
  // Example: a printable area 2000 device pixels and 20 cm wide gives 100 px per cm, so a 1 cm
  // margin starts 100 px in.
  const double sy = page_px.height() / page_cm.height();
  const QRectF target(place.left() * sx, place.top() * sy, place.width() * sx, place.height() * sy);
  // Smooth filtering for when the picture is resized to the target rectangle.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(target, picture_);
}

}  // namespace obramka
