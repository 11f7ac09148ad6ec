#include <gtest/gtest.h>
#include <uemf.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "dib_builder.h"
#include "engine/error.h"
#include "engine/image/codecs/codecs.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::Poke32;

// An EMF written by libuemf: a width x height pixel frame at 96 dpi on a 96-dpi reference
// device, the records `draw` adds, the end record.
Bytes MakeEmf(int width, int height, const std::function<void(EMFTRACK*, EMFHANDLES*)>& draw) {
  testing::TempDir dir;
  const std::string path = (dir / "t.emf").string();
  EMFTRACK* et = nullptr;
  EMFHANDLES* eht = nullptr;
  emf_start(path.c_str(), 4096, 4096, &et);
  emf_htable_create(128, 128, &eht);
  const U_RECTL bounds{0, 0, width - 1, height - 1};
  const U_RECTL frame{0, 0, width * 2540 / 96, height * 2540 / 96};
  emf_append(reinterpret_cast<PU_ENHMETARECORD>(U_EMRHEADER_set(
                 bounds, frame, nullptr, 0, nullptr, U_SIZEL{960, 960}, U_SIZEL{254, 254}, 0)),
             et, U_REC_FREE);
  draw(et, eht);
  emf_append(reinterpret_cast<PU_ENHMETARECORD>(U_EMREOF_set(0, nullptr, et)), et, U_REC_FREE);
  emf_finish(et, eht);
  emf_free(&et);
  emf_htable_free(&eht);
  return ReadFileBytes(dir / "t.emf");
}

void Append(char* record, EMFTRACK* et) {
  emf_append(reinterpret_cast<PU_ENHMETARECORD>(record), et, U_REC_FREE);
}

// Solid brush of the colour, no pen.
void SelectBrush(std::uint8_t r, std::uint8_t g, std::uint8_t b, EMFTRACK* et, EMFHANDLES* eht) {
  std::uint32_t brush = 0;
  Append(createbrushindirect_set(&brush, eht, U_LOGBRUSH{U_BS_SOLID, U_RGB(r, g, b), 0}), et);
  Append(selectobject_set(brush, eht), et);
  Append(selectobject_set(U_NULL_PEN, eht), et);
}

Bytes RedRectangle() {
  return MakeEmf(100, 50, [](EMFTRACK* et, EMFHANDLES* eht) {
    SelectBrush(255, 0, 0, et, eht);
    Append(U_EMRRECTANGLE_set(U_RECTL{10, 10, 60, 40}), et);
  });
}

TEST(ReadEmf, DrawsAtTheFrameSizeWithTransparentBackground) {
  const Bitmap32 b = ReadEmf(RedRectangle());
  ASSERT_EQ(b.Width(), 100);
  ASSERT_EQ(b.Height(), 50);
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
  EXPECT_EQ(testing::Hex(b.Pixel(40, 30)), testing::Hex(0xFF129ACD));
  EXPECT_EQ(testing::Hex(b.Pixel(10, 30)), testing::Hex(0xFF129ACD));
  EXPECT_EQ(AlphaOf(b.Pixel(2, 2)), 0u);
  EXPECT_EQ(AlphaOf(b.Pixel(77, 57)), 0u);
}

// librsvg aborts on text FreeType cannot size; such sizes must be cut before they reach it.

// Text with the given options in a font of the given height, under a world transform that
// scales by `world_scale`.
Bytes TextEmf(std::uint32_t options, int height = -12, float world_scale = 1) {
  return MakeEmf(48, 24, [=](EMFTRACK* et, EMFHANDLES* eht) {
    if (world_scale != 1) {
      Append(U_EMRSETWORLDTRANSFORM_set(xform_set(world_scale, 0, 0, world_scale, 0, 0)), et);
    }
    uint16_t face[] = {'A', 'r', 'i', 'a', 'l', 0};
    U_LOGFONT lf = logfont_set(height, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, face);
    std::uint32_t font = 0;
    Append(extcreatefontindirectw_set(&font, eht, reinterpret_cast<const char*>(&lf), nullptr), et);
    Append(selectobject_set(font, eht), et);
    uint16_t text[] = {'W', 'b', 0};
    std::uint32_t dx[2] = {8, 8};
    char* emr_text = emrtext_set(U_POINTL{5, 20}, 2, 2, text, options, U_RECTL{0, 0, -1, -1}, dx);
    Append(U_EMREXTTEXTOUTW_set(U_RECTL{0, 0, 47, 23}, U_GM_COMPATIBLE, 1, 1,
                                reinterpret_cast<PU_EMRTEXT>(emr_text)),
           et);
    std::free(emr_text);
  });
}

// libemf2svg shuts fontconfig down while converting glyph-index text; once cairo and pango
// have drawn text in the process, that aborts it.
TEST(ReadEmf, GlyphIndexTextAfterOtherTextIsSurvived) {
  const Bitmap32 plain = ReadEmf(TextEmf(U_ETO_NONE));
  EXPECT_GT(std::count_if(plain.Bits(), plain.Bits() + plain.PixelCount(),
                          [](TColor32 c) { return AlphaOf(c) != 0; }),
            10);
  const Bitmap32 glyphs = ReadEmf(TextEmf(U_ETO_GLYPH_INDEX));
  EXPECT_EQ(glyphs.Width(), 48);
}

// librsvg aborts on text FreeType cannot size; such sizes must be cut before they reach it,
// whether the font or a world transform makes them.
TEST(ReadEmf, AbsurdFontSizesAreSurvived) {
  for (const Bytes& file : {TextEmf(U_ETO_NONE, -16000000), TextEmf(U_ETO_NONE, -16000, 1000)}) {
    const Bitmap32 b = ReadEmf(file);
    EXPECT_EQ(b.Width(), 48);
    EXPECT_EQ(b.Height(), 24);
  }
}

// Offset of the first record of the given type.
std::size_t FindRecord(const Bytes& emf, std::uint32_t type) {
  for (std::size_t at = 0; at + 8 <= emf.size();) {
    const std::uint32_t t = emf[at] | (emf[at + 1] << 8) | (emf[at + 2] << 16);
    if (t == type) return at;
    at += emf[at + 4] | (emf[at + 5] << 8) | (emf[at + 6] << 16);
  }
  ADD_FAILURE() << "record " << type << " missing";
  return 0;
}

TEST(ReadEmf, CorruptFilesAreErrors) {
  const Bytes good = RedRectangle();
  const Bytes polygon = MakeEmf(20, 20, [](EMFTRACK* et, EMFHANDLES* eht) {
    SelectBrush(0, 0, 255, et, eht);
    const U_POINTL points[3] = {{0, 0}, {10, 0}, {0, 10}};
    Append(U_EMRPOLYGON_set(U_RECTL{0, 0, 10, 10}, 3, points), et);
  });
  std::vector<std::pair<const char*, Bytes>> cases;
  auto mutate = [&](const char* name, Bytes file, const std::function<void(Bytes&)>& change) {
    change(file);
    cases.emplace_back(name, std::move(file));
  };
  cases.emplace_back("empty", Bytes{});
  mutate("header cut short", good, [](Bytes& f) { f.resize(60); });
  mutate("not an EMF", good, [](Bytes& f) { f[40] = 'X'; });
  mutate("no end record", good, [](Bytes& f) { f.resize(FindRecord(f, U_EMR_EOF)); });
  mutate("record size not a multiple of 4", good,
         [](Bytes& f) { Poke32(f, FindRecord(f, U_EMR_RECTANGLE) + 4, 23); });
  mutate("record running past the end", good,
         [](Bytes& f) { Poke32(f, FindRecord(f, U_EMR_RECTANGLE) + 4, 0x10000); });
  mutate("second header", good, [](Bytes& f) { Poke32(f, FindRecord(f, U_EMR_RECTANGLE), 1); });
  mutate("point count beyond the record", polygon,
         [](Bytes& f) { Poke32(f, FindRecord(f, U_EMR_POLYGON) + 24, 1000); });
  mutate("point count that overflows", polygon,
         [](Bytes& f) { Poke32(f, FindRecord(f, U_EMR_POLYGON) + 24, 0x20000001); });
  mutate("no size at all", good, [](Bytes& f) {  // empty bounds and frame
    for (std::size_t at = 8; at < 40; at += 4) Poke32(f, at, at % 16 == 0 ? 0xFFFFFFFF : 0);
  });
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    try {
      ReadEmf(file);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Файл EMF повреждён: ", 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace obramka
