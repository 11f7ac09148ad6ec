#include "ui/dialogs/help_window.h"

#include <QKeyEvent>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace obramka {

HelpWindow::HelpWindow(OpenOutside open_outside, QWidget* parent)
    : QWidget(parent, Qt::Window), open_outside_(std::move(open_outside)) {
  setObjectName("HelpWindow");
  setWindowTitle("Справка — Obramka");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  browser_ = new QTextBrowser;
  browser_->setObjectName("HelpBrowser");
  // Pages of the help open here; anything else goes to the system's handlers.
  browser_->setOpenLinks(false);
  connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    if (url.isLocalFile() || url.isRelative()) {
      browser_->setSource(browser_->source().resolved(url));
    } else if (open_outside_) {
      open_outside_(url);
    }
  });
  layout->addWidget(browser_);
  resize(820, 640);
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool HelpWindow::ShowIndex(const std::filesystem::path& index) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(index, ec)) return false;
  browser_->setSource(QUrl::fromLocalFile(QString::fromStdString(index.string())));
  // The window fits on the screen it opens on, a small one included, with its title bar shown.
  const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen();
  if (screen != nullptr && !isVisible()) {
    const QRect area = screen->availableGeometry();
    resize(size().boundedTo(area.size() * 9 / 10));
    QRect placed = frameGeometry();
    placed.moveCenter(area.center());
    move(placed.topLeft());
  }
  show();
  raise();
  activateWindow();
  return true;
}

}  // namespace obramka
