#include "engine/effects/effect_run.h"

#include <cstddef>
#include <cstdint>

namespace obramka {

namespace {

// The colours of src into dst of the same size; dst's alpha stays. Order-free, so rows are
// shared out among the cores.
void TakeColoursKeepingAlpha(Bitmap32& dst, const Bitmap24& src) {
  const int w = dst.Width();
  const int h = dst.Height();
  TColor32* bits = dst.MutableBits();
#pragma omp parallel for schedule(static) if (std::size_t{1} * w * h > (1u << 18))
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* s = src.Row(y);
    TColor32* d = bits + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; ++x, s += 3) {
      d[x] = (d[x] & 0xFF000000u) | (std::uint32_t{s[2]} << 16) | (std::uint32_t{s[1]} << 8) | s[0];
    }
  }
}

}  // namespace

// The alpha of a layer is never taken out and put back: the filter sees only the 24-bit
// copy, so the layer's alpha bytes are simply left where they are, which keeps them exactly.
void RunEffect(Document::Edit& edit, Bitmap24& scratch, const Filter24& filter) {
  if (edit.document().Selection() < 0) {
    RunOpaqueEffect(edit, scratch, filter);
    return;
  }
  Bitmap32& target = edit.EditTarget();
  ConvertTo24(target, scratch);
  filter(scratch);
  TakeColoursKeepingAlpha(target, scratch);
}

void RunOpaqueEffect(Document::Edit& edit, Bitmap24& scratch, const Filter24& filter) {
  Bitmap32& target = edit.EditTarget();
  ConvertTo24(target, scratch);
  filter(scratch);
  AssignFrom24(target, scratch);
}

}  // namespace obramka
