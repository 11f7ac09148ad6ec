#pragma once

// The button row of the writers' settings dialogs: the default button that saves, and "Отмена",
// a way back that saves nothing besides the window's own close box and Esc.

#include <QDialog>
#include <QVBoxLayout>

namespace obramka {

void AddSaveButtons(QDialog* dialog, QVBoxLayout* layout, const char* save_caption);

}  // namespace obramka
