#pragma once

// The main window. It shows the session's picture, asks the user the program's
// questions and calls the session's commands. Its commands are split by menu: file_menu.cc,
// edit_menu.cc, image_menu.cc, view_menu.cc, effects_menu.cc, help_menu.cc; the actions, menus and
// tool bar are built in main_actions.cc; start-up, shutdown and command states live here.

#include <QImage>
#include <QMainWindow>
#include <QMessageBox>
#include <QPrinter>
#include <QRect>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "engine/session/session.h"
#include "engine/settings/settings_files.h"
#include "ui/dialogs/file_dialogs.h"
#include "ui/dialogs/quality_dialog.h"
#include "ui/frames/frame_host.h"
#include "ui/window/main_actions.h"
#include "ui/window/prompts.h"

class QColorDialog;
class QLabel;
class QSplitter;
class QWindow;

namespace obramka {

class AboutDialog;
class BatchDialog;
class BalanceDialog;
class BrightnessContrastDialog;
class CropDialog;
class EffectsCatalogDialog;
class FrameCommands;
class FullScreenWindow;
class GifDialog;
class HelpWindow;
class ImageView;
class JpegDialog;
class JpegOptimisationDialog;
class MemoryReserve;
class PrintPreviewDialog;
class QualityDialog;
class ResizeDialog;
class SidePanel;
class SprayDialog;
class WaveDialog;

class MainWindow : public QMainWindow, public FrameHost {
  Q_OBJECT

 public:
  explicit MainWindow(std::filesystem::path app_folder, QWidget* parent = nullptr);
  ~MainWindow() override;

  Session& session() override { return session_; }
  Prompts& prompts() override { return prompts_; }
  // Puts the real dialogs behind every question (as the window starts).
  void SetDefaultPrompts();
  const MainActions& actions() const { return actions_; }
  ImageView* view() const override { return view_; }
  SidePanel* side_panel() const override { return side_panel_; }
  // The area under the view where the frame and mask catalogs go (hidden at start).
  QWidget* bottom_panel() const override { return bottom_panel_; }
  QWidget* HostWindow() override { return this; }
  void ShowBottomPanel(bool shown) override;
  void ShowStatusMessage(const QString& text, int milliseconds) override;
  QSplitter* view_splitter() const { return view_splitter_; }
  QLabel* status_panel(int index) const { return status_panels_[index]; }
  QPrinter* printer() { return &printer_; }
  // The frame panel, the catalogs, the background dialog and the colour-pick tool.
  FrameCommands* frame_commands() const { return frame_commands_; }
  MemoryReserve* memory_reserve() const { return memory_reserve_; }

  // Shows the window as CForm.kdt left it: maximised, minimised, or at the stored bounds
  // (the designed size, centred, when there is no record).
  void ShowAsSaved();
  // The file named on the command line; a path with blanks may arrive as several arguments.
  void OpenCommandLine(const QStringList& arguments);

  // ---- extension points ----
  enum class Availability { kAlways, kWithPicture, kUnavailable };
  // Connects an action to its command, run with the program's error handling; the action is
  // enabled from then on as `availability` says.
  void SetCommand(QAction* action, std::function<void()> command,
                  Availability availability = Availability::kWithPicture);
  // Runs a command; a failure is reported in a message box and false returned.
  bool RunCommand(const std::function<void()>& command) override;
  // Called before any command that may change the picture: a live frame render of the picture
  // as it was is dropped, so it can never replace what the command does.
  void BeforePictureCommand();
  // The one place that decides every action's enabled state.
  void UpdateActions();
  // Shows the file name and the picture size in the status bar.
  void ShowStatus();
  // Sets the zoom (the view's, not the picture's: it never marks the picture modified).
  void SetScale(float scale);

  // ---- "Файл" (file_menu.cc) ----
  void Open();
  // What "Открыть" does with a name the user gave another way (dropped onto the window).
  void OpenDropped(const QString& name);
  void OpenRecent(int index);
  // True when the picture was written.
  bool Save();
  bool SaveAs();
  // True when the caller may go on: not modified, answered "Нет", or answered "Да" and saved.
  bool AskSaveChanges();
  // "Оптимизация JPEG": the composed picture compressed in the dialog; "Сохранить" there writes
  // the bytes it showed. The picture, its file names and the recent files stay as they were.
  void OptimiseJpeg();
  // "Пакетная обработка": the batch dialog, modal, with the list and choices it kept.
  void Batch();
  // "Выбрать рамку" of the batch dialog: the first file of its list becomes the picture (after
  // the question about unsaved changes), the side panel shows, and "Загрузить параметры" opens.
  // Returns whether the run may start: a preview is selected there.
  bool ChooseBatchFrame(const QString& first_file);
  BatchDialog* batch_dialog() const { return batch_dialog_; }
  void PrintSetup();
  void Print();
  void Exit();
  // ---- "Правка" (edit_menu.cc) ----
  void Undo();
  void Redo();
  void Revert();
  void Copy();
  void CopyAll();
  void PasteAsNew();
  // ---- "Вид" and the zoom list (view_menu.cc) ----
  void FitToWindow();
  void Zoom100();
  void ZoomListChanged(const QString& text);
  // One wheel step about the viewport point `at`, which stays under the cursor.
  void WheelZoom(bool towards_user, QPoint at);
  void InterpolationChanged();
  void FullScreen();
  // ---- "Изображение" (image_menu.cc) ----
  // "Цветовой баланс" or "Яркость / контраст": the dialog with its previews, then OK or Cancel.
  void AdjustmentCommand(Adjustment which);
  void ImageSize();
  void Crop();
  void Rotate(Turn turn);
  // ---- "Эффекты" (effects_menu.cc) ----
  // "Разбрызгивание" or "Волна": the dialog with its previews, then OK or Cancel.
  void EffectDialogCommand(EffectDialog which);
  void Shades();  // "Оттенки одного цвета"
  void EffectsCatalog();
  // ---- "Справка" (help_menu.cc) ----
  void Help();
  void Support();
  void Site();
  void About();
  // Hands a mail or web link to the system; says so in a message box when nothing took it.
  void OpenOutside(const QUrl& url);

 signals:
  // The main window became active at start-up, or again after a non-modal window of the
  // program (the colour-pick tool) had the focus; not when a modal dialog closes. The frame
  // panel sets its lists back to their first entries then.
  void ActivatedFromToolWindow();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Keeps the view commands' shortcuts for the window when a text field has the focus.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  void ConnectCommands();
  void ConnectEffectCommands();
  void ConnectImageCommands();
  // The spray and wave dialogs' controls into the session's effect settings.
  void TakeEffectSettings();
  void LoadSettings();
  void WriteSettings();
  void WriteRecentFiles();
  void RebuildRecentMenu();
  // After a picture arrived: lists, status bar, side panel, fitting a large picture.
  void AfterOpen();
  // Opens a file as Session::Open does, reading it on another thread while the window stays
  // live; a slow reader (camera RAW) shows its progress. Returns whether the file was opened.
  bool OpenFile(const QString& name, const OpenOptions& options = {});
  // Gives the view the open photo's colour profile when the colour-managed view is on and the
  // profile is not sRGB-like (checked once per profile).
  void UpdateViewProfile();
  void OnPictureChanged();
  // The view changed size: with "Уместить в окне" ticked, or when the picture is shown fitted,
  // it is fitted to the new size.
  void ViewResized();
  void FocusWindowChanged(QWindow* window);
  bool ClipboardHasImage() const;
  std::filesystem::path AppFile(const char* name) const { return app_folder_ / name; }
  QString DialogFolder() const;

  std::filesystem::path app_folder_;
  Session session_;
  Prompts prompts_;
  WindowSettings window_settings_;
  // Where the window returns when restored, as CForm.kdt stores it: the outer corner of the
  // frame and the size within it. Followed while the window is in its normal state, kept while
  // it is maximised or minimised.
  QRect normal_bounds_;
  ProgramOptions options_;  // Obramka.ini
  MainActions actions_;
  std::vector<std::pair<QAction*, Availability>> availability_;
  int change_listener_ = 0;
  Bytes checked_profile_;  // the last profile UpdateViewProfile looked at
  bool checked_profile_differs_ = false;
  // The last zoom was a fit to the view (not the user's own zoom).
  bool fitted_ = false;
  QSize picture_size_;  // the working image's size at the last change seen
  bool activated_once_ = false;
  // Whether another window of the program had the focus since the main window had it, and
  // whether that window was modal.
  bool other_window_focused_ = false;
  bool other_window_modal_ = false;

  ImageView* view_ = nullptr;
  QSplitter* view_splitter_ = nullptr;
  QWidget* bottom_panel_ = nullptr;
  SidePanel* side_panel_ = nullptr;
  QLabel* status_panels_[2] = {nullptr, nullptr};

  // The dialogs, created once and kept with their control values until the program ends.
  GifDialog* gif_dialog_ = nullptr;
  JpegDialog* jpeg_dialog_ = nullptr;
  QualityDialog* webp_dialog_ = nullptr;
  QualityDialog* avif_dialog_ = nullptr;
  QualityDialog* jxl_dialog_ = nullptr;
  JpegOptimisationDialog* jpeg_optimisation_ = nullptr;
  BalanceDialog* balance_dialog_ = nullptr;
  BrightnessContrastDialog* brightness_contrast_dialog_ = nullptr;
  ResizeDialog* resize_dialog_ = nullptr;
  FullScreenWindow* full_screen_ = nullptr;
  SprayDialog* spray_dialog_ = nullptr;
  WaveDialog* wave_dialog_ = nullptr;
  AboutDialog* about_ = nullptr;
  BatchDialog* batch_dialog_ = nullptr;
  CropDialog* crop_dialog_ = nullptr;
  EffectsCatalogDialog* effects_catalog_ = nullptr;
  FrameCommands* frame_commands_ = nullptr;
  MemoryReserve* memory_reserve_ = nullptr;
  QColorDialog* all_color_ = nullptr;  // `AllColor`, the colour dialog of the tint commands
  PrintPreviewDialog* print_preview_ = nullptr;
  HelpWindow* help_window_ = nullptr;
  QPrinter printer_;
};

}  // namespace obramka
