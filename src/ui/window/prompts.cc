// The real dialogs behind the main window's questions.

#include <QDesktopServices>
#include <QPrintDialog>

#include "ui/dialogs/gif_dialog.h"
#include "ui/dialogs/jpeg_dialog.h"
#include "ui/window/main_window.h"

namespace obramka {

// Fills every slot of Prompts with a lambda that captures `this`. The dialog pointers
// (jpeg_dialog_, gif_dialog_, webp_dialog_, avif_dialog_, jxl_dialog_) are read only when a
// question is asked, not here, so those dialogs need only exist by then.
void MainWindow::SetDefaultPrompts() {
  prompts_.open_file_name = [this] {
    return AskOpenFileName(this, DialogFolder(), session_.exif_orientation());
  };
  prompts_.save_file_name = [this] { return AskSaveFileName(this, DialogFolder()); };
  // The box says which file "Да" replaces, and Enter answers "Отмена": a keystroke never
  // writes over the photo the picture came from.
  prompts_.save_changes = [this](const QString& target) {
    // The box is built afresh on the stack for each question, and exec() returns the standard
    // button that closed it, cast back for the caller.
    QMessageBox box(QMessageBox::Question, "Obramka", "Изображение было изменено. Сохранить?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    box.setObjectName("SaveChanges");
    // An empty `target` means "Да" goes through the save-as dialog first, so no file name is
    // quoted.
    box.setInformativeText(
        target.isEmpty() ? QString("«Да» спросит имя нового файла.")
                         : QString("«Да» заменит файл «%1» изменённым изображением.").arg(target));
    box.setDefaultButton(QMessageBox::Cancel);
    // Esc and the window's close button also answer Cancel, so dismissing the box leaves the
    // picture and its file untouched.
    box.setEscapeButton(QMessageBox::Cancel);
    return static_cast<QMessageBox::StandardButton>(box.exec());
  };
  prompts_.jpeg_quality = [this] { return jpeg_dialog_->Ask(); };
  prompts_.gif_colours = [this](const Bitmap32& picture) { return gif_dialog_->Ask(picture); };
  // Only WebP, AVIF and JPEG XL have a settings dialog, where nullopt means cancelled. Every other
  // format gets default WriterSettings and is never cancelled here.
  prompts_.writer_settings = [this](SaveAsFormat format) -> std::optional<WriterSettings> {
    switch (format) {
      case SaveAsFormat::kWebp:
        return webp_dialog_->Ask();
      case SaveAsFormat::kAvif:
        return avif_dialog_->Ask();
      case SaveAsFormat::kJxl:
        return jxl_dialog_->Ask();
      default:
        return WriterSettings{};
    }
  };
  // The print dialog writes the user's choices into `printer`; the result is true only when the
  // user accepts.
  prompts_.choose_printer = [this](QPrinter* printer) {
    QPrintDialog dialog(printer, this);
    return dialog.exec() == QDialog::Accepted;
  };
  prompts_.show_error = [this](const QString& text) {
    QMessageBox::warning(this, "Obramka", text);
  };
  prompts_.show_message = [this](const QString& text) {
    QMessageBox::information(this, "Obramka", text);
  };
  // Captures nothing; the bool tells OpenOutside whether the system took the link.
  prompts_.open_url = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  // Yes is the default button and the only answer that gives true; No and Cancel both return
  // false.
  prompts_.remove_frame_for_turn = [this] {
    return QMessageBox::question(this, "Obramka", QString::fromUtf8(kTurnRemovesFrameQuestion),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                 QMessageBox::Yes) == QMessageBox::Yes;
  };
}

}  // namespace obramka
