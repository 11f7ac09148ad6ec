#pragma once

// What the crop dialog shows: the picture without frame fitted into the dialog's view with a
// margin, darkened, and the same picture brightened again for the inside of the selection, so
// the selection stands out at about 85 % of the picture's brightness against about 49 %.

#include "engine/image/bitmap32.h"

namespace obramka {

struct CropView {
  double scale = 0;     // view pixels per picture pixel
  Bitmap32 darkened;    // the picture at that scale, AdjustBrightness(-130)
  Bitmap32 brightened;  // `darkened` with AdjustBrightness(+190), opaque
};

// The scale fits a width x height picture into the client area (by the side that fills it
// first), then shrinks by 1.1 for the margin. An empty picture or client gives an empty view.
double CropViewScale(int width, int height, int client_width, int client_height);
CropView MakeCropView(const Bitmap32& picture, int client_width, int client_height);

}  // namespace obramka
