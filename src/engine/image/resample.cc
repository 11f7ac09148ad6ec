#include "engine/image/resample.h"

#include <omp.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "engine/image/numeric.h"

namespace obramka {

// A stretched draw resamples each axis on its own. On an axis sw source pixels long drawn
// dw pixels long, destination index i sits over the source position c = (i + 0.5) * sw / dw
// - 0.5 (pixel centres aligned). A kernel K of radius R weighs the source indices within R of
// c; when the axis shrinks by s = dw / sw < 1 the kernel widens to K((k - c) * s) over radius
// R / s, so that every source pixel still counts. Indices past an edge fold onto the edge
// pixel. The weights become integers in 1/256 summing to exactly 256 (the rounding remainder
// goes to the largest), and a pixel is v = sum wy * (sum wx * P), rounded by
// (v + 32768) >> 16: a horizontal pass into rows of unrounded sums, then a vertical pass,
// gives exactly the integers of that 2-D sum. Nearest takes the one source index under the
// destination centre; Linear on an axis that does not shrink interpolates between neighbours
// with the first and last pixels of source and destination aligned.

namespace {

struct Tap {
  int source;
  int weight;
};

double TriangleKernel(double x) {
  x = std::fabs(x);
  return x < 1 ? 1 - x : 0;
}

double SplineKernel(double x) {
  x = std::fabs(x);
  if (x < 0.5) return 0.75 - x * x;
  if (x < 1.5) return 0.5 * (x - 1.5) * (x - 1.5);
  return 0;
}

struct Kernel {
  double (*weight)(double);
  double radius;
};

Kernel KernelOf(StretchFilter filter) {
  if (filter == StretchFilter::kSpline) return {SplineKernel, 1.5};
  return {TriangleKernel, 1};
}

void AddNearestTaps(int sw, std::int64_t dw, std::int64_t i, std::vector<Tap>& taps) {
  taps.push_back({static_cast<int>((2 * i + 1) * sw / (2 * dw)), 256});
}

void AddCornerLinearTaps(int sw, std::int64_t dw, std::int64_t i, std::vector<Tap>& taps) {
  const double t = dw == 1 ? 0.0 : static_cast<double>(i * (sw - 1)) / static_cast<double>(dw - 1);
  const auto k0 = static_cast<int>(std::floor(t));
  const auto f = static_cast<int>(RoundHalfEven(256 * (t - k0)));
  taps.push_back({k0, 256 - f});
  taps.push_back({std::min(k0 + 1, sw - 1), f});
}

void AddKernelTaps(const Kernel& kernel, int sw, std::int64_t dw, std::int64_t i,
                   std::vector<Tap>& taps, std::vector<double>& raw) {
  const double s = std::min(static_cast<double>(dw) / sw, 1.0);
  const double c = (static_cast<double>(i) + 0.5) * sw / static_cast<double>(dw) - 0.5;
  const double reach = kernel.radius / s;
  const auto lo = static_cast<std::int64_t>(std::ceil(c - reach));
  const auto hi = static_cast<std::int64_t>(std::floor(c + reach));
  const std::size_t base = taps.size();
  raw.clear();
  for (std::int64_t k = lo; k <= hi; ++k) {
    const auto edge = static_cast<int>(std::clamp<std::int64_t>(k, 0, sw - 1));
    const double w = kernel.weight((static_cast<double>(k) - c) * s);
    if (taps.size() > base && taps.back().source == edge) {
      raw.back() += w;
    } else {
      taps.push_back({edge, 0});
      raw.push_back(w);
    }
  }
  double sum = 0;
  for (double w : raw) sum += w;
  int total = 0;
  std::size_t largest = base;
  for (std::size_t t = 0; t < raw.size(); ++t) {
    Tap& tap = taps[base + t];
    tap.weight = static_cast<int>(RoundHalfEven(256 * raw[t] / sum));
    total += tap.weight;
    if (tap.weight > taps[largest].weight) largest = base + t;
  }
  taps[largest].weight += 256 - total;
}

// The integer types of the two passes. Weights are nearly always non-negative, and then a
// horizontal sum stays within 256 * 255 (16 bits) and a vertical one within 256 * 256 * 255
// (32 bits). Only a reduction by a couple of hundred times can leave one weight negative
// after the rounding remainder; such a draw takes the wide types, and its channels clamp.
struct NarrowSums {
  using Sample = std::uint16_t;
  using Weight = std::uint16_t;
  using Total = std::uint32_t;
};
struct WideSums {
  using Sample = std::int32_t;
  using Weight = std::int64_t;
  using Total = std::int64_t;
};

// The horizontal pass of one source row: four unrounded channel sums (B, G, R, A, the byte
// order of a pixel in memory) per destination column. In narrow sums two channels share a
// 32-bit word while they add up. The tap count is a template argument where it is small, so
// that the inner loop unrolls.
template <typename Sums, int kTaps>
void FilterRow(const TColor32* s, const AxisTaps& xt, typename Sums::Sample* out,
               std::size_t values) {
  using Sample = typename Sums::Sample;
  const int taps = kTaps > 0 ? kTaps : xt.taps;
  const int* k = xt.source.data();
  const int* w = xt.weight.data();
  for (std::size_t v = 0; v < values; v += 4, k += taps, w += taps) {
    if constexpr (std::is_same_v<Sums, NarrowSums>) {
      std::uint32_t rb = 0;
      std::uint32_t ag = 0;
      for (int t = 0; t < taps; ++t) {
        const TColor32 p = s[k[t]];
        const auto wt = static_cast<std::uint32_t>(w[t]);
        rb += wt * (p & 0x00FF00FFu);
        ag += wt * ((p >> 8) & 0x00FF00FFu);
      }
      out[v] = static_cast<Sample>(rb);
      out[v + 1] = static_cast<Sample>(ag);
      out[v + 2] = static_cast<Sample>(rb >> 16);
      out[v + 3] = static_cast<Sample>(ag >> 16);
    } else {
      Sample sum[4] = {};
      for (int t = 0; t < taps; ++t) {
        const TColor32 p = s[k[t]];
        for (int ch = 0; ch < 4; ++ch)
          sum[ch] += w[t] * static_cast<Sample>((p >> (8 * ch)) & 0xFF);
      }
      for (int ch = 0; ch < 4; ++ch) out[v + ch] = sum[ch];
    }
  }
}

template <typename Sums>
auto FilterRowFor(int taps) {
  constexpr decltype(&FilterRow<Sums, 0>) kByTaps[] = {
      FilterRow<Sums, 0>, FilterRow<Sums, 1>, FilterRow<Sums, 2>, FilterRow<Sums, 3>,
      FilterRow<Sums, 4>, FilterRow<Sums, 5>, FilterRow<Sums, 6>};
  return taps < static_cast<int>(std::size(kByTaps)) ? kByTaps[taps] : kByTaps[0];
}

// Filtered source rows for one thread, kept in `slots` places (slot = row mod slots) so that
// the rows shared by neighbouring destination rows are filtered once. A returned row stays
// valid until the next Get.
template <typename Sums>
class FilteredRows {
 public:
  using Sample = typename Sums::Sample;

  FilteredRows(const Bitmap32& src, const Rect& from, const AxisTaps& xt, int slots)
      : src_(src),
        from_(from),
        xt_(xt),
        filter_(FilterRowFor<Sums>(xt.taps)),
        values_(xt.source.size() / xt.taps * 4),
        slots_(slots),
        rows_(static_cast<std::size_t>(slots) * values_),
        held_(slots, -1) {}

  const Sample* Get(int ky) {
    const int slot = ky % slots_;
    Sample* row = rows_.data() + static_cast<std::size_t>(slot) * values_;
    if (held_[slot] != ky) {
      filter_(src_.Row(from_.top + ky) + from_.left, xt_, row, values_);
      held_[slot] = ky;
    }
    return row;
  }

 private:
  const Bitmap32& src_;
  const Rect from_;
  const AxisTaps& xt_;
  decltype(FilterRowFor<Sums>(0)) filter_;
  const std::size_t values_;
  const int slots_;
  std::vector<Sample> rows_;
  std::vector<int> held_;
};

// Destinations at least this big are worth splitting over threads.
constexpr std::int64_t kParallelPixels = 1 << 15;
// Memory one thread may give to filtered rows; a tall reduction needing more refilters rows.
constexpr std::size_t kFilteredRowBytes = 8 << 20;

int ThreadsFor(const Rect& clip) {
  const std::int64_t pixels = static_cast<std::int64_t>(clip.Width()) * clip.Height();
  return pixels >= kParallelPixels ? omp_get_max_threads() : 1;
}

// One source pixel per destination pixel: the nearest filter, and a draw at the same size.
void DrawNearest(Bitmap32& dst, const Rect& clip, const Bitmap32& src, const Rect& from,
                 const AxisTaps& xt, const AxisTaps& yt) {
  const int width = clip.Width();
  const bool opaque = src.draw_mode() == DrawMode::kOpaque;
  const std::uint32_t master = src.master_alpha();
  const int* xs = xt.source.data();
  const int threads = ThreadsFor(clip);
  TColor32* dst_bits = dst.MutableBits();
#pragma omp parallel for schedule(static) num_threads(threads) if (threads > 1)
  for (int j = 0; j < clip.Height(); ++j) {
    const TColor32* s = src.Row(from.top + yt.source[j]) + from.left;
    TColor32* d = dst_bits + static_cast<std::size_t>(clip.top + j) * dst.Width() + clip.left;
    if (opaque) {
      for (int x = 0; x < width; ++x) d[x] = s[xs[x]];
    } else {
      for (int x = 0; x < width; ++x) d[x] = BlendPixel(s[xs[x]], d[x], master);
    }
  }
}

// Destination row j: the vertical pass over the filtered source rows, rounded into `out`
// (bytes B, G, R, A per pixel: a row of TColor32 in memory).
template <typename Sums>
void ResampleRow(FilteredRows<Sums>& rows, const AxisTaps& yt, int j,
                 std::vector<typename Sums::Total>& acc, std::uint8_t* out) {
  using Total = typename Sums::Total;
  const std::size_t values = acc.size();
  const int* k = yt.source.data() + static_cast<std::size_t>(j) * yt.taps;
  const int* w = yt.weight.data() + static_cast<std::size_t>(j) * yt.taps;
  bool first = true;
  for (int t = 0; t < yt.taps; ++t) {
    if (w[t] == 0) continue;  // padding
    const typename Sums::Sample* h = rows.Get(k[t]);
    const auto wt = static_cast<typename Sums::Weight>(w[t]);
    if (first) {
      for (std::size_t v = 0; v < values; ++v) acc[v] = static_cast<Total>(wt * h[v]);
    } else {
      for (std::size_t v = 0; v < values; ++v) acc[v] += static_cast<Total>(wt * h[v]);
    }
    first = false;
  }
  for (std::size_t v = 0; v < values; ++v) {
    out[v] = static_cast<std::uint8_t>(std::clamp<Total>((acc[v] + 32768) >> 16, 0, 255));
  }
}

template <typename Sums>
void DrawResampled(Bitmap32& dst, const Rect& clip, const Bitmap32& src, const Rect& from,
                   const AxisTaps& xt, const AxisTaps& yt, bool opaque) {
  const std::uint32_t master = src.master_alpha();
  const int width = clip.Width();
  const std::size_t values = static_cast<std::size_t>(width) * 4;
  int span = 1;  // the most source rows one destination row reads
  for (auto j = yt.source.begin(); j != yt.source.end(); j += yt.taps) {
    const auto [lo, hi] = std::minmax_element(j, j + yt.taps);
    span = std::max(span, *hi - *lo + 1);
  }
  const auto slot_limit = static_cast<int>(
      std::max<std::size_t>(1, kFilteredRowBytes / (values * sizeof(typename Sums::Sample))));

  // Every buffer is allocated here, before the threads start, so that a failure throws.
  struct Workspace {
    FilteredRows<Sums> rows;
    std::vector<typename Sums::Total> acc;
    std::vector<TColor32> colours;  // a resampled row waiting to be blended
  };
  const int threads = ThreadsFor(clip);
  std::vector<Workspace> spaces;
  spaces.reserve(threads);
  for (int t = 0; t < threads; ++t) {
    spaces.push_back({FilteredRows<Sums>(src, from, xt, std::min(span, slot_limit)),
                      std::vector<typename Sums::Total>(values),
                      std::vector<TColor32>(opaque ? 0 : width)});
  }
  static_assert(std::endian::native == std::endian::little, "pixels are B, G, R, A bytes");
  TColor32* dst_bits = dst.MutableBits();
#pragma omp parallel num_threads(threads) if (threads > 1)
  {
    Workspace& space = spaces[omp_get_thread_num()];
#pragma omp for schedule(static)
    for (int j = 0; j < clip.Height(); ++j) {
      TColor32* d = dst_bits + static_cast<std::size_t>(clip.top + j) * dst.Width() + clip.left;
      if (opaque) {
        ResampleRow(space.rows, yt, j, space.acc, reinterpret_cast<std::uint8_t*>(d));
      } else {
        ResampleRow(space.rows, yt, j, space.acc,
                    reinterpret_cast<std::uint8_t*>(space.colours.data()));
        BlendRow(space.colours.data(), d, width, master);
      }
    }
  }
}

// A draw without scaling: rows copied or blended as they are.
void DrawSameSize(Bitmap32& dst, const Rect& clip, const Bitmap32& src, int sx, int sy) {
  const int width = clip.Width();
  const bool opaque = src.draw_mode() == DrawMode::kOpaque;
  const std::uint32_t master = src.master_alpha();
  const int threads = ThreadsFor(clip);
  TColor32* dst_bits = dst.MutableBits();
#pragma omp parallel for schedule(static) num_threads(threads) if (threads > 1)
  for (int j = 0; j < clip.Height(); ++j) {
    const TColor32* s = src.Row(sy + j) + sx;
    TColor32* d = dst_bits + static_cast<std::size_t>(clip.top + j) * dst.Width() + clip.left;
    if (opaque) {
      std::memcpy(d, s, static_cast<std::size_t>(width) * sizeof(TColor32));
    } else {
      BlendRow(s, d, width, master);
    }
  }
}

bool HasNegativeWeight(const AxisTaps& taps) {
  return std::any_of(taps.weight.begin(), taps.weight.end(), [](int w) { return w < 0; });
}

void Resample(Bitmap32& dst, const Rect& clip, const Bitmap32& src, const Rect& from,
              const AxisTaps& xt, const AxisTaps& yt, bool opaque) {
  if (HasNegativeWeight(xt) || HasNegativeWeight(yt)) {
    DrawResampled<WideSums>(dst, clip, src, from, xt, yt, opaque);
  } else {
    DrawResampled<NarrowSums>(dst, clip, src, from, xt, yt, opaque);
  }
}

}  // namespace

AxisTaps ComputeAxisTaps(StretchFilter filter, int src_size, std::int64_t dst_size,
                         std::int64_t first, std::int64_t last) {
  if (filter == StretchFilter::kLinear && dst_size < src_size) filter = StretchFilter::kLinear2;
  const Kernel kernel = KernelOf(filter);
  std::vector<Tap> all;
  std::vector<std::size_t> ends;  // where the taps of each index end in `all`
  std::vector<double> raw;
  for (std::int64_t i = first; i < last; ++i) {
    const std::size_t begin = all.size();
    if (filter == StretchFilter::kNearest) {
      AddNearestTaps(src_size, dst_size, i, all);
    } else if (filter == StretchFilter::kLinear) {
      AddCornerLinearTaps(src_size, dst_size, i, all);
    } else {
      AddKernelTaps(kernel, src_size, dst_size, i, all, raw);
    }
    all.erase(std::remove_if(all.begin() + static_cast<std::ptrdiff_t>(begin), all.end(),
                             [](const Tap& t) { return t.weight == 0; }),
              all.end());
    ends.push_back(all.size());
  }

  AxisTaps out;
  std::size_t begin = 0;
  for (std::size_t end : ends) {
    out.taps = std::max(out.taps, static_cast<int>(end - begin));
    begin = end;
  }
  out.source.reserve(ends.size() * out.taps);
  out.weight.reserve(ends.size() * out.taps);
  begin = 0;
  for (std::size_t end : ends) {
    for (std::size_t t = begin; t < end; ++t) {
      out.source.push_back(all[t].source);
      out.weight.push_back(all[t].weight);
    }
    for (auto t = static_cast<int>(end - begin); t < out.taps; ++t) {
      out.source.push_back(all[end - 1].source);
      out.weight.push_back(0);
    }
    begin = end;
  }
  return out;
}

void Bitmap32::Draw(const Rect& dst_rect, const Bitmap32& src) {
  Draw(dst_rect, src.BoundsRect(), src);
}

void Bitmap32::Draw(const Rect& dst_rect, const Rect& src_rect, const Bitmap32& src) {
  DrawStretched(*this, dst_rect, src_rect, src, src.stretch_filter());
}

void DrawStretched(Bitmap32& dst, const Rect& dst_rect, const Rect& src_rect, const Bitmap32& src,
                   StretchFilter filter) {
  const Rect from = IntersectRect(src_rect, src.BoundsRect());
  if (from.IsEmpty() || dst_rect.IsEmpty() || dst.Empty()) return;
  if (&src == &dst) {  // the source must not change under the draw
    const Bitmap32 copy(src);
    DrawStretched(dst, dst_rect, from, copy, filter);
    return;
  }
  const Rect clip = IntersectRect(dst_rect, dst.BoundsRect());
  if (clip.IsEmpty()) return;

  // The mapping is always that of the whole dst_rect; only the clipped part is computed.
  const std::int64_t dw = static_cast<std::int64_t>(dst_rect.right) - dst_rect.left;
  const std::int64_t dh = static_cast<std::int64_t>(dst_rect.bottom) - dst_rect.top;
  const std::int64_t x0 = clip.left - static_cast<std::int64_t>(dst_rect.left);
  const std::int64_t y0 = clip.top - static_cast<std::int64_t>(dst_rect.top);
  if (dw == from.Width() && dh == from.Height()) {
    DrawSameSize(dst, clip, src, from.left + static_cast<int>(x0), from.top + static_cast<int>(y0));
    return;
  }
  const AxisTaps xt = ComputeAxisTaps(filter, from.Width(), dw, x0, x0 + clip.Width());
  const AxisTaps yt = ComputeAxisTaps(filter, from.Height(), dh, y0, y0 + clip.Height());
  if (filter == StretchFilter::kNearest) {
    DrawNearest(dst, clip, src, from, xt, yt);
  } else {
    Resample(dst, clip, src, from, xt, yt, src.draw_mode() == DrawMode::kOpaque);
  }
}

void ResampleOpaque(Bitmap32& dst, const Rect& clip, const Bitmap32& src, const AxisTaps& xt,
                    const AxisTaps& yt) {
  if (clip.IsEmpty()) return;
  Resample(dst, clip, src, src.BoundsRect(), xt, yt, true);
}

}  // namespace obramka
