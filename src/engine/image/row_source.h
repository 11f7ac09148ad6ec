#pragma once

// A picture handed to a writer row by row: a bitmap's own rows, or rows composed on the way
// (layers over the working image), so that the whole composed picture never has to exist at
// once. Writers ask for rows top to bottom; a source may serve other orders more slowly.

#include "engine/image/bitmap32.h"

namespace obramka {

class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Row y (0 <= y < Height()); valid until the next call.
  virtual const TColor32* Row(int y) = 0;
};

// The rows of a bitmap, without copying. The bitmap's pixels are kept (shared) while the
// source lives, so the rows stay valid whatever happens to the bitmap meanwhile.
class BitmapRows final : public RowSource {
 public:
  explicit BitmapRows(Bitmap32 bitmap) : bitmap_(std::move(bitmap)) {}
  int Width() const override { return bitmap_.Width(); }
  int Height() const override { return bitmap_.Height(); }
  const TColor32* Row(int y) override { return bitmap_.Row(y); }
  const Bitmap32& bitmap() const { return bitmap_; }

 private:
  Bitmap32 bitmap_;
};

}  // namespace obramka
