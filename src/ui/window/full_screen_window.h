#pragma once

// Full-screen view: the composed picture alone on a black screen, fitted and centred with linear
// filtering. Escape or a click closes it.

#include <QDialog>
#include <QImage>

namespace obramka {

class FullScreenWindow : public QDialog {
  Q_OBJECT

 public:
  explicit FullScreenWindow(QWidget* parent = nullptr);

  // Shows the picture modally until the user closes the window.
  void ShowPicture(const QImage& picture);
  // Where the picture is drawn in a window of this size.
  static QRectF FittedRect(const QSize& picture, const QSize& window);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace obramka
