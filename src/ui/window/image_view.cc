#include "ui/window/image_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "engine/files/colour_profiles.h"
#include "engine/image/reduce.h"
#include "ui/widgets/qimage_adapter.h"

namespace obramka {

namespace {
const QColor kBackground(0x80, 0x80, 0x80);  // the colour setting BufColor
}  // namespace

ImageView::ImageView(Document& document, QWidget* parent)
    : QAbstractScrollArea(parent), document_(document) {
  setObjectName("ImgView");
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(true);
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setSingleStep(20);
  conversion_poll_.setInterval(15);
  connect(&conversion_poll_, &QTimer::timeout, this, &ImageView::TakeConverted);
}

ImageView::~ImageView() {
  if (converter_.joinable()) converter_.join();
}

void ImageView::SetColourProfile(const Bytes& icc) {
  if (icc == profile_) return;
  profile_ = icc;
  stale_ = true;
  viewport()->update();
}

void ImageView::ConvertShown(const Bitmap32& source) {
  shows_converted_ = false;
  converted_.Free();
  conversion_.reset();
  conversion_poll_.stop();
  if (profile_.empty() || source.Empty()) return;
  if (static_cast<std::int64_t>(source.Width()) * source.Height() < kConvertElsewhereFrom) {
    try {
      converted_ = ConvertToSrgb(source, profile_);
    } catch (const std::exception&) {
      return;  // an unusable profile: the picture shows as stored
    }
    shown_ = ImageOver(converted_, true);
    shown_bits_ = nullptr;
    shows_converted_ = true;
    return;
  }
  // A large picture: converted from a share of its pixels on another thread; the document may
  // change meanwhile (it copies on write), and a result no longer wanted is dropped.
  if (converter_.joinable()) converter_.join();
  auto conversion = std::make_shared<Conversion>();
  conversion_ = conversion;
  converter_ = std::thread([conversion, source, icc = profile_] {
    try {
      conversion->result = ConvertToSrgb(source, icc);
    } catch (const std::exception&) {
      conversion->result.Free();
    }
    conversion->done = true;
  });
  conversion_poll_.start();
}

void ImageView::TakeConverted() {
  if (!conversion_ || !conversion_->done) return;
  conversion_poll_.stop();
  const std::shared_ptr<Conversion> conversion = std::move(conversion_);
  if (conversion->result.Empty() || stale_) return;
  converted_ = std::move(conversion->result);
  shown_ = ImageOver(converted_, true);
  shown_bits_ = nullptr;
  shows_converted_ = true;
  viewport()->update();
}

void ImageView::PictureChanged() {
  stale_ = true;
  UpdateScrollBars();
  viewport()->update();
}

void ImageView::SetScale(float scale) {
  if (scale == scale_) return;
  scale_ = scale;
  UpdateScrollBars();
  viewport()->update();
}

void ImageView::SetSmooth(bool smooth) {
  smooth_ = smooth;
  viewport()->update();
}

int ImageView::ReductionFor(int width, int height, float scale) {
  // Small pictures are scaled whole; they are quick enough.
  if (static_cast<std::int64_t>(width) * height < kReducedFrom) return 1;
  int factor = 1;
  while (factor < kMaxReduction && scale * 2 * factor <= 1.0f) factor *= 2;
  return factor;
}

int ImageView::WantedReduction() const {
  const Bitmap32& work = document_.WorkImage();
  return ReductionFor(work.Width(), work.Height(), scale_);
}

void ImageView::OfferReduced(std::uint64_t edit_count, int factor, Bitmap32 reduced) {
  offered_ = std::move(reduced);
  offered_edit_count_ = edit_count;
  offered_factor_ = factor;
}

void ImageView::RebuildIfStale() {
  const Bitmap32& work = document_.WorkImage();
  // The working image can be replaced between a change and its signal; never paint from
  // memory the document no longer owns.
  if (!stale_ && shown_bits_ != nullptr &&
      (shown_bits_ != work.Bits() || shown_.width() != work.Width() ||
       shown_.height() != work.Height())) {
    stale_ = true;
  }
  const int factor = WantedReduction();
  if (factor != shown_factor_) stale_ = true;
  if (!stale_) return;
  stale_ = false;
  shown_factor_ = factor;
  if (factor > 1) {
    // Far below 100 %: a picture reduced by whole blocks, made from the composed rows band by
    // band, so neither a full composed copy nor a scaling of all of it at every paint.
    if (offered_factor_ == factor && offered_edit_count_ == document_.edit_count() &&
        !offered_.Empty()) {
      composed_ = std::move(offered_);
    } else {
      composed_ = ReduceByBlocks([this] { return document_.FlatRows(); }, factor);
    }
    offered_.Free();
    offered_factor_ = 0;
    shown_ = ImageOver(composed_, true);
    shown_bits_ = nullptr;
    ConvertShown(composed_);
    return;
  }
  composed_ = document_.BuildFlatImage();
  if (composed_.SharesPixelsWith(work) || composed_.Empty()) {
    // No layer shown: the view reads the working image's own pixels and keeps no share of
    // them, so that changing the picture in place never has to copy it first.
    composed_.Free();
    shown_ = ImageOver(work, true);
    shown_bits_ = work.Bits();
    ConvertShown(work);
  } else {
    shown_ = ImageOver(composed_, true);
    shown_bits_ = nullptr;
    ConvertShown(composed_);
  }
}

void ImageView::AnchorNextZoom(QPoint viewport_point) {
  // From the unrounded centre while the view placed the scroll bars itself, so that zooming
  // in and out about one point comes back to the same place.
  const QSize client = viewport()->size();
  const QSizeF scaled = ScaledSize();
  const double s = scale_;
  const Bitmap32& work = document_.WorkImage();
  const bool exact = centre_picture_ == QSize(work.Width(), work.Height());
  auto along = [&](int at, int size, double scaled_size, double centre, int scroll) {
    if (scaled_size < size) return (at - (size - scaled_size) / 2) / s;
    if (exact) return centre + (at - size / 2.0) / s;
    return (at + scroll) / s;
  };
  anchor_ = std::make_pair(
      viewport_point, QPointF(along(viewport_point.x(), client.width(), scaled.width(), centre_.x(),
                                    horizontalScrollBar()->value()),
                              along(viewport_point.y(), client.height(), scaled.height(),
                                    centre_.y(), verticalScrollBar()->value())));
}

QSizeF ImageView::ScaledSize() const {
  const Bitmap32& work = document_.WorkImage();
  const double s = scale_;
  return QSizeF(work.Width() * s, work.Height() * s);
}

void ImageView::UpdateScrollBars() {
  const QSize client = viewport()->size();
  const QSizeF scaled = ScaledSize();
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  // Keep the picture point at the centre of the view where it was when the scale changes.
  const float scale = scale_;
  const Bitmap32& work = document_.WorkImage();
  auto picture_centre = [&](int value, int size, int picture_size) {
    const double old_scaled = picture_size * static_cast<double>(shown_scale_);
    const double old_origin = old_scaled < size ? (size - old_scaled) / 2 : -value;
    return (size / 2.0 - old_origin) / shown_scale_;
  };
  const QSize picture(work.Width(), work.Height());
  if (anchor_ && scale > 0) {
    // The anchored picture point stays under its viewport point at the new scale.
    const auto [at, point] = *anchor_;
    centre_ =
        point - QPointF(at.x() - client.width() / 2.0, at.y() - client.height() / 2.0) / scale;
    centre_picture_ = picture;
    anchor_.reset();
  } else if (centre_picture_ != picture) {
    centre_ = QPointF(picture_centre(h->value(), client.width(), work.Width()),
                      picture_centre(v->value(), client.height(), work.Height()));
    centre_picture_ = picture;
  }
  shown_scale_ = scale;
  placing_ = true;
  h->setRange(0, std::max(0, static_cast<int>(std::ceil(scaled.width())) - client.width()));
  v->setRange(0, std::max(0, static_cast<int>(std::ceil(scaled.height())) - client.height()));
  h->setPageStep(client.width());
  v->setPageStep(client.height());
  h->setValue(static_cast<int>(std::lround(centre_.x() * scale - client.width() / 2.0)));
  v->setValue(static_cast<int>(std::lround(centre_.y() * scale - client.height() / 2.0)));
  placing_ = false;
}

QPointF ImageView::PictureOrigin() const {
  const QSize client = viewport()->size();
  const QSizeF scaled = ScaledSize();
  double x = scaled.width() < client.width() ? (client.width() - scaled.width()) / 2
                                             : -horizontalScrollBar()->value();
  double y = scaled.height() < client.height() ? (client.height() - scaled.height()) / 2
                                               : -verticalScrollBar()->value();
  return QPointF(std::floor(x), std::floor(y));
}

QPointF ImageView::MapToPicture(const QPoint& viewport_point) const {
  const double s = scale_;
  const QPointF o = PictureOrigin();
  return QPointF((viewport_point.x() - o.x()) / s, (viewport_point.y() - o.y()) / s);
}

void ImageView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.fillRect(event->rect(), kBackground);
  RebuildIfStale();
  if (shown_.isNull()) return;
  const double s = scale_;
  const QRectF target(PictureOrigin(), ScaledSize());
  // Only the part that needs painting is scaled, so a large picture stays quick to scroll.
  const QRectF visible = target.intersected(QRectF(event->rect()));
  if (visible.isEmpty()) return;
  const double f = s * shown_factor_;  // screen pixels per pixel of what is shown
  const QRectF source((visible.left() - target.left()) / f, (visible.top() - target.top()) / f,
                      visible.width() / f, visible.height() / f);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth_);
  painter.drawImage(visible, shown_, source);
}

void ImageView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
  // The viewport's resizes (scroll bars coming and going) arrive here too; only a change of the
  // view itself is announced.
  if (size() != announced_size_) {
    announced_size_ = size();
    emit Resized();
  }
}

void ImageView::scrollContentsBy(int, int) {
  if (!placing_) centre_picture_ = QSize();  // the user scrolled: take the centre from the bars
  viewport()->update();
}

void ImageView::wheelEvent(QWheelEvent* event) {
  const QPoint at = event->position().toPoint();
  wheel_.Take(*event, [&](bool towards_user) { emit WheelTurned(towards_user, at); });
  event->accept();
}

void ImageView::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  const QPointF p = MapToPicture(event->position().toPoint());
  emit PicturePressed(
      QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))),
      event->button());
}

void ImageView::mouseMoveEvent(QMouseEvent* event) {
  const QPointF p = MapToPicture(event->position().toPoint());
  emit PictureMouseMoved(
      QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))));
}

}  // namespace obramka
