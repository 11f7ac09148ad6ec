// How live the main window stays while "Живой просмотр" renders a classic frame on a large
// photo again and again: the width field is dragged, and a heartbeat timer on the window's
// thread measures the longest time that thread could not answer. Prints, for a quick drag and
// for a slow one (a step after each pause, so renders finish and are shown while dragging), the
// longest and the 99th-percentile block, the renders started and shown, and the time from the
// last step until its frame was shown.
//
//   live_preview_bench [PHOTO.jpg]   (default: a 6000 x 4000 photo-like picture)

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_window.h"
#include "engine/process/thread_waits.h"
#include "ui/frames/frame_commands.h"
#include "ui/frames/frame_panel.h"
#include "ui/frames/live_preview.h"
#include "ui/window/app_setup.h"
#include "ui/window/main_window.h"

namespace {

struct DragResult {
  double longest_block = 0;  // ms
  double p99_block = 0;
  int started = 0;
  int shown = 0;
  double settle = 0;  // ms from the last step until its frame was shown
};

// Steps the field from 5 to 25 and back, one step each `step_ms`, then waits until the last
// change is shown.
DragResult Drag(obramka::MainWindow& w, QSpinBox* field, int step_ms) {
  obramka::LivePreview* live = w.frame_commands()->live_preview();
  DragResult r;
  std::vector<double> gaps;
  QElapsedTimer clock;
  clock.start();
  qint64 last_beat = clock.nsecsElapsed();
  QTimer heartbeat;
  heartbeat.setTimerType(Qt::PreciseTimer);
  heartbeat.setInterval(2);
  QObject::connect(&heartbeat, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    gaps.push_back(static_cast<double>(now - last_beat) / 1e6);
    last_beat = now;
  });
  bool last_shown = false;
  qint64 last_step = 0;
  auto started = QObject::connect(live, &obramka::LivePreview::RenderStarted, [&] { ++r.started; });
  auto ended = QObject::connect(live, &obramka::LivePreview::RenderEnded, [&](bool taken) {
    if (!taken) return;
    ++r.shown;
    last_shown = true;
    r.settle = static_cast<double>(clock.nsecsElapsed() - last_step) / 1e6;
  });
  std::vector<int> values;
  for (int v = 5; v <= 25; v += 2) values.push_back(v);
  for (int v = 23; v >= 5; v -= 2) values.push_back(v);
  heartbeat.start();
  for (int v : values) {
    last_shown = false;
    last_step = clock.nsecsElapsed();
    field->setValue(v);
    QElapsedTimer step;
    step.start();
    while (step.elapsed() < step_ms) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
  }
  QElapsedTimer wait;
  wait.start();
  while (!last_shown && wait.elapsed() < 20000) {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  heartbeat.stop();
  QObject::disconnect(started);
  QObject::disconnect(ended);
  std::sort(gaps.begin(), gaps.end());
  if (!gaps.empty()) {
    r.longest_block = gaps.back();
    r.p99_block = gaps[gaps.size() * 99 / 100];
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  obramka::UsePassiveThreadWaits(argv);  // as the program does
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  obramka::SetUpApplication(app);
  QTemporaryDir dir;
  const std::string photo = obramka::bench::PhotoArgument(argc, argv, dir);
  obramka::bench::LinkCatalogs(dir);
  obramka::MainWindow w(dir.path().toStdString());
  obramka::bench::ShowWindow(w);

  w.OpenCommandLine({QString::fromStdString(photo)});
  w.session().frame_panel().selected_frame_file = obramka::bench::CatalogTile();
  obramka::FramePanel* panel = w.frame_commands()->panel();
  panel->SetKind(obramka::FrameKind::kClassic);
  w.frame_commands()->Apply(obramka::FrameKind::kClassic);  // the first frame, as a user starts
  QApplication::processEvents();
  auto* field = panel->findChild<QSpinBox*>("FrameWidth");
  w.frame_commands()->live_preview()->check()->setChecked(true);
  QApplication::processEvents();

  std::printf("live preview of a classic frame on 24 MP, width dragged 5..25..5 (21 steps)\n");
  std::printf("%-26s %10s %10s %8s %6s %10s\n", "drag", "longest ms", "p99 ms", "started", "shown",
              "settle ms");
  for (const auto& [name, step_ms] :
       {std::pair{"quick (30 ms a step)", 30}, std::pair{"slow (600 ms a step)", 600}}) {
    const DragResult r = Drag(w, field, step_ms);
    std::printf("%-26s %10.1f %10.1f %8d %6d %10.1f\n", name, r.longest_block, r.p99_block,
                r.started, r.shown, r.settle);
    std::fflush(stdout);
  }
  w.session().document().MarkSaved();
  return 0;
}
