#pragma once

class QApplication;

namespace obramka {

// What the program sets up before its first window: its name and icon, Qt's own texts in
// Russian ("Да", "Нет", "Отмена"), and the desktop's icon theme for the tool bar (Adwaita's
// full-colour pictures when no desktop session names a theme).
void SetUpApplication(QApplication& app);

}  // namespace obramka
