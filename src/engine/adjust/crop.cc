#include "engine/adjust/crop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/image/numeric.h"

namespace obramka {

FloatRect FirstCropRect(int width, int height) {
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  return FloatRect{w / 17, h / 17, w - w / 17, h - h / 17};
}

namespace {

// One axis: the rounded first and last edge of the part drawn and the length of the result.
struct Span {
  int first;
  int last;
  int length;
};

Span CropSpan(float a, float b, int size) {
  if (b < a) std::swap(a, b);
  const float lo = std::clamp(a, 0.0f, static_cast<float>(size));
  const float hi = std::clamp(b, 0.0f, static_cast<float>(size));
  Span s{RoundInt(lo), RoundInt(hi), std::abs(RoundInt(static_cast<long double>(hi) - lo))};
  if (s.length >= 1 && s.last > s.first) return s;
  // Less than a pixel is left: the pixel at the selection, inside the picture.
  const int first = std::clamp(static_cast<int>(std::floor(lo)), 0, size - 1);
  return Span{first, first + 1, 1};
}

}  // namespace

CropGeometry ComputeCrop(const FloatRect& selection, int width, int height) {
  if (width < 1 || height < 1) return {};
  const Span x = CropSpan(selection.left, selection.right, width);
  const Span y = CropSpan(selection.top, selection.bottom, height);
  return CropGeometry{Rect{x.first, y.first, x.last, y.last}, x.length, y.length};
}

void CropPicture(Document& document, const FloatRect& selection) {
  if (!document.HasPicture()) return;
  const Bitmap32& base = document.BaseImage();
  const CropGeometry g = ComputeCrop(selection, base.Width(), base.Height());
  Bitmap32 cut(g.width, g.height);
  cut.Draw(cut.BoundsRect(), g.source, base);
  // The cut is made before anything changes, so a failure leaves the picture as it was.
  Document::Edit edit(document);
  edit.RecordUndo(UndoKind::kPicture);
  edit.RemoveAllLayers();
  edit.SetFrame(std::nullopt);
  edit.SetWorkImagePixels(cut);
  // The cut arrives with a new bitmap's settings: the nearest filter.
  edit.WorkImage().set_stretch_filter(StretchFilter::kNearest);
  edit.CopyWorkImageToBase();
}

}  // namespace obramka
