#pragma once

// The photo layer of the classic, border and complex frames: a copy of the photograph laid
// over the frame drawn into the working image, so that effects and adjustments reach the
// photograph and not the frame.

#include "engine/document/document.h"
#include "engine/image/layer.h"

namespace obramka {

// An opaque copy of `image` (every alpha 255), blended, at (x, y) of the working image at its
// own size, scaled with the view.
BitmapLayer MakePhotoLayer(const Bitmap32& image, int x, int y, StretchFilter filter);

// The end of a frame render: the layers go, the working image becomes `framed` (keeping its
// drawing properties), and the photo layer is added and selected. The caller raises the change
// signal once it has set the frame markers.
void PutFramedPicture(Document& doc, Bitmap32&& framed, BitmapLayer&& photo);

}  // namespace obramka
