#pragma once

// The oval and shaped frames draw millions of short anti-aliased lines whose blends over one
// another depend on their order. Cut into bands of rows, the canvas can still be drawn on
// several cores: each band draws every line in order but keeps only its own rows, so every
// pixel gets the same blends in the same order as on one core.

#include <cstdint>
#include <vector>

#include "engine/image/bitmap32.h"
#include "engine/image/line_plots.h"

namespace obramka {

// Up to `count` bands of rows of a canvas `width` wide, each holding about the same number of
// line points, from the number of points on each row (rows beyond the list hold none). One
// band, the whole canvas, when there are too few points to share.
std::vector<Rect> BalancedRowBands(const std::vector<std::int64_t>& points_per_row, int width,
                                   int height, int count);

// Adds a point at height y to the count of its row (points outside the canvas count for the
// nearest row), as `weight` points when it costs more than others.
inline void CountPointRow(std::vector<std::int64_t>& points_per_row, float y, int weight = 1) {
  if (points_per_row.empty()) return;
  const auto last = static_cast<float>(points_per_row.size() - 1);
  const float row = y < 0 ? 0 : (y > last ? last : y);  // NaN ends up on row 0
  points_per_row[static_cast<std::size_t>(row)] += weight;
}

// Draws the line from (x0, y0) to (x1, y1) into the band, its blends noted in `notes` when
// given: skipped at once when it cannot reach the band's rows (a line touches the rows from its
// lowest end's down to one below its highest end's).
inline void DrawLineInBand(Bitmap32& canvas, const Rect& band, float x0, float y0, float x1,
                           float y1, TColor32 pen, LinePlots* notes = nullptr) {
  const float top = y0 < y1 ? y0 : y1;
  const float bottom = y0 < y1 ? y1 : y0;
  if (bottom + 2 < static_cast<float>(band.top) || top - 1 >= static_cast<float>(band.bottom)) {
    return;
  }
  if (notes != nullptr) {
    notes->DrawAndNote(canvas, band, x0, y0, x1, y1, pen);
  } else {
    DrawLineClipped(canvas, band, x0, y0, x1, y1, pen);
  }
}

// Draws the same lines `passes` times over the canvas, its bands of rows side by side on the
// cores: `draw_lines(band, notes)` draws every line into the band (through DrawLineInBand,
// passing `notes` on). The first pass notes each band's blends in a share of `scratch` and the
// later ones replay them, unless they did not fit. `after_pass()` runs on the calling thread
// after each pass.
template <typename DrawLines, typename AfterPass>
void DrawLinesInPasses(Bitmap32& canvas, const std::vector<Rect>& bands, int passes, void* scratch,
                       std::size_t scratch_bytes, DrawLines draw_lines, AfterPass after_pass) {
  const int n = static_cast<int>(bands.size());
  std::vector<LinePlots> notes;
  const std::size_t share = scratch_bytes / static_cast<std::size_t>(n) / sizeof(LinePlots::Note) *
                            sizeof(LinePlots::Note);
  for (int b = 0; b < n; ++b) {
    notes.emplace_back(scratch != nullptr ? static_cast<char*>(scratch) + share * b : nullptr,
                       share);
  }
  for (int pass = 0; pass < passes; ++pass) {
    canvas.MutableBits();  // pixels of its own before the bands draw side by side
#pragma omp parallel for schedule(static, 1) num_threads(n) if (n > 1)
    for (int b = 0; b < n; ++b) {
      LinePlots& band_notes = notes[static_cast<std::size_t>(b)];
      if (pass > 0 && band_notes.Complete()) {
        band_notes.Replay(canvas);
      } else {
        draw_lines(bands[static_cast<std::size_t>(b)], pass == 0 ? &band_notes : nullptr);
      }
    }
    after_pass();
  }
}

}  // namespace obramka
