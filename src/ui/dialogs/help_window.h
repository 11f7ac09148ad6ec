#pragma once

// The program's help: the Russian HTML pages of the application folder's Help folder, shown in
// a window of the program. Links to mail or to the web go to the system's handlers; Escape
// closes the window.

#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <functional>

class QTextBrowser;

namespace obramka {

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  // `open_outside` hands a mail or web link to the system and says whether that worked.
  using OpenOutside = std::function<void(const QUrl&)>;
  explicit HelpWindow(OpenOutside open_outside, QWidget* parent = nullptr);

  // Shows `index` and raises the window; false when the file does not exist.
  bool ShowIndex(const std::filesystem::path& index);
  QTextBrowser* browser() const { return browser_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QTextBrowser* browser_;
  OpenOutside open_outside_;
};

}  // namespace obramka
