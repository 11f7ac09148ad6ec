#pragma once

// The small picture saved beside a preset: the picture as it is now, 100 pixels wide.

#include "engine/document/document.h"
#include "engine/frames/frame_params.h"

namespace obramka {

inline constexpr int kPresetPreviewWidth = 100;

// The whole picture stretched into 100 × Round(H / W · 100) pixels (at least one row), opaque.
// The classic and border families draw the working image bilinearly; the mask family the
// flattened picture bilinearly, the oval and complex families the flattened picture with the
// triangle kernel. A document without a picture throws Error.
Bitmap32 MakePresetPreview(const Document& document, FrameKind kind);

}  // namespace obramka
