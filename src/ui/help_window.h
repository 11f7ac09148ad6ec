#pragma once

// The program's help: the Russian HTML pages of the application folder's Help folder, shown in
// a window of the program. Links to mail or to the web go to the system's handlers.

#include <QWidget>
#include <filesystem>

class QTextBrowser;

namespace obramka {

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows `index` and raises the window; false when the file does not exist.
  bool ShowIndex(const std::filesystem::path& index);
  QTextBrowser* browser() const { return browser_; }

 private:
  QTextBrowser* browser_;
};

}  // namespace obramka
