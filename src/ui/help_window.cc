/*
 * A top-level help window holding one text browser. ShowIndex opens a local HTML file in it and
 * brings the window to the front.
 */
#include "ui/help_window.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace obramka {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("HelpWindow");
  setWindowTitle("Справка — Obramka");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  browser_ = new QTextBrowser;
  browser_->setObjectName("HelpBrowser");
  browser_->setOpenExternalLinks(true);
  layout->addWidget(browser_);
  resize(820, 640);
}

bool HelpWindow::ShowIndex(const std::filesystem::path& index) {
  std::error_code ec;
  // The error_code overload keeps a failing check from throwing; any error counts as a missing
  // file.
  if (!std::filesystem::is_regular_file(index, ec)) return false;
  browser_->setSource(QUrl::fromLocalFile(QString::fromStdString(index.string())));
  show();
  raise();
  activateWindow();
  return true;
}

}  // namespace obramka
