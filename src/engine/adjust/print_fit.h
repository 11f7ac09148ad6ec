#pragma once

// A photo brought to one print format before it is framed: cut to the format's proportion,
// centred (or padded to it with a colour), then resampled to the format's pixels at a
// resolution, which the picture keeps. A photo taller than wide takes the portrait form. The
// batch does this to every file of its list when asked.

#include <vector>

#include "engine/adjust/print_size.h"
#include "engine/document/document.h"
#include "engine/image/color.h"
#include "engine/params/param_spec.h"

namespace obramka {

struct PrintFit {
  const PrintFormat* format = nullptr;  // a format with a size; nullptr: no fitting
  int dpi = kDefaultPrintDpi;
  bool pad = false;  // pad the picture out to the proportion instead of cutting it
  TColor32 pad_colour = 0xFFFFFFFF;
  bool Wanted() const { return format != nullptr; }
};

// The batch dialog's controls of the step: `Fit` "Привести к формату печати", the format
// `FitFormat` (the print formats with a size), the resolution `FitDpi` and how the proportion is
// reached, `FitBy`: "Обрезать по центру" or "Дополнить цветом фона".
struct PrintFitControls {
  bool fit = false;
  int format = 1;  // 10 x 15
  int dpi = kDefaultPrintDpi;
  int by = 0;  // 0: crop, 1: pad
  friend bool operator==(const PrintFitControls&, const PrintFitControls&) = default;
};
const std::vector<FieldSpec<PrintFitControls>>& PrintFitSpecs();
// The formats with a size, in the list's order.
const std::vector<const PrintFormat*>& SizedPrintFormats();
// What the controls ask for (no format when the step is off).
PrintFit PrintFitOf(const PrintFitControls& controls);

// The part of a width x height picture kept (crop) or the canvas it is centred on (pad), in
// the picture's own pixels: for a pad, the rectangle's corner is where the picture goes on the
// canvas, counted from the canvas's corner, and its size is the canvas's.
Rect FitRect(int width, int height, const PrintFit& fit);

// Fits the picture without frame: the cut or the padded canvas, then the format's pixels at
// the resolution with the linear filter ("Билинейная (оптимально)"); the resolution is set.
// Layers and a frame are dropped, as a crop drops them; the whole fitting is one undo step of
// kind "size". A result past the program's picture limit is refused with Error before
// anything changes. Nothing happens without a picture or a format.
void FitToPrint(Document& document, const PrintFit& fit);

}  // namespace obramka
