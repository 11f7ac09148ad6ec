/*
 * Turns frame-control changes into background renders and accepts only the newest one. Each change
 * bumps change_count_ and restarts the single-shot pause. When the pause fires, Start records the
 * count, builds a FrameRenderTask and runs it on the frame commands' pool. Finished is queued back
 * to this object's thread and takes the result only if the count is unchanged and the box is still
 * ticked. running_ keeps to one render at a time; a pause that ends meanwhile sets wanted_again_,
 * and Finished then starts a new render at once.
 */
#include "ui/frames/live_preview.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QProgressBar>
#include <exception>
#include <string>

#include "engine/session/session.h"
#include "ui/frames/frame_commands.h"
#include "ui/frames/frame_host.h"
#include "ui/frames/frame_panel.h"
#include "ui/frames/frame_render_task.h"
#include "ui/window/image_view.h"
#include "ui/window/side_panel.h"
#include "ui/window/zoom_rules.h"

namespace obramka {

LivePreview::LivePreview(FrameHost* host, FrameCommands* frames)
    : QObject(frames), host_(host), frames_(frames), check_(new QCheckBox("Живой просмотр")) {
  check_->setObjectName("LivePreview1");
  check_->setToolTip("Рамка рисуется заново после каждого изменения её настроек");
  pause_.setSingleShot(true);
  pause_.setInterval(kPause);
  pause_.setObjectName("LivePreviewTimer");
  connect(&pause_, &QTimer::timeout, this, &LivePreview::Start);
  // Ticking the box counts as a change, so the current settings render after the pause; unticking
  // leaves the timer running, but Start then returns at once.
  connect(check_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) ControlsChanged();
  });
}

void LivePreview::ControlsChanged() {
  ++change_count_;
  if (check_->isChecked()) pause_.start();
}

void LivePreview::Cancel() {
  pause_.stop();
  // Bumping the count makes any render in flight stale, so Finished drops its result.
  ++change_count_;
  wanted_again_ = false;
}

void LivePreview::Start() {
  if (!check_->isChecked()) return;
  if (running_) {
    wanted_again_ = true;
    return;
  }
  // A frame command under way draws from the picture as it is now; the preview waits for the
  // next change.
  if (frames_->rendering()) return;
  const FrameKind kind = frames_->panel()->kind();
  if (!frames_->ReadyToRender(kind, /*tell=*/false)) return;
  std::optional<Session::FrameRenderJob> job = host_->session().PrepareFrameRender(kind);
  if (!job) return;
  auto render = std::make_shared<FrameRenderTask>(host_, std::move(*job));
  // This count travels to Finished; any change or Cancel during the render makes the two differ.
  const std::uint64_t change = change_count_;
  FrameProgress progress = QueuedProgress(this, frames_->panel()->progress(kind));
  running_ = true;
  frames_->render_pool()->start([this, render, change, progress] {
    if (render_hook_) render_hook_();
    render->Run(progress);
    QMetaObject::invokeMethod(
        this, [this, render, change] { Finished(render, change); }, Qt::QueuedConnection);
  });
  emit RenderStarted();
}

void LivePreview::Finished(const std::shared_ptr<FrameRenderTask>& render, std::uint64_t change) {
  running_ = false;
  bool taken = false;
  // A dialog open over the window is a command under way: the render of the picture it found
  // is not put under it.
  if (QApplication::activeModalWidget() != nullptr) ++change_count_;
  if (change == change_count_ && check_->isChecked()) {
    if (!render->error.empty()) {
      host_->ShowStatusMessage(QString::fromStdString(render->error), 5000);
    } else {
      taken = render->Take(host_);
    }
  }
  emit RenderEnded(taken);
  if (wanted_again_) {
    wanted_again_ = false;
    Start();
  }
}

}  // namespace obramka
