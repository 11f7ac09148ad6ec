#include "engine/image/reduce.h"

#include <omp.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

namespace obramka {

namespace {

static_assert(std::endian::native == std::endian::little,
              "the channels are summed as the bytes of the pixels");

// The sums of one block row: first down each column, byte by byte (a plain widening add the
// compiler turns into vector code), then across each block once the block row is complete.
// Summing down first keeps the work per pixel to one add per channel, with no division.
template <typename Sum>
class BlockRowSums {
 public:
  BlockRowSums(int width, int factor)
      : width_(width), factor_(factor), columns_(4 * static_cast<std::size_t>(width)) {}

  void Add(const TColor32* row) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(row);
    Sum* columns = columns_.data();
    const std::size_t n = columns_.size();
    for (std::size_t i = 0; i < n; ++i) columns[i] = static_cast<Sum>(columns[i] + bytes[i]);
  }

  // The rounded means of the blocks over the `rows` rows added, into `out`; the sums start
  // again from zero.
  void TakeMeans(int rows, TColor32* out) {
    const Sum* columns = columns_.data();
    for (int x0 = 0, b = 0; x0 < width_; x0 += factor_, ++b) {
      const int x1 = std::min(width_, x0 + factor_);
      std::uint32_t s[4] = {0, 0, 0, 0};
      for (int x = x0; x < x1; ++x) {
        const Sum* c = columns + 4 * static_cast<std::size_t>(x);
        s[0] += c[0];
        s[1] += c[1];
        s[2] += c[2];
        s[3] += c[3];
      }
      const auto n = static_cast<std::uint32_t>((x1 - x0) * rows);
      out[b] = ((s[0] + n / 2) / n) | (((s[1] + n / 2) / n) << 8) | (((s[2] + n / 2) / n) << 16) |
               (((s[3] + n / 2) / n) << 24);
    }
    std::fill(columns_.begin(), columns_.end(), Sum{0});
  }

 private:
  int width_;
  int factor_;
  std::vector<Sum> columns_;
};

// Block rows first..end of `rows` (a source that may be read from block row `first` on) into
// the reduced picture's rows.
template <typename Sum>
void ReduceBlockRows(RowSource& rows, int factor, int first, int end, TColor32* bits, int ow) {
  const int h = rows.Height();
  BlockRowSums<Sum> sums(rows.Width(), factor);
  for (int by = first; by < end; ++by) {
    const int y0 = by * factor;
    const int y1 = std::min(h, y0 + factor);
    for (int y = y0; y < y1; ++y) sums.Add(rows.Row(y));
    sums.TakeMeans(y1 - y0, bits + static_cast<std::size_t>(by) * ow);
  }
}

// Column sums fit 16 bits up to 257 rows of 255.
void ReduceBlockRowsOfAnyFactor(RowSource& rows, int factor, int first, int end, TColor32* bits,
                                int ow) {
  if (factor <= 257) {
    ReduceBlockRows<std::uint16_t>(rows, factor, first, end, bits, ow);
  } else {
    ReduceBlockRows<std::uint32_t>(rows, factor, first, end, bits, ow);
  }
}

// The share of `count` block rows that part `part` of `parts` takes.
std::pair<int, int> Share(int count, int part, int parts) {
  const auto at = [&](int p) {
    return static_cast<int>(static_cast<std::int64_t>(count) * p / parts);
  };
  return {at(part), at(part + 1)};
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
#pragma omp parallel if (static_cast <std::int64_t>(w) * h > (1 << 20))
    {
      BitmapRows own(whole->bitmap());
      const auto [first, end] = Share(oh, omp_get_thread_num(), omp_get_num_threads());
      ReduceBlockRowsOfAnyFactor(own, factor, first, end, bits, ow);
    }
    return out;
  }
  ReduceBlockRowsOfAnyFactor(rows, factor, 0, oh, bits, ow);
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
    const auto [from, end] = Share(oh, omp_get_thread_num(), omp_get_num_threads());
    ReduceBlockRowsOfAnyFactor(*own, factor, from, end, bits, ow);
  }
  return out;
}

}  // namespace obramka
