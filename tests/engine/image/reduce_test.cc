#include "engine/image/reduce.h"

#include <gtest/gtest.h>

#include "engine/document/document.h"
#include "engine/files/one_row_source.h"

namespace obramka {
namespace {

// 5 x 3, reduced by 2: blocks of 2 x 2, 1 x 2 at the right, 2 x 1 at the bottom, 1 x 1 in the
// corner; every channel the rounded mean of its block.
TEST(ReduceTest, EachPixelIsTheRoundedMeanOfItsBlockEdgesIncluded) {
  Bitmap32 b(5, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      const std::uint32_t v = static_cast<std::uint32_t>(10 * x + 100 * y);
      b.MutableRow(y)[x] = Argb(255 - v % 256, v % 256, (v / 2) % 256, 7);
    }
  }
  const auto mean = [&](int x0, int y0, int x1, int y1) {
    std::uint32_t s[4] = {};
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x, ++n) {
        const TColor32 c = b.Row(y)[x];
        for (int k = 0; k < 4; ++k) s[k] += (c >> (8 * k)) & 0xFF;
      }
    }
    TColor32 c = 0;
    for (int k = 0; k < 4; ++k) c |= ((s[k] + n / 2) / n) << (8 * k);
    return c;
  };
  BitmapRows whole(b);
  OneRowAtATime streamed(b);
  for (RowSource* rows : {static_cast<RowSource*>(&whole), static_cast<RowSource*>(&streamed)}) {
    const Bitmap32 r = ReduceByBlocks(*rows, 2);
    ASSERT_EQ(r.Width(), 3);
    ASSERT_EQ(r.Height(), 2);
    EXPECT_EQ(r.Row(0)[0], mean(0, 0, 2, 2));
    EXPECT_EQ(r.Row(0)[1], mean(2, 0, 4, 2));
    EXPECT_EQ(r.Row(0)[2], mean(4, 0, 5, 2));
    EXPECT_EQ(r.Row(1)[0], mean(0, 2, 2, 3));
    EXPECT_EQ(r.Row(1)[2], b.Row(2)[4]);
  }
}

// A composed picture read on both cores, each from a source of its own, gives what one source
// read top to bottom gives.
TEST(ReduceTest, SourcesMadeForEachCoreGiveTheSamePicture) {
  Document doc;
  Bitmap32 work(1500, 1100);  // large enough for both cores
  for (int y = 0; y < work.Height(); ++y) {
    for (int x = 0; x < work.Width(); ++x) {
      work.MutableRow(y)[x] = Argb(255, x % 256, (x * y) % 256, y % 256);
    }
  }
  BitmapLayer layer;
  layer.bitmap = Bitmap32(700, 500);
  layer.bitmap.FillRect(0, 0, 700, 500, Argb(128, 200, 40, 90));
  layer.location = {100, 200, 800, 700};
  {
    Document::Edit edit(doc);
    edit.SetWorkImagePixels(work);
    edit.AddLayer(std::move(layer));
  }
  for (int factor : {2, 3, 8}) {
    const Bitmap32 expected = ReduceByBlocks(*doc.FlatRows(), factor);
    const Bitmap32 r = ReduceByBlocks([&] { return doc.FlatRows(); }, factor);
    EXPECT_TRUE(r.SamePixels(expected)) << factor;
  }
}

TEST(ReduceTest, FactorOneCopiesAndALargeFactorGivesOnePixel) {
  Bitmap32 b(3, 2);
  for (int i = 0; i < 6; ++i) b.MutableBits()[i] = Argb(255, 40 * i, 0, 255 - 40 * i);
  BitmapRows rows(b);
  const Bitmap32 same = ReduceByBlocks(rows, 1);
  ASSERT_EQ(same.Width(), 3);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(same.Bits()[i], b.Bits()[i]);
  const Bitmap32 one = ReduceByBlocks(rows, 64);
  ASSERT_EQ(one.Width(), 1);
  ASSERT_EQ(one.Height(), 1);
  EXPECT_EQ(one.Bits()[0], Argb(255, 100, 0, 155));
}

// Blocks of more rows than a 16-bit sum of bytes holds still give their means.
TEST(ReduceTest, TallBlocksOfBrightPixelsStayBright) {
  Bitmap32 tall(2, 600);
  tall.Clear(Argb(255, 254, 1, 200));
  BitmapRows rows(tall);
  const Bitmap32 r = ReduceByBlocks(rows, 300);
  ASSERT_EQ(r.Height(), 2);
  EXPECT_EQ(r.Row(0)[0], Argb(255, 254, 1, 200));
  EXPECT_EQ(r.Row(1)[0], Argb(255, 254, 1, 200));
}

}  // namespace
}  // namespace obramka
