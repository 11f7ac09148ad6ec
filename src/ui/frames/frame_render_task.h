#pragma once

// A frame drawn on the render thread while the window stays live: the job made from the
// session on the window's thread, the render and the reduced copy the view will show made on
// the render thread, and the result taken back on the window's thread. "Применить" on a large
// picture and the live preview both draw this way, one render at a time on one thread.

#include <QSize>
#include <memory>
#include <string>

#include "engine/frames/frame_progress.h"
#include "engine/image/bitmap32.h"
#include "engine/session/session.h"

class QObject;
class QProgressBar;

namespace obramka {

class FrameHost;

struct FrameRenderTask {
  // The job with the view as it is now (for the reduced copy of the result).
  FrameRenderTask(FrameHost* host, Session::FrameRenderJob render_job);

  // On the render thread: the frame, then the reduced copy; a failure is kept in `error`.
  void Run(const FrameProgress& progress);
  // On the window's thread: the render becomes the picture as one undoable command, unless
  // the picture changed meanwhile. Returns whether it was taken.
  bool Take(FrameHost* host);

  Session::FrameRenderJob job;
  QSize client;
  float scale = 1.0f;
  bool fit = false;  // the view will fit the framed picture
  int factor = 1;
  Bitmap32 reduced;
  std::string error;
};

// Progress reported on the render thread, shown by `bar` on the window's thread (nothing once
// `context` or the bar is gone).
FrameProgress QueuedProgress(QObject* context, QProgressBar* bar);

}  // namespace obramka
