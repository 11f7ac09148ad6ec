#pragma once

// A fixed-size pane showing a picture at a scale about a chosen point, over the views' grey.
// The pane itself keeps no zoom of its own: it reports wheel turns and drags, and whoever shows
// it (the JPEG optimisation dialog, two panes moving together) decides where it looks.

#include <QFrame>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <optional>

#include "engine/image/bitmap32.h"
#include "ui/widgets/wheel_notches.h"

namespace obramka {

// Where a pane looks: the scale and the picture point shown at the pane's middle.
struct PaneLook {
  double scale = 1;
  QPointF centre;
  friend bool operator==(const PaneLook&, const PaneLook&) = default;
};

// The whole picture in the pane, centred; a picture smaller than the pane at 100 %.
PaneLook FitLook(QSize picture, QSize pane);
// One wheel step, towards the user enlarging, about the picture point `at` shown `offset` from
// the pane's middle, which stays there. The scale keeps between 2000 % and 20 %, or the fitting
// scale when that is smaller.
PaneLook WheelLook(const PaneLook& look, bool towards_user, QPointF at, QPointF offset,
                   double fit_scale);
// Moved as little as needed for the picture to cover the pane along each side where it is
// larger than the pane; centred along a side where it is smaller.
PaneLook HeldLook(const PaneLook& look, QSize picture, QSize pane);

class PicturePane : public QFrame {
  Q_OBJECT

 public:
  // `size` is the picture area, inside the pane's frame.
  PicturePane(const QString& object_name, QSize size, QWidget* parent = nullptr);

  // Shows `picture` (sharing its pixels); an empty bitmap shows only the grey.
  void SetPicture(const Bitmap32& picture);
  const Bitmap32& picture() const { return picture_; }
  void SetLook(const PaneLook& look);
  const PaneLook& look() const { return look_; }
  QSize AreaSize() const { return contentsRect().size(); }
  // A point of the pane in picture coordinates.
  QPointF MapToPicture(QPointF point) const;
  // A pane point's offset from the middle of the picture area.
  QPointF FromMiddle(QPointF point) const;

 signals:
  // One wheel notch at the pane point `at`: towards the user zooms in.
  void WheelTurned(bool towards_user, QPointF at);
  // The picture was dragged by `delta` pane pixels.
  void Dragged(QPointF delta);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Where the picture's top-left corner is drawn, in whole pane pixels.
  QPointF Origin() const;

  Bitmap32 picture_;
  QImage shown_;  // over picture_'s pixels
  PaneLook look_;
  WheelNotches wheel_;
  std::optional<QPointF> drag_from_;
};

}  // namespace obramka
