// The "Файл" menu: opening, the recent files, saving, printing and leaving the program.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPageSetupDialog>
#include <QProgressDialog>
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <thread>

#include "engine/files/codecs/codecs.h"
#include "ui/dialogs/batch_dialog.h"
#include "ui/dialogs/jpeg_optimisation_dialog.h"
#include "ui/dialogs/print_preview.h"
#include "ui/frames/frame_commands.h"
#include "ui/frames/preset_load_dialog.h"
#include "ui/widgets/qimage_adapter.h"
#include "ui/widgets/thumbnail_grid.h"
#include "ui/window/image_view.h"
#include "ui/window/main_window.h"

namespace obramka {

bool MainWindow::OpenFile(const QString& name, const OpenOptions& options) {
  const std::string file = name.toStdString();
  // What the reading thread and the window share.
  struct Reading {
    std::atomic<int> percent{-1};
    std::atomic<bool> done{false};
    std::optional<Session::OpenedPicture> picture;
    std::exception_ptr failure;
  };
  auto reading = std::make_shared<Reading>();
  std::thread reader([this, file, reading] {
    try {
      reading->picture =
          session_.ReadPicture(file, [reading](int percent) { reading->percent = percent; });
    } catch (...) {
      reading->failure = std::current_exception();
    }
    reading->done = true;
  });
  // The window keeps painting meanwhile. A read that takes a moment shows a progress window,
  // which holds the user's input off the main window; until it shows, input waits.
  QProgressDialog progress("Чтение файла...", QString(), 0, 0, this);
  progress.setObjectName("OpenProgress");
  progress.setWindowTitle("Obramka");
  progress.setWindowModality(Qt::WindowModal);
  progress.setCancelButton(nullptr);
  progress.setMinimumDuration(0);
  progress.setAutoReset(false);
  progress.hide();
  QElapsedTimer clock;
  clock.start();
  constexpr int kShowAfterMs = 300;
  while (!reading->done) {
    if (!progress.isVisible() && clock.elapsed() >= kShowAfterMs) progress.show();
    const int percent = reading->percent;
    if (percent >= 0) {
      if (progress.maximum() != 100) progress.setRange(0, 100);
      progress.setValue(percent);
    }
    QCoreApplication::processEvents(
        progress.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents, 10);
    if (!reading->done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  reader.join();
  progress.hide();
  if (reading->failure) {
    return RunCommand([&] { std::rethrow_exception(reading->failure); });
  }
  return RunCommand([&] { session_.Open(file, std::move(*reading->picture), options); });
}

void MainWindow::Open() {
  if (session_.document().HasPicture() && !AskSaveChanges()) return;
  const QString name = prompts_.open_file_name();
  if (name.isEmpty()) return;  // cancelled: nothing changes
  if (OpenFile(name)) AfterOpen();
}

void MainWindow::OpenDropped(const QString& name) {
  BeforePictureCommand();
  if (session_.document().HasPicture() && !AskSaveChanges()) return;
  if (OpenFile(name)) AfterOpen();
}

void MainWindow::OpenRecent(int index) {
  const RecentFiles& recent = session_.recent_files();
  // The placeholder "Empty" names no file.
  if (index < 0 || index >= static_cast<int>(recent.items().size()) ||
      recent.IsPlaceholder(index)) {
    return;
  }
  if (session_.document().HasPicture() && !AskSaveChanges()) return;
  if (OpenFile(QString::fromStdString(recent.items()[static_cast<std::size_t>(index)]),
               OpenOptions{.recent_item = index})) {
    AfterOpen();
  }
}

void MainWindow::OpenCommandLine(const QStringList& arguments) {
  const QString name = arguments.join(' ');
  if (name.isEmpty()) return;
  BeforePictureCommand();
  if (OpenFile(name)) AfterOpen();
}

void MainWindow::Batch() { batch_dialog_->exec(); }

bool MainWindow::ChooseBatchFrame(const QString& first_file) {
  if (session_.document().HasPicture() && !AskSaveChanges()) return false;
  if (!OpenFile(first_file)) return false;
  AfterOpen();
  // "Загрузить параметры": a preset loaded there is rendered on this picture as a preview. A
  // preview left selected, even when the dialog was cancelled, lets the run start; the run then
  // takes the panel's settings as they are.
  frame_commands_->OpenLoadDialog();
  return frame_commands_->load_dialog()->previews()->SelectedIndex() >= 0;
}

bool MainWindow::Save() {
  bool written = false;
  if (!RunCommand([&] { written = session_.Save(); })) return false;
  // No file yet, or a format the program cannot write (ICO, WMF, EMF): ask for a name.
  if (!written) return SaveAs();
  ShowStatus();
  UpdateActions();
  return true;
}

bool MainWindow::SaveAs() {
  const std::optional<SaveAsChoice> choice = prompts_.save_file_name();
  if (!choice || choice->name.isEmpty()) return false;
  SaveOptions options;
  if (choice->format == SaveAsFormat::kJpeg) {
    const std::optional<int> quality = prompts_.jpeg_quality();
    if (!quality) return false;
    options.jpeg.quality = *quality;
  } else if (choice->format == SaveAsFormat::kGif) {
    const std::optional<GifColours> colours =
        prompts_.gif_colours(session_.document().BuildFlatImage());
    if (!colours) return false;
    options.gif = *colours;
  } else if (choice->format == SaveAsFormat::kWebp || choice->format == SaveAsFormat::kAvif ||
             choice->format == SaveAsFormat::kJxl) {
    const std::optional<WriterSettings> settings = prompts_.writer_settings(choice->format);
    if (!settings) return false;
    options.webp = {.quality = settings->quality, .lossless = settings->lossless};
    options.avif = {.quality = settings->quality};
    options.jxl = {.quality = settings->quality, .lossless = settings->lossless};
  }
  if (!RunCommand([&] { session_.SaveAs(choice->name.toStdString(), choice->format, options); })) {
    return false;
  }
  RebuildRecentMenu();
  ShowStatus();
  UpdateActions();
  return true;
}

bool MainWindow::AskSaveChanges() {
  frame_commands_->FinishPendingRender();  // a frame being drawn is a change to keep or not
  if (!session_.document().IsModified()) return true;
  // "Сохранить..." writes its file when it has one it can write, else it asks for a name.
  const std::string target = session_.SaveTarget();
  const bool writable = session_.save_enabled() && !target.empty();
  switch (prompts_.save_changes(writable ? QString::fromStdString(target) : QString())) {
    case QMessageBox::Yes:
      // Only a written file lets the caller go on: a cancelled or failed save keeps the
      // picture and its changes.
      return Save();
    case QMessageBox::No:
      return true;
    default:
      return false;
  }
}

void MainWindow::OptimiseJpeg() {
  const Bitmap32 flat = session_.document().BuildFlatImage();
  const std::optional<JpegSaveRequest> save =
      jpeg_optimisation_->Run(flat, session_.OutputMetadata(), DialogFolder());
  view_->viewport()->update();
  if (save) {
    RunCommand([&] { WriteFileAtomically(save->file_name.toStdString(), save->trial->file); });
  }
}

void MainWindow::PrintSetup() {
  QPageSetupDialog dialog(&printer_, this);
  dialog.exec();
}

void MainWindow::Print() {
  // The composed picture goes to the printer from memory; no file is written.
  const Bitmap32 flat = session_.document().BuildFlatImage();
  print_preview_->Run(ImageOver(flat, true), session_.document().PrintResolution());
  view_->viewport()->update();
}

void MainWindow::Exit() {
  WriteRecentFiles();
  close();
}

}  // namespace obramka
