#pragma once

// "Размер изображения": the working image resampled to a new width and height with one of the
// three filters of the dialog's list. Layers keep their bitmaps and move and scale with the
// picture, so each stays over the same part of it.

#include "engine/adjust/resize_form.h"
#include "engine/document/document.h"
#include "engine/image/bitmap32.h"
#include "engine/image/resolution.h"

namespace obramka {

struct ResizeParams {
  int width = 1;
  int height = 1;
  ResizeFilter filter = ResizeFilter::kNearest;
  // The resolution the picture is to print at afterwards; unknown: it keeps its own (a size in
  // pixels alone says nothing of the print).
  Resolution resolution = {};
};

// What the dialog's fields ask for.
ResizeParams ResizeParamsOf(const ResizeFields& fields);

StretchFilter StretchFilterOf(ResizeFilter filter);

// `source` drawn with its own draw mode into a new width x height bitmap with the filter (a
// plain copy at its own size). The working image is drawn opaquely.
Bitmap32 ResizeBitmap(const Bitmap32& source, int width, int height, ResizeFilter filter);

// The command after the dialog closed with OK: one undo step of kind "size" (always of the
// working image), the working image resampled unless the size is its own, every layer's
// location scaled, the base image := the edit target, and the resolution when one is given. A size
// below 1 x 1 or past the program's picture limit is refused with Error before anything changes or
// is allocated. Nothing happens without a picture.
void ResizePicture(Document& document, const ResizeParams& params);

}  // namespace obramka
