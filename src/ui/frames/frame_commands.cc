#include "ui/frames/frame_commands.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLayout>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "engine/error.h"
#include "engine/frames/catalog.h"
#include "ui/frames/background_dialog.h"
#include "ui/frames/catalog_panel.h"
#include "ui/frames/colour_pick_window.h"
#include "ui/frames/frame_panel.h"
#include "ui/frames/live_preview.h"
#include "ui/frames/preset_load_dialog.h"
#include "ui/widgets/thumbnail_grid.h"
#include "ui/window/image_view.h"
#include "ui/window/main_window.h"
#include "ui/window/side_panel.h"

namespace obramka {

namespace {

constexpr int kBottomPanelHeight = 215;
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

FrameCommands::FrameCommands(MainWindow* main)
    : QObject(main),
      main_(main),
      panel_(new FramePanel),
      catalogs_(new CatalogPanel(main->session().app_folder())),
      pick_(new ColourPickWindow(main)),
      background_(new BackgroundDialog(main->session().app_folder(), main)),
      colour_dialog_(new QColorDialog(main)),
      load_dialog_(new PresetLoadDialog(main->session().app_folder(), main)) {
  live_ = new LivePreview(main, this);
  main->side_panel()->frame_area()->addWidget(panel_);
  main->side_panel()->frame_area()->addWidget(live_->check());
  main->side_panel()->frame_area()->addStretch(1);
  auto* bottom = new QVBoxLayout(main->bottom_panel());
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->addWidget(catalogs_);
  colour_dialog_->setObjectName("ColorDialog1");
  colour_dialog_->setOption(QColorDialog::DontUseNativeDialog);
  reapply_timer_.setSingleShot(true);
  reapply_timer_.setInterval(kReapplyDelay);
  reapply_timer_.setObjectName("ReapplyTimer");
  TakeControls();

  connect(panel_, &QTabWidget::currentChanged, this, &FrameCommands::ShowTabCatalog);
  connect(main->side_panel(), &SidePanel::Resized, this, &FrameCommands::ShowTabCatalog);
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

  connect(main->view(), &ImageView::PictureMouseMoved, this, &FrameCommands::TrackPickedColour);
  connect(main->view(), &ImageView::PicturePressed, this, &FrameCommands::TakePickedColour);
  connect(pick_, &ColourPickWindow::Closed, this, &FrameCommands::ColourPickClosed);
  connect(main, &MainWindow::ActivatedFromToolWindow, this, &FrameCommands::ResetLists);
  connect(&reapply_timer_, &QTimer::timeout, this, &FrameCommands::ReapplyAfterLoad);
  main->SetCommand(main->actions().preview_frame, [this] { PreviewActiveTab(); });
  main->SetCommand(main->actions().load_parameters, [this] { OpenLoadDialog(); });
}

Session& FrameCommands::session() const { return main_->session(); }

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
  if (main_->side_panel()->isHidden() || showing_catalog_) return;
  showing_catalog_ = true;
  panel_->FitHeightToTab();
  QWidget* bottom = main_->bottom_panel();
  const FrameKind kind = panel_->kind();
  if (kind == FrameKind::kBorder) {
    bottom->hide();
  } else {
    if (bottom->isHidden()) {
      bottom->show();
      QSplitter* splitter = main_->view_splitter();
      const int total = splitter->height() - splitter->handleWidth();
      splitter->setSizes({std::max(1, total - kBottomPanelHeight), kBottomPanelHeight});
    }
    catalogs_->setCurrentIndex(kind == FrameKind::kMask ? CatalogPanel::kMaskPage
                                                        : CatalogPanel::kFramePage);
  }
  // The view's new size counts for the fit.
  if (QLayout* layout = main_->layout()) layout->activate();
  main_->view_splitter()->refresh();
  main_->FitToWindow();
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
    if (tell) main_->prompts().show_message("Пожалуйста, выберите маску из каталога");
    return false;
  }
  if (kind != FrameKind::kMask && kind != FrameKind::kBorder && state.selected_frame_file.empty()) {
    if (tell) main_->prompts().show_message("Пожалуйста, выберите рамку из каталога.");
    return false;
  }
  return true;
}

void FrameCommands::Render(FrameKind kind) {
  live_->Cancel();
  if (!ReadyToRender(kind, /*tell=*/true)) return;
  // The render runs on this thread and takes its time on a large picture, so the tab's bar is
  // painted at each stage, there and then: setValue alone may leave the paint to the event
  // loop, which only runs again after the render. Painting the one bar lets no click or key in
  // half-way through.
  FrameProgress progress;
  if (QProgressBar* bar = panel_->progress(kind)) {
    progress = [bar](int position) {
      bar->setValue(position);
      bar->repaint();
    };
  }
  main_->RunCommand([&] { session().ApplyFrame(kind, progress); });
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
  main_->RunCommand([this] {
    panel_->oval_background()->SetColour(
        obramka::SampleFrameColour(catalogs_->frame_grid()->SelectedFile()));
  });
}

void FrameCommands::StartColourPick() {
  main_->view()->viewport()->setCursor(Qt::CrossCursor);
  pick_->move(main_->x() + main_->width() - kPickFromRight, main_->y() + kPickTop);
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

void FrameCommands::ColourPickClosed() { main_->view()->viewport()->unsetCursor(); }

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
  main_->RunCommand([&] {
    session().SavePreset(kind, tabs->currentIndex());
    main_->prompts().show_message(kSavedMessages[static_cast<int>(kind)]);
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
  const bool loaded = main_->RunCommand([&] {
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
