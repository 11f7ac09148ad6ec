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

// The resampled pixels of `src` written over `clip` of `dst` (draw mode opaque): destination
// pixel (clip.left + i, clip.top + j) takes the taps of entry i of `xt` and entry j of `yt`,
// whose source indices are columns and rows of `src`. For a source too large to exist at once,
// such as a frame canvas, of which only the window the taps reach is made: the taps are those
// of the whole source, moved to the window.
void ResampleOpaque(Bitmap32& dst, const Rect& clip, const Bitmap32& src, const AxisTaps& xt,
                    const AxisTaps& yt);

// Bitmap32::Draw(dst_rect, src_rect, src) with `filter` in place of src's own stretch filter,
// for a source whose settings are not the caller's to change.
void DrawStretched(Bitmap32& dst, const Rect& dst_rect, const Rect& src_rect, const Bitmap32& src,
                   StretchFilter filter);

}  // namespace obramka
