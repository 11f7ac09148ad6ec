#include "engine/frames/oval_frame.h"

#include <fmt/format.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/error.h"
#include "engine/files/picture_files.h"
#include "engine/frames/line_bands.h"
#include "engine/frames/photo_layer.h"
#include "engine/image/numeric.h"
#include "engine/image/resample.h"

namespace obramka {

namespace {

using LD = long double;

// The quarter is drawn 10 pixels below the top edge of the finished picture.
constexpr int kTopMargin = 10;
// The ring is drawn this many times over, so that its anti-aliased edges build up.
constexpr int kRingPasses = 5;
// And the outline that cuts the opening this many times.
constexpr int kOutlinePasses = 4;

OvalFrameGeometry GeometryFor(int ring_percent, int width, int height) {
  OvalFrameGeometry g;
  const LD w = width;
  const LD h = height;
  g.a = h / 2 - kTopMargin;
  g.cy = h / 2;
  g.s = (w - 10) / h;
  g.x0 = (w - 2 * g.a * g.s) / 2;
  g.v = width >= height ? RoundInt(LD(ring_percent) / 200 * w)
                        : RoundInt(LD(ring_percent) / 200 * h / g.s);
  g.xm = RoundInt(g.a * g.s + g.x0);
  return g;
}

// Whether every square root the quarters of lines 0 .. last_row take is of a number >= 0. The
// numbers are smallest at the ends of the upright and of the flat part.
bool QuartersClose(const OvalFrameGeometry& g, int last_row) {
  const LD j_first = RoundInt(g.cy) - g.cy;
  const LD j_last = RoundInt(g.a / 2 + g.cy) - g.cy;
  const LD k_last = RoundInt(g.a + g.x0) - g.a - g.x0;
  for (int i = 0; i <= last_row; ++i) {
    const LD r = g.a - i;
    const LD r2 = r * r;
    if (r <= 0 || r2 < j_first * j_first || r2 < j_last * j_last || r2 < k_last * k_last) {
      return false;
    }
    const LD u_last = g.a - std::sqrt(r2 - j_last * j_last) + g.x0;
    const LD k_first = RoundInt(u_last) - g.a - g.x0;
    if (r2 < k_first * k_first) return false;
  }
  return true;
}

// The ring's lines and the outline's three lines just inside them all close.
bool RingFits(const OvalFrameGeometry& g) { return g.v >= 1 && QuartersClose(g, g.v + 1); }

}  // namespace

OvalFrameGeometry ComputeOvalFrameGeometry(int ring_percent, int width, int height) {
  if (width <= 10 || height <= 20) {
    throw Error(
        fmt::format("Изображение {} x {} пикселей слишком мало для овальной рамки: нужно больше 10 "
                    "пикселей в ширину и больше 20 в высоту.",
                    width, height));
  }
  const OvalFrameGeometry g = GeometryFor(ring_percent, width, height);
  if (g.v <= 0) {
    throw Error(fmt::format(
        "Рамка толщиной {} % получается тоньше одного пикселя при размере изображения {} x {} "
        "пикселей. Увеличьте толщину рамки.",
        ring_percent, width, height));
  }
  if (!RingFits(g)) {
    int largest = 0;
    for (int p = ring_percent - 1; p >= 1 && largest == 0; --p) {
      if (RingFits(GeometryFor(p, width, height))) largest = p;
    }
    if (largest == 0) {
      throw Error(fmt::format("Изображение {} x {} пикселей слишком мало для овальной рамки.",
                              width, height));
    }
    throw Error(fmt::format(
        "Рамка толщиной {} % не помещается в овал изображения {} x {} пикселей. Наибольшая "
        "толщина для него — {} %.",
        ring_percent, width, height, largest));
  }
  return g;
}

OvalQuarter TraceOvalQuarter(const OvalFrameGeometry& g, int row) {
  OvalQuarter q;
  const LD r = g.a - row;
  const LD r2 = r * r;
  q.start_x = static_cast<float>((row + g.x0) * g.s);
  q.start_y = static_cast<float>(g.cy);
  auto add = [&q](LD x, LD y) {
    q.xs.push_back(static_cast<float>(x));
    q.ys.push_back(static_cast<float>(y));
  };
  // A radius too small for the quarter is refused before anything is drawn; the clamp only
  // keeps a square root of a negative number out of reach of any caller.
  auto root = [](LD v) { return std::sqrt(std::max(v, LD(0))); };
  LD u = row + g.x0;
  const int j_end = RoundInt(g.a / 2 + g.cy);
  for (int j = RoundInt(g.cy); j <= j_end; ++j) {
    const LD d = j - g.cy;
    u = g.a - root(r2 - d * d) + g.x0;
    add(u * g.s, std::fabs(g.a + g.cy - j));
  }
  const int k_end = RoundInt(g.a + g.x0);
  for (int k = RoundInt(u); k <= k_end; ++k) {
    const LD e = k - g.a - g.x0;
    const LD y2 = root(r2 - e * e) + g.cy;
    add(k * g.s, std::fabs(g.a + g.cy - y2));
  }
  return q;
}

std::vector<TColor32> RingLineColours(const Bitmap32& tile, int row, int count, int fill) {
  std::vector<TColor32> colours(static_cast<std::size_t>(std::max(count, 0)));
  if (fill == 1) {
    std::fill(colours.begin(), colours.end(), tile.PixelS(1, row));
    return colours;
  }
  const int v = tile.Width();
  int c = 0;
  for (TColor32& colour : colours) {
    if (c > v - 1) c = 0;
    colour = tile.PixelS(c, row);
    ++c;
  }
  return colours;
}

namespace {

// The lines of one quarter, in their colours, as far as they reach into `band`.
void DrawQuarterInBand(const OvalQuarter& q, const TColor32* colours, Bitmap32& canvas,
                       const Rect& band, LinePlots* notes = nullptr) {
  float x = q.start_x;
  float y = q.start_y;
  for (std::size_t n = 0; n < q.xs.size(); ++n) {
    DrawLineInBand(canvas, band, x, y, q.xs[n], q.ys[n], colours[n], notes);
    x = q.xs[n];
    y = q.ys[n];
  }
}

// Where the quarter is drawn (in the stretched plane) and where it goes in the picture.
struct QuarterPlace {
  Rect from;
  Rect to;
};

QuarterPlace PlaceOfQuarter(const OvalFrameGeometry& g) {
  const int ra = RoundInt(g.a);
  return {Rect{RoundInt(g.x0 * g.s), 0, RoundInt((g.x0 + g.a) * g.s), ra},
          Rect{RoundInt(g.x0), kTopMargin, RoundInt(g.a * g.s + g.x0), ra + kTopMargin}};
}

// Moves the quarter drawn at the stretched plane's scale on `src` into place on `dst` with the
// nearest pixel, as an opaque stretched draw would (which also corrects the left margin's
// stretch), so that the ellipse's centre falls on the middle of the picture. `put` takes each
// source pixel into its destination pixel, so that the mask can go straight into an alpha
// channel.
template <typename Put>
void MoveQuarter(const OvalFrameGeometry& g, const Bitmap32& src, Bitmap32& dst, Put put) {
  const QuarterPlace place = PlaceOfQuarter(g);
  const Rect from = IntersectRect(place.from, src.BoundsRect());
  const Rect& to = place.to;
  if (from.IsEmpty() || to.IsEmpty() || dst.Empty()) return;
  const Rect clip = IntersectRect(to, dst.BoundsRect());
  if (clip.IsEmpty()) return;
  const int left = clip.left - to.left;
  const int top = clip.top - to.top;
  const AxisTaps xt =
      ComputeAxisTaps(StretchFilter::kNearest, from.Width(), to.Width(), left, left + clip.Width());
  const AxisTaps yt = ComputeAxisTaps(StretchFilter::kNearest, from.Height(), to.Height(), top,
                                      top + clip.Height());
  const int* xs = xt.source.data();
  TColor32* dst_bits = dst.MutableBits();
#pragma omp parallel for schedule(static) if (clip.Width() * std::int64_t{clip.Height()} > \
                                              (1 << 18))
  for (int j = 0; j < clip.Height(); ++j) {
    const TColor32* s = src.Row(from.top + yt.source[static_cast<std::size_t>(j)]) + from.left;
    TColor32* d = dst_bits + static_cast<std::size_t>(clip.top + j) * dst.Width() + clip.left;
    for (int x = 0; x < clip.Width(); ++x) put(d[x], s[xs[x]]);
  }
}

// dst[i] takes the channels `mask` of src_last[-i], for i = 0 .. n - 1 (the two never overlap).
void MirrorRun(TColor32* dst, const TColor32* src_last, int n, TColor32 mask) {
  const TColor32 keep = ~mask;
  int i = 0;
#if defined(__SSE2__)
  const __m128i m = _mm_set1_epi32(static_cast<int>(mask));
  for (; i + 4 <= n; i += 4) {
    __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src_last - i - 3));
    from = _mm_shuffle_epi32(from, _MM_SHUFFLE(0, 1, 2, 3));
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     _mm_or_si128(_mm_andnot_si128(m, old), _mm_and_si128(m, from)));
  }
#endif
  for (; i < n; ++i) dst[i] = (dst[i] & keep) | (src_last[-i] & mask);
}

// Mirrors the channels `mask` of the quarter's rows about column Xm (right := left), then of
// the ellipse's columns about the row below the quarter (bottom := top). Reads outside give 0,
// as a fresh bitmap's outer colour; writes outside are dropped. Each row, then each column, is
// independent of the others.
void MirrorQuarter(const OvalFrameGeometry& g, Bitmap32& b, TColor32 mask) {
  const int w = b.Width();
  const int h = b.Height();
  const int xm = g.xm;
  const int span = RoundInt(g.a * g.s);
  const int ra = RoundInt(g.a);
  const TColor32 keep = ~mask;
  // Column xm + d takes column xm - 1 - d for d = 0 .. span, where the target lies in the bitmap;
  // the source lies in it too for d = from .. to, elsewhere it gives 0.
  const int d_first = std::max(0, -xm);
  const int d_last = std::min(span, w - 1 - xm);
  const int from = std::max(d_first, xm - w);
  const int to = std::min(d_last, xm - 1);
  const int last_row = std::min(ra + kTopMargin, h - 1);
  TColor32* bits = b.MutableBits();
#pragma omp parallel for schedule(static) if (std::int64_t{w} * h > (1 << 18))
  for (int y = kTopMargin; y <= last_row; ++y) {
    TColor32* row = bits + static_cast<std::size_t>(y) * w;
    for (int d = d_first; d <= std::min(d_last, from - 1); ++d) row[xm + d] &= keep;
    if (to >= from) MirrorRun(row + xm + from, row + xm - 1 - from, to - from + 1, mask);
    for (int d = std::max(d_first, to + 1); d <= d_last; ++d) row[xm + d] &= keep;
  }
  const int x1 = std::max(RoundInt(g.x0), 0);
  const int x2 = std::min(RoundInt(2 * g.a * g.s + g.x0), w - 1);
  if (x2 < x1) return;
#pragma omp parallel for schedule(static) if (std::int64_t{w} * h > (1 << 18))
  for (int d = 0; d <= ra; ++d) {
    const int to_row = ra + kTopMargin + d;
    const int from_row = ra + kTopMargin - 1 - d;
    if (to_row < 0 || to_row >= h) continue;
    TColor32* dst = bits + static_cast<std::size_t>(to_row) * w;
    if (from_row < 0 || from_row >= h) {
      for (int x = x1; x <= x2; ++x) dst[x] &= keep;
      continue;
    }
    const TColor32* src = bits + static_cast<std::size_t>(from_row) * w;
    for (int x = x1; x <= x2; ++x) dst[x] = (dst[x] & keep) | (src[x] & mask);
  }
}

// Turns the inside of the outline black: from the first column whose pixel on the picture's
// middle row the outline touches up to column Round(W / 1.8), each column from the top down to
// the middle row becomes black from its first pixel that is not white on. Columns are
// independent, so this runs row by row with one "inside" flag per column. `b` may be narrower
// or lower than the picture (W x H): columns and rows beyond it are not needed.
void FillInsideOutline(Bitmap32& b, int width, int height) {
  const int mid = RoundInt(LD(height) / 2);
  const int last_x = std::min(RoundInt(LD(width) / 1.8L), b.Width() - 1);
  int first_x = 0;
  while (first_x <= last_x && b.PixelS(first_x, mid) == kWhite32) ++first_x;
  if (first_x > last_x) return;
  std::vector<unsigned char> inside(static_cast<std::size_t>(last_x - first_x + 1), 0);
  for (int y = 0; y <= std::min(mid, b.Height() - 1); ++y) {
    TColor32* row = b.MutableRow(y) + first_x;
    for (std::size_t i = 0; i < inside.size(); ++i) {
      inside[i] |= row[i] != kWhite32 ? 1 : 0;
      if (inside[i] != 0) row[i] = kBlack32;
    }
  }
}

// The ring and the outline are drawn on a canvas that holds only what is used of them: the
// quarter's rectangle, and for the outline the picture's middle row, where the fill looks for
// the outline's first column. Lines are clipped pixel by pixel, so every pixel the canvas
// holds is the one a canvas of the picture's size would hold.
Bitmap32 QuarterCanvas(const OvalFrameGeometry& g, int width, int height) {
  const QuarterPlace place = PlaceOfQuarter(g);
  const int mid = RoundInt(LD(height) / 2);
  return Bitmap32(std::clamp(place.from.right, 0, width),
                  std::clamp(std::max(place.from.bottom, mid + 1), 0, height));
}

Bitmap32 BuildLayer(const Bitmap32& frame, const OvalFrameParams& params, int width, int height,
                    ProgressSteps& progress, Bitmap32 memory = {}) {
  const OvalFrameGeometry g = ComputeOvalFrameGeometry(params.ring_percent, width, height);
  const int v = g.v;
  if (frame.Empty()) throw Error("Рисунок рамки пуст.");
  Bitmap32 squeezed = frame;
  squeezed.set_stretch_filter(StretchFilter::kLinear);
  squeezed.set_draw_mode(DrawMode::kOpaque);
  Bitmap32 tile(v, v);
  tile.Draw(tile.BoundsRect(), squeezed);
  squeezed.Free();

  const TColor32 background = Color32(params.background_colour);
  Bitmap32 canvas = QuarterCanvas(g, width, height);
  canvas.Clear(background);
  progress.Advance();

  // The ring's lines and colours are the same in every pass.
  // Traced on all cores: each quarter is a few thousand square roots in long double.
  std::vector<OvalQuarter> quarters(static_cast<std::size_t>(v));
  std::vector<std::vector<TColor32>> colours(static_cast<std::size_t>(v));
  std::exception_ptr failure;
  std::mutex failure_lock;
#pragma omp parallel for schedule(dynamic, 4) if (v >= 32)
  for (int i = 0; i < v; ++i) {
    try {
      const auto n = static_cast<std::size_t>(i);
      quarters[n] = TraceOvalQuarter(g, i);
      colours[n] =
          RingLineColours(tile, i, static_cast<int>(quarters[n].xs.size()), params.fill_kind);
    } catch (...) {
      const std::lock_guard<std::mutex> hold(failure_lock);
      failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
  std::vector<std::int64_t> points_per_row(static_cast<std::size_t>(canvas.Height()));
  for (const OvalQuarter& q : quarters) {
    for (float y : q.ys) CountPointRow(points_per_row, y);
  }
  const std::vector<Rect> bands =
      BalancedRowBands(points_per_row, canvas.Width(), canvas.Height(), omp_get_max_threads());
  // The layer's memory is not needed until the ring is drawn: meanwhile it holds the ring's
  // notes, so that the passes after the first only blend.
  Bitmap32 layer = std::move(memory);
  layer.SetSize(width, height);
  DrawLinesInPasses(
      canvas, bands, kRingPasses, layer.OverwriteBits(), layer.PixelCount() * sizeof(TColor32),
      [&](const Rect& band, LinePlots* notes) {
        for (std::size_t i = 0; i < quarters.size(); ++i) {
          DrawQuarterInBand(quarters[i], colours[i].data(), canvas, band, notes);
        }
      },
      [&] { progress.Advance(); });
  progress.Advance();

  // The ring on the background over the whole picture, then made opaque: the layer's colours.
  layer.set_outer_color(0);
  layer.Clear(background);
  MoveQuarter(g, canvas, layer, [](TColor32& d, TColor32 s) { d = s; });
  MirrorQuarter(g, layer, 0xFFFFFFFFu);
  progress.Advance();
  layer.ResetAlpha();
  progress.Advance();

  // The outline of the opening, black on white, filled black inside; its intensity, moved and
  // mirrored as the ring was, is the layer's alpha (white, 255, everywhere else).
  canvas.Clear(kWhite32);
  const OvalQuarter outline[] = {TraceOvalQuarter(g, v - 1), TraceOvalQuarter(g, v),
                                 TraceOvalQuarter(g, v + 1)};
  std::size_t longest = 0;
  for (const OvalQuarter& q : outline) longest = std::max(longest, q.xs.size());
  const std::vector<TColor32> black(longest, kBlack32);
  for (int pass = 0; pass < kOutlinePasses; ++pass) {
    for (const OvalQuarter& q : outline) {
      DrawQuarterInBand(q, black.data(), canvas, canvas.BoundsRect());
    }
  }
  progress.Advance();

  FillInsideOutline(canvas, width, height);
  progress.Advance();

  MoveQuarter(g, canvas, layer,
              [](TColor32& d, TColor32 s) { d = (d & 0x00FFFFFFu) | (Intensity(s) << 24); });
  MirrorQuarter(g, layer, 0xFF000000u);
  progress.Advance();
  return layer;
}

}  // namespace

Bitmap32 BuildOvalFrameLayer(const Bitmap32& frame, const OvalFrameParams& params, int width,
                             int height, const FrameProgress& progress) {
  ProgressSteps steps(progress, kOvalProgressMax);
  steps.Start();
  return BuildLayer(frame, params, width, height, steps);
}

void RenderOvalFrame(const OvalFrameParams& params, const std::filesystem::path& frame_file,
                     Document& doc, const FrameProgress& progress) {
  if (frame_file.empty()) throw Error("Пожалуйста, выберите рамку из каталога.");
  if (!doc.HasPicture()) return;
  ProgressSteps steps(progress, kOvalProgressMax);
  steps.Start();
  const int w = doc.BaseImage().Width();
  const int h = doc.BaseImage().Height();
  ComputeOvalFrameGeometry(params.ring_percent, w, h);  // refuses before the file is read
  const Bitmap32 frame = LoadThroughPicture(frame_file);
  if (frame.Empty()) throw Error("Рисунок рамки пуст.");

  // Only memory can run out from here on. One edit: the picture is announced once, done.
  Document::Edit edit(doc);
  BitmapLayer layer;
  {
    LayerMemory memory(doc, w, h);
    layer.bitmap = BuildLayer(frame, params, w, h, steps, memory.Take());
    memory.Done();
  }
  layer.bitmap.set_draw_mode(DrawMode::kBlend);
  layer.bitmap.set_stretch_filter(StretchFilter::kLinear);
  layer.location = FloatRect{0, 0, static_cast<float>(w), static_cast<float>(h)};
  layer.scaled = true;

  edit.RemoveAllLayers();
  edit.ResetWorkImageToBase();
  edit.AddLayer(std::move(layer));
  edit.SetSelection(-1);
  steps.Advance();
}

}  // namespace obramka
