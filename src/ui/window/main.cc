// The desktop program: creates the main window, restores its placement, opens the file named
// on the command line once the window is shown, and runs until the window closes.

#include <QApplication>
#include <QTimer>

#include "engine/process/thread_waits.h"
#include "engine/settings/app_folder.h"
#include "ui/window/app_setup.h"
#include "ui/window/main_window.h"

int main(int argc, char** argv) {
  obramka::UsePassiveThreadWaits(argv);
  QApplication app(argc, argv);
  obramka::SetUpApplication(app);
  obramka::MainWindow window(obramka::ApplicationFolder());
  window.ShowAsSaved();
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  QTimer::singleShot(0, &window, [&window, arguments] { window.OpenCommandLine(arguments); });
  return QApplication::exec();
}
