#pragma once

// `Cropos`, the view of the crop dialog: the picture without frame, fitted with a margin and
// darkened, the selection shown brightened inside a rubber band with handles on its corners
// and sides. Dragging inside the band moves the selection, dragging a handle moves that corner
// or side (keeping the proportion when one is set), dragging elsewhere draws a new selection;
// the arrow keys move it by a pixel, with Shift by 10. The selection is kept in picture
// pixels, inside the picture and at least 1 x 1 (see crop_selection.h).

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <optional>

#include "engine/adjust/crop_selection.h"
#include "engine/adjust/crop_view.h"
#include "engine/image/layer.h"

namespace obramka {

class CropCanvas : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 577;
  static constexpr int kHeight = 401;
  static constexpr int kHandleSize = 3;

  explicit CropCanvas(QWidget* parent = nullptr);

  // Shows the picture with the selection on it.
  void Start(const Bitmap32& picture, const FloatRect& selection);
  // Lets the picture go.
  void Clear();
  // The selection from outside (the proportion list, the typed numbers).
  void SetSelection(const FloatRect& selection);
  // The proportion handle drags and new selections keep; none: free.
  void SetRatio(const CropRatio& ratio) { ratio_ = ratio; }

  const FloatRect& selection() const { return selection_; }
  // Where a picture point is drawn, and the other way round.
  QPointF ToView(QPointF picture) const;
  QPointF ToPicture(QPointF view) const;
  // The selection as drawn.
  QRectF SelectionInView() const;

 signals:
  void SelectionChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Which edges a press at `view` grabs: bits kLeft, kTop, kRight, kBottom; all four move the
  // whole band; 0 is outside.
  int EdgesAt(QPointF view) const;
  void DragTo(QPointF view);
  void UpdateCursor(int edges);

  CropView view_;
  QImage darkened_;
  QImage brightened_;
  QPointF origin_;  // where the picture's corner is drawn
  int picture_width_ = 0;
  int picture_height_ = 0;
  FloatRect selection_;
  CropRatio ratio_;
  // The drag under way: the edges it moves (kDrawNew: a new selection from drag_start_), where
  // it started and the selection then.
  static constexpr int kDrawNew = 16;
  int drag_edges_ = 0;
  QPointF drag_start_;
  FloatRect drag_from_;
};

}  // namespace obramka
