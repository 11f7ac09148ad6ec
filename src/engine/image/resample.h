#pragma once

#include <cstdint>
#include <vector>

#include "engine/image/bitmap32.h"

namespace obramka {

// How one axis of a stretched draw gathers its source: for each destination index in
// first..last-1 (of a destination `dst_size` long), `taps` pairs of a source index
// (0..src_size-1) and an integer weight; the weights of an index sum to 256. Indices needing
// fewer taps are padded with zero weights on their last source index, so every index has
// the same count and the tables are plain arrays: entry t of index i is [(i - first) * taps + t].
struct AxisTaps {
  int taps = 0;
  std::vector<int> source;
  std::vector<int> weight;
};

// Requires src_size >= 1, dst_size >= 1 and 0 <= first <= last <= dst_size.
AxisTaps ComputeAxisTaps(StretchFilter filter, int src_size, std::int64_t dst_size,
                         std::int64_t first, std::int64_t last);

// Bitmap32::Draw(dst_rect, src_rect, src) with `filter` in place of src's own stretch filter,
// for a source whose settings are not the caller's to change.
void DrawStretched(Bitmap32& dst, const Rect& dst_rect, const Rect& src_rect, const Bitmap32& src,
                   StretchFilter filter);

}  // namespace obramka
