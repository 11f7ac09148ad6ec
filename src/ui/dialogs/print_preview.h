#pragma once

// The print preview: the page as it will print, with a panel where the user places the picture
// (left and top margin and scale, an exact printed size in centimetres, or fit to the page) and
// prints it on the chosen printer or into a PDF file. The picture goes to the printer from
// memory. The panel warns when the picture prints at less than 150 dpi.

#include <QDialog>
#include <QImage>
#include <functional>

#include "engine/image/resolution.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QSpinBox;

namespace obramka {

// How the picture lies on the page, in centimetres.
struct PrintPlacement {
  bool fit_to_page = true;  // as large as the printable area allows, centred
  double left_cm = 1;       // otherwise: from the printable area's top-left corner
  double top_cm = 1;
  int scale_percent = 100;  // 100 % prints one picture pixel as 1/96 inch
  // Printed exactly this size (instead of by the scale), from the same corner.
  bool exact_size = false;
  double width_cm = 10;
  double height_cm = 15;
};

// The picture's rectangle in centimetres of the printable area.
QRectF PlacePicture(const QSize& picture, const QSizeF& printable_cm,
                    const PrintPlacement& placement);

// What the panel says about a placement: the printed size, the resolution the picture prints
// at, and whether it runs off the printable area.
struct PrintedSize {
  QSizeF size_cm;
  double dpi = 0;
  bool off_page = false;
};
PrintedSize MeasurePlacement(const QSize& picture, const QSizeF& printable_cm,
                             const PrintPlacement& placement);
// "Отпечаток: 21,0 × 14,0 см, 150 dpi", the warning when the picture prints at less than
// 150 dpi and the one when it runs off the page.
QString PrintedSizeText(const PrintedSize& printed);

class PrintPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  // Asks which printer to use (the system's print dialog); false when the user cancelled.
  using ChoosePrinter = std::function<bool(QPrinter*)>;

  PrintPreviewDialog(QPrinter* printer, ChoosePrinter choose_printer, QWidget* parent = nullptr);

  // Shows the picture on the page, modally, until the user closes the preview. The page starts
  // turned like the picture (landscape for a wide one); the exact size starts as the picture's
  // print size at its resolution (300 dpi when it has none).
  void Run(const QImage& picture, const Resolution& resolution = {});
  // "Печать": asks for the printer, then prints; false when nothing was printed.
  bool Print();

  PrintPlacement placement() const;
  void SetPlacement(const PrintPlacement& placement);
  // The picture; the exact size follows its proportions, at `resolution` when known.
  void SetPicture(const QImage& picture, const Resolution& resolution = {});
  // Draws the page onto a printer (the preview's or the real one).
  void PaintPage(QPrinter* printer) const;

 private:
  void PlacementChanged();
  // One of the exact sides typed: the other follows the picture's proportions.
  void ExactSideTyped(bool width);
  QSizeF PrintableCm() const;

  QPrinter* printer_;
  ChoosePrinter choose_printer_;
  QImage picture_;
  QPrintPreviewWidget* preview_;
  QComboBox* orientation_;
  QCheckBox* fit_;
  QDoubleSpinBox* left_;
  QDoubleSpinBox* top_;
  QSpinBox* scale_;
  QCheckBox* exact_;
  QDoubleSpinBox* exact_width_;
  QDoubleSpinBox* exact_height_;
  QLabel* printed_;  // the printed size and resolution
};

}  // namespace obramka
