#pragma once

// "Обрезать изображение": a rectangle drawn over the picture without frame cuts it; the cut
// picture becomes both the working image and the picture without frame. Rendering the last
// classic or mask frame again around it is the session's part, since it needs the frame panel.

#include "engine/document/document.h"
#include "engine/image/bitmap32.h"
#include "engine/image/layer.h"

namespace obramka {

inline constexpr const char* kCropDialogCaption = "Обрезка изображения";

// The selection the dialog starts with on a width x height picture: a seventeenth of each
// side left off all round, in single precision.
FloatRect FirstCropRect(int width, int height);

// Where a selection cuts a width x height picture: the part of the picture drawn and the size
// of the result. They differ by a pixel when the rounded corners and the rounded size do,
// and the part is then stretched by that pixel.
struct CropGeometry {
  Rect source;
  int width = 0;
  int height = 0;
  friend bool operator==(const CropGeometry&, const CropGeometry&) = default;
};

// The selection is first put in order (left above right, top above bottom) and held inside the
// picture on all four sides; a selection that then covers less than a pixel takes the one
// pixel nearest to it, so every cut leaves at least 1 x 1. An empty picture gives nothing.
CropGeometry ComputeCrop(const FloatRect& selection, int width, int height);

// "OK" of the crop dialog: every layer removed (none selected), one undo step of kind "holst",
// and the part of the base image under the selection as the new working image and base image.
// Nothing happens without a picture.
void CropPicture(Document& document, const FloatRect& selection);

}  // namespace obramka
