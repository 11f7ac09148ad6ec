#include "ui/frames/live_preview.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QProgressBar>
#include <exception>
#include <string>

#include "engine/image/reduce.h"
#include "engine/session/session.h"
#include "ui/frames/frame_commands.h"
#include "ui/frames/frame_host.h"
#include "ui/frames/frame_panel.h"
#include "ui/window/image_view.h"
#include "ui/window/side_panel.h"
#include "ui/window/zoom_rules.h"

namespace obramka {

struct LivePreview::Render {
  Session::FrameRenderJob job;
  std::uint64_t change = 0;  // the change it was started for
  // The view as it is now, for the reduced copy of the result.
  QSize client;
  float scale = 1.0f;
  bool fit = false;  // the view will fit the framed picture
  int factor = 1;
  Bitmap32 reduced;
  std::string error;
};

LivePreview::LivePreview(FrameHost* host, FrameCommands* frames)
    : QObject(frames), host_(host), frames_(frames), check_(new QCheckBox("Живой просмотр")) {
  check_->setObjectName("LivePreview1");
  check_->setToolTip("Рамка рисуется заново после каждого изменения её настроек");
  pause_.setSingleShot(true);
  pause_.setInterval(kPause);
  pause_.setObjectName("LivePreviewTimer");
  pool_.setMaxThreadCount(1);
  connect(&pause_, &QTimer::timeout, this, &LivePreview::Start);
  connect(check_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) ControlsChanged();
  });
}

LivePreview::~LivePreview() { pool_.waitForDone(); }

void LivePreview::ControlsChanged() {
  ++change_count_;
  if (check_->isChecked()) pause_.start();
}

void LivePreview::Cancel() {
  pause_.stop();
  ++change_count_;
  wanted_again_ = false;
}

void LivePreview::Start() {
  if (!check_->isChecked()) return;
  if (running_) {
    wanted_again_ = true;
    return;
  }
  const FrameKind kind = frames_->panel()->kind();
  if (!frames_->ReadyToRender(kind, /*tell=*/false)) return;
  std::optional<Session::FrameRenderJob> job = host_->session().PrepareFrameRender(kind);
  if (!job) return;
  auto render = std::make_shared<Render>();
  render->job = std::move(*job);
  render->change = change_count_;
  render->client = host_->view()->ClientSize();
  render->scale = host_->view()->scale();
  render->fit = host_->side_panel()->fit_check()->isChecked();
  FrameProgress progress;
  if (QProgressBar* bar = frames_->panel()->progress(kind)) {
    QPointer<QProgressBar> guarded(bar);
    progress = [this, guarded](int position) {
      QMetaObject::invokeMethod(
          this,
          [guarded, position] {
            if (guarded) guarded->setValue(position);
          },
          Qt::QueuedConnection);
    };
  }
  running_ = true;
  pool_.start([this, render, progress] {
    if (render_hook_) render_hook_();
    try {
      Session::RunFrameRender(render->job, progress);
      const Bitmap32& framed = render->job.picture->WorkImage();
      const float scale = render->fit ? FitScale(framed.Width(), framed.Height(),
                                                 render->client.width(), render->client.height())
                                      : render->scale;
      render->factor = ImageView::ReductionFor(framed.Width(), framed.Height(), scale);
      if (render->factor > 1) {
        const Document& framed_picture = *render->job.picture;
        render->reduced = ReduceByBlocks([&] { return framed_picture.FlatRows(); }, render->factor);
      }
    } catch (const std::exception& e) {
      render->error = e.what();
    }
    QMetaObject::invokeMethod(
        this, [this, render] { Finished(render); }, Qt::QueuedConnection);
  });
  emit RenderStarted();
}

void LivePreview::Finished(const std::shared_ptr<Render>& render) {
  running_ = false;
  bool taken = false;
  // A dialog open over the window is a command under way: the render of the picture it found
  // is not put under it.
  if (QApplication::activeModalWidget() != nullptr) ++change_count_;
  if (render->change == change_count_ && check_->isChecked()) {
    if (!render->error.empty()) {
      host_->ShowStatusMessage(QString::fromStdString(render->error), 5000);
    } else {
      Session& session = host_->session();
      taken = session.FinishFrameRender(std::move(render->job));
      // The view paints later, from the reduced copy when it is still of this picture.
      if (taken) {
        host_->view()->OfferReduced(session.document().edit_count(), render->factor,
                                    std::move(render->reduced));
      }
    }
  }
  emit RenderEnded(taken);
  if (wanted_again_) {
    wanted_again_ = false;
    Start();
  }
}

}  // namespace obramka
