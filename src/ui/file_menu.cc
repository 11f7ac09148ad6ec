// The "Файл" menu: opening, the recent files, saving, printing and leaving the program.

#include <QPageSetupDialog>

#include "engine/image/codecs/codecs.h"
#include "ui/batch_dialog.h"
#include "ui/frame_commands.h"
#include "ui/image_view.h"
#include "ui/jpeg_optimisation_dialog.h"
#include "ui/main_window.h"
#include "ui/preset_load_dialog.h"
#include "ui/print_preview.h"
#include "ui/qimage_adapter.h"
#include "ui/thumbnail_grid.h"

namespace obramka {

void MainWindow::Open() {
  if (session_.document().HasPicture() && !AskSaveChanges()) return;
  const QString name = prompts_.open_file_name();
  if (name.isEmpty()) return;  // cancelled: nothing changes
  if (RunCommand([&] { session_.Open(name.toStdString()); })) AfterOpen();
}

void MainWindow::OpenDropped(const QString& name) {
  BeforePictureCommand();
  if (session_.document().HasPicture() && !AskSaveChanges()) return;
  if (RunCommand([&] { session_.Open(name.toStdString()); })) AfterOpen();
}

void MainWindow::OpenRecent(int index) {
  const RecentFiles& recent = session_.recent_files();
  // The placeholder "Empty" names no file.
  if (index < 0 || index >= static_cast<int>(recent.items().size()) ||
      recent.IsPlaceholder(index)) {
    return;
  }
  if (session_.document().HasPicture() && !AskSaveChanges()) return;
  if (RunCommand([&] { session_.OpenRecent(index); })) AfterOpen();
}

void MainWindow::OpenCommandLine(const QStringList& arguments) {
  const QString name = arguments.join(' ');
  if (name.isEmpty()) return;
  BeforePictureCommand();
  if (RunCommand([&] { session_.Open(name.toStdString()); })) AfterOpen();
}

void MainWindow::Batch() { batch_dialog_->exec(); }

bool MainWindow::ChooseBatchFrame(const QString& first_file) {
  if (session_.document().HasPicture() && !AskSaveChanges()) return false;
  if (!RunCommand([&] { session_.Open(first_file.toStdString()); })) return false;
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
  if (!session_.document().IsModified()) return true;
  // "Сохранить..." writes its file when it has one it can write, else it asks for a name.
  const std::string target = session_.SaveTarget();
  const bool writable =
      session_.save_enabled() && !target.empty() && HasWriter(FormatOfExtension(target));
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
  print_preview_->Run(ImageOver(flat, true));
  view_->viewport()->update();
}

void MainWindow::Exit() {
  WriteRecentFiles();
  close();
}

}  // namespace obramka
