#pragma once

// "Пакетная обработка": a list of picture files framed with the frame panel's settings
// and written to an output folder under names of one of three rules, as BMP, JPEG or PNG. The
// run goes on the engine's batch on all cores, off the window's thread: the dialog stays live
// and its bar moves; closing it during a run stops the run after the files in hand. The dialog
// is made once and keeps its list and choices between openings. Before the frame, a step may
// bring every photo to one print format ("Привести к формату печати").

#include <QDialog>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "engine/batch/batch_run.h"
#include "ui/widgets/field_binder.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace obramka {

// What the dialog asks the user; the real dialogs unless replaced (tests put answers here).
struct BatchPrompts {
  std::function<QStringList()> files;  // "Добавить файл": the chosen files, none if cancelled
  std::function<QString()> folder;                    // a folder chooser: empty if cancelled
  std::function<bool(const QString&)> create_folder;  // the missing folder: create it?
  std::function<void(const QString&)> show_message;
  std::function<void(const QString&)> show_error;
};

// The frame the batch puts on: the family of the frame panel's active tab and its controls.
struct BatchFrame {
  FrameKind family = FrameKind::kClassic;
  FramePanelState panel;
  bool exif_orientation = true;  // "Поворачивать по EXIF"
};

class BatchDialog : public QDialog {
  Q_OBJECT

 public:
  // `choose_frame` is "Выбрать рамку" after the list was found not empty: it shows the first file
  // framed in the main window and returns whether the run may start. `frame` gives the frame
  // panel's current settings when a run starts.
  BatchDialog(std::filesystem::path app_folder, std::function<bool(const QString&)> choose_frame,
              std::function<BatchFrame()> frame, QWidget* parent = nullptr);
  ~BatchDialog() override;

  BatchPrompts& prompts() { return prompts_; }
  bool running() const { return worker_.joinable(); }
  QStringList files() const;

 signals:
  // The run ended (all done, or stopped after the dialog was closed) and its summary was shown.
  void Finished();

 protected:
  // Closing while a run goes on stops it after the files in hand.
  void done(int result) override;

 private:
  void AddFiles();
  void AddFolder();
  void RemoveSelected();
  void BrowseOutput();
  void NamingChanged(int index);
  void ChooseFrame();
  void Start();
  void Stop();
  void FileDone();
  void RunEnded(const BatchSummary& summary);
  // Whether the list has files; says so when it has none.
  bool HasFiles();
  // The output folder exists, or was created on the user's word.
  bool OutputFolderReady(const std::filesystem::path& folder);

  std::filesystem::path app_folder_;
  std::function<bool(const QString&)> choose_frame_;
  std::function<BatchFrame()> frame_;
  BatchPrompts prompts_;

  QListWidget* list_ = nullptr;           // BList
  QLineEdit* output_ = nullptr;           // DEP
  QComboBox* names_ = nullptr;            // Names
  QComboBox* words_ = nullptr;            // Words
  QComboBox* types_ = nullptr;            // Typos
  FieldBinder<PrintFitControls> fit_;     // Fit, FitFormat, FitDpi, FitBy
  QProgressBar* progress_ = nullptr;      // PBA
  QPushButton* choose_button_ = nullptr;  // Button5
  QPushButton* start_button_ = nullptr;   // Button7
  QPushButton* stop_button_ = nullptr;    // "Остановить"

  std::thread worker_;
  std::atomic<bool> stop_ = false;
};

}  // namespace obramka
