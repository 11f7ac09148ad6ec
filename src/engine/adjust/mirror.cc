#include "engine/adjust/mirror.h"

#include <algorithm>

namespace obramka {

// Each row, or each pair of rows, is swapped on its own, so the rows are shared out among
// the cores.
void MirrorBitmap(Bitmap32& bitmap, MirrorAxis axis) {
  const int w = bitmap.Width();
  const int h = bitmap.Height();
  if (axis == MirrorAxis::kLeftRight) {
#pragma omp parallel for schedule(static) if (bitmap.PixelCount() > (1u << 16))
    for (int y = 0; y < h; ++y) std::reverse(bitmap.Row(y), bitmap.Row(y) + w);
    return;
  }
#pragma omp parallel for schedule(static) if (bitmap.PixelCount() > (1u << 16))
  for (int y = 0; y < h / 2; ++y) {
    std::swap_ranges(bitmap.Row(y), bitmap.Row(y) + w, bitmap.Row(h - 1 - y));
  }
}

void MirrorPicture(Document& document, MirrorAxis axis) {
  if (!document.HasPicture()) return;
  document.RecordEffectUndo();
  MirrorBitmap(document.MutableEditTarget(), axis);
  if (document.CurrentFrame().empty()) document.CopyEditTargetToBase();
  document.NotifyChanged();
}

}  // namespace obramka
