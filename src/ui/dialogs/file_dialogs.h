#pragma once

// The picture open dialog (with a preview of the picked file) and the save dialog, with the
// program's file-type lists. Each description is the program's own text; the patterns after it
// are Qt's, in both letter cases.

#include <QString>
#include <QStringList>
#include <optional>

#include "engine/session/session.h"

class QWidget;

namespace obramka {

QStringList OpenFilters();
// BMP, JPEG, GIF, PNG, TIFF, WebP, AVIF, JPEG XL, the project file.
QStringList SaveFilters();

// The chosen file name, or empty when the dialog was cancelled.
QString AskOpenFileName(QWidget* parent, const QString& folder, bool exif_orientation);

struct SaveAsChoice {
  QString name;  // exactly as typed: the session appends the type's extension
  SaveAsFormat format = SaveAsFormat::kBmp;
};
// The real dialog asks before replacing the file that will be written (SaveAsFileName).
std::optional<SaveAsChoice> AskSaveFileName(QWidget* parent, const QString& folder);

// `SaveJpeg`, the save dialog of "Оптимизация JPEG": JPEG only. Returns the file to write, the
// typed name with ".jpg" unless it ends with it (SaveAsFileName), which the user has agreed to
// replace if it exists; nothing when cancelled.
std::optional<QString> AskSaveJpegFileName(QWidget* parent, const QString& folder);

}  // namespace obramka
