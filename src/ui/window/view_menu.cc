// The "Вид" menu, the zoom list, the wheel and the full-screen view. Zooming never marks the
// picture modified.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "engine/files/colour_profiles.h"
#include "ui/widgets/qimage_adapter.h"
#include "ui/window/full_screen_window.h"
#include "ui/window/image_view.h"
#include "ui/window/main_window.h"
#include "ui/window/side_panel.h"
#include "ui/window/zoom_rules.h"

namespace obramka {

namespace {
void ShowPercent(QComboBox* list, int percent) {
  list->setEditText(QString::fromStdString(PercentText(percent)));
}
}  // namespace

void MainWindow::SetScale(float scale) { view_->SetScale(scale); }

void MainWindow::FitToWindow() {
  const Bitmap32& work = session_.document().WorkImage();
  if (work.Empty()) return;
  const QSize client = view_->ClientSize();
  const float scale =
      obramka::FitScale(work.Width(), work.Height(), client.width(), client.height());
  SetScale(scale);
  ShowPercent(side_panel_->scale_combo(), PercentOf(scale));
  fitted_ = true;
}

void MainWindow::ViewResized() {
  // "Уместить в окне" ticked keeps the picture fitted to the view; a fit made just before the
  // view got its new size (the side panel fits when it changes size) is made again as well.
  if (side_panel_->fit_check()->isChecked() || fitted_) FitToWindow();
}

void MainWindow::Zoom100() {
  fitted_ = false;
  SetScale(1.0f);
  ShowPercent(side_panel_->scale_combo(), 100);
}

void MainWindow::ZoomListChanged(const QString& text) {
  const std::optional<TypedZoom> zoom = ZoomFromText(text.toStdString(), view_->scale());
  if (!zoom) return;
  fitted_ = false;
  SetScale(zoom->scale);
  QComboBox* list = side_panel_->scale_combo();
  ShowPercent(list, zoom->percent);
  // The caret waits before the '%', so typing goes on naturally.
  list->lineEdit()->setCursorPosition(list->currentText().size() - 1);
}

void MainWindow::WheelZoom(bool towards_user, QPoint at) {
  const float scale = obramka::WheelZoom(view_->scale(), towards_user);
  fitted_ = false;
  // At a limit the scale stays and nothing moves.
  if (scale != view_->scale()) view_->AnchorNextZoom(at);
  SetScale(scale);
  ShowPercent(side_panel_->scale_combo(), PercentOf(scale));
}

void MainWindow::InterpolationChanged() {
  const bool smooth = side_panel_->interpolate_check()->isChecked();
  // Set with or without a picture: the working image keeps its filter when a picture is opened
  // into it, so the box's state at start holds for the first picture too.
  session_.document().SetWorkImageStretchFilter(smooth ? StretchFilter::kLinear
                                                       : StretchFilter::kNearest);
  view_->SetSmooth(smooth);
}

void MainWindow::FullScreen() {
  Bitmap32 flat = session_.document().BuildFlatImage();
  // Shown in sRGB as the main view shows it, when the picture has a profile unlike sRGB.
  if (!view_->colour_profile().empty()) {
    try {
      flat = ConvertToSrgb(flat, view_->colour_profile());
    } catch (const std::exception&) {
      // an unusable profile: shown as stored
    }
  }
  full_screen_->ShowPicture(ImageOver(flat, true));
  view_->viewport()->update();
}

}  // namespace obramka
