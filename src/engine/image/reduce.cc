#include "engine/image/reduce.h"

#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace obramka {

namespace {

// Adds one picture row to the sums of its block row: four channels per block.
void AddRow(const TColor32* row, int width, int factor, std::uint32_t* sums) {
  for (int x = 0; x < width; ++x) {
    const TColor32 c = row[x];
    std::uint32_t* s = sums + 4 * static_cast<std::size_t>(x / factor);
    s[0] += c & 0xFF;
    s[1] += (c >> 8) & 0xFF;
    s[2] += (c >> 16) & 0xFF;
    s[3] += c >> 24;
  }
}

// The means of one block row into `out`.
void Means(const std::uint32_t* sums, int width, int factor, int rows, TColor32* out) {
  const int blocks = (width + factor - 1) / factor;
  for (int b = 0; b < blocks; ++b) {
    const std::uint32_t n = static_cast<std::uint32_t>(std::min(factor, width - b * factor) * rows);
    const std::uint32_t* s = sums + 4 * static_cast<std::size_t>(b);
    out[b] = ((s[0] + n / 2) / n) | (((s[1] + n / 2) / n) << 8) | (((s[2] + n / 2) / n) << 16) |
             (((s[3] + n / 2) / n) << 24);
  }
}

}  // namespace

Bitmap32 ReduceByBlocks(RowSource& rows, int factor) {
  factor = std::max(factor, 1);
  const int w = rows.Width();
  const int h = rows.Height();
  const int ow = (w + factor - 1) / factor;
  const int oh = (h + factor - 1) / factor;
  Bitmap32 out(ow, oh);
  if (ow == 0 || oh == 0) return out;
  TColor32* bits = out.OverwriteBits();
  // A bitmap's rows can be read in any order: the block rows are shared out among the cores.
  if (auto* whole = dynamic_cast<BitmapRows*>(&rows)) {
    const Bitmap32& picture = whole->bitmap();
#pragma omp parallel
    {
      std::vector<std::uint32_t> sums(4 * static_cast<std::size_t>(ow));
#pragma omp for schedule(static)
      for (int by = 0; by < oh; ++by) {
        std::fill(sums.begin(), sums.end(), 0);
        const int y1 = std::min(h, (by + 1) * factor);
        for (int y = by * factor; y < y1; ++y) AddRow(picture.Row(y), w, factor, sums.data());
        Means(sums.data(), w, factor, y1 - by * factor, bits + static_cast<std::size_t>(by) * ow);
      }
    }
    return out;
  }
  std::vector<std::uint32_t> sums(4 * static_cast<std::size_t>(ow));
  for (int by = 0; by < oh; ++by) {
    std::fill(sums.begin(), sums.end(), 0);
    const int y1 = std::min(h, (by + 1) * factor);
    for (int y = by * factor; y < y1; ++y) AddRow(rows.Row(y), w, factor, sums.data());
    Means(sums.data(), w, factor, y1 - by * factor, bits + static_cast<std::size_t>(by) * ow);
  }
  return out;
}

Bitmap32 ReduceByBlocks(const std::function<std::unique_ptr<RowSource>()>& make_rows, int factor) {
  std::unique_ptr<RowSource> first = make_rows();
  if (dynamic_cast<BitmapRows*>(first.get()) != nullptr) return ReduceByBlocks(*first, factor);
  factor = std::max(factor, 1);
  const int w = first->Width();
  const int h = first->Height();
  const int ow = (w + factor - 1) / factor;
  const int oh = (h + factor - 1) / factor;
  Bitmap32 out(ow, oh);
  if (ow == 0 || oh == 0) return out;
  TColor32* bits = out.OverwriteBits();
  // Consecutive block rows for each core, so that each composes every band of rows once.
#pragma omp parallel if (static_cast <std::int64_t>(w) * h > (1 << 20))
  {
    std::unique_ptr<RowSource> own = omp_get_thread_num() == 0 ? std::move(first) : make_rows();
    std::vector<std::uint32_t> sums(4 * static_cast<std::size_t>(ow));
#pragma omp for schedule(static)
    for (int by = 0; by < oh; ++by) {
      std::fill(sums.begin(), sums.end(), 0);
      const int y1 = std::min(h, (by + 1) * factor);
      for (int y = by * factor; y < y1; ++y) AddRow(own->Row(y), w, factor, sums.data());
      Means(sums.data(), w, factor, y1 - by * factor, bits + static_cast<std::size_t>(by) * ow);
    }
  }
  return out;
}

}  // namespace obramka
