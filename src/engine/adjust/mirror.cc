#include "engine/adjust/mirror.h"

#include <algorithm>

namespace obramka {

// Each row, or each pair of rows, is swapped on its own, so the rows are shared out among
// the cores. Pixels shared with another bitmap (an undo step, most often) are read where they
// are and written mirrored into memory of this bitmap's own, in one pass; pixels of its own are
// mirrored in place.
void MirrorBitmap(Bitmap32& bitmap, MirrorAxis axis) {
  const int w = bitmap.Width();
  const int h = bitmap.Height();
  const auto stride = static_cast<std::size_t>(w);
  const bool parallel = bitmap.PixelCount() > (1u << 16);
  if (bitmap.Shared()) {
    const Bitmap32 source = bitmap;
    TColor32* d = bitmap.OverwriteBits();
    const TColor32* s = source.Bits();
#pragma omp parallel for schedule(static) if (parallel)
    for (int y = 0; y < h; ++y) {
      const TColor32* from =
          s + stride * static_cast<std::size_t>(axis == MirrorAxis::kLeftRight ? y : h - 1 - y);
      TColor32* to = d + stride * static_cast<std::size_t>(y);
      if (axis == MirrorAxis::kLeftRight) {
        std::reverse_copy(from, from + w, to);
      } else {
        std::copy(from, from + w, to);
      }
    }
    return;
  }
  TColor32* bits = bitmap.MutableBits();
  if (axis == MirrorAxis::kLeftRight) {
#pragma omp parallel for schedule(static) if (parallel)
    for (int y = 0; y < h; ++y) {
      TColor32* row = bits + stride * static_cast<std::size_t>(y);
      std::reverse(row, row + w);
    }
    return;
  }
#pragma omp parallel for schedule(static) if (parallel)
  for (int y = 0; y < h / 2; ++y) {
    TColor32* top = bits + stride * static_cast<std::size_t>(y);
    std::swap_ranges(top, top + w, bits + stride * static_cast<std::size_t>(h - 1 - y));
  }
}

void MirrorPicture(Document& document, MirrorAxis axis) {
  if (!document.HasPicture()) return;
  Document::Edit edit(document);
  edit.RecordUndo(UndoKind::kEffect);
  MirrorBitmap(edit.EditTarget(), axis);
  // The photo without frame follows: the picture itself when no frame is on, or the photo
  // layer a classic frame or a border lays over the frame at the photo's own size. (Under the
  // other frames the edit target is not the photo, and the mirror stays with this frame.)
  const Bitmap32& target = document.EditTarget();
  const bool photo = !document.Frame() ||
                     (document.Selection() >= 0 && target.Width() == document.BaseImage().Width() &&
                      target.Height() == document.BaseImage().Height());
  if (photo) edit.CopyEditTargetToBase();
}

}  // namespace obramka
