/*
 * Draws a picture in a framed, fixed-size pane at the scale and centre held in a PaneLook, and
 * turns wheel notches and left-button drags into signals instead of moving itself. The free
 * functions FitLook, WheelLook and HeldLook compute new looks for the owner, which hands them back
 * through SetLook. paintEvent then places the picture by Origin, and MapToPicture and FromMiddle
 * give the points WheelLook needs.
 */
#include "ui/widgets/picture_pane.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "ui/widgets/qimage_adapter.h"
#include "ui/window/zoom_rules.h"

namespace obramka {

namespace {
const QColor kBackground(0x80, 0x80, 0x80);  // the main view's grey
}  // namespace

PaneLook FitLook(QSize picture, QSize pane) {
  if (picture.isEmpty() || pane.isEmpty()) return {};
  // A 2000x1000 picture in a 400x400 pane gives min(0.2, 0.4, 1) = 0.2, centred on (1000, 500).
  const double scale = std::min({static_cast<double>(pane.width()) / picture.width(),
                                 static_cast<double>(pane.height()) / picture.height(), 1.0});
  return {scale, QPointF(picture.width() / 2.0, picture.height() / 2.0)};
}

PaneLook WheelLook(const PaneLook& look, bool towards_user, QPointF at, QPointF offset,
                   double fit_scale) {
  const double lowest = std::min(fit_scale, static_cast<double>(kMinWheelScale));
  const double scale = std::clamp(towards_user ? look.scale * kWheelStep : look.scale / kWheelStep,
                                  lowest, static_cast<double>(kMaxWheelScale));
  // The new centre keeps `at` at `offset` from the middle: at (100, 100), offset (50, 0) and scale
  // 2 give centre (75, 100), and the 25 picture pixels between them times 2 are the 50 pane pixels
  // again.
  return {scale, at - offset / scale};
}

PaneLook HeldLook(const PaneLook& look, QSize picture, QSize pane) {
  auto along = [&](double centre, int picture_size, int pane_size) {
    // Half the pane in picture pixels: with picture width 1000, pane 400 and scale 1 the centre is
    // held within 200..800, and at the lower bound columns 0..400 show.
    const double half = pane_size / 2.0 / look.scale;
    if (picture_size * look.scale <= pane_size) return picture_size / 2.0;
    return std::clamp(centre, half, picture_size - half);
  };
  return {look.scale, QPointF(along(look.centre.x(), picture.width(), pane.width()),
                              along(look.centre.y(), picture.height(), pane.height()))};
}

PicturePane::PicturePane(const QString& object_name, QSize size, QWidget* parent) : QFrame(parent) {
  setObjectName(object_name);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  const int frame = 2 * frameWidth();
  // The frame takes room inside the widget on both sides, so twice its width is added to keep the
  // picture area exactly `size`.
  setFixedSize(size.width() + frame, size.height() + frame);
  setFocusPolicy(Qt::ClickFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::OpenHandCursor);
}

void PicturePane::SetPicture(const Bitmap32& picture) {
  // picture_ is assigned first because shown_ is built over picture_'s own pixels, not over the
  // argument's.
  picture_ = picture;
  shown_ = picture_.Empty() ? QImage() : ImageOver(picture_, true);
  update();
}

void PicturePane::SetLook(const PaneLook& look) {
  if (look == look_) return;
  look_ = look;
  update();
}

QPointF PicturePane::Origin() const {
  const QRectF area(contentsRect());
  return QPointF(std::floor(area.center().x() - look_.centre.x() * look_.scale),
                 std::floor(area.center().y() - look_.centre.y() * look_.scale));
}

QPointF PicturePane::MapToPicture(QPointF point) const { return (point - Origin()) / look_.scale; }

QPointF PicturePane::FromMiddle(QPointF point) const {
  return point - QRectF(contentsRect()).center();
}

void PicturePane::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = contentsRect();
  painter.setClipRect(area);
  painter.fillRect(area, kBackground);
  if (!shown_.isNull()) {
    const double s = look_.scale;
    const QRectF target(Origin(), QSizeF(shown_.width() * s, shown_.height() * s));
    // Only the part that shows is scaled, so a 24-megapixel picture stays quick to move.
    const QRectF visible = target.intersected(QRectF(event->rect()).intersected(area));
    if (!visible.isEmpty()) {
      // The visible pane rectangle mapped back to image pixels: at scale 2 with the picture drawn
      // from x = -100, pane x 0 is image x 50.
      const QRectF source((visible.left() - target.left()) / s, (visible.top() - target.top()) / s,
                          visible.width() / s, visible.height() / s);
      // Enlarged, every pixel shows as a square, so the compression's blocks are seen as they
      // are; reduced, the picture is filtered.
      painter.setRenderHint(QPainter::SmoothPixmapTransform, s < 1);
      painter.drawImage(visible, shown_, source);
    }
  }
  painter.setClipping(false);
  drawFrame(&painter);
}

void PicturePane::wheelEvent(QWheelEvent* event) {
  const QPointF at = event->position();
  wheel_.Take(*event, [&](bool towards_user) { emit WheelTurned(towards_user, at); });
  event->accept();
}

void PicturePane::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  drag_from_ = event->position();
  setCursor(Qt::ClosedHandCursor);
}

void PicturePane::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_from_ || !(event->buttons() & Qt::LeftButton)) return;
  // The delta runs from the last move, not from the press, so the owner adds up successive Dragged
  // signals.
  const QPointF delta = event->position() - *drag_from_;
  drag_from_ = event->position();
  emit Dragged(delta);
}

void PicturePane::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  drag_from_.reset();
  setCursor(Qt::OpenHandCursor);
}

}  // namespace obramka
