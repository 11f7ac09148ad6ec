#include "ui/window/main_window.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include "engine/files/colour_profiles.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/balance_dialog.h"
#include "ui/dialogs/batch_dialog.h"
#include "ui/dialogs/brightness_contrast_dialog.h"
#include "ui/dialogs/crop_dialog.h"
#include "ui/dialogs/effects_catalog_dialog.h"
#include "ui/dialogs/gif_dialog.h"
#include "ui/dialogs/help_window.h"
#include "ui/dialogs/jpeg_dialog.h"
#include "ui/dialogs/jpeg_optimisation_dialog.h"
#include "ui/dialogs/print_preview.h"
#include "ui/dialogs/resize_dialog.h"
#include "ui/dialogs/spray_dialog.h"
#include "ui/dialogs/wave_dialog.h"
#include "ui/frames/frame_commands.h"
#include "ui/frames/frame_panel.h"
#include "ui/frames/live_preview.h"
#include "ui/window/full_screen_window.h"
#include "ui/window/image_view.h"
#include "ui/window/memory_reserve.h"
#include "ui/window/side_panel.h"
#include "ui/window/window_placement.h"

namespace obramka {

namespace {
constexpr int kClientWidth = 882;
constexpr int kClientHeight = 589;
constexpr int kBottomPanelHeight = 215;
constexpr char kStatusHint[] = "Используйте колесо прокрутки для изменения масштаба";
}  // namespace

MainWindow::MainWindow(std::filesystem::path app_folder, QWidget* parent)
    : QMainWindow(parent), app_folder_(std::move(app_folder)), session_(app_folder_) {
  setObjectName("TMainForm");
  setWindowTitle("Obramka");
  setWindowIcon(QIcon(":/obramka/obramka.svg"));
  setAcceptDrops(true);

  view_ = new ImageView(session_.document());
  bottom_panel_ = new QWidget;
  bottom_panel_->setObjectName("BottomPanel");
  bottom_panel_->hide();
  view_splitter_ = new QSplitter(Qt::Vertical);
  view_splitter_->setObjectName("ViewSplitter");
  view_splitter_->setHandleWidth(3);
  view_splitter_->setChildrenCollapsible(false);
  view_splitter_->addWidget(view_);
  view_splitter_->addWidget(bottom_panel_);
  view_splitter_->setStretchFactor(0, 1);
  view_splitter_->setSizes({kClientHeight, kBottomPanelHeight});
  setCentralWidget(view_splitter_);

  side_panel_ = new SidePanel(this);
  addDockWidget(Qt::RightDockWidgetArea, side_panel_);
  side_panel_->hide();

  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();

  // The dialogs, in the program's start-up order.
  gif_dialog_ = new GifDialog(this);
  jpeg_dialog_ = new JpegDialog(this);
  webp_dialog_ = new QualityDialog("WebpSettings", "Настройка сжатия WebP", 90, true, this);
  avif_dialog_ = new QualityDialog("AvifSettings", "Настройка сжатия AVIF", 80, false, this);
  jxl_dialog_ = new QualityDialog("JxlSettings", "Настройка сжатия JPEG XL", 90, true, this);
  jpeg_optimisation_ = new JpegOptimisationDialog(this);
  balance_dialog_ = new BalanceDialog(this);
  brightness_contrast_dialog_ = new BrightnessContrastDialog(this);
  resize_dialog_ = new ResizeDialog(session_.adjust_dialogs().resize, this);
  full_screen_ = new FullScreenWindow(this);
  spray_dialog_ = new SprayDialog(this);
  wave_dialog_ = new WaveDialog(this);
  about_ = new AboutDialog(this);
  crop_dialog_ = new CropDialog(this);
  effects_catalog_ = new EffectsCatalogDialog(this);
  frame_commands_ = new FrameCommands(this);
  connect(this, &MainWindow::ActivatedFromToolWindow, frame_commands_, &FrameCommands::ResetLists);
  SetCommand(actions_.preview_frame, [this] { frame_commands_->PreviewActiveTab(); });
  SetCommand(actions_.load_parameters, [this] { frame_commands_->OpenLoadDialog(); });
  batch_dialog_ = new BatchDialog(
      app_folder_, [this](const QString& first) { return ChooseBatchFrame(first); },
      [this] {
        // The frame "Просмотр изменений" would draw: the oval and shaped frames take the
        // catalog's selection when none was applied.
        const FrameKind kind = frame_commands_->panel()->kind();
        frame_commands_->ReadyToRender(kind, /*tell=*/false);
        return BatchFrame{kind, session_.frame_panel(), session_.exif_orientation()};
      },
      this);
  all_color_ = new QColorDialog(this);
  all_color_->setObjectName("AllColor");
  all_color_->setOption(QColorDialog::DontUseNativeDialog);
  print_preview_ = new PrintPreviewDialog(
      &printer_, [this](QPrinter* p) { return prompts_.choose_printer(p); }, this);
  help_window_ = new HelpWindow([this](const QUrl& url) { OpenOutside(url); }, this);
  SetDefaultPrompts();
  ConnectCommands();
  ConnectImageCommands();
  ConnectEffectCommands();
  InterpolationChanged();  // the ticked "Интерполяция" holds from the start, not from a click
  LoadSettings();

  memory_reserve_ = new MemoryReserve(this);
  change_listener_ = session_.document().AddChangeListener([this] { OnPictureChanged(); });
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &MainWindow::UpdateActions);
  connect(qApp, &QGuiApplication::focusWindowChanged, this, &MainWindow::FocusWindowChanged);
  qApp->installEventFilter(this);
  RebuildRecentMenu();
  UpdateActions();
}

MainWindow::~MainWindow() {
  session_.document().RemoveChangeListener(change_listener_);
  delete print_preview_;  // it refers to printer_, which goes first
}

void MainWindow::LoadSettings() {
  // View.kdt carries nothing the program reads back.
  window_settings_ = ReadWindowSettings(AppFile(kWindowSettingsFile));
  // The panel is designed on the right; "Left" is the only other placement the record knows.
  if (window_settings_.side_panel() == "Left") {
    addDockWidget(Qt::LeftDockWidgetArea, side_panel_);
  }
  session_.recent_files().LoadLines(ReadTextLines(AppFile(kRecentFilesFile)));
  options_ = ReadProgramOptions(AppFile(kProgramOptionsFile));
  session_.set_exif_orientation(options_.exif_orientation);
  actions_.exif_orientation->setChecked(options_.exif_orientation);
  actions_.colour_management->setChecked(options_.colour_managed_view);
  frame_commands_->live_preview()->check()->setChecked(options_.live_preview);
}

void MainWindow::ShowAsSaved() {
  const bool stored = window_settings_.from_file();
  // The stored bounds are the window's normal place and size, also under a maximised or
  // minimised window: they are where it returns when restored.
  if (stored && window_settings_.width() > 0 && window_settings_.height() > 0) {
    QList<QRect> areas;
    if (const QScreen* primary = QApplication::primaryScreen()) {
      areas << primary->availableGeometry();
    }
    for (const QScreen* screen : QApplication::screens()) {
      if (screen != QApplication::primaryScreen()) areas << screen->availableGeometry();
    }
    const QRect placed = PlaceOnScreens(window_settings_.left(), window_settings_.top(),
                                        window_settings_.width(), window_settings_.height(), areas);
    resize(placed.size());
    move(placed.topLeft());
  } else {
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    if (const QScreen* screen = QApplication::primaryScreen()) {
      const QRect area = screen->availableGeometry();
      move(area.center() - QPoint(width() / 2, height() / 2));
    }
  }
  normal_bounds_ = QRect(pos(), size());
  switch (stored ? window_settings_.state() : WindowState::kNormal) {
    case WindowState::kMaximized:
      showMaximized();
      break;
    case WindowState::kMinimized:
      showMinimized();
      break;
    case WindowState::kNormal:
      show();
      break;
  }
}

// The normal bounds are followed here rather than taken from normalGeometry() at the end: that
// is the client area, whose offset from the frame's corner is only known in the normal state
// (a maximised frame has other margins, and before the window is first mapped it has none), so
// converting it back moved the window a little at every start closed maximised. The maximised
// state arrives before the maximised geometry (from showMaximized() and from the window
// manager alike), so a move or resize in the normal state is the normal window's own.
void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (windowState() == Qt::WindowNoState) normal_bounds_.moveTopLeft(pos());
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (windowState() == Qt::WindowNoState) normal_bounds_.setSize(size());
}

void MainWindow::WriteRecentFiles() {
  RunCommand(
      [&] { WriteTextLines(AppFile(kRecentFilesFile), session_.recent_files().StoredLines()); });
}

void MainWindow::WriteSettings() {
  WriteRecentFiles();
  RunCommand([&] {
    WriteViewSettings(AppFile(kViewSettingsFile));
    const Qt::WindowStates state = windowState();
    window_settings_.set_state(state & Qt::WindowMaximized   ? WindowState::kMaximized
                               : state & Qt::WindowMinimized ? WindowState::kMinimized
                                                             : WindowState::kNormal);
    // A maximised or minimised window keeps the place it returns to.
    window_settings_.set_bounds(normal_bounds_.x(), normal_bounds_.y(), normal_bounds_.width(),
                                normal_bounds_.height());
    window_settings_.set_side_panel(
        dockWidgetArea(side_panel_) == Qt::LeftDockWidgetArea ? "Left" : "Right");
    WriteWindowSettings(AppFile(kWindowSettingsFile), window_settings_);
    options_.live_preview = frame_commands_->live_preview()->check()->isChecked();
    WriteProgramOptions(AppFile(kProgramOptionsFile), options_);
  });
}

void MainWindow::FocusWindowChanged(QWindow* window) {
  if (window == nullptr) return;  // another program has the focus
  // An open list or menu takes the keyboard as a window of its own, but it belongs to the window
  // it was opened from: leaving it is no return from another window (else every choice from a
  // list of the frame panel would be set back at once).
  if (window->type() == Qt::Popup) return;
  if (window != windowHandle()) {
    other_window_focused_ = true;
    other_window_modal_ = window->modality() != Qt::NonModal;
    return;
  }
  // A modal dialog hands the focus back without this; a tool window of the program does not.
  const bool from_tool_window = !activated_once_ || (other_window_focused_ && !other_window_modal_);
  activated_once_ = true;
  other_window_focused_ = false;
  if (from_tool_window) emit ActivatedFromToolWindow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (session_.document().HasPicture() && !AskSaveChanges()) {
    event->ignore();
    return;
  }
  WriteSettings();
  help_window_->close();
  event->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // A text field (the zoom list above all) would take Ctrl+A and Ctrl+F for itself; in this
  // window they are "Масштаб 100%" and "Уместить в окне" wherever the focus is.
  if (event->type() != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this) return false;
  const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
  for (const QAction* action : {actions_.zoom_100, actions_.fit_to_window}) {
    if (action->isEnabled() && action->shortcut() == pressed) {
      event->ignore();
      return true;
    }
  }
  // A number field would undo its own typing; its numbers are the frame's settings, and
  // Ctrl+Z and Ctrl+Y there undo and redo the picture, as everywhere else in the window.
  const bool number_field = qobject_cast<QAbstractSpinBox*>(widget) != nullptr ||
                            qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) != nullptr;
  if (number_field) {
    for (const QAction* action : {actions_.undo, actions_.redo}) {
      if (action->shortcut() == pressed) {
        event->ignore();
        return true;
      }
    }
  }
  return false;
}

void MainWindow::SetCommand(QAction* action, std::function<void()> command,
                            Availability availability) {
  disconnect(action, &QAction::triggered, nullptr, nullptr);
  // Whatever the command did, every action's state is brought up to date after it. A command
  // that may change the picture first ends a live frame render of the picture before it.
  const MainActions& all = actions_;
  const bool view_only = action == all.zoom_100 || action == all.fit_to_window ||
                         action == all.full_screen || action == all.exif_orientation ||
                         action == all.print_setup || action == all.help || action == all.support ||
                         action == all.site || action == all.about;
  connect(action, &QAction::triggered, this, [this, view_only, command = std::move(command)] {
    if (!view_only) BeforePictureCommand();
    RunCommand(command);
    UpdateActions();
  });
  bool found = false;
  for (auto& [a, rule] : availability_) {
    if (a == action) {
      rule = availability;
      found = true;
    }
  }
  if (!found) availability_.emplace_back(action, availability);
  UpdateActions();
}

void MainWindow::BeforePictureCommand() {
  if (frame_commands_ == nullptr) return;
  frame_commands_->live_preview()->Cancel();
  frame_commands_->FinishPendingRender();
}

void MainWindow::ShowBottomPanel(bool shown) {
  if (!shown) {
    bottom_panel_->hide();
  } else if (bottom_panel_->isHidden()) {
    bottom_panel_->show();
    const int total = view_splitter_->height() - view_splitter_->handleWidth();
    view_splitter_->setSizes({std::max(1, total - kBottomPanelHeight), kBottomPanelHeight});
  }
  // The view's new size counts for the fit.
  if (QLayout* window_layout = layout()) window_layout->activate();
  view_splitter_->refresh();
  FitToWindow();
}

void MainWindow::ShowStatusMessage(const QString& text, int milliseconds) {
  statusBar()->showMessage(text, milliseconds);
}

bool MainWindow::RunCommand(const std::function<void()>& command) {
  // A frame still being drawn is the picture every command acts on.
  if (frame_commands_ != nullptr) frame_commands_->FinishPendingRender();
  try {
    command();
    return true;
  } catch (const std::bad_alloc&) {
    prompts_.show_error("Недостаточно памяти для выполнения команды.");
  } catch (const std::exception& e) {
    prompts_.show_error(QString::fromUtf8(e.what()));
  }
  return false;
}

bool MainWindow::ClipboardHasImage() const {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data != nullptr && data->hasImage();
}

void MainWindow::UpdateActions() {
  const Document& doc = session_.document();
  const bool picture = doc.HasPicture();
  for (const auto& [action, rule] : availability_) {
    action->setEnabled(rule == Availability::kAlways ||
                       (rule == Availability::kWithPicture && picture));
  }
  // Commands whose state depends on more than an open picture.
  actions_.undo->setEnabled(doc.CanUndo());
  actions_.redo->setEnabled(doc.CanRedo());
  actions_.revert->setEnabled(picture && session_.CanRevert());
  actions_.paste->setEnabled(ClipboardHasImage());
}

void MainWindow::ShowStatus() {
  const Document& doc = session_.document();
  QLabel* name = status_panels_[0];
  QLabel* size = status_panels_[1];
  if (!doc.HasPicture() && doc.status_file_name.empty()) {
    name->setText(kStatusHint);
    return;
  }
  name->setFixedWidth(std::max(150, statusBar()->width() - 400));
  name->setText(QString::fromStdString(doc.status_file_name));
  size->setFixedWidth(110);
  size->setText(QString::fromStdString(session_.SizeText()));
}

void MainWindow::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar1");
  bar->setSizeGripEnabled(false);
  status_panels_[0] = new QLabel(kStatusHint);
  status_panels_[0]->setObjectName("StatusPanel0");
  // Wide enough for the whole hint in the font in use.
  status_panels_[0]->setFixedWidth(
      std::max(350, status_panels_[0]->fontMetrics().horizontalAdvance(kStatusHint) + 16));
  status_panels_[1] = new QLabel;
  status_panels_[1]->setObjectName("StatusPanel1");
  status_panels_[1]->setFixedWidth(0);
  bar->addWidget(status_panels_[0]);
  bar->addWidget(status_panels_[1]);
}

void MainWindow::OnPictureChanged() {
  // A picture that changed size (cut, resized, turned, framed, or such a step undone) is fitted
  // to the view again while the view keeps it fitted, as a change of the view's own size is.
  const Bitmap32& work = session_.document().WorkImage();
  const QSize size(work.Width(), work.Height());
  if (size != picture_size_) {
    picture_size_ = size;
    if (!work.Empty() && (side_panel_->fit_check()->isChecked() || fitted_)) FitToWindow();
  }
  UpdateViewProfile();
  view_->PictureChanged();
  ShowStatus();
  UpdateActions();
  memory_reserve_->PictureChanged(session_.document().BaseImage().PixelCount());
}

void MainWindow::UpdateViewProfile() {
  const Bytes& icc = session_.metadata().icc;
  if (icc != checked_profile_) {
    checked_profile_ = icc;
    checked_profile_differs_ = DiffersFromSrgb(icc);
  }
  view_->SetColourProfile(options_.colour_managed_view && checked_profile_differs_ ? icc : Bytes{});
}

void MainWindow::AfterOpen() {
  const Document& doc = session_.document();
  RebuildRecentMenu();
  ShowStatus();
  if (doc.HasPicture() && side_panel_->isHidden()) {
    side_panel_->show();
    resizeDocks({side_panel_}, {SidePanel::kWidth}, Qt::Horizontal);
  } else if (!doc.HasPicture()) {
    side_panel_->hide();
  }
  // The view's new size counts for the fit below.
  if (layout() != nullptr) layout()->activate();
  // A picture larger than the view is fitted; a smaller one shows at 100 % (the zoom list
  // keeps its text until the next zoom command).
  fitted_ = false;
  view_->SetScale(1.0f);
  const QSize client = view_->ClientSize();
  if (client.width() - 20 < doc.WorkImage().Width() ||
      client.height() - 20 < doc.WorkImage().Height()) {
    FitToWindow();
  }
  view_->PictureChanged();
  UpdateActions();
  memory_reserve_->PictureChanged(doc.BaseImage().PixelCount());
}

QString MainWindow::DialogFolder() const {
  const std::string& current = session_.document().status_file_name;
  if (current.empty()) return {};
  return QFileInfo(QString::fromStdString(current)).absolutePath();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* data = event->mimeData();
  if (data->hasUrls() && !data->urls().isEmpty() && data->urls().front().isLocalFile()) {
    event->acceptProposedAction();
  }
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QString name = event->mimeData()->urls().front().toLocalFile();
  event->acceptProposedAction();
  // Questions are asked once the drag has ended, so the other program is not held up.
  QTimer::singleShot(0, this, [this, name] { OpenDropped(name); });
}

}  // namespace obramka
