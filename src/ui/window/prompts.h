#pragma once

// The questions the main window asks the user.

#include <QMessageBox>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "engine/image/bitmap32.h"
#include "engine/session/session.h"
#include "ui/dialogs/file_dialogs.h"
#include "ui/dialogs/quality_dialog.h"

class QPrinter;

namespace obramka {

// The questions the main window asks the user. Each is the real dialog unless replaced (tests
// put their answers here).
struct Prompts {
  std::function<QString()> open_file_name;  // empty: cancelled
  std::function<std::optional<SaveAsChoice>()> save_file_name;
  // "Изображение было изменено. Сохранить?": Yes, No or Cancel. `target` is the file "Да"
  // writes, empty when it asks for a name first.
  std::function<QMessageBox::StandardButton(const QString& target)> save_changes;
  std::function<std::optional<int>()> jpeg_quality;                       // JPEG quality
  std::function<std::optional<GifColours>(const Bitmap32&)> gif_colours;  // GIF palette
  // The settings of the WebP, AVIF or JPEG XL writer.
  std::function<std::optional<WriterSettings>(SaveAsFormat)> writer_settings;
  std::function<bool(QPrinter*)> choose_printer;     // print dialog
  std::function<void(const QString&)> show_error;    // a command failed
  std::function<void(const QString&)> show_message;  // a plain notice
  std::function<bool(const QUrl&)> open_url;         // the system's mail program or browser
  // "Для поворота рамка будет снята. Продолжить?" (Yes, No, Cancel): true for Yes.
  std::function<bool()> remove_frame_for_turn;
};

}  // namespace obramka
