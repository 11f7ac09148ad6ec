#pragma once

// A Bitmap32 drawn into by cairo: cairo's ARGB32 image format has the very layout of TColor32,
// so the surface uses the bitmap's own memory. Cairo keeps colours premultiplied by alpha;
// Finish() turns them back into the straight colours the program keeps.

#include <cairo.h>

#include "engine/image/bitmap32.h"

namespace obramka {

class CairoBitmap {
 public:
  // A transparent width x height picture (CheckPictureSize is the caller's).
  CairoBitmap(int width, int height);
  ~CairoBitmap();
  CairoBitmap(const CairoBitmap&) = delete;
  CairoBitmap& operator=(const CairoBitmap&) = delete;

  cairo_t* context() const { return cr_; }
  // Ends drawing and returns the picture with straight alpha.
  Bitmap32 Finish();

 private:
  Bitmap32 bitmap_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

// Premultiplied colours to straight ones, in place.
void Unpremultiply(Bitmap32& bitmap);

}  // namespace obramka
