// The commands of the frame panel.

#include "engine/frames/border.h"
#include "engine/frames/classic_frame.h"
#include "engine/frames/complex_frame.h"
#include "engine/frames/mask_frame.h"
#include "engine/frames/oval_frame.h"
#include "engine/session/session.h"

namespace obramka {

// Renders the chosen kind inside one Edit and marks the document's frame kind only after the
// render returns. A render that throws leaves the kind unchanged and passes the exception on.
void DrawFrame(FrameKind kind, const FramePanelState& p, RandomSource& random, Document& document,
               const FrameProgress& progress) {
  Document::Edit edit(document);
  switch (kind) {
    case FrameKind::kClassic:
      RenderClassicFrame(p.classic, p.background, p.selected_frame_file, document);
      break;
    case FrameKind::kBorder:
      RenderBorder(p.border, p.background, document);
      break;
    case FrameKind::kOval:
      RenderOvalFrame(p.oval, p.selected_frame_file, document, progress);
      break;
    case FrameKind::kMask:
      RenderMaskFrame(p.mask, p.background, p.selected_mask_file, random, document, progress);
      break;
    case FrameKind::kComplex:
      RenderComplexFrame(p.complex, p.background, p.selected_frame_file, document, progress);
      break;
  }
  edit.SetFrame(kind);
}

namespace {

// A frame drawn is one command: the picture before it is the undo step, and a render that
// fails (a frame picture that cannot be read, no memory) leaves the picture as it was.
void DrawFrameUndoably(FrameKind kind, const FramePanelState& p, RandomSource& random,
                       Document& document, const FrameProgress& progress) {
  // The snapshot is taken before the Edit opens. On failure it is put back and the exception
  // rethrown; on success it becomes the undo step.
  const PictureState before = document.Picture();
  Document::Edit edit(document);
  try {
    DrawFrame(kind, p, random, document, progress);
  } catch (...) {
    edit.SetPicture(before);
    throw;
  }
  edit.RecordUndo(UndoKind::kPicture, before);
}

}  // namespace

void Session::ApplyFrame(FrameKind kind, const FrameProgress& progress) {
  if (!document_.HasPicture()) return;
  DrawFrameUndoably(kind, frame_panel_, random_, document_, progress);
}

// The job carries its own copies of the panel, the picture and the random seed, plus the edit
// count, so RunFrameRender touches no session state.
std::optional<Session::FrameRenderJob> Session::PrepareFrameRender(FrameKind kind) const {
  if (!document_.HasPicture()) return std::nullopt;
  return FrameRenderJob{.kind = kind,
                        .panel = frame_panel_,
                        .picture = document_.CopyPicture(),
                        .random_seed = random_.seed(),
                        .edit_count = document_.edit_count()};
}

void Session::RunFrameRender(FrameRenderJob& job, const FrameProgress& progress) {
  // A fresh RandomSource from the saved seed; the advanced seed is stored back so the session can
  // continue the same sequence.
  RandomSource random(job.random_seed);
  DrawFrameUndoably(job.kind, job.panel, random, *job.picture, progress);
  job.random_seed = random.seed();
}

bool Session::FinishFrameRender(FrameRenderJob&& job) {
  // A job made at edit count 7 is dropped with false if the document has since reached count 8, or
  // if the document has lost its picture.
  if (!document_.HasPicture() || job.edit_count != document_.edit_count()) return false;
  document_.AdoptPicture(std::move(*job.picture));
  random_.ContinueFrom(RandomSource(job.random_seed));
  return true;
}

void Session::RemoveFrame() {
  if (document_.HasPicture()) document_.RemoveFrame();
}

}  // namespace obramka
