/*
 * Checks ReadWmf against metafiles assembled byte by byte with the Wmf builder: Add appends
 * records, Placeable sets an optional placeable header, and Build lays out that header, the
 * standard header, the records and the end record. Cases pairs each built file with its expected
 * pixel size and probe points, covering placeable scaling, window-sized output, outlines, fill
 * modes, a mirrored window, clipping undone by RestoreDC and a stretched DIB. Separate tests check
 * text in a Cyrillic character set and that damaged files raise an Error with the WMF corruption
 * prefix.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/error.h"
#include "engine/files/codecs/codecs.h"
#include "engine/files/dib_builder.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::Hex;
using testing::Put16;
using testing::Put32;

// Builds a WMF record by record; words are 16-bit parameters in file order.
class Wmf {
 public:
  Wmf& Add(std::uint16_t function, std::initializer_list<int> words, const Bytes& tail = {}) {
    Bytes r;
    // Size in 16-bit words: 3 for the 32-bit size and the function, one per parameter, and the
    // tail rounded up; kSelectObject with {0} gives 4 words, 8 bytes.
    Put32(r, static_cast<std::uint32_t>(3 + words.size() + (tail.size() + 1) / 2));
    Put16(r, function);
    for (int w : words) Put16(r, static_cast<std::uint16_t>(w));
    r.insert(r.end(), tail.begin(), tail.end());
    // An odd tail gets a zero pad byte so the next record starts on a word boundary.
    if (tail.size() % 2) r.push_back(0);
    records_.insert(records_.end(), r.begin(), r.end());
    return *this;
  }
  // Placeable header: bounding box and units per inch.
  Wmf& Placeable(int left, int top, int right, int bottom, int inch) {
    // Only stored here; Build writes it ahead of the standard header.
    placeable_ = {left, top, right, bottom, inch};
    return *this;
  }
  Bytes Build() const {
    Bytes out;
    if (placeable_) {
      // Placeable header: key, zero handle, box and units per inch, 4 reserved zero bytes, then
      // the checksum word.
      Put32(out, 0x9AC6CDD7);
      Put16(out, 0);
      for (int v : *placeable_) Put16(out, static_cast<std::uint16_t>(v));
      Put32(out, 0);
      Put16(out, 0);  // checksum: not checked
    }
    // File size in words counts the 9-word standard header, the records and the 3-word end record,
    // but not the placeable header.
    const std::size_t words = 9 + records_.size() / 2 + 3;
    // Standard header: type 1, header size 9 words, version 0x300, file size, then 16 and 64 in
    // the object-count and largest-record fields, and no parameters.
    Put16(out, 1);
    Put16(out, 9);
    Put16(out, 0x300);
    Put32(out, static_cast<std::uint32_t>(words));
    Put16(out, 16);
    Put32(out, 64);
    Put16(out, 0);
    out.insert(out.end(), records_.begin(), records_.end());
    Put32(out, 3);  // end record
    Put16(out, 0);
    return out;
  }

 private:
  Bytes records_;
  // Box left, top, right, bottom and units per inch, in writing order.
  std::optional<std::array<int, 5>> placeable_;
};

// Record functions and values the tests use.
constexpr std::uint16_t kSaveDc = 0x001E, kRestoreDc = 0x0127, kSetPolyFillMode = 0x0106;
constexpr std::uint16_t kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C;
constexpr std::uint16_t kSelectObject = 0x012D, kCreatePen = 0x02FA, kCreateBrush = 0x02FC;
constexpr std::uint16_t kCreateFont = 0x02FB, kSetTextColor = 0x0209, kSetBkMode = 0x0102;
constexpr std::uint16_t kRectangle = 0x041B, kEllipse = 0x0418, kPolygon = 0x0324;
constexpr std::uint16_t kIntersectClip = 0x0416, kStretchDib = 0x0F43, kExtTextOut = 0x0A32;
constexpr int kPsSolid = 0, kPsNull = 5, kBsSolid = 0, kBsNull = 1;

// Selects a solid brush (object 0) and a pen (object 1) into a fresh file.
Wmf WithBrushAndPen(int r, int g, int b, int pen_style) {
  Wmf w;
  // Objects take table indexes in creation order, so the brush is selected as 0 and the pen as 1;
  // the brush colour is red | green << 8, then blue.
  w.Add(kCreateBrush, {kBsSolid, r | (g << 8), b, 0}).Add(kSelectObject, {0});
  w.Add(kCreatePen, {pen_style, 0, 0, 0, 0}).Add(kSelectObject, {1});
  return w;
}

constexpr TColor32 kTransparent = 0x00000000;
struct Probe {
  int x, y;
  TColor32 colour;  // kTransparent: alpha 0, colour ignored
};

struct WmfCase {
  const char* name;
  Bytes file;
  int width, height;
  std::vector<Probe> probes;
};

std::vector<WmfCase> Cases() {
  std::vector<WmfCase> cases;
  {
    Wmf w = WithBrushAndPen(255, 0, 0, kPsNull);
    // 1440 by 720 units at 1440 per inch is 1 by 0.5 inch, hence 96 by 48 pixels; SetWindowExt
    // takes y first, so the window is 1440 wide, and the rectangle at 150, 150, 900, 600 scales by
    // 96/1440 to 10, 10, 60, 40, with probes at x 59/60 and y 40 showing right and bottom edges
    // excluded.
    w.Placeable(0, 0, 1440, 720, 1440)
        .Add(kSetWindowOrg, {0, 0})
        .Add(kSetWindowExt, {720, 1440})
        .Add(kRectangle, {600, 900, 150, 150});  // bottom, right, top, left
    cases.push_back({"placeable: red rectangle at 96 dpi",
                     w.Build(),
                     96,
                     48,
                     {{30, 25, 0xFFFF0000},
                      {10, 10, 0xFFFF0000},
                      {59, 39, 0xFFFF0000},
                      {60, 25, kTransparent},
                      {30, 40, kTransparent},
                      {5, 5, kTransparent}}});
  }
  {
    Wmf w = WithBrushAndPen(0x12, 0x34, 0xAB, kPsNull);
    // Without a placeable header the bitmap takes the window extent, 80 wide by 60 high; (6, 30)
    // and (40, 3) sit just inside the ellipse, the corners outside it.
    w.Add(kSetWindowExt, {60, 80}).Add(kEllipse, {60, 80, 0, 0});
    cases.push_back({"window-sized file: ellipses are filled",
                     w.Build(),
                     80,
                     60,
                     {{40, 30, 0xFF1234AB},
                      {6, 30, 0xFF1234AB},
                      {40, 3, 0xFF1234AB},
                      {2, 2, kTransparent},
                      {77, 57, kTransparent}}});
  }
  {
    Wmf w;
    w.Add(kCreateBrush, {kBsNull, 0, 0, 0}).Add(kSelectObject, {0});
    // A black pen 1 unit wide with a hollow brush: the outline falls on columns 10 and 59 and rows
    // 10 and 39, inside the right and bottom edges, and the interior stays transparent.
    w.Add(kCreatePen, {kPsSolid, 1, 0, 0, 0}).Add(kSelectObject, {1});
    w.Add(kSetWindowExt, {50, 70}).Add(kRectangle, {40, 60, 10, 10});
    cases.push_back({"one-pixel outline inside the rectangle, hollow brush",
                     w.Build(),
                     70,
                     50,
                     {{10, 20, kBlack32},
                      {59, 20, kBlack32},
                      {30, 10, kBlack32},
                      {30, 39, kBlack32},
                      {30, 25, kTransparent},
                      {60, 20, kTransparent},
                      {9, 20, kTransparent}}});
  }
  {
    // A pentagram: alternate filling leaves the middle empty, winding fills it.
    auto star = [](int mode) {
      Wmf w = WithBrushAndPen(0, 255, 0, kPsNull);
      w.Add(kSetWindowExt, {100, 100}).Add(kSetPolyFillMode, {mode});
      // Five points, (50, 0), (79, 90), (2, 35), (98, 35), (21, 90), in star order; mode 1 is
      // alternate and 2 winding.
      w.Add(kPolygon, {5, 50, 0, 79, 90, 2, 35, 98, 35, 21, 90});
      return w.Build();
    };
    cases.push_back({"polygon, alternate fill",
                     star(1),
                     100,
                     100,
                     {{50, 50, kTransparent}, {50, 10, 0xFF00FF00}, {5, 5, kTransparent}}});
    cases.push_back({"polygon, winding fill",
                     star(2),
                     100,
                     100,
                     {{50, 50, 0xFF00FF00}, {50, 10, 0xFF00FF00}, {5, 5, kTransparent}}});
  }
  {
    // Window y axis pointing up: logical y 0..10 is the bottom of the picture.
    Wmf w = WithBrushAndPen(0, 0, 255, kPsNull);
    // Parameters come y first: origin y 40, extent y -40 and x 40, so device y is 40 minus logical
    // y and the rectangle's y 0..10 lands on rows 30..40.
    w.Add(kSetWindowOrg, {40, 0}).Add(kSetWindowExt, {-40, 40}).Add(kRectangle, {10, 40, 0, 0});
    cases.push_back(
        {"mirrored window", w.Build(), 40, 40, {{20, 35, 0xFF0000FF}, {20, 5, kTransparent}}});
  }
  {
    Wmf w = WithBrushAndPen(255, 255, 0, kPsNull);
    // The clip keeps the first full-window rectangle to 0..20; RestoreDC -1 brings back the saved
    // state, so the second rectangle at 30..40 draws unclipped.
    w.Add(kSetWindowExt, {40, 40}).Add(kSaveDc, {}).Add(kIntersectClip, {20, 20, 0, 0});
    w.Add(kRectangle, {40, 40, 0, 0}).Add(kRestoreDc, {-1});
    w.Add(kRectangle, {40, 40, 30, 30});
    cases.push_back({"clip rectangle undone by RestoreDC",
                     w.Build(),
                     40,
                     40,
                     {{10, 10, 0xFFFFFF00},
                      {25, 10, kTransparent},
                      {10, 25, kTransparent},
                      {35, 35, 0xFFFFFF00}}});
  }
  {
    // A 2 x 2 24-bit DIB (bottom row first: blue, white / red, green) stretched to 20 x 20.
    const Bytes dib = [] {
      testing::DibSpec s{.width = 2, .height = 2, .bits = 24};
      s.pixels = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0};
      Bytes b = testing::DibHeaderBytes(s);
      // The record's tail is the DIB header followed directly by its pixel rows.
      b.insert(b.end(), s.pixels.begin(), s.pixels.end());
      return b;
    }();
    Wmf w;
    w.Add(kSetWindowExt, {40, 40});
    // Parameters: raster operation in two words, colour usage, source height and width, source y
    // and x, destination height and width, destination y and x; the image fills 10..30 with each
    // source pixel a 10 by 10 block, hit by probes at 13 and 26.
    w.Add(kStretchDib, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 20, 20, 10, 10}, dib);
    cases.push_back({"stretched DIB",
                     w.Build(),
                     40,
                     40,
                     {{13, 13, 0xFFFF0000},
                      {26, 13, 0xFF00FF00},
                      {13, 26, 0xFF0000FF},
                      {26, 26, 0xFFFFFFFF},
                      {5, 5, kTransparent},
                      {35, 35, kTransparent}}});
  }
  return cases;
}

TEST(ReadWmf, DrawsRecordsAtTheFileSize) {
  for (const WmfCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    Bitmap32 b;
    // An ASSERT failure returns from the whole test, skipping later cases; sizes are asserted
    // before the probes read pixels.
    ASSERT_NO_THROW(b = ReadWmf(c.file));
    ASSERT_EQ(b.Width(), c.width);
    ASSERT_EQ(b.Height(), c.height);
    for (const Probe& p : c.probes) {
      SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
      // kTransparent probes check alpha only; the rest compare the whole colour.
      if (p.colour == kTransparent) {
        EXPECT_EQ(AlphaOf(b.Pixel(p.x, p.y)), 0u);
      } else {
        EXPECT_EQ(Hex(b.Pixel(p.x, p.y)), Hex(p.colour));
      }
    }
  }
}

TEST(ReadWmf, DrawsTextInItsCharacterSetInsideItsCell) {
  // "ЖЖ" in Windows-1251, 40 units high, top-left aligned at (10, 10), transparent background.
  Bytes font_tail = {0, 0, 0, 204, 0, 0, 0, 0};
  for (char ch : std::string("DejaVu Sans")) font_tail.push_back(static_cast<std::uint8_t>(ch));
  font_tail.push_back(0);
  Wmf w;
  // Window 120 wide, 80 high; colour word 0x3412 holds red 0x12 and green 0x34, the next blue
  // 0x56, so opaque text is 0xFF123456.
  w.Add(kSetWindowExt, {80, 120}).Add(kSetBkMode, {1}).Add(kSetTextColor, {0x3412, 0x56});
  w.Add(kCreateFont, {-40, 0, 0, 0, 400}, font_tail).Add(kSelectObject, {0});
  // y 10, x 10, two bytes, no options; the font is object 0 as the only object created.
  w.Add(kExtTextOut, {10, 10, 2, 0}, Bytes{0xC6, 0xC6});
  const Bitmap32 b = ReadWmf(w.Build());
  int inside = 0, outside = 0;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      const TColor32 c = b.Pixel(x, y);
      if (AlphaOf(c) == 0) continue;
      // The cell allows a margin around two 40-unit characters starting at x 10; only fully opaque
      // pixels must have the text colour.
      const bool in_cell = x >= 10 && x < 100 && y >= 10 && y < 60;
      (in_cell ? inside : outside) += 1;
      if (AlphaOf(c) == 255) {
        EXPECT_EQ(Hex(c), Hex(0xFF123456));
      }
    }
  }
  EXPECT_GT(inside, 200);
  EXPECT_EQ(outside, 0);
}

TEST(ReadWmf, CorruptFilesAreErrors) {
  // No placeable header, so the 18-byte standard header is followed by the brush record whose
  // 32-bit size is bytes 18..21.
  const Bytes good = WithBrushAndPen(255, 0, 0, kPsNull)
                         .Add(kSetWindowExt, {10, 10})
                         .Add(kRectangle, {8, 8, 2, 2})
                         .Build();
  auto changed = [&](std::size_t at, std::uint8_t value) {
    Bytes f = good;
    f[at] = value;
    return f;
  };
  Bytes cut_header = good;
  // 10 bytes is shorter than the 18-byte header.
  cut_header.resize(10);
  Bytes cut_record = good;
  // Dropping 10 bytes removes the 6-byte end record and 4 bytes of the 14-byte rectangle record.
  cut_record.resize(good.size() - 10);
  // Neither a placeable header nor SetWindowExt gives this picture a size.
  const Bytes no_size = WithBrushAndPen(1, 2, 3, kPsNull).Add(kRectangle, {8, 8, 2, 2}).Build();
  const Bytes bad_inch = Wmf().Placeable(0, 0, 100, 100, 0).Build();
  // Declares 40 points but carries one coordinate pair.
  const Bytes short_polygon = Wmf().Add(kSetWindowExt, {10, 10}).Add(kPolygon, {40, 1, 1}).Build();
  const Bytes short_dib = Wmf()
                              .Add(kSetWindowExt, {10, 10})
                              .Add(kStretchDib, {0x20, 0xCC, 0, 2, 2, 0, 0, 2, 2, 0, 0},
                                   Bytes{40, 0, 0, 0, 2, 0, 0, 0, 2})
                              .Build();
  // changed(0, 7) replaces header type 1; changed(18, 2) makes the brush record 2 words, under its
  // own 3-word header; changed(20, 0x40) turns its size of 7 words into 0x400007.
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty", {}},
      {"header cut short", cut_header},
      {"not a metafile", changed(0, 7)},
      {"record shorter than its own header", changed(18, 2)},
      {"record running past the end", changed(20, 0x40)},
      {"last record cut short", cut_record},
      {"no placeable box and no window", no_size},
      {"placeable box without units", bad_inch},
      {"polygon with more points than the record", short_polygon},
      {"bitmap cut short", short_dib},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    try {
      ReadWmf(file);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      // Passes only for an Error whose message begins with the WMF corruption prefix.
      EXPECT_EQ(std::string(e.what()).rfind("Файл WMF повреждён: ", 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace obramka
