// The "Справка" menu: the help pages, the two outside links and the About box.

#include "engine/settings/links_file.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/help_window.h"
#include "ui/window/main_window.h"

namespace obramka {

void MainWindow::Help() {
  // The help lives in the Help folder beside the program; when it cannot be shown, the message
  // names the full path that was tried.
  const std::filesystem::path index = app_folder_ / "Help" / "index.html";
  if (!help_window_->ShowIndex(index)) {
    prompts_.show_message(
        QString("Файл справки не найден: %1").arg(QString::fromStdString(index.string())));
  }
}

void MainWindow::Support() {
  QString mail = QString::fromStdString(ReadLinks(AppFile(kLinksFile)).support_mail);
  if (mail.isEmpty()) {
    prompts_.show_message("Адрес технической поддержки не указан (файл Links.ini).");
    return;
  }
  // A bare address from Links.ini gets the mailto scheme. The check ignores case, so an address
  // that already starts with "MAILTO:" is not prefixed twice.
  if (!mail.startsWith("mailto:", Qt::CaseInsensitive)) mail.prepend("mailto:");
  OpenOutside(QUrl(mail));
}

void MainWindow::Site() {
  const QString site = QString::fromStdString(ReadLinks(AppFile(kLinksFile)).site_url);
  if (site.isEmpty()) {
    prompts_.show_message("Адрес сайта не указан (файл Links.ini).");
    return;
  }
  // fromUserInput also accepts a bare host name and supplies the scheme itself.
  OpenOutside(QUrl::fromUserInput(site));
}

void MainWindow::OpenOutside(const QUrl& url) {
  if (prompts_.open_url(url)) return;
  // The scheme picks the wording. For a mailto link the path is the address alone, without the
  // scheme.
  if (url.scheme() == "mailto") {
    prompts_.show_message(
        QString("Не удалось открыть почтовую программу для адреса %1.").arg(url.path()));
  } else {
    prompts_.show_message(
        QString("Не удалось открыть адрес %1: браузер не найден.").arg(url.toString()));
  }
}

void MainWindow::About() { about_->exec(); }

}  // namespace obramka
