// The commands of the frame panel.

#include "engine/frames/border.h"
#include "engine/frames/classic_frame.h"
#include "engine/frames/complex_frame.h"
#include "engine/frames/mask_frame.h"
#include "engine/frames/oval_frame.h"
#include "engine/session/session.h"

namespace obramka {

bool Session::ApplyFrame(FrameKind kind, const FrameProgress& progress) {
  if (!document_.HasPicture()) return false;
  const FramePanelState& p = frame_panel_;
  switch (kind) {
    case FrameKind::kClassic:
      RenderClassicFrame(p.classic, p.background, p.selected_frame_file, document_);
      break;
    case FrameKind::kBorder:
      RenderBorder(p.border, p.background, document_);
      break;
    case FrameKind::kOval:
      RenderOvalFrame(p.oval, p.selected_frame_file, document_, progress);
      break;
    case FrameKind::kMask:
      RenderMaskFrame(p.mask, p.background, p.selected_mask_file, random_, document_, progress);
      break;
    case FrameKind::kComplex:
      RenderComplexFrame(p.complex, p.background, p.selected_frame_file, document_, progress);
      break;
  }
  return p.fit_to_window;
}

void Session::RemoveFrame() {
  if (document_.HasPicture()) document_.RemoveFrame();
}

}  // namespace obramka
