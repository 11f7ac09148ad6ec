#include "engine/frames/complex_frame.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/error.h"
#include "engine/files/picture_files.h"
#include "engine/frames/background.h"
#include "engine/frames/line_bands.h"
#include "engine/frames/photo_layer.h"
#include "engine/image/numeric.h"
#include "engine/image/resample.h"

namespace obramka {

namespace {

using LD = long double;

// Whole-picture loops worth sharing among the cores.
bool Large(int w, int h) { return std::int64_t{w} * h > (1 << 18); }

int PassesOf(ComplexShape shape) { return shape == ComplexShape::kHexagon ? 6 : 8; }

// The share of each side the photo moves in by: DPro / 150, for the hexagon DPro / 100.
float PhotoScale(ComplexShape shape, int band_percent) {
  const LD part = shape == ComplexShape::kHexagon ? LD(band_percent) / 100 : LD(band_percent) / 150;
  return static_cast<float>(1 - part);
}

// Traces line j on the canvas, as far as it reaches into `band`: from the start, a line to
// every point in the colour of its profile column (or black for the outline, profile ==
// nullptr).
void TraceLineInBand(ComplexShape shape, const ComplexFrameGeometry& g, int j,
                     const Bitmap32* profile, int w, int h, const Rect& band, Bitmap32& canvas,
                     LinePlots* notes = nullptr) {
  const ShapeStart start = ComplexLineStart(shape, g, j, profile == nullptr);
  float from_x = static_cast<float>(start.x);
  float from_y = static_cast<float>(start.y);
  const TColor32* colours = profile != nullptr ? profile->Row(j) : nullptr;
  ForEachComplexPoint(shape, g, w, h, j, [&](LD x, LD y, int column) {
    const auto to_x = static_cast<float>(x);
    const auto to_y = static_cast<float>(y);
    DrawLineInBand(canvas, band, from_x, from_y, to_x, to_y,
                   colours != nullptr ? colours[column] : kBlack32, notes);
    from_x = to_x;
    from_y = to_y;
  });
}

// Bands of the picture's rows that take about the same time to draw the band's lines into. A
// step of one pixel along a row from a whole pixel, as the straight sides are drawn, blends one
// pixel next to the last; along a column, one pixel on a row of its own; any other step two
// samples of four pixels each: the points are counted by that cost.
std::vector<Rect> BandsForLines(ComplexShape shape, const ComplexFrameGeometry& g, int w, int h) {
  constexpr int kAlongRow = 1;
  constexpr int kAlongColumn = 4;
  constexpr int kSlanted = 8;
  std::vector<std::int64_t> points_per_row(static_cast<std::size_t>(h));
  for (int j = 0; j < g.s; ++j) {
    const ShapeStart start = ComplexLineStart(shape, g, j, false);
    auto x0 = static_cast<float>(start.x);
    auto y0 = static_cast<float>(start.y);
    ForEachComplexPoint(shape, g, w, h, j, [&](LD x, LD y, int) {
      const auto x1 = static_cast<float>(x);
      const auto y1 = static_cast<float>(y);
      const bool whole = std::floor(x0) == x0 && std::floor(y0) == y0;
      const float dx = std::fabs(x1 - x0);
      const float dy = std::fabs(y1 - y0);
      const int weight = !whole               ? kSlanted
                         : dy == 0 && dx == 1 ? kAlongRow
                         : dx == 0 && dy == 1 ? kAlongColumn
                                              : kSlanted;
      CountPointRow(points_per_row, y1, weight);
      x0 = x1;
      y0 = y1;
    });
  }
  return BalancedRowBands(points_per_row, w, h, omp_get_max_threads());
}

// The traced quarter closed into the whole outline: the upper half copied onto the lower
// (row H - 1 - y := row y for y up to Round(H / 2)), then the right half onto the left
// (column x := column W - 1 - x for x up to Round(W / 2)). Where the ranges pass the middle a
// row or column is copied onto itself, so every copy reads a pixel not yet written and the
// rows (then the columns) can be done in any order.
void MirrorHalves(Bitmap32& b) {
  const int w = b.Width();
  const int h = b.Height();
  const int rows = RoundInt(LD(h) / 2);
  TColor32* bits = b.MutableBits();
  auto row_at = [bits, w](int y) { return bits + static_cast<std::size_t>(y) * w; };
#pragma omp parallel for schedule(static) if (Large(w, h))
  for (int y = 0; y <= rows; ++y) {
    if (h - 1 - y > y) {
      std::memcpy(row_at(h - 1 - y), row_at(y), static_cast<std::size_t>(w) * sizeof(TColor32));
    }
  }
  const int columns = RoundInt(LD(w) / 2);
#pragma omp parallel for schedule(static) if (Large(w, h))
  for (int y = 0; y < h; ++y) {
    TColor32* row = row_at(y);
    for (int x = 0; x <= columns && x < w - 1 - x; ++x) row[x] = row[w - 1 - x];
  }
}

// Blackens one walk of every column, rows `from` to `to` (either way round): from the first
// pixel that is not opaque white on, or all of it when there is none.
void BlackenBeyondOutline(Bitmap32& b, int from, int to, int x1, int x2) {
  const int step = to >= from ? 1 : -1;
  // All ones for a column once it has met the outline: no branch, so the loop runs on vectors.
  std::vector<TColor32> met(static_cast<std::size_t>(x2 - x1), 0);
  const std::size_t n = met.size();
  TColor32* m = met.data();
  for (int y = from; y != to + step; y += step) {
    TColor32* row = b.MutableRow(y) + x1;
    for (std::size_t i = 0; i < n; ++i) {
      const TColor32 now = m[i] | (row[i] != kWhite32 ? ~TColor32{0} : 0);
      m[i] = now;
      row[i] = (row[i] & ~now) | (kBlack32 & now);
    }
  }
  std::vector<int> never;
  for (std::size_t i = 0; i < n; ++i) {
    if (m[i] == 0) never.push_back(static_cast<int>(i));
  }
  if (never.empty()) return;
  for (int y = from; y != to + step; y += step) {
    TColor32* row = b.MutableRow(y) + x1;
    for (const int i : never) row[i] = kBlack32;
  }
}

// The cut mask made pure: from the middle upwards and from the middle downwards, each column
// turns black from the outline on, so only what lies between the upper and the lower outline
// stays white. Columns are independent: each thread takes a strip of them.
void FillOutsideOutline(Bitmap32& k) {
  const int w = k.Width();
  const int h = k.Height();
  if (k.Empty()) return;
  const int half = RoundInt(LD(h) / 2);
  const int up_from = h - 1 - half;
  // Downwards from Round(H / 2), except where that rounds up past a middle row the upward walk
  // has not reached (H = 4n + 3): that row would stay white outside the outline, a line of the
  // photo through the band. The walk then starts on it.
  const int down_from = std::min(half, h - half);
  const int threads = Large(w, h) ? omp_get_max_threads() : 1;
#pragma omp parallel num_threads(threads) if (threads > 1)
  {
    const int n = omp_get_num_threads();
    const int t = omp_get_thread_num();
    const int x1 = static_cast<int>(std::int64_t{w} * t / n);
    const int x2 = static_cast<int>(std::int64_t{w} * (t + 1) / n);
    if (x2 > x1) {
      if (up_from >= 0) BlackenBeyondOutline(k, std::min(up_from, h - 1), 0, x1, x2);
      if (down_from <= h - 1) BlackenBeyondOutline(k, std::max(down_from, 0), h - 1, x1, x2);
    }
  }
}

// The photo layer, in the memory of the cut mask: the photo drawn with the nearest pixel into
// the rectangle moved in by (1 - k) of each side, its alpha the intensity of the mask; every
// pixel outside that rectangle transparent, so the background shows between band and photo.
void PhotoFromMask(ComplexShape shape, int band_percent, const Bitmap32& photo, Bitmap32& k) {
  const int w = k.Width();
  const int h = k.Height();
  const float scale = PhotoScale(shape, band_percent);
  const Rect inset{RoundInt((1 - LD(scale)) * w), RoundInt((1 - LD(scale)) * h),
                   RoundInt(LD(scale) * w), RoundInt(LD(scale) * h)};
  const Rect clip = IntersectRect(inset, k.BoundsRect());
  std::vector<int> xs;
  std::vector<int> ys;
  if (!clip.IsEmpty() && !photo.Empty()) {
    const int left = clip.left - inset.left;
    const int top = clip.top - inset.top;
    xs = ComputeAxisTaps(StretchFilter::kNearest, photo.Width(), inset.Width(), left,
                         left + clip.Width())
             .source;
    ys = ComputeAxisTaps(StretchFilter::kNearest, photo.Height(), inset.Height(), top,
                         top + clip.Height())
             .source;
  }
  TColor32* k_bits = k.MutableBits();
#pragma omp parallel for schedule(static) if (Large(w, h))
  for (int y = 0; y < h; ++y) {
    TColor32* row = k_bits + static_cast<std::size_t>(y) * w;
    if (ys.empty() || y < clip.top || y >= clip.bottom) {
      std::fill_n(row, w, TColor32{0});
      continue;
    }
    const TColor32* src = photo.Row(ys[static_cast<std::size_t>(y - clip.top)]);
    std::fill_n(row, clip.left, TColor32{0});
    for (int x = clip.left; x < clip.right; ++x) {
      row[x] = (src[xs[static_cast<std::size_t>(x - clip.left)]] & 0x00FFFFFFu) |
               (Intensity(row[x]) << 24);
    }
    std::fill(row + clip.right, row + w, TColor32{0});
  }
}

// The background of the working image: the frame picture's pixel (1, 1) with "Podbor" (the
// nearest there is in a picture narrower or lower than 2 pixels), else the dialog's background.
// A missing texture paints nothing and leaves the photo there.
void PaintBackground(const Bitmap32& frame, const BackgroundPainter* painter, const Bitmap32& photo,
                     Bitmap32& picture) {
  const int w = photo.Width();
  const int h = photo.Height();
  picture.SetSize(w, h);
  if (painter == nullptr) {
    picture.Clear(frame.Pixel(std::min(1, frame.Width() - 1), std::min(1, frame.Height() - 1)));
    return;
  }
  if (painter->Paint(w, h, picture.BoundsRect(), picture)) return;
  // No background: the picture is the photo itself.
  picture.AssignPixels(photo);
}

// Everything of a render after the inputs are read: `picture` and `photo_layer` (whose memory
// may be reused) get the picture's size and every pixel.
void Draw(ComplexShape shape, const Bitmap32& frame, const BackgroundPainter* painter,
          const ComplexFrameParams& params, const Bitmap32& photo, Bitmap32& picture,
          Bitmap32& photo_layer, ProgressSteps& steps) {
  const int w = photo.Width();
  const int h = photo.Height();
  const ComplexFrameGeometry g =
      ComputeComplexFrameGeometry(params.band_percent, params.margin_percent, w);

  // The profile: the frame picture resampled to S x S, enlarged smoothly when it is much
  // smaller than that.
  Bitmap32 source = frame;
  source.set_draw_mode(DrawMode::kOpaque);
  const LD ratio = LD(std::int64_t{params.band_percent} * w) / 150 / frame.Width();
  source.set_stretch_filter(ratio > 1.5L ? StretchFilter::kLinear : StretchFilter::kNearest);
  Bitmap32 profile(g.s, g.s);
  profile.Draw(profile.BoundsRect(), source);
  source.Free();

  PaintBackground(frame, painter, photo, picture);
  steps.Advance();

  // The photo layer's memory is not needed until the band is drawn: meanwhile it holds the
  // band's notes, so that the passes after the first only blend.
  Bitmap32& k = photo_layer;
  k.SetSize(w, h);
  DrawLinesInPasses(
      picture, BandsForLines(shape, g, w, h), PassesOf(shape), k.OverwriteBits(),
      k.PixelCount() * sizeof(TColor32),
      [&](const Rect& band, LinePlots* notes) {
        for (int j = 0; j < g.s; ++j) {
          TraceLineInBand(shape, g, j, &profile, w, h, band, picture, notes);
        }
      },
      [&] { steps.Advance(); });
  MirrorHalves(picture);
  steps.Advance();

  k.Clear(kWhite32);
  for (int j = g.s - 10; j <= g.s - 2; ++j) {
    TraceLineInBand(shape, g, j, nullptr, w, h, k.BoundsRect(), k);
  }
  MirrorHalves(k);
  steps.Advance();
  FillOutsideOutline(k);
  steps.Advance();
  PhotoFromMask(shape, params.band_percent, photo, k);
}

Bitmap32 OpaqueFrame(const std::filesystem::path& frame_file) {
  Bitmap32 frame = LoadThroughPicture(frame_file);
  if (frame.Empty()) throw Error("Рисунок рамки пуст.");
  frame.ResetAlpha();
  return frame;
}

void Render(ComplexShape shape, const ComplexFrameParams& params,
            const BackgroundSettings& background, const std::filesystem::path& frame_file,
            Document& doc, const FrameProgress& progress) {
  if (frame_file.empty()) throw Error("Пожалуйста, выберите рамку из каталога.");
  if (!doc.HasPicture()) return;
  ProgressSteps steps(progress, kComplexProgressMax);
  steps.Start();
  // Everything that can fail is read before the picture changes.
  const Bitmap32 frame = OpaqueFrame(frame_file);
  std::optional<BackgroundPainter> painter;
  if (!params.colour_from_frame) painter.emplace(background);

  FrameTarget target(doc);
  Bitmap32 photo = target.TakePhotoMemory();
  Draw(shape, frame, painter ? &*painter : nullptr, params, target.base(), target.picture(), photo,
       steps);
  BitmapLayer layer;
  layer.bitmap = std::move(photo);
  layer.bitmap.set_draw_mode(DrawMode::kBlend);
  layer.bitmap.set_master_alpha(255);
  layer.bitmap.set_stretch_filter(StretchFilter::kNearest);
  layer.location = FloatRect{0, 0, static_cast<float>(layer.bitmap.Width()),
                             static_cast<float>(layer.bitmap.Height())};
  layer.scaled = true;
  target.Finish(std::move(layer));
  steps.Advance();
}

}  // namespace

ComplexFrame BuildComplexFrame(ComplexShape shape, const Bitmap32& frame, const Bitmap32& photo,
                               const ComplexFrameParams& params,
                               const BackgroundSettings& background,
                               const FrameProgress& progress) {
  if (frame.Empty()) throw Error("Рисунок рамки пуст.");
  Bitmap32 opaque = frame;
  opaque.ResetAlpha();
  std::optional<BackgroundPainter> painter;
  if (!params.colour_from_frame) painter.emplace(background);
  ProgressSteps steps(progress, kComplexProgressMax);
  steps.Start();
  ComplexFrame out;
  Draw(shape, opaque, painter ? &*painter : nullptr, params, photo, out.picture, out.photo, steps);
  return out;
}

void DrawHexagonFrame(const ComplexFrameParams& params, const BackgroundSettings& background,
                      const std::filesystem::path& frame_file, Document& doc,
                      const FrameProgress& progress) {
  Render(ComplexShape::kHexagon, params, background, frame_file, doc, progress);
}

void DrawOctagonFrame(const ComplexFrameParams& params, const BackgroundSettings& background,
                      const std::filesystem::path& frame_file, Document& doc,
                      const FrameProgress& progress) {
  Render(ComplexShape::kOctagon, params, background, frame_file, doc, progress);
}

void DrawRoundedFrame(const ComplexFrameParams& params, const BackgroundSettings& background,
                      const std::filesystem::path& frame_file, Document& doc,
                      const FrameProgress& progress) {
  Render(ComplexShape::kRounded, params, background, frame_file, doc, progress);
}

void RenderComplexFrame(const ComplexFrameParams& params, const BackgroundSettings& background,
                        const std::filesystem::path& frame_file, Document& doc,
                        const FrameProgress& progress) {
  switch (params.shape) {
    case 0:
      DrawHexagonFrame(params, background, frame_file, doc, progress);
      break;
    case 1:
      DrawOctagonFrame(params, background, frame_file, doc, progress);
      break;
    case 2:
      DrawRoundedFrame(params, background, frame_file, doc, progress);
      break;
    default:
      break;
  }
}

}  // namespace obramka
