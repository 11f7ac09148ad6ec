#include "engine/frames/frame_canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/image/resample.h"

namespace obramka {

FrameCanvas::FrameCanvas(const Bitmap32& tile, const ClassicFrameGeometry& geometry,
                         const BackgroundSettings& background)
    : g_(geometry), background_(background) {
  const int s = tile.Width();
  top_ = tile;
  bottom_.SetSize(s, s);
  right_.SetSize(s, s);
  left_.SetSize(s, s);
  for (int y = 0; y < s; ++y) {
    std::memcpy(bottom_.MutableRow(y), tile.Row(s - 1 - y), static_cast<std::size_t>(s) * 4);
    TColor32* r = right_.MutableRow(y);
    TColor32* l = left_.MutableRow(y);
    for (int x = 0; x < s; ++x) {
      r[x] = tile.Pixel(y, s - 1 - x);  // a quarter turn clockwise
      l[x] = tile.Pixel(s - 1 - y, x);  // a quarter turn counter-clockwise
    }
  }
}

namespace {

// Positions first..last-1 of a band `length` long that holds `count` tiles of side s squeezed
// with the nearest pixel: the tile column (or row) each position shows.
std::vector<int> BandTileIndices(int count, int s, int length, int first, int last) {
  AxisTaps t = ComputeAxisTaps(StretchFilter::kNearest, count * s, length, first, last);
  for (int& v : t.source) v %= s;
  return std::move(t.source);
}

}  // namespace

void FrameCanvas::Render(const Rect& window, Bitmap32& out) const {
  out.SetSize(window.Width(), window.Height());
  if (!background_.Paint(Width(), Height(), window, out)) out.Clear(0);
  const int s = g_.tile_side;
  const int aw = Width();
  const int ah = Height();
  TColor32* bits = out.MutableBits();
  auto at = [&](int x, int y) {
    return bits + static_cast<std::size_t>(y - window.top) * out.Width() + (x - window.left);
  };

  // Top and bottom: n tiles side by side squeezed into AW - 2s.
  auto across = [&](const Bitmap32& tile, int band_top) {
    const Rect r = IntersectRect(Rect{s, band_top, aw - s, band_top + s}, window);
    if (r.IsEmpty()) return;
    const std::vector<int> cols =
        BandTileIndices(g_.tiles_across, s, aw - 2 * s, r.left - s, r.right - s);
    for (int y = r.top; y < r.bottom; ++y) {
      const TColor32* src = tile.Row(y - band_top);
      TColor32* dst = at(r.left, y);
      for (int i = 0; i < r.Width(); ++i) dst[i] = src[cols[i]];
    }
  };
  // The sides: m tiles stacked, squeezed into AH - 2s.
  auto down = [&](const Bitmap32& tile, int band_left) {
    const Rect r = IntersectRect(Rect{band_left, s, band_left + s, ah - s}, window);
    if (r.IsEmpty()) return;
    const std::vector<int> rows =
        BandTileIndices(g_.tiles_down, s, ah - 2 * s, r.top - s, r.bottom - s);
    for (int y = r.top; y < r.bottom; ++y) {
      std::memcpy(at(r.left, y), tile.Row(rows[y - r.top]) + (r.left - band_left),
                  static_cast<std::size_t>(r.Width()) * sizeof(TColor32));
    }
  };
  across(top_, 0);
  across(bottom_, ah - s);
  down(right_, aw - s);
  down(left_, 0);

  // Mitres along the diagonal through the frame's outer corner and its inner corner; both
  // tiles are read at the corner's own local position.
  auto corner = [&](int left, int top, const Bitmap32& first, const Bitmap32& second,
                    auto take_first) {
    const Rect r = IntersectRect(Rect{left, top, left + s, top + s}, window);
    for (int y = r.top; y < r.bottom; ++y) {
      TColor32* dst = at(r.left, y);
      for (int x = r.left; x < r.right; ++x) {
        const int lx = x - left;
        const int ly = y - top;
        *dst++ = take_first(lx, ly) ? first.Pixel(lx, ly) : second.Pixel(lx, ly);
      }
    }
  };
  corner(0, 0, top_, left_, [](int x, int y) { return x >= y; });
  corner(aw - s, 0, top_, right_, [s](int x, int y) { return x + y <= s - 1; });
  corner(aw - s, ah - s, right_, bottom_, [](int x, int y) { return x >= y; });
  corner(0, ah - s, left_, bottom_, [s](int x, int y) { return x + y <= s - 1; });
}

namespace {

// Canvas pixels a window may hold at once.
constexpr std::int64_t kWindowPixels = std::int64_t{1} << 22;

// The output's size, and the output row that `out`'s first row holds.
struct OutputRows {
  int width;
  int height;
  int origin;
};

// Part of the output, resampled from the window of the canvas its taps reach.
void StretchPart(const FrameCanvas& canvas, StretchFilter filter, const Rect& part,
                 const OutputRows& output, Bitmap32& out, Bitmap32& window_pixels) {
  if (part.IsEmpty()) return;
  AxisTaps xt = ComputeAxisTaps(filter, canvas.Width(), output.width, part.left, part.right);
  AxisTaps yt = ComputeAxisTaps(filter, canvas.Height(), output.height, part.top, part.bottom);
  const auto [x_lo, x_hi] = std::minmax_element(xt.source.begin(), xt.source.end());
  const auto [y_lo, y_hi] = std::minmax_element(yt.source.begin(), yt.source.end());
  const Rect window{*x_lo, *y_lo, *x_hi + 1, *y_hi + 1};
  canvas.Render(window, window_pixels);
  for (int& k : xt.source) k -= window.left;
  for (int& k : yt.source) k -= window.top;
  ResampleOpaque(out,
                 Rect{part.left, part.top - output.origin, part.right, part.bottom - output.origin},
                 window_pixels, xt, yt);
}

}  // namespace

void StretchFrameCanvas(const FrameCanvas& canvas, const Rect& hole, Bitmap32& out) {
  StretchFrameCanvasRows(canvas, out.Width(), out.Height(), hole, 0, out);
}

void StretchFrameCanvasRows(const FrameCanvas& canvas, int cw, int ch, const Rect& hole, int top,
                            Bitmap32& out) {
  if (cw == 0 || ch == 0 || canvas.Width() == 0 || canvas.Height() == 0) return;
  const OutputRows output{cw, ch, top};
  const int last = std::min(ch, top + out.Height());
  // A draw at the same size copies; otherwise the linear filter (which widens into a triangle
  // kernel when the canvas is reduced).
  const StretchFilter filter = canvas.Width() == cw && canvas.Height() == ch
                                   ? StretchFilter::kNearest
                                   : StretchFilter::kLinear;
  const Rect h = IntersectRect(hole, Rect{0, 0, cw, ch});
  // Output rows per window: as many as keep the window within its budget.
  auto chunk_for = [&](int out_width) {
    const std::int64_t canvas_width = std::int64_t{out_width + 2} * canvas.Width() / cw + 2;
    const std::int64_t rows_per_row = canvas.Height() / ch + 2;
    const std::int64_t n =
        kWindowPixels / (std::max<std::int64_t>(canvas_width, out_width) * rows_per_row);
    return static_cast<int>(std::clamp<std::int64_t>(n, 1, 256));
  };
  Bitmap32 ws;  // the canvas window being resampled
  int y = std::max(top, 0);
  while (y < last) {
    const bool beside_hole = !h.IsEmpty() && y >= h.top && y < h.bottom;
    const int limit =
        std::min(last, beside_hole ? h.bottom : (!h.IsEmpty() && y < h.top ? h.top : ch));
    if (beside_hole) {
      const int end = std::min(limit, y + chunk_for(std::max(h.left, cw - h.right)));
      StretchPart(canvas, filter, Rect{0, y, h.left, end}, output, out, ws);
      StretchPart(canvas, filter, Rect{h.right, y, cw, end}, output, out, ws);
      y = end;
    } else {
      const int end = std::min(limit, y + chunk_for(cw));
      StretchPart(canvas, filter, Rect{0, y, cw, end}, output, out, ws);
      y = end;
    }
  }
}

}  // namespace obramka
