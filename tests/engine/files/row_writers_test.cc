// The writers read a composed picture row by row; each row is valid only until the next is
// asked for. Written from such rows, every file is the same as written from the bitmap.

#include <gtest/gtest.h>

#include <functional>

#include "engine/files/codecs/codecs.h"
#include "engine/files/one_row_source.h"

namespace obramka {
namespace {

TEST(RowWriters, RowsHandedOneAtATimeWriteTheBitmapsBytes) {
  // Taller than any batch a codec might gather, every row different.
  Bitmap32 b(7, 45);
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      b.MutableRow(y)[x] = Argb(255, (y * 37 + x * 11) & 0xFF, (y * 5) & 0xFF, (x * 30) & 0xFF);
    }
  }
  struct Case {
    const char* name;
    std::function<void(RowSource&, Bytes&)> from_rows;
    std::function<void(const Bitmap32&, Bytes&)> from_bitmap;
  };
  const JpegOptions jpeg{.quality = 90};
  const Case cases[] = {
      {"jpeg", [&](RowSource& r, Bytes& out) { EncodeJpeg(r, jpeg, out); },
       [&](const Bitmap32& p, Bytes& out) { EncodeJpeg(p, jpeg, out); }},
      {"png", [](RowSource& r, Bytes& out) { EncodePng(r, out); },
       [](const Bitmap32& p, Bytes& out) { EncodePng(p, out); }},
      {"tiff", [](RowSource& r, Bytes& out) { EncodeTiff(r, out); },
       [](const Bitmap32& p, Bytes& out) { EncodeTiff(p, out); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneRowAtATime rows(b);
    Bytes streamed, whole;
    c.from_rows(rows, streamed);
    c.from_bitmap(b, whole);
    EXPECT_TRUE(streamed == whole);
  }
}

}  // namespace
}  // namespace obramka
