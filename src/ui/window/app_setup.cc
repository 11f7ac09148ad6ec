#include "ui/window/app_setup.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// The resources live in a static library, so the program asks for them by name.
static void InitResources() { Q_INIT_RESOURCE(obramka); }

namespace obramka {

void SetUpApplication(QApplication& app) {
  InitResources();
  QApplication::setApplicationName("Obramka");
  QApplication::setApplicationDisplayName("Obramka");
  QApplication::setWindowIcon(QIcon(":/obramka/obramka.svg"));
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));

  const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* qt_texts = new QTranslator(&app);
  if (qt_texts->load("qtbase_ru", translations)) QApplication::installTranslator(qt_texts);

  // Without a desktop session Qt looks only at "hicolor", which has no action pictures.
  const QString theme = QIcon::themeName();
  if (theme.isEmpty() || theme == "hicolor") {
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains("/usr/share/icons")) paths << "/usr/share/icons";
    QIcon::setThemeSearchPaths(paths);
    if (QDir("/usr/share/icons/Adwaita").exists()) QIcon::setThemeName("Adwaita");
  }
}

}  // namespace obramka
