#include "ui/frames/frame_commands.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "engine/error.h"
#include "engine/frames/catalog.h"
#include "engine/session/session.h"
#include "ui/frames/background_dialog.h"
#include "ui/frames/catalog_panel.h"
#include "ui/frames/colour_pick_window.h"
#include "ui/frames/frame_host.h"
#include "ui/frames/frame_panel.h"
#include "ui/frames/frame_render_task.h"
#include "ui/frames/live_preview.h"
#include "ui/frames/preset_load_dialog.h"
#include "ui/widgets/thumbnail_grid.h"
#include "ui/window/image_view.h"
#include "ui/window/prompts.h"
#include "ui/window/side_panel.h"

namespace obramka {

namespace {

constexpr int kReapplyDelay = 100;  // ms
// Where the colour-pick tool appears, from the main window's top and right edges.
constexpr int kPickTop = 60;
constexpr int kPickFromRight = 340;

// What "Сохранить параметры" says after saving, by tab.
const char* const kSavedMessages[] = {
    "Параметры рамки успешно сохранены!",          "Параметры овальной рамки успешно сохранены!",
    "Параметры маски успешно сохранены!",          "Параметры границ успешно сохранены!",
    "Параметры  сложной рамки успешно сохранены!",
};

}  // namespace

FrameCommands::FrameCommands(FrameHost* host)
    : QObject(host->HostWindow()),
      host_(host),
      panel_(new FramePanel),
      catalogs_(new CatalogPanel(host->session().app_folder())),
      pick_(new ColourPickWindow(host->HostWindow())),
      background_(new BackgroundDialog(host->session().app_folder(), host->HostWindow())),
      colour_dialog_(new QColorDialog(host->HostWindow())),
      load_dialog_(new PresetLoadDialog(host->session().app_folder(), host->HostWindow())) {
  render_pool_.setMaxThreadCount(1);
  live_ = new LivePreview(host, this);
  host->side_panel()->frame_area()->addWidget(panel_);
  host->side_panel()->frame_area()->addWidget(live_->check());
  host->side_panel()->frame_area()->addStretch(1);
  auto* bottom = new QVBoxLayout(host->bottom_panel());
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->addWidget(catalogs_);
  colour_dialog_->setObjectName("ColorDialog1");
  colour_dialog_->setOption(QColorDialog::DontUseNativeDialog);
  reapply_timer_.setSingleShot(true);
  reapply_timer_.setInterval(kReapplyDelay);
  reapply_timer_.setObjectName("ReapplyTimer");
  TakeControls();

  connect(panel_, &QTabWidget::currentChanged, this, &FrameCommands::ShowTabCatalog);
  connect(host->side_panel(), &SidePanel::Resized, this, &FrameCommands::ShowTabCatalog);
  connect(panel_, &FramePanel::Changed, this, &FrameCommands::TakeControls);
  connect(panel_, &FramePanel::Changed, live_, &LivePreview::ControlsChanged);
  connect(panel_, &FramePanel::ApplyClicked, this, &FrameCommands::Apply);
  connect(panel_, &FramePanel::SaveClicked, this, &FrameCommands::SavePreset);
  connect(load_dialog_, &PresetLoadDialog::LoadRequested, this, &FrameCommands::LoadPreset);
  connect(panel_, &FramePanel::BackgroundClicked, this, &FrameCommands::EditBackground);
  connect(panel_, &FramePanel::ColourClicked, this, &FrameCommands::ChooseSwatchColour);
  connect(panel_, &FramePanel::PickClicked, this, &FrameCommands::StartColourPick);
  connect(panel_, &FramePanel::SampleClicked, this, &FrameCommands::SampleFrameColour);

  connect(catalogs_, &CatalogPanel::FrameCategoryChanged, catalogs_,
          &CatalogPanel::ListFrameCategory);
  connect(catalogs_, &CatalogPanel::MaskCategoryChanged, this, &FrameCommands::ListMaskCategory);
  ThumbnailGrid* frames = catalogs_->frame_grid();
  connect(frames, &ThumbnailGrid::ThumbnailClicked, this, &FrameCommands::FrameClicked);
  connect(frames, &ThumbnailGrid::ThumbnailDoubleClicked, this, &FrameCommands::FrameDoubleClicked);
  ThumbnailGrid* masks = catalogs_->mask_grid();
  connect(masks, &ThumbnailGrid::ThumbnailClicked, this, &FrameCommands::MaskClicked);
  connect(masks, &ThumbnailGrid::ThumbnailDoubleClicked, this, &FrameCommands::MaskDoubleClicked);

  connect(host->view(), &ImageView::PictureMouseMoved, this, &FrameCommands::TrackPickedColour);
  connect(host->view(), &ImageView::PicturePressed, this, &FrameCommands::TakePickedColour);
  connect(pick_, &ColourPickWindow::Closed, this, &FrameCommands::ColourPickClosed);
  connect(&reapply_timer_, &QTimer::timeout, this, &FrameCommands::ReapplyAfterLoad);
}

Session& FrameCommands::session() const { return host_->session(); }

void FrameCommands::TakeControls() {
  FramePanelState& state = session().frame_panel();
  panel_->Read(state);
  state.background = background_->Settings();
}

void FrameCommands::ShowState() {
  const FramePanelState& state = session().frame_panel();
  panel_->Write(state);
  background_->SetSettings(state.background);
}

void FrameCommands::ShowTabCatalog() {
  // The panel only matters with a picture; showing and hiding the catalog below resizes the
  // side panel again, which must not start a second round.
  if (host_->side_panel()->isHidden() || showing_catalog_) return;
  showing_catalog_ = true;
  panel_->FitHeightToTab();
  const FrameKind kind = panel_->kind();
  if (kind != FrameKind::kBorder) {
    catalogs_->setCurrentIndex(kind == FrameKind::kMask ? CatalogPanel::kMaskPage
                                                        : CatalogPanel::kFramePage);
  }
  host_->ShowBottomPanel(kind != FrameKind::kBorder);
  if (kind == FrameKind::kMask) {
    ListMaskCategory();
  } else if (kind != FrameKind::kBorder) {
    catalogs_->ListFrameCategory();
  }
  showing_catalog_ = false;
}

void FrameCommands::ListMaskCategory() {
  catalogs_->ListMaskCategory();
  session().frame_panel().selected_mask_file = catalogs_->mask_grid()->SelectedFile();
}

bool FrameCommands::ReadyToRender(FrameKind kind, bool tell) {
  TakeControls();
  FramePanelState& state = session().frame_panel();
  // The oval and shaped frames take the catalog's selection when no frame was clicked yet.
  if ((kind == FrameKind::kOval || kind == FrameKind::kComplex) &&
      state.selected_frame_file.empty()) {
    state.selected_frame_file = catalogs_->frame_grid()->SelectedFile();
  }
  if (kind == FrameKind::kMask && state.selected_mask_file.empty()) {
    if (tell) host_->prompts().show_message("Пожалуйста, выберите маску из каталога");
    return false;
  }
  if (kind != FrameKind::kMask && kind != FrameKind::kBorder && state.selected_frame_file.empty()) {
    if (tell) host_->prompts().show_message("Пожалуйста, выберите рамку из каталога.");
    return false;
  }
  return true;
}

void FrameCommands::Render(FrameKind kind) {
  live_->Cancel();
  FinishPendingRender();
  if (!ReadyToRender(kind, /*tell=*/true)) return;
  const Bitmap32& photo = session().document().BaseImage();
  if (static_cast<std::int64_t>(photo.Width()) * photo.Height() >= render_elsewhere_from_) {
    // A large picture: drawn on the render thread while the window stays live, the tab's bar
    // showing the progress; the frame is taken when it is done, or before the next command.
    std::optional<Session::FrameRenderJob> job = session().PrepareFrameRender(kind);
    if (!job) return;
    auto render = std::make_shared<FrameRenderTask>(host_, std::move(*job));
    FrameProgress progress = QueuedProgress(this, panel_->progress(kind));
    pending_ = render;
    render_pool_.start([this, render, progress] {
      render->Run(progress);
      QMetaObject::invokeMethod(
          this, [this, render] { TakeRender(render); }, Qt::QueuedConnection);
    });
    return;
  }
  // A small picture is drawn at once, the tab's bar painted at each stage there and then:
  // setValue alone may leave the paint to the event loop, which only runs again after the
  // render. Painting the one bar lets no click or key in half-way through.
  FrameProgress progress;
  if (QProgressBar* bar = panel_->progress(kind)) {
    progress = [bar](int position) {
      bar->setValue(position);
      bar->repaint();
    };
  }
  host_->RunCommand([&] { session().ApplyFrame(kind, progress); });
}

void FrameCommands::FinishPendingRender() {
  if (pending_ == nullptr) return;
  render_pool_.waitForDone();
  TakeRender(pending_);
}

// By value: the caller may pass pending_ itself, which is reset here.
void FrameCommands::TakeRender(std::shared_ptr<FrameRenderTask> render) {
  // Taken once: by the wait before a command, or when the render thread announces it.
  if (render != pending_) return;
  pending_.reset();
  if (!render->error.empty()) {
    host_->prompts().show_error(QString::fromStdString(render->error));
  } else if (!render->Take(host_)) {
    // Every command waits for the render first, so the picture cannot have changed; should it
    // have, the frame is not put over a picture it was not drawn from.
    host_->ShowStatusMessage("Рамка не наложена: изображение изменилось, пока она рисовалась.",
                             5000);
  }
  emit RenderEnded();
}

void FrameCommands::Apply(FrameKind kind) {
  if (kind == FrameKind::kClassic) {
    session().frame_panel().selected_frame_file = catalogs_->frame_grid()->SelectedFile();
  }
  Render(kind);
}

// Unlike "Применить" on "Классика", the preview uses the frame last clicked.
void FrameCommands::PreviewActiveTab() { Render(panel_->kind()); }

void FrameCommands::FrameClicked() {
  session().frame_panel().selected_frame_file = catalogs_->frame_grid()->SelectedFile();
  live_->ControlsChanged();
}

void FrameCommands::FrameDoubleClicked() {
  FrameClicked();
  const FrameKind kind = panel_->kind();
  if (kind == FrameKind::kClassic || kind == FrameKind::kOval || kind == FrameKind::kComplex) {
    Render(kind);
  }
}

void FrameCommands::MaskClicked() {
  session().frame_panel().selected_mask_file = catalogs_->mask_grid()->SelectedFile();
  live_->ControlsChanged();
}

void FrameCommands::MaskDoubleClicked() {
  MaskClicked();
  Render(FrameKind::kMask);
}

void FrameCommands::EditBackground() {
  background_->exec();
  // Cancel keeps what was changed as well.
  TakeControls();
  live_->ControlsChanged();
}

void FrameCommands::ChooseSwatchColour(FrameKind kind) {
  ColourSwatch* swatch =
      kind == FrameKind::kOval ? panel_->oval_background() : panel_->contour_swatch(kind);
  if (swatch == nullptr) return;
  colour_dialog_->setCurrentColor(QColor::fromRgb(Color32(swatch->colour())));
  if (colour_dialog_->exec() == QDialog::Accepted) {
    swatch->SetColour(ToWinColor(colour_dialog_->selectedColor().rgb()));
  }
}

void FrameCommands::SampleFrameColour() {
  host_->RunCommand([this] {
    panel_->oval_background()->SetColour(
        obramka::SampleFrameColour(catalogs_->frame_grid()->SelectedFile()));
  });
}

void FrameCommands::StartColourPick() {
  host_->view()->viewport()->setCursor(Qt::CrossCursor);
  const QWidget* window = host_->HostWindow();
  pick_->move(window->x() + window->width() - kPickFromRight, window->y() + kPickTop);
  pick_->show();
}

void FrameCommands::TrackPickedColour(QPoint picture_point) {
  if (!pick_->isVisible()) return;
  // Outside the picture the safe read gives the picture's outer colour.
  pick_->ShowColour(session().document().WorkImage().PixelS(picture_point.x(), picture_point.y()));
}

void FrameCommands::TakePickedColour() {
  if (!pick_->isVisible()) return;
  if (ColourSwatch* swatch = panel_->contour_swatch(panel_->kind())) {
    swatch->SetColour(pick_->colour());
  }
  pick_->close();
}

void FrameCommands::ColourPickClosed() { host_->view()->viewport()->unsetCursor(); }

void FrameCommands::ResetLists() {
  panel_->ResetLists();
  session().frame_panel().border.shape = 0;  // the hidden shape list
}

void FrameCommands::ScheduleReapply(int tab) {
  reapply_tab_ = tab;
  reapply_timer_.start();
}

void FrameCommands::ReapplyAfterLoad() {
  reapply_timer_.stop();
  if (reapply_tab_ == static_cast<int>(FrameKind::kOval)) Render(FrameKind::kOval);
  if (reapply_tab_ == static_cast<int>(FrameKind::kComplex)) Apply(FrameKind::kComplex);
}

void FrameCommands::SavePreset(FrameKind kind) {
  TakeControls();
  const QTabBar* tabs =
      kind == FrameKind::kMask ? catalogs_->mask_categories() : catalogs_->frame_categories();
  host_->RunCommand([&] {
    session().SavePreset(kind, tabs->currentIndex());
    host_->prompts().show_message(kSavedMessages[static_cast<int>(kind)]);
  });
}

void FrameCommands::OpenLoadDialog() { load_dialog_->exec(); }

void FrameCommands::LoadPreset(FrameKind kind, int record) {
  {
    // The page's change handling runs once the controls hold the preset.
    const QSignalBlocker quiet(panel_);
    panel_->SetKind(kind);
  }
  TakeControls();
  std::optional<int> category;
  const bool loaded = host_->RunCommand([&] {
    if (record < 0) throw Error("Сохранённых параметров рамок этого вида нет.");
    category = session().LoadPreset(kind, record);
  });
  if (!loaded) {
    ShowTabCatalog();
    return;
  }
  ShowState();
  const FramePanelState& state = session().frame_panel();
  const std::string picture =
      kind == FrameKind::kMask ? state.selected_mask_file : state.selected_frame_file;
  if (category) {
    QTabBar* tabs =
        kind == FrameKind::kMask ? catalogs_->mask_categories() : catalogs_->frame_categories();
    const QSignalBlocker quiet(tabs);
    tabs->setCurrentIndex(*category);
  }
  if (kind == FrameKind::kClassic || kind == FrameKind::kMask || kind == FrameKind::kBorder) {
    Render(kind);
  }
  ShowTabCatalog();
  if (kind != FrameKind::kBorder) SelectLoadedPicture(kind, picture);
  // The frame is drawn (or about to be) with the loaded settings: the live preview has no
  // change of its own to draw.
  live_->Cancel();
  ScheduleReapply(static_cast<int>(kind));
}

void FrameCommands::SelectLoadedPicture(FrameKind kind, const std::string& file) {
  if (file.empty()) return;
  ThumbnailGrid* grid = kind == FrameKind::kMask ? catalogs_->mask_grid() : catalogs_->frame_grid();
  const auto& files = grid->files();
  const auto found = std::find(files.begin(), files.end(), std::filesystem::path(file));
  if (found != files.end()) grid->Select(static_cast<int>(found - files.begin()));
  FramePanelState& state = session().frame_panel();
  (kind == FrameKind::kMask ? state.selected_mask_file : state.selected_frame_file) = file;
}

}  // namespace obramka
