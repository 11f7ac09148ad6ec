/*
 * Turns the dialog's fields into ResizeParams and carries out the resize on a document.
 * ResizeBitmap stretches through DrawStretched with the filter StretchFilterOf maps. ResizePicture
 * checks the size and builds the new bitmap first, then opens one Document::Edit that records the
 * undo step, swaps the pixels, rescales the layer locations and copies the edit target to the
 * base.
 */
#include "engine/adjust/resize.h"

#include <fmt/format.h>

#include "engine/error.h"
#include "engine/image/numeric.h"
#include "engine/image/resample.h"

namespace obramka {

ResizeParams ResizeParamsOf(const ResizeFields& fields) {
  // The resolution is given only when print_chosen; otherwise it stays unknown and the picture
  // keeps its own.
  return {fields.width, fields.height, static_cast<ResizeFilter>(fields.filter),
          fields.print_chosen ? ResolutionOf(fields.dpi) : Resolution{}};
}

StretchFilter StretchFilterOf(ResizeFilter filter) {
  switch (filter) {
    case ResizeFilter::kLinear2:
      return StretchFilter::kLinear2;
    case ResizeFilter::kSpline:
      return StretchFilter::kSpline;
    // kNearest leaves the switch for the shared return below.
    case ResizeFilter::kNearest:
      break;
  }
  return StretchFilter::kNearest;
}

Bitmap32 ResizeBitmap(const Bitmap32& source, int width, int height, ResizeFilter filter) {
  Bitmap32 stretched(width, height);
  // The whole source is drawn into the whole new bitmap.
  DrawStretched(stretched, stretched.BoundsRect(), source.BoundsRect(), source,
                StretchFilterOf(filter));
  return stretched;
}

void ResizePicture(Document& document, const ResizeParams& params) {
  if (!document.HasPicture()) return;
  if (params.width < 1 || params.height < 1) {
    throw Error(
        fmt::format("Недопустимый размер изображения: {} x {}.", params.width, params.height));
  }
  CheckPictureSize(params.width, params.height);
  const Bitmap32& work = document.WorkImage();
  const int old_width = work.Width();
  const int old_height = work.Height();
  Bitmap32 resized;
  // At the picture's own size `resized` stays empty: the undo step and the copy to the base still
  // happen, but no pixels or layers change.
  if (params.width != old_width || params.height != old_height) {
    resized = ResizeBitmap(work, params.width, params.height, params.filter);
  }
  // Only now, with the new picture made, is anything of the document changed.
  Document::Edit edit(document);
  edit.RecordUndo(UndoKind::kSize);
  if (!resized.Empty()) {
    edit.SetWorkImagePixels(resized);
    // The new picture arrives with a new bitmap's settings: the nearest filter.
    edit.WorkImage().set_stretch_filter(StretchFilter::kNearest);
    using LD = long double;
    // Layer coordinates are divided by old / new. Example: 2000 -> 1000 wide gives sx = 2, so a
    // left edge at 301 becomes rnd(150.5) = 150, halves to even.
    const LD sx = LD(old_width) / params.width;
    const LD sy = LD(old_height) / params.height;
    for (int i = 0; i < static_cast<int>(document.Layers().size()); ++i) {
      FloatRect& r = edit.Layer(i).location;
      r = FloatRect{static_cast<float>(RoundHalfEven(r.left / sx)),
                    static_cast<float>(RoundHalfEven(r.top / sy)),
                    static_cast<float>(RoundHalfEven(r.right / sx)),
                    static_cast<float>(RoundHalfEven(r.bottom / sy))};
    }
  }
  // Runs even when the size is unchanged.
  edit.CopyEditTargetToBase();
  if (params.resolution.Known()) edit.SetResolution(params.resolution);
}

}  // namespace obramka
