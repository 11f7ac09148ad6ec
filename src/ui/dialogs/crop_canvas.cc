/*
 * Draws the crop view and turns mouse and key input into selection changes. Start builds the
 * darkened and brightened copies, centres them and takes the selection; paintEvent shows the
 * darkened copy with the brightened one inside the band. A press fixes which edges a drag moves,
 * and each later position goes to DragTo, which asks the crop_selection functions for the new
 * rectangle. A selection that really changes repaints and emits SelectionChanged; Clear drops the
 * images, so presses, moves and keys do nothing until the next Start.
 */
#include "ui/dialogs/crop_canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/widgets/qimage_adapter.h"

namespace obramka {

namespace {

// The local names carry the crop_selection bit values, so one int serves both DragSelection and
// the cursor switch.
enum Edge {
  kLeft = kCropLeft,
  kTop = kCropTop,
  kRight = kCropRight,
  kBottom = kCropBottom,
  kAll = kCropAll
};

}  // namespace

CropCanvas::CropCanvas(QWidget* parent) : QWidget(parent) {
  setObjectName("Cropos");
  setFixedSize(kWidth, kHeight);
  // Moves arrive with no button held too, so the cursor shape can follow whatever edge is under
  // the pointer.
  setMouseTracking(true);
  // The canvas must be able to take keyboard focus for the arrow keys to reach it.
  setFocusPolicy(Qt::StrongFocus);
}

void CropCanvas::Start(const Bitmap32& picture, const FloatRect& selection) {
  view_ = MakeCropView(picture, kWidth, kHeight);
  darkened_ = ImageOver(view_.darkened, true);
  brightened_ = ImageOver(view_.brightened, true);
  picture_width_ = picture.Width();
  picture_height_ = picture.Height();
  // The fitted picture is centred: a 500 x 300 view gives an origin of (38.5, 50.5).
  origin_ = QPointF((kWidth - darkened_.width()) / 2.0, (kHeight - darkened_.height()) / 2.0);
  selection_ = selection;
  // Any drag left over from the last opening is dropped, so a stray move cannot act on the new
  // picture.
  drag_edges_ = 0;
  update();
  // Emitted even when the rectangle equals the old one, so the numbers are shown for the new
  // picture.
  emit SelectionChanged();
}

void CropCanvas::SetSelection(const FloatRect& selection) {
  drag_edges_ = 0;
  // A drag under way ends even here; setting the same rectangle again repaints nothing and sends
  // no signal.
  if (selection == selection_) return;
  selection_ = selection;
  update();
  emit SelectionChanged();
}

void CropCanvas::Clear() {
  darkened_ = QImage();
  brightened_ = QImage();
  view_ = CropView();
  picture_width_ = picture_height_ = 0;
  drag_edges_ = 0;
}

QPointF CropCanvas::ToView(QPointF p) const { return origin_ + p * view_.scale; }

QPointF CropCanvas::ToPicture(QPointF v) const {
  // A scale of zero or less gives the point (0, 0) instead of dividing by it.
  if (view_.scale <= 0) return {};
  return (v - origin_) / view_.scale;
}

QRectF CropCanvas::SelectionInView() const {
  return QRectF(ToView({selection_.left, selection_.top}),
                ToView({selection_.right, selection_.bottom}));
}

void CropCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Dark));
  // Until Start has given a picture only the background is drawn.
  if (darkened_.isNull()) return;
  const QRectF shown(origin_, QSizeF(darkened_.size()));
  painter.drawImage(shown.topLeft(), darkened_);
  // Inside the selection the picture is shown brighter: the same pixels of the brightened copy.
  const QRectF band = SelectionInView();
  const QRectF inside = band.intersected(shown);
  if (!inside.isEmpty()) {
    // The source is the same area moved back by origin_, in the image's own pixels, so the
    // brightened pixels land exactly over the darkened ones.
    painter.drawImage(inside, brightened_, inside.translated(-origin_));
  }
  // White dashes over black show on dark and light pictures alike.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(band);
  painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
  painter.drawRect(band);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::white);
  const qreal h = kHandleSize;
  const QPointF centre = band.center();
  // Eight handles, on the four corners and the middles of the four sides, each a square 2 * 3 = 6
  // pixels wide centred on its point.
  for (QPointF p : {band.topLeft(), band.topRight(), band.bottomLeft(), band.bottomRight(),
                    QPointF(centre.x(), band.top()), QPointF(centre.x(), band.bottom()),
                    QPointF(band.left(), centre.y()), QPointF(band.right(), centre.y())}) {
    painter.drawRect(QRectF(p.x() - h, p.y() - h, 2 * h, 2 * h));
  }
}

int CropCanvas::EdgesAt(QPointF v) const {
  const QRectF band = SelectionInView();
  // A press within 5 view pixels of an edge line grabs that edge anywhere along it, not only at a
  // handle.
  const qreal reach = kHandleSize + 2;
  const bool near_left = std::abs(v.x() - band.left()) <= reach;
  const bool near_right = std::abs(v.x() - band.right()) <= reach;
  const bool near_top = std::abs(v.y() - band.top()) <= reach;
  const bool near_bottom = std::abs(v.y() - band.bottom()) <= reach;
  // across and down stop an edge being grabbed from far beyond the band's ends along its own line.
  const bool across = v.x() >= band.left() - reach && v.x() <= band.right() + reach;
  const bool down = v.y() >= band.top() - reach && v.y() <= band.bottom() + reach;
  int edges = 0;
  // When the band is narrower than twice the reach both sides are near; left wins over right, and
  // top over bottom below.
  if (down && near_left)
    edges |= kLeft;
  else if (down && near_right)
    edges |= kRight;
  if (across && near_top)
    edges |= kTop;
  else if (across && near_bottom)
    edges |= kBottom;
  // Inside the band but away from every edge, the press moves the whole band.
  if (edges == 0 && band.contains(v)) edges = kAll;
  return edges;
}

void CropCanvas::UpdateCursor(int edges) {
  switch (edges) {
    case kAll:
      setCursor(Qt::SizeAllCursor);
      break;
    case kLeft | kTop:
    case kRight | kBottom:
      setCursor(Qt::SizeFDiagCursor);
      break;
    case kRight | kTop:
    case kLeft | kBottom:
      setCursor(Qt::SizeBDiagCursor);
      break;
    case kLeft:
    case kRight:
      setCursor(Qt::SizeHorCursor);
      break;
    case kTop:
    case kBottom:
      setCursor(Qt::SizeVerCursor);
      break;
    default:
      unsetCursor();
  }
}

void CropCanvas::mousePressEvent(QMouseEvent* event) {
  // Only the left button starts a drag, and only while a picture is shown.
  if (event->button() != Qt::LeftButton || darkened_.isNull()) return;
  drag_edges_ = EdgesAt(event->position());
  // The start point and the rectangle at the press are kept in picture pixels, so DragTo measures
  // travel from the press rather than from the last move.
  drag_start_ = ToPicture(event->position());
  drag_from_ = selection_;
  // Outside the selection, on the picture, a new one is drawn from here.
  const bool on_picture = drag_start_.x() >= 0 && drag_start_.y() >= 0 &&
                          drag_start_.x() <= picture_width_ && drag_start_.y() <= picture_height_;
  // A press outside both the band and the picture leaves drag_edges_ at 0, and that drag does
  // nothing.
  if (drag_edges_ == 0 && on_picture) drag_edges_ = kDrawNew;
}

void CropCanvas::keyPressEvent(QKeyEvent* event) {
  // Shift makes each arrow press move the band by 10 pixels instead of 1.
  const int step = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
  int dx = 0;
  int dy = 0;
  switch (event->key()) {
    case Qt::Key_Left:
      dx = -step;
      break;
    case Qt::Key_Right:
      dx = step;
      break;
    case Qt::Key_Up:
      dy = -step;
      break;
    case Qt::Key_Down:
      dy = step;
      break;
    default:
      // Other keys are passed on to QWidget, which hands them to the parent, so Esc still reaches
      // the dialog.
      QWidget::keyPressEvent(event);
      return;
  }
  if (darkened_.isNull()) return;
  // MoveSelection is given the picture size to keep the band inside it.
  SetSelection(MoveSelection(selection_, dx, dy, picture_width_, picture_height_));
}

void CropCanvas::mouseMoveEvent(QMouseEvent* event) {
  // While the left button is held, moves carry the drag on; otherwise only the cursor shape
  // follows the pointer.
  if (drag_edges_ != 0 && (event->buttons() & Qt::LeftButton)) {
    DragTo(event->position());
  } else if (!darkened_.isNull()) {
    UpdateCursor(EdgesAt(event->position()));
  }
}

void CropCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || drag_edges_ == 0) return;
  // The release position is applied too, so the final rectangle matches where the button came up.
  DragTo(event->position());
  drag_edges_ = 0;
}

// The band moves, changes size or is drawn anew by the pointer's travel (crop_selection.h).
void CropCanvas::DragTo(QPointF view) {
  const QPointF p = ToPicture(view);
  FloatRect r = selection_;
  // A new selection runs from the press point to the pointer, limited to the picture and held to
  // the ratio.
  if (drag_edges_ == kDrawNew) {
    const std::optional<FloatRect> drawn =
        DrawSelection(static_cast<float>(drag_start_.x()), static_cast<float>(drag_start_.y()),
                      static_cast<float>(p.x()), static_cast<float>(p.y()), picture_width_,
                      picture_height_, ratio_);
    if (!drawn) return;  // less than a pixel yet: the old selection stays
    r = *drawn;
  } else {
    const auto dx = static_cast<float>(p.x() - drag_start_.x());
    const auto dy = static_cast<float>(p.y() - drag_start_.y());
    // Each move passes the whole travel since the press together with drag_from_: a press at
    // picture x 100 with the pointer now at 130 gives dx 30, whatever moves came between.
    r = DragSelection(drag_from_, drag_edges_, dx, dy, picture_width_, picture_height_, ratio_);
  }
  // An unchanged rectangle causes no repaint and no signal.
  if (r == selection_) return;
  selection_ = r;
  update();
  emit SelectionChanged();
}

}  // namespace obramka
