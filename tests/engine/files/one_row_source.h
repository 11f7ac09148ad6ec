#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/image/row_source.h"

namespace obramka {

// A picture's rows handed out one at a time in one buffer that the next row overwrites, as a
// composed picture is: what reads a RowSource must not need more.
class OneRowAtATime final : public RowSource {
 public:
  explicit OneRowAtATime(const Bitmap32& b) : b_(b) {}
  int Width() const override { return b_.Width(); }
  int Height() const override { return b_.Height(); }
  const TColor32* Row(int y) override {
    EXPECT_EQ(y, next_) << "rows are read once, top to bottom";
    next_ = y + 1;
    row_.assign(b_.Row(y), b_.Row(y) + b_.Width());
    return row_.data();
  }

 private:
  const Bitmap32& b_;
  std::vector<TColor32> row_;
  int next_ = 0;
};

}  // namespace obramka
