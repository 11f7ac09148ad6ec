// How long the real main window takes, offscreen, from a command on a large photo until it is
// idle again with the new picture drawn on screen: what a user waits for. Each command comes
// after a second's pause, as a user's click does. Prints one line per command.
//
//   window_bench [PHOTO.jpg|""] [RUNS] [here]   (default: a 6000 x 4000 photo-like picture,
//   3 runs; "here" draws the frames on the window's thread)

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "bench_window.h"
#include "engine/process/thread_waits.h"
#include "ui/frames/frame_commands.h"
#include "ui/frames/frame_panel.h"
#include "ui/window/app_setup.h"
#include "ui/window/image_view.h"
#include "ui/window/main_window.h"

namespace {

// A user's pause before a click: the window handles what is left of the last command and does
// what it does while waiting (not timed).
void Pause() {
  QEventLoop loop;
  QTimer::singleShot(1000, &loop, &QEventLoop::quit);
  loop.exec();
}

QElapsedTimer g_timer;

// For a command that opens a dialog: the time is taken from the user's last click in it.
void TimeFromHere() { g_timer.restart(); }

// The view drawn again at once, as the screen would show it.
void PaintNow(obramka::MainWindow& w) {
  QApplication::processEvents();
  w.view()->viewport()->repaint();
  QApplication::processEvents();
}

// Runs the command, then lets the window handle everything it caused and paint the view.
double Idle(obramka::MainWindow& w, const std::function<void()>& command) {
  Pause();
  g_timer.start();
  command();
  // A frame on a large picture is drawn on the render thread while the window's event loop
  // runs (as it does for the user: asleep unless an event comes).
  if (w.frame_commands()->rendering()) {
    QEventLoop loop;
    QObject::connect(w.frame_commands(), &obramka::FrameCommands::RenderEnded, &loop,
                     &QEventLoop::quit);
    loop.exec();
  }
  PaintNow(w);
  return static_cast<double>(g_timer.nsecsElapsed()) / 1e6;
}

// "Яркость/контрастность": the brightness gauge moved and let go (the preview), then OK.
// Returns the preview's time; the command's own is timed from the click on OK.
double AdjustBrightness(obramka::MainWindow& w, int value) {
  double preview = 0;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    auto* gauge = dialog->findChild<QSlider*>("GaugeBar1");
    gauge->setValue(value);
    const QPoint at = gauge->rect().center();
    QMouseEvent release(QEvent::MouseButtonRelease, at, gauge->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QElapsedTimer timer;
    timer.start();
    QApplication::sendEvent(gauge, &release);
    PaintNow(w);
    preview = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    TimeFromHere();
    dialog->findChild<QPushButton*>("Button1")->click();
  });
  w.actions().brightness_contrast->trigger();
  return preview;
}

}  // namespace

int main(int argc, char** argv) {
  obramka::UsePassiveThreadWaits(argv);  // as the program does
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  obramka::SetUpApplication(app);
  QTemporaryDir dir;
  const std::string photo = obramka::bench::PhotoArgument(argc, argv, dir);
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  const std::string tile = obramka::bench::CatalogTile();
  const std::string mask = std::string(OBRAMKA_BIN_DIR) + "/Masks/Other/Звезда.png";

  // The catalogs of the build, in a folder of the bench's own for the settings files.
  obramka::bench::LinkCatalogs(dir);
  obramka::MainWindow w(dir.path().toStdString());
  obramka::bench::ShowWindow(w);
  // "here": every frame drawn on the window's own thread, as small pictures are.
  if (argc > 3 && std::string(argv[3]) == "here") {
    w.frame_commands()->set_render_elsewhere_from(std::numeric_limits<std::int64_t>::max());
  }

  struct Command {
    const char* name;
    std::function<void()> run;
  };
  obramka::Session& s = w.session();
  // A frame of each family with the catalog's pictures, as "Применить" on its tab draws it.
  const auto frame = [&](obramka::FrameKind kind) {
    s.frame_panel().selected_frame_file = tile;
    s.frame_panel().selected_mask_file = mask;
    w.frame_commands()->panel()->setCurrentIndex(static_cast<int>(kind));
    w.frame_commands()->Apply(kind);
  };
  std::vector<double> previews;  // of the brightness gauge, each run
  const Command commands[] = {
      {"open", [&] { w.OpenCommandLine({QString::fromStdString(photo)}); }},
      {"classic frame",
       [&] {
         s.frame_panel().selected_frame_file = tile;
         w.frame_commands()->Apply(obramka::FrameKind::kClassic);
       }},
      {"invert (photo layer)", [&] { w.actions().invert->trigger(); }},
      {"oval frame", [&] { frame(obramka::FrameKind::kOval); }},
      {"mask frame", [&] { frame(obramka::FrameKind::kMask); }},
      {"border", [&] { frame(obramka::FrameKind::kBorder); }},
      {"shaped frame", [&] { frame(obramka::FrameKind::kComplex); }},
      {"classic again", [&] { frame(obramka::FrameKind::kClassic); }},
      {"undo", [&] { w.actions().undo->trigger(); }},
      {"redo", [&] { w.actions().redo->trigger(); }},
      {"remove frame", [&] { w.actions().remove_frame->trigger(); }},
      {"blur", [&] { w.actions().blur->trigger(); }},
      {"brightness, OK",
       [&] { previews.push_back(AdjustBrightness(w, 30 + static_cast<int>(previews.size()))); }},
      {"undo", [&] { w.actions().undo->trigger(); }},
      {"zoom 100 %", [&] { w.actions().zoom_100->trigger(); }},
      {"fit to window", [&] { w.actions().fit_to_window->trigger(); }},
  };
  std::printf("%-22s %s\n", "command (24 MP)", "ms until idle, each run");
  for (const Command& c : commands) {
    std::printf("%-22s", c.name);
    for (int i = 0; i < runs; ++i) {
      // Each run starts from the same state: commands that change it are run once more after.
      std::printf(" %8.1f", Idle(w, c.run));
      if (i + 1 < runs) {
        const std::string name = c.name;
        if (name == "undo") w.actions().redo->trigger();
        if (name == "redo") w.actions().undo->trigger();
        if (name == "invert (photo layer)" || name == "blur" || name == "brightness, OK") {
          w.actions().undo->trigger();
        }
        if (name == "remove frame") w.frame_commands()->Apply(obramka::FrameKind::kClassic);
        QApplication::processEvents();
      }
    }
    std::printf("\n");
    if (std::string(c.name) == "brightness, OK") {
      std::printf("%-22s", "brightness, preview");
      for (double ms : previews) std::printf(" %8.1f", ms);
      std::printf("\n");
    }
    std::fflush(stdout);
  }
  w.session().document().MarkSaved();
  return 0;
}
