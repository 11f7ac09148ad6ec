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
// In the order of SaveAsFormat: BMP, JPEG, GIF, PNG, TIFF.
QStringList SaveFilters();

// The chosen file name, or empty when the dialog was cancelled.
QString AskOpenFileName(QWidget* parent, const QString& folder);

struct SaveAsChoice {
  QString name;  // exactly as typed: no extension is added by the dialog
  SaveAsFormat format = SaveAsFormat::kBmp;
};
std::optional<SaveAsChoice> AskSaveFileName(QWidget* parent, const QString& folder);

}  // namespace obramka
