/*
 * Renders one frame off the window's thread and hands the result back. The constructor runs on the
 * window's thread and snapshots the view's client size, its scale and the fit box. Run then
 * renders the job on the render thread, works out the scale the view will show and, when that
 * scale asks for a reduction, builds the reduced copy there as well. Take runs back on the
 * window's thread: the session commits the job, and then the view is offered the reduced copy.
 */
#include "ui/frames/frame_render_task.h"

#include <QCheckBox>
#include <QPointer>
#include <QProgressBar>
#include <exception>
#include <new>

#include "engine/image/reduce.h"
#include "ui/frames/frame_host.h"
#include "ui/window/image_view.h"
#include "ui/window/side_panel.h"
#include "ui/window/zoom_rules.h"

namespace obramka {

FrameRenderTask::FrameRenderTask(FrameHost* host, Session::FrameRenderJob render_job)
    : job(std::move(render_job)),
      client(host->view()->ClientSize()),
      scale(host->view()->scale()),
      fit(host->side_panel()->fit_check()->isChecked()) {}

void FrameRenderTask::Run(const FrameProgress& progress) {
  try {
    Session::RunFrameRender(job, progress);
    const Bitmap32& framed = job.picture->WorkImage();
    // With fit on, the shown scale fits the framed size into the client area snapshotted at
    // construction, not into the view's size at this moment.
    const float shown_scale =
        fit ? FitScale(framed.Width(), framed.Height(), client.width(), client.height()) : scale;
    factor = ImageView::ReductionFor(framed.Width(), framed.Height(), shown_scale);
    // A factor of 1 means the view shows the picture at full size, so no reduced copy is made.
    if (factor > 1) {
      const Document& framed_picture = *job.picture;
      reduced = ReduceByBlocks([&] { return framed_picture.FlatRows(); }, factor);
    }
  } catch (const std::bad_alloc&) {
    error = "Недостаточно памяти для выполнения команды.";
  } catch (const std::exception& e) {
    error = e.what();
  }
}

bool FrameRenderTask::Take(FrameHost* host) {
  Session& session = host->session();
  // When the session refuses the job, the view is offered nothing and the caller learns that the
  // render was not taken.
  if (!session.FinishFrameRender(std::move(job))) return false;
  // The view paints later, from the reduced copy when it is still of this picture.
  host->view()->OfferReduced(session.document().edit_count(), factor, std::move(reduced));
  return true;
}

FrameProgress QueuedProgress(QObject* context, QProgressBar* bar) {
  if (bar == nullptr) return {};
  QPointer<QProgressBar> guarded(bar);
  return [context, guarded](int position) {
    QMetaObject::invokeMethod(
        context,
        [guarded, position] {
          if (guarded) guarded->setValue(position);
        },
        Qt::QueuedConnection);
  };
}

}  // namespace obramka
