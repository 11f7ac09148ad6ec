#pragma once

// The main view `ImgView`: the composed picture (working image and visible layers, exactly
// what BuildFlatImage gives) at the view's scale over grey $808080, centred when smaller than
// the view, with scroll bars. The zoom belongs to the view, not to the picture: zooming never
// touches the document. The wheel zooms and never scrolls: the view only reports it.

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointF>
#include <QTimer>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "engine/document/document.h"
#include "engine/files/codecs/codecs.h"
#include "ui/widgets/wheel_notches.h"

namespace obramka {

class ImageView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit ImageView(Document& document, QWidget* parent = nullptr);

  // The picture changed: the composed picture is built again on the next paint.
  void PictureChanged();
  // The zoom: 1 is 100 %.
  float scale() const { return scale_; }
  void SetScale(float scale);
  // The colour profile the picture's pixels are in: with one, the view shows them converted to
  // sRGB (a large picture converted on another thread, shown as stored until that is done);
  // empty shows them as stored.
  void SetColourProfile(const Bytes& icc);
  const Bytes& colour_profile() const { return profile_; }
  // Whether what is shown now is converted (false while a conversion is still running).
  bool ShowsConverted() const { return shows_converted_; }
  ~ImageView() override;

  // "Интерполяция": linear filtering when zooming, else nearest pixel.
  void SetSmooth(bool smooth);
  bool smooth() const { return smooth_; }

  // The whole factor a width x height picture is reduced by before it is shown at `scale`.
  static int ReductionFor(int width, int height, float scale);
  // A reduced copy of the picture made elsewhere (by the live preview's thread), for the
  // document as it is at `edit_count`; shown instead of reducing again if the view still wants
  // that factor for it.
  void OfferReduced(std::uint64_t edit_count, int factor, Bitmap32 reduced);

  // The client size "Уместить в окне" fits into (the view without its scroll bars).
  QSize ClientSize() const { return maximumViewportSize(); }
  // A point of the viewport in working-image pixel coordinates (may lie outside the picture).
  QPointF MapToPicture(const QPoint& viewport_point) const;
  // Where the picture's top-left corner is drawn in the viewport.
  QPointF PictureOrigin() const;

  // The next scale change keeps the picture point now under `viewport_point` where it is
  // (as far as the picture is larger than the view), as zooming with the wheel does.
  void AnchorNextZoom(QPoint viewport_point);

 signals:
  // One wheel notch per call: towards the user zooms in, away zooms out; `at` is the cursor
  // in viewport coordinates.
  void WheelTurned(bool towards_user, QPoint at);
  // The view changed size (the window or a panel beside it was resized).
  void Resized();
  void PictureMouseMoved(QPoint picture_point);
  void PicturePressed(QPoint picture_point, Qt::MouseButton button);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QSizeF ScaledSize() const;
  void UpdateScrollBars();
  void RebuildIfStale();
  // What RebuildIfStale chose to show (the working image or composed_), converted to sRGB.
  void ConvertShown(const Bitmap32& source);
  void TakeConverted();

  Document& document_;
  // Far below 100 %, a large picture is shown reduced by this whole factor (a power of two).
  static constexpr std::int64_t kReducedFrom = std::int64_t{4} << 20;  // pixels
  static constexpr int kMaxReduction = 64;
  int WantedReduction() const;
  Bitmap32 offered_;
  std::uint64_t offered_edit_count_ = 0;
  int offered_factor_ = 0;

  QImage shown_;       // over the working image's pixels, or over composed_
  Bitmap32 composed_;  // the composed picture when layers are shown, or the reduced picture
  int shown_factor_ = 1;
  bool stale_ = true;
  const void* shown_bits_ = nullptr;  // the working-image memory shown_ wraps, if it does
  float scale_ = 1.0f;
  float shown_scale_ = 1.0f;  // the scale the scroll position was set for
  // The picture point the view last centred, unrounded, while the scroll bars still show it:
  // zooming in and out again comes back to the same scroll position.
  QPointF centre_;
  QSize centre_picture_;  // the picture size it belongs to; empty when the user scrolled since
  bool placing_ = false;  // the view itself is setting the scroll bars
  std::optional<std::pair<QPoint, QPointF>> anchor_;  // see AnchorNextZoom
  bool smooth_ = true;
  QSize announced_size_;  // the view's size when Resized() was last emitted
  WheelNotches wheel_;

  // The colour-managed view. A conversion running on another thread hands its result over
  // through `Conversion`; the timer looks for it.
  struct Conversion {
    std::atomic<bool> done{false};
    Bitmap32 result;
  };
  static constexpr std::int64_t kConvertElsewhereFrom = std::int64_t{1} << 20;  // pixels
  Bytes profile_;
  Bitmap32 converted_;  // what shown_ wraps while converted
  bool shows_converted_ = false;
  std::shared_ptr<Conversion> conversion_;
  std::thread converter_;
  QTimer conversion_poll_;
};

}  // namespace obramka
