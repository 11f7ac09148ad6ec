// The commands of the frame panel.

#include "engine/frames/border.h"
#include "engine/frames/classic_frame.h"
#include "engine/frames/complex_frame.h"
#include "engine/frames/mask_frame.h"
#include "engine/frames/oval_frame.h"
#include "engine/session/session.h"

namespace obramka {

namespace {

void RenderFrame(FrameKind kind, const FramePanelState& p, RandomSource& random, Document& document,
                 const FrameProgress& progress) {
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
}

}  // namespace

bool Session::ApplyFrame(FrameKind kind, const FrameProgress& progress) {
  if (!document_.HasPicture()) return false;
  RenderFrame(kind, frame_panel_, random_, document_, progress);
  return frame_panel_.fit_to_window;
}

std::optional<Session::FrameRenderJob> Session::PrepareFrameRender(FrameKind kind) const {
  if (!document_.HasPicture()) return std::nullopt;
  return FrameRenderJob{.kind = kind,
                        .panel = frame_panel_,
                        .picture = document_.CopyPicture(),
                        .random_seed = random_.seed(),
                        .edit_count = document_.edit_count()};
}

void Session::RunFrameRender(FrameRenderJob& job, const FrameProgress& progress) {
  RandomSource random(job.random_seed);
  RenderFrame(job.kind, job.panel, random, *job.picture, progress);
  job.random_seed = random.seed();
}

bool Session::FinishFrameRender(FrameRenderJob&& job) {
  if (!document_.HasPicture() || job.edit_count != document_.edit_count()) return false;
  document_.AdoptPicture(std::move(*job.picture));
  random_.ContinueFrom(RandomSource(job.random_seed));
  return true;
}

void Session::RemoveFrame() {
  if (document_.HasPicture()) document_.RemoveFrame();
}

}  // namespace obramka
