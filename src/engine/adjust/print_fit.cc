/*
 * Turns the batch dialog's print-fit controls into a PrintFit and applies it to a document.
 * SizedPrintFormats filters the shared format list once, and both the control table and PrintFitOf
 * index into that filtered list, so a control's format number names the same entry in both.
 * FitToPrint works in stages: FitRect picks the crop or the padded canvas, a shaped bitmap is
 * built and resampled to the format's pixels, and only then is the document edited. The
 * orientation is always kAuto here, taken from the base image's own width and height.
 */
#include "engine/adjust/print_fit.h"

#include <algorithm>

#include "engine/adjust/resize.h"
#include "engine/image/numeric.h"

namespace obramka {

namespace {

// fit.format must not be null. A picture wider than high takes the format's long side as its
// width.
FormatSides SidesFor(int width, int height, const PrintFit& fit) {
  return SidesOf(*fit.format, OrientationFor(width, height, PrintOrientation::kAuto));
}

}  // namespace

const std::vector<const PrintFormat*>& SizedPrintFormats() {
  // Built on the first call only; the pointers refer into the static vector PrintFormats returns,
  // which is const and so never reallocates.
  static const std::vector<const PrintFormat*> kSized = [] {
    std::vector<const PrintFormat*> sized;
    for (const PrintFormat& f : PrintFormats()) {
      if (f.has_size) sized.push_back(&f);
    }
    return sized;
  }();
  return kSized;
}

const std::vector<FieldSpec<PrintFitControls>>& PrintFitSpecs() {
  using P = PrintFitControls;
  using K = ParamKind;
  static const std::vector<FieldSpec<P>> kTable = [] {
    std::vector<const char*> keys;
    std::vector<const char*> items;
    for (const PrintFormat* f : SizedPrintFormats()) {
      keys.push_back(f->key);
      items.push_back(f->name);
    }
    // The highest index into SizedPrintFormats, so the choice range 0..last matches the bound
    // PrintFitOf checks.
    const int last = static_cast<int>(keys.size()) - 1;
    return FieldTable<P>({
        {{"fit", K::kBool, 0, 1, {}, "Привести к формату печати", "Fit"}, &P::fit},
        {{"format", K::kChoice, 0, last, keys, "Формат:", "FitFormat", items}, &P::format},
        {{"dpi", K::kInt, kMinPrintDpi, kMaxPrintDpi, {}, "Разрешение, точек на дюйм:", "FitDpi"},
         &P::dpi},
        {{"by",
          K::kChoice,
          0,
          1,
          {"crop", "pad"},
          "",
          "FitBy",
          {"Обрезать по центру", "Дополнить цветом фона"}},
         &P::by},
    });
  }();
  return kTable;
}

PrintFit PrintFitOf(const PrintFitControls& controls) {
  PrintFit fit;
  const auto& sized = SizedPrintFormats();
  // An index outside the list leaves format null, so the fit is not Wanted and FitToPrint does
  // nothing.
  if (controls.fit && controls.format >= 0 && controls.format < static_cast<int>(sized.size())) {
    fit.format = sized[controls.format];
  }
  fit.dpi = controls.dpi;
  // Any value of `by` other than 1 crops.
  fit.pad = controls.by == 1;
  return fit;
}

Rect FitRect(int width, int height, const PrintFit& fit) {
  if (!fit.Wanted() || width < 1 || height < 1) return {};
  const FormatSides sides = SidesFor(width, height, fit);
  if (!fit.pad) return LargestCentredRect(width, height, sides.width, sides.height);
  // The smallest canvas of the proportion that holds the whole picture: the side that does not
  // fill grows to rnd(side * ratio), halves to even.
  using LD = long double;
  int canvas_width = width;
  int canvas_height = height;
  // The proportions are compared by cross products. Example: a 4000 x 3000 picture against 10 x
  // 15, landscape (15 : 10): 4000 * 10 = 40000 is not above 3000 * 15 = 45000, so the width grows
  // to rnd(3000 * 15 / 10) = 4500; left = 250, top = 0.
  if (LD(width) * sides.height > LD(height) * sides.width) {
    canvas_height = std::max(height, RoundInt(LD(width) * sides.height / sides.width));
  } else {
    canvas_width = std::max(width, RoundInt(LD(height) * sides.width / sides.height));
  }
  // Integer halving puts an odd extra pixel on the right or bottom side.
  const int left = (canvas_width - width) / 2;
  const int top = (canvas_height - height) / 2;
  return Rect{left, top, left + canvas_width, top + canvas_height};
}

void FitToPrint(Document& document, const PrintFit& fit) {
  if (!document.HasPicture() || !fit.Wanted()) return;
  const Bitmap32& base = document.BaseImage();
  const int width = base.Width();
  const int height = base.Height();
  // The same kAuto orientation as FitRect, so the shaped bitmap and the target pixels share a
  // proportion up to rounding.
  const PixelSize pixels =
      PrintPixels(*fit.format, OrientationFor(width, height, PrintOrientation::kAuto), fit.dpi);
  // Checked before any bitmap of the fitting is allocated.
  CheckPictureSize(pixels.width, pixels.height);
  const Rect r = FitRect(width, height, fit);
  Bitmap32 shaped(r.Width(), r.Height());
  if (fit.pad) {
    // Alpha is forced to 0xFF, so the padding is opaque whatever pad_colour's alpha is.
    shaped.FillRect(0, 0, r.Width(), r.Height(), fit.pad_colour | 0xFF000000u);
    shaped.Draw(r.left, r.top, base);
  } else {
    // The part r of the base goes onto the whole of shaped, which has r's size, so it is not
    // scaled.
    shaped.Draw(shaped.BoundsRect(), r, base);
  }
  const Bitmap32 fitted =
      shaped.Width() == pixels.width && shaped.Height() == pixels.height
          ? shaped
          : ResizeBitmap(shaped, pixels.width, pixels.height, ResizeFilter::kLinear2);
  // Everything is made before the document changes, so a failure leaves it as it was.
  Document::Edit edit(document);
  edit.RecordUndo(UndoKind::kSize);
  // Layers and the frame go before the pixels are replaced; CopyWorkImageToBase then makes the
  // fitted picture the base too.
  edit.RemoveAllLayers();
  edit.SetFrame(std::nullopt);
  edit.SetWorkImagePixels(fitted);
  edit.WorkImage().set_stretch_filter(StretchFilter::kNearest);
  edit.CopyWorkImageToBase();
  edit.SetResolution(ResolutionOf(fit.dpi));
}

}  // namespace obramka
