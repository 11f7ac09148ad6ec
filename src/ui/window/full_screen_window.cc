/*
 * Shows one image alone on a frameless, modal, full-screen window over black: ShowPicture keeps
 * the image only while `exec` runs, and paintEvent draws it into the rectangle FittedRect works
 * out.
 */
#include "ui/window/full_screen_window.h"

#include <QPainter>

namespace obramka {

FullScreenWindow::FullScreenWindow(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName("TFull");
  setWindowTitle("Obramka");
  // paintEvent fills the whole window black before drawing, so Qt need not clear the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void FullScreenWindow::ShowPicture(const QImage& picture) {
  picture_ = picture;
  setWindowState(Qt::WindowFullScreen);
  exec();
  // The image is held only while the window is open; clearing it after `exec` returns lets its
  // pixels go.
  picture_ = QImage();
}

QRectF FullScreenWindow::FittedRect(const QSize& picture, const QSize& window) {
  if (picture.isEmpty() || window.isEmpty()) return {};
  // The aspect ratio is kept and the result centred: a 400x300 picture in a 1920x1080 window
  // scales to 1440x1080 and is placed at (240, 0).
  QSizeF fitted = QSizeF(picture).scaled(QSizeF(window), Qt::KeepAspectRatio);
  return QRectF(
      QPointF((window.width() - fitted.width()) / 2, (window.height() - fitted.height()) / 2),
      fitted);
}

void FullScreenWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (picture_.isNull()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(FittedRect(picture_.size(), size()), picture_);
}

// The picture control fills the whole window, so a click anywhere is a click on it.
void FullScreenWindow::mousePressEvent(QMouseEvent*) { accept(); }

}  // namespace obramka
