#include "engine/adjust/rotate.h"

#include <algorithm>
#include <cstddef>

namespace obramka {

namespace {

// A quarter turn reads rows and writes columns; square tiles keep both in the cache. Tiles
// are independent, so they are shared out among the cores.
constexpr int kTile = 64;

void TurnQuarter(const Bitmap32& src, Bitmap32& dst, bool clockwise) {
  const int w = src.Width();
  const int h = src.Height();
  const int tiles_y = (h + kTile - 1) / kTile;
  const int tiles_x = (w + kTile - 1) / kTile;
  TColor32* out = dst.OverwriteBits();
  const auto stride = static_cast<std::size_t>(h);  // the turned picture is h wide
#pragma omp parallel for collapse(2) schedule(static) if (src.PixelCount() > (1u << 16))
  for (int ty = 0; ty < tiles_y; ++ty) {
    for (int tx = 0; tx < tiles_x; ++tx) {
      const int y0 = ty * kTile;
      const int y1 = std::min(y0 + kTile, h);
      const int x0 = tx * kTile;
      const int x1 = std::min(x0 + kTile, w);
      for (int x = x0; x < x1; ++x) {
        // Source column x becomes destination row x (clockwise) or W - 1 - x.
        TColor32* d = out + stride * static_cast<std::size_t>(clockwise ? x : w - 1 - x) +
                      (clockwise ? h - 1 : 0);
        const std::ptrdiff_t step = clockwise ? -1 : 1;
        for (int y = y0; y < y1; ++y) d[step * y] = src.Row(y)[x];
      }
    }
  }
}

void TurnHalf(const Bitmap32& src, Bitmap32& dst) {
  const int w = src.Width();
  const int h = src.Height();
  TColor32* out = dst.OverwriteBits();
#pragma omp parallel for schedule(static) if (src.PixelCount() > (1u << 16))
  for (int y = 0; y < h; ++y) {
    const TColor32* s = src.Row(y);
    TColor32* d = out + static_cast<std::size_t>(h - 1 - y) * w + (w - 1);
    for (int x = 0; x < w; ++x) d[-x] = s[x];
  }
}

}  // namespace

Bitmap32 TurnBitmap(const Bitmap32& source, Turn turn) {
  const bool quarter = turn != Turn::kHalf;
  Bitmap32 turned(quarter ? source.Height() : source.Width(),
                  quarter ? source.Width() : source.Height());
  if (quarter) {
    TurnQuarter(source, turned, turn == Turn::kRight);
  } else {
    TurnHalf(source, turned);
  }
  turned.set_draw_mode(source.draw_mode());
  turned.set_stretch_filter(source.stretch_filter());
  turned.set_master_alpha(source.master_alpha());
  turned.set_outer_color(source.outer_color());
  return turned;
}

bool TurnNeedsFrameRemoved(const Document& document) {
  return document.Frame().has_value() || !document.Layers().empty();
}

// With a frame on, taking it off and the turn are one command: its undo step brings back the
// framed picture.
bool TurnPicture(Document& document, Turn turn, const std::function<bool()>& remove_frame) {
  if (!document.HasPicture()) return false;
  const bool framed = TurnNeedsFrameRemoved(document);
  if (framed && !remove_frame()) return false;
  Bitmap32 turned = TurnBitmap(framed ? document.BaseImage() : document.WorkImage(), turn);
  Document::Edit edit(document);
  edit.RecordUndo(framed ? UndoKind::kPicture : UndoKind::kCanvas);
  if (framed) {
    edit.RemoveAllLayers();
    edit.SetFrame(std::nullopt);
  }
  edit.SetWorkImagePixels(turned);
  edit.CopyWorkImageToBase();
  if (turn != Turn::kHalf) {  // a quarter turn swaps what runs across and down
    const Resolution r = document.PrintResolution();
    edit.SetResolution(Resolution{r.y, r.x});
  }
  return true;
}

}  // namespace obramka
