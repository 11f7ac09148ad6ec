/*
 * Builds the colour-pick tool window: a two-line hint, a swatch that shows the colour passed to
 * ShowColour, and a close button. colour returns what the swatch currently holds. The button, Esc
 * and the window's close box all close through closeEvent, which emits Closed.
 */
#include "ui/frames/colour_pick_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "ui/widgets/field_binder.h"

namespace obramka {

ColourPickWindow::ColourPickWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), swatch_(new ColourSwatch) {
  setObjectName("TSTC");
  setWindowTitle("Выбор цвета");
  setFixedSize(kClientWidth, kClientHeight);
  // The two lines of the hint fit the small window in a smaller type.
  QFont small = font();
  // Three quarters of the window font's point size; for example, 9 pt becomes 6.75 pt.
  small.setPointSizeF(small.pointSizeF() * 0.75);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(6, 4, 6, 6);
  auto* text =
      new QLabel("Наведите курсор на желаемый цвет.\nНажмите левую кнопку мыши для выбора.");
  text->setObjectName("Label1");
  text->setFont(small);
  layout->addWidget(text, 0, 0, 1, 2);
  swatch_->setObjectName("PickedColour");
  swatch_->setFixedSize(60, 26);
  layout->addWidget(swatch_, 1, 0, Qt::AlignLeft);
  auto* close = new QPushButton("Закрыть");
  close->setObjectName("CloseButton");
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  layout->addWidget(close, 1, 1, Qt::AlignRight);
}

WinColor ColourPickWindow::colour() const { return swatch_->colour(); }

void ColourPickWindow::ShowColour(TColor32 colour) { swatch_->SetColour(ToWinColor(colour)); }

void ColourPickWindow::closeEvent(QCloseEvent* event) {
  // Closed is emitted after the base handler on every close event that reaches this window.
  QWidget::closeEvent(event);
  emit Closed();
}

void ColourPickWindow::keyPressEvent(QKeyEvent* event) {
  // Esc closes the window; other keys go to QWidget's own handling.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace obramka
