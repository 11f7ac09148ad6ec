#pragma once

// A picture shrunk by a whole factor, each new pixel the mean of the block it covers: how the
// view shows a large picture far below 100 % without scaling all of it at every paint.

#include <functional>
#include <memory>

#include "engine/image/bitmap32.h"
#include "engine/image/row_source.h"

namespace obramka {

// The picture of `rows` reduced `factor` times (rounded up, so the blocks at the right and
// bottom edges may be smaller): every channel, alpha too, the rounded mean of its block. The
// rows are read once, top to bottom.
Bitmap32 ReduceByBlocks(RowSource& rows, int factor);

// The same from a source made by `make_rows` once for each core, each core reading its own share
// of the block rows: for sources that compose their rows on demand, such as Document::FlatRows.
// Every source it makes must give the same picture.
Bitmap32 ReduceByBlocks(const std::function<std::unique_ptr<RowSource>()>& make_rows, int factor);

}  // namespace obramka
