/*
 * Checks ReadEmf against metafiles built in memory with libUEMF through MakeEmf: the size of the
 * returned bitmap, exact fill colours, a transparent background, where text lands and its colour,
 * and that unusable text or absurd sizes are dropped without failing. The last test starts from
 * small valid files, each holding one record of a given kind. It overwrites a single field at a
 * known byte offset from that record's start. Each damaged file must make ReadEmf throw an Error
 * whose message begins with the EMF corruption prefix.
 */
#include <gtest/gtest.h>
#include <uemf.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "emf_builder.h"
#include "engine/error.h"
#include "engine/files/codecs/codecs.h"
#include "engine/files/dib_builder.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::Append;
using testing::FindRecord;
using testing::MakeEmf;
using testing::Poke32;
using testing::SelectBrush;

// A 100 by 50 picture with a solid red brush and one rectangle from (10, 10) to (60, 40); the
// tests below probe just inside and well outside those edges.
Bytes RedRectangle() {
  return MakeEmf(100, 50, [](EMFTRACK* et, EMFHANDLES* eht) {
    SelectBrush(255, 0, 0, et, eht);
    Append(U_EMRRECTANGLE_set(U_RECTL{10, 10, 60, 40}), et);
  });
}

// Any pixel with nonzero alpha counts, partial coverage included, so the result is zero only when
// nothing at all was drawn.
int CountDrawn(const Bitmap32& b) {
  return static_cast<int>(std::count_if(b.Bits(), b.Bits() + b.PixelCount(),
                                        [](TColor32 c) { return AlphaOf(c) != 0; }));
}

TEST(ReadEmf, DrawsAtTheFrameSizeWithTransparentBackground) {
  const Bitmap32 b = ReadEmf(RedRectangle());
  ASSERT_EQ(b.Width(), 100);
  ASSERT_EQ(b.Height(), 50);
  // (30, 25) lies mid-rectangle and (12, 12) just inside its top-left corner; (80, 45) and (5, 5)
  // lie outside it and must stay fully transparent.
  EXPECT_EQ(testing::Hex(b.Pixel(30, 25)), testing::Hex(0xFFFF0000));
  EXPECT_EQ(testing::Hex(b.Pixel(12, 12)), testing::Hex(0xFFFF0000));
  EXPECT_EQ(AlphaOf(b.Pixel(80, 45)), 0u);
  EXPECT_EQ(AlphaOf(b.Pixel(5, 5)), 0u);
}

TEST(ReadEmf, FillsEllipsesInExactColours) {
  const Bitmap32 b = ReadEmf(MakeEmf(80, 60, [](EMFTRACK* et, EMFHANDLES* eht) {
    SelectBrush(0x12, 0x9A, 0xCD, et, eht);
    Append(U_EMRELLIPSE_set(U_RECTL{0, 0, 80, 60}), et);
  }));
  ASSERT_EQ(b.Width(), 80);
  // The ellipse fills the whole frame, centred at (40, 30) with radii 40 and 30: (10, 30) gives
  // 0.75 squared, under 1, so inside; (2, 2) gives 0.95 squared plus 0.93 squared, about 1.77, so
  // the corners stay empty.
  EXPECT_EQ(testing::Hex(b.Pixel(40, 30)), testing::Hex(0xFF129ACD));
  EXPECT_EQ(testing::Hex(b.Pixel(10, 30)), testing::Hex(0xFF129ACD));
  EXPECT_EQ(AlphaOf(b.Pixel(2, 2)), 0u);
  EXPECT_EQ(AlphaOf(b.Pixel(77, 57)), 0u);
}

// Text with the given options in a font of the given height and face, under a world transform
// that scales by `world_scale`: `text` (UTF-16) with reference point (x, y).
Bytes TextEmf(std::uint32_t options, int height = -12, float world_scale = 1,
              std::u16string text = u"Wb", int x = 5, int y = 4, int width = 48,
              int picture_height = 24) {
  return MakeEmf(width, picture_height, [=](EMFTRACK* et, EMFHANDLES* eht) {
    // The transform record is written only for a scale other than 1, so default calls keep the
    // identity mapping.
    if (world_scale != 1) {
      Append(U_EMRSETWORLDTRANSFORM_set(xform_set(world_scale, 0, 0, world_scale, 0, 0)), et);
    }
    uint16_t face[] = {'D', 'e', 'j', 'a', 'V', 'u', ' ', 'S', 'a', 'n', 's', 0};
    U_LOGFONT lf = logfont_set(height, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, face);
    std::uint32_t font = 0;
    Append(extcreatefontindirectw_set(&font, eht, reinterpret_cast<const char*>(&lf), nullptr), et);
    Append(selectobject_set(font, eht), et);
    Append(U_EMRSETBKMODE_set(U_TRANSPARENT), et);
    Append(U_EMRSETTEXTCOLOR_set(U_RGB(0x12, 0x34, 0x56)), et);
    std::u16string units = text;
    // Each unit advances by the height's magnitude: with height -40 and two units the text spans
    // 80 pixels from x.
    std::vector<std::uint32_t> dx(units.size(), static_cast<std::uint32_t>(-height));
    // The 2 is bytes per unit, matching UTF-16; options pass through unchanged, so
    // U_ETO_GLYPH_INDEX makes the same units read as glyph indexes.
    char* emr_text = emrtext_set(U_POINTL{x, y}, static_cast<U_NUM_STR>(units.size()), 2,
                                 reinterpret_cast<uint16_t*>(units.data()), options,
                                 U_RECTL{0, 0, -1, -1}, dx.data());
    Append(U_EMREXTTEXTOUTW_set(U_RECTL{0, 0, width - 1, picture_height - 1}, U_GM_COMPATIBLE, 1, 1,
                                reinterpret_cast<PU_EMRTEXT>(emr_text)),
           et);
    // emr_text is released with std::free only after the record built from it has been appended.
    std::free(emr_text);
  });
}

TEST(ReadEmf, DrawsUnicodeTextInsideItsCell) {
  // "ЖЖ", 40 pixels high, top-left aligned at (10, 10), transparent background.
  const Bitmap32 b = ReadEmf(TextEmf(U_ETO_NONE, -40, 1, u"ЖЖ", 10, 10, 120, 72));
  int inside = 0, outside = 0;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      const TColor32 c = b.Pixel(x, y);
      if (AlphaOf(c) == 0) continue;
      // The cell, x 10..99 and y 10..59, leaves a margin around the two 40-pixel advances ending
      // at x 90; edge pixels with partial alpha count toward the totals but their colour is not
      // checked.
      const bool in_cell = x >= 10 && x < 100 && y >= 10 && y < 60;
      (in_cell ? inside : outside) += 1;
      if (AlphaOf(c) == 255) {
        EXPECT_EQ(testing::Hex(c), testing::Hex(0xFF123456));
      }
    }
  }
  // More than 200 covered pixels shows the glyphs were drawn; none outside the cell shows they
  // were placed at the reference point.
  EXPECT_GT(inside, 200);
  EXPECT_EQ(outside, 0);
}

// Glyph indexes name glyphs of a font we do not have: such text is left out, and text after it
// still draws. Sizes beyond reason, from the font or from a world transform, are cut.
TEST(ReadEmf, UnusableTextIsLeftOutAndTheRestDrawn) {
  EXPECT_EQ(CountDrawn(ReadEmf(TextEmf(U_ETO_GLYPH_INDEX))), 0);
  EXPECT_GT(CountDrawn(ReadEmf(TextEmf(U_ETO_NONE))), 10);
  // Both files ask for an effective height of 16,000,000, once directly and once as 16,000 under a
  // world scale of 1000; reading must still return the default 48 by 24 picture.
  for (const Bytes& file : {TextEmf(U_ETO_NONE, -16000000), TextEmf(U_ETO_NONE, -16000, 1000)}) {
    const Bitmap32 b = ReadEmf(file);
    EXPECT_EQ(b.Width(), 48);
    EXPECT_EQ(b.Height(), 24);
  }
}

TEST(ReadEmf, CorruptFilesAreErrors) {
  // Each base file holds one record of the kind its mutations target, so FindRecord gives the
  // offset from which field positions are counted.
  const Bytes good = RedRectangle();
  const Bytes polygon = MakeEmf(20, 20, [](EMFTRACK* et, EMFHANDLES* eht) {
    SelectBrush(0, 0, 255, et, eht);
    const U_POINTL points[3] = {{0, 0}, {10, 0}, {0, 10}};
    Append(U_EMRPOLYGON_set(U_RECTL{0, 0, 10, 10}, 3, points), et);
  });
  const Bytes polypolygon = MakeEmf(20, 20, [](EMFTRACK* et, EMFHANDLES* eht) {
    SelectBrush(0, 0, 255, et, eht);
    const U_POINT16 points[6] = {{0, 0}, {10, 0}, {0, 10}, {5, 5}, {9, 5}, {5, 9}};
    const uint32_t counts[2] = {3, 3};
    Append(U_EMRPOLYPOLYGON16_set(U_RECTL{0, 0, 10, 10}, 2, counts, 6, points), et);
  });
  const Bytes text = TextEmf(U_ETO_NONE);
  const Bytes bitmap = MakeEmf(20, 20, [](EMFTRACK* et, EMFHANDLES*) {
    U_RGBQUAD pixel[4] = {};
    PU_BITMAPINFO info =
        bitmapinfo_set(bitmapinfoheader_set(2, 2, 1, 32, U_BI_RGB, 16, 0, 0, 0, 0), nullptr);
    Append(U_EMRSTRETCHDIBITS_set(U_RECTL{0, 0, 9, 9}, U_POINTL{0, 0}, U_POINTL{10, 10},
                                  U_POINTL{0, 0}, U_POINTL{2, 2}, U_DIB_RGB_COLORS, U_SRCCOPY, info,
                                  16, reinterpret_cast<char*>(pixel)),
           et);
    std::free(info);
  });
  const Bytes region = MakeEmf(20, 20, [](EMFTRACK* et, EMFHANDLES*) {
    U_RECTL rect{0, 0, 10, 10};
    PU_RGNDATA data = rgndata_set(rgndataheader_set(1, rect), &rect);
    Append(U_EMREXTSELECTCLIPRGN_set(U_RGN_COPY, data), et);
    std::free(data);
  });
  const Bytes dashes = MakeEmf(20, 20, [](EMFTRACK* et, EMFHANDLES* eht) {
    U_STYLEENTRY entries[2] = {4, 2};
    PU_EXTLOGPEN elp = extlogpen_set(U_PS_GEOMETRIC | U_PS_USERSTYLE, 2, U_BS_SOLID, U_RGB(0, 0, 0),
                                     0, 2, entries);
    std::uint32_t pen = 0;
    Append(extcreatepen_set(&pen, eht, nullptr, 0, nullptr, elp), et);
    std::free(elp);
  });
  // The declared size of 16 bytes covers only type, size, handle index and one LOGFONT field, far
  // short of a whole LOGFONT.
  const Bytes short_font = MakeEmf(20, 20, [](EMFTRACK* et, EMFHANDLES*) {
    Bytes record;
    testing::Put32(record, U_EMR_EXTCREATEFONTINDIRECTW);
    testing::Put32(record, 16);
    testing::Put32(record, 1);
    testing::Put32(record, 0xFFFFFFF0);  // the font's height, and nothing more
    testing::AppendBytes(record, et);
  });

  std::vector<std::pair<const char*, Bytes>> cases;
  // mutate takes the base file by value, so every case starts from an unaltered copy.
  auto mutate = [&](const char* name, Bytes file, const std::function<void(Bytes&)>& change) {
    change(file);
    cases.emplace_back(name, std::move(file));
  };
  cases.emplace_back("empty", Bytes{});
  cases.emplace_back("font record cut short", short_font);
  mutate("header cut short", good, [](Bytes& f) { f.resize(60); });
  // Byte 40 starts the EMF header's signature; writing 'X' there breaks it.
  mutate("not an EMF", good, [](Bytes& f) { f[40] = 'X'; });
  mutate("no end record", good, [](Bytes& f) { f.resize(FindRecord(f, U_EMR_EOF)); });
  // Offset +4 in any record is its size field: 23 is not a multiple of 4, and 0x10000 runs past
  // the file.
  mutate("record size not a multiple of 4", good,
         [](Bytes& f) { Poke32(f, FindRecord(f, U_EMR_RECTANGLE) + 4, 23); });
  mutate("record running past the end", good,
         [](Bytes& f) { Poke32(f, FindRecord(f, U_EMR_RECTANGLE) + 4, 0x10000); });
  // Record type 1 is the header, so the rectangle record turns into a second header.
  mutate("second header", good, [](Bytes& f) { Poke32(f, FindRecord(f, U_EMR_RECTANGLE), 1); });
  mutate("no size at all", good, [](Bytes& f) {  // empty bounds and frame
    // Offsets 8 to 36 hold the bounds and frame; only 16 and 32 get 0xFFFFFFFF, so each rectangle
    // becomes left 0, top 0, right -1, bottom 0, empty both ways.
    for (std::size_t at = 8; at < 40; at += 4) Poke32(f, at, at % 16 == 0 ? 0xFFFFFFFF : 0);
  });
  mutate("point count beyond the record", polygon,
         [](Bytes& f) { Poke32(f, FindRecord(f, U_EMR_POLYGON) + 24, 1000); });
  // +24 is the point count: 1000 points need 8000 bytes, more than the record; 0x20000001 points
  // of 8 bytes is 0x100000008, which wraps to 8 in 32 bits.
  mutate("point count that overflows", polygon,
         [](Bytes& f) { Poke32(f, FindRecord(f, U_EMR_POLYGON) + 24, 0x20000001); });
  // +36 is the second figure's count, making 1003 points against 6 stored; +24 is the figure
  // count, and 0x40000000 four-byte counts wrap to 0 in 32 bits.
  mutate("figure counts beyond the points", polypolygon,
         [](Bytes& f) { Poke32(f, FindRecord(f, U_EMR_POLYPOLYGON16) + 36, 1000); });
  mutate("figure count beyond the record", polypolygon,
         [](Bytes& f) { Poke32(f, FindRecord(f, U_EMR_POLYPOLYGON16) + 24, 0x40000000); });
  // +48 is the string's offset and +72 the advances' offset; both are pointed outside the record.
  mutate("text beyond its record", text,
         [](Bytes& f) { Poke32(f, FindRecord(f, U_EMR_EXTTEXTOUTW) + 48, 0x10000); });
  mutate("advances beyond the record", text,
         [](Bytes& f) { Poke32(f, FindRecord(f, U_EMR_EXTTEXTOUTW) + 72, 0xFFFFFFF0); });
  // +56 and +60 are the bits' offset and byte count; the 2 by 2 32-bit image needs 16 bytes, so 4
  // is too short.
  mutate("bitmap beyond its record", bitmap,
         [](Bytes& f) { Poke32(f, FindRecord(f, U_EMR_STRETCHDIBITS) + 56, 0x7FFFFFF0); });
  mutate("bitmap bits cut short", bitmap,
         [](Bytes& f) { Poke32(f, FindRecord(f, U_EMR_STRETCHDIBITS) + 60, 4); });
  // +24 is the region header's rectangle count, raised to 2 while the data holds one rectangle.
  mutate("region rectangles beyond its data", region,
         [](Bytes& f) { Poke32(f, FindRecord(f, U_EMR_EXTSELECTCLIPRGN) + 24, 2); });
  // +48 is the pen's style-entry count, raised from 2 to 100.
  mutate("dash count beyond the record", dashes,
         [](Bytes& f) { Poke32(f, FindRecord(f, U_EMR_EXTCREATEPEN) + 48, 100); });
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    try {
      ReadEmf(file);
      // Reached only when ReadEmf accepted the file; an exception of another type escapes the
      // catch and fails the test.
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      // rfind from position 0 can only match at the start, so this checks the message begins with
      // the prefix.
      EXPECT_EQ(std::string(e.what()).rfind("Файл EMF повреждён: ", 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace obramka
