/*
 * Builds GIF files with giflib's own encoder to test ReadGif, and tests EncodeGif by reading its
 * output back. MakeGif turns a GifFixture into bytes. It writes a screen descriptor, a comment
 * extension and an optional graphics control block, then one image whose rows it feeds in
 * interlace pass order when asked. AppendToVector collects the output. The reader tests compare
 * ReadGif's bitmap with one built by hand. The writer tests read the output back and check palette
 * sizes, colour error, header bytes and how the output buffer is appended to.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/files/codec_test_util.h"
#include "engine/files/codecs/codecs.h"

namespace obramka {
namespace {

// ---- Files made with giflib for the reader ---------------------------------------------------

struct GifFixture {
  // Logical screen size; background is a global palette index shown wherever the frame leaves the
  // screen uncovered.
  int screen_width = 0;
  int screen_height = 0;
  int background = 0;
  std::vector<TColor32> global{};  // empty: no global palette
  // Frame position and size on the screen; indices must hold at least width x height entries.
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  // When set, MakeGif flags the image as interlaced and writes its rows in the four interlace
  // passes.
  bool interlace = false;
  std::vector<TColor32> local{};        // empty: none
  std::vector<std::uint8_t> indices{};  // width x height, top row first
  // Written as a graphics control block's transparent index; NO_TRANSPARENT_COLOR writes no block
  // at all.
  int transparent = NO_TRANSPARENT_COLOR;
};

// giflib output callback: appends each chunk to the Bytes given to EGifOpen as user data and
// reports all count bytes as written.
int AppendToVector(GifFileType* gif, const GifByteType* data, int count) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + count);
  return count;
}

// GIF colour tables hold 2^n entries, so the palette is padded with black: 3 colours give
// GifBitSize 2, so 4 entries with the last one black. An empty list gives nullptr, meaning no
// table.
ColorMapObject* MakeMap(const std::vector<TColor32>& colours) {
  if (colours.empty()) return nullptr;
  std::vector<GifColorType> entries(std::size_t{1} << GifBitSize(static_cast<int>(colours.size())),
                                    GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < colours.size(); ++i) {
    entries[i] = GifColorType{static_cast<GifByteType>(RedOf(colours[i])),
                              static_cast<GifByteType>(GreenOf(colours[i])),
                              static_cast<GifByteType>(BlueOf(colours[i]))};
  }
  return GifMakeMapObject(static_cast<int>(entries.size()), entries.data());
}

Bytes MakeGif(const GifFixture& f) {
  Bytes out;
  int error = 0;
  // Output goes only into out, through AppendToVector.
  GifFileType* gif = EGifOpen(&out, AppendToVector, &error);
  ColorMapObject* global = MakeMap(f.global);
  ColorMapObject* local = MakeMap(f.local);
  // Version 89a is needed for the comment and graphics control extensions written below.
  EGifSetGifVersion(gif, true);
  EXPECT_NE(EGifPutScreenDesc(gif, f.screen_width, f.screen_height, 8, f.background, global),
            GIF_ERROR);
  // Placed before the image so ReadGif has to pass over an extension to reach the frame.
  EXPECT_NE(EGifPutComment(gif, "an extension the reader skips"), GIF_ERROR);
  if (f.transparent != NO_TRANSPARENT_COLOR) {
    // Disposal unspecified, no user input and zero delay; only the transparent index matters here.
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, f.transparent};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    EXPECT_NE(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext), GIF_ERROR);
  }
  EXPECT_NE(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, local), GIF_ERROR);
  std::vector<int> order;
  // Interlaced images store every 8th row from 0, then every 8th from 4, every 4th from 2 and
  // every 2nd from 1. For height 11 the order is 0, 8, 4, 2, 6, 10, 1, 3, 5, 7, 9.
  if (f.interlace) {
    for (int pass = 0; pass < 4; ++pass) {
      const int start[] = {0, 4, 2, 1};
      const int step[] = {8, 8, 4, 2};
      for (int y = start[pass]; y < f.height; y += step[pass]) order.push_back(y);
    }
  } else {
    for (int y = 0; y < f.height; ++y) order.push_back(y);
  }
  std::vector<GifPixelType> line(f.width);
  // EGifPutLine takes rows in file order, so each row is copied out of indices in the order built
  // above.
  for (int y : order) {
    std::copy_n(f.indices.begin() + y * f.width, f.width, line.begin());
    EXPECT_NE(EGifPutLine(gif, line.data(), f.width), GIF_ERROR);
  }
  // Closing writes the remaining data and the trailer into out; the palettes are freed only after
  // that.
  EXPECT_NE(EGifCloseFile(gif, &error), GIF_ERROR);
  GifFreeMapObject(global);
  GifFreeMapObject(local);
  return out;
}

constexpr TColor32 kRed = 0xFFFF0000;
constexpr TColor32 kGreen = 0xFF00FF00;
constexpr TColor32 kBlue = 0xFF0000FF;
constexpr TColor32 kGrey = 0xFF808080;
constexpr TColor32 kBlack = 0xFF000000;

TEST(ReadGif, FirstFrameOnTheLogicalScreen) {
  struct Case {
    const char* name;
    GifFixture gif;
    Bitmap32 expected;
  };
  GifFixture plain{.screen_width = 3,
                   .screen_height = 2,
                   .global = {kRed, kGreen, kBlue, kGrey},
                   .width = 3,
                   .height = 2,
                   .indices = {0, 1, 2, 3, 2, 1}};
  GifFixture inside = plain;  // background (index 2) around a 2 x 1 frame at (1, 1)
  inside.screen_width = 4;
  inside.screen_height = 3;
  // Background index 2 is blue in plain's palette, so the screen is blue except red at (1, 1) and
  // grey at (2, 1).
  inside.background = 2;
  inside.left = 1;
  inside.top = 1;
  inside.width = 2;
  inside.height = 1;
  inside.indices = {0, 3};
  GifFixture local = plain;  // the frame's own palette wins
  local.local = {kGrey, kBlue, kGreen, kRed};
  GifFixture transparent = plain;  // transparency is ignored
  transparent.transparent = 1;
  GifFixture grown = plain;  // a screen too small for the frame grows to hold it
  grown.screen_width = 2;
  grown.screen_height = 1;
  // A 2 x 2 frame at x 1 needs a 3 x 2 screen; column 0 is not covered and takes background index
  // 0, red.
  grown.left = 1;
  grown.width = 2;
  grown.indices = {0, 1, 2, 3};
  GifFixture no_global = plain;  // without a global palette the background is black
  no_global.global = {};
  no_global.local = plain.global;
  no_global.screen_width = 4;
  // The frame is 3 wide on a 4-wide screen, so column 3 shows the background; index 1 would be
  // green in the local palette, yet it comes out black.
  no_global.background = 1;

  const Case cases[] = {
      {"plain", plain, testing::MakeBitmap(3, 2, {kRed, kGreen, kBlue, kGrey, kBlue, kGreen})},
      {"inside", inside,
       testing::MakeBitmap(
           4, 3,
           {kBlue, kBlue, kBlue, kBlue, kBlue, kRed, kGrey, kBlue, kBlue, kBlue, kBlue, kBlue})},
      {"local", local, testing::MakeBitmap(3, 2, {kGrey, kBlue, kGreen, kRed, kGreen, kBlue})},
      {"transparent", transparent,
       testing::MakeBitmap(3, 2, {kRed, kGreen, kBlue, kGrey, kBlue, kGreen})},
      {"grown", grown, testing::MakeBitmap(3, 2, {kRed, kRed, kGreen, kRed, kBlue, kGrey})},
      {"no global palette", no_global,
       testing::MakeBitmap(4, 2, {kRed, kGreen, kBlue, kBlack, kGrey, kBlue, kGreen, kBlack})},
  };
  // SCOPED_TRACE names the case in any failure message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(testing::SamePixels(c.expected, ReadGif(MakeGif(c.gif))));
  }
}

TEST(ReadGif, InterlacedRowsComeBackInOrder) {
  GifFixture f{.screen_width = 2, .screen_height = 11, .width = 2, .height = 11, .interlace = true};
  Bitmap32 expected(2, 11);
  // Eleven rows reach every pass, row 10 being in the third. Each row gets its own palette colour,
  // so a row put in the wrong place changes the picture.
  for (int y = 0; y < 11; ++y) {
    f.global.push_back(Argb(255, 20 * y, 255 - 20 * y, 7 * y));
    f.indices.insert(f.indices.end(), 2, static_cast<std::uint8_t>(y));
    expected.SetPixel(0, y, f.global.back());
    expected.SetPixel(1, y, f.global.back());
  }
  EXPECT_TRUE(testing::SamePixels(expected, ReadGif(MakeGif(f))));
}

// ---- The writer ------------------------------------------------------------------------------

Bytes Encode(const Bitmap32& b, GifColours colours) {
  // EncodeGif appends to the buffer it is given; a fresh one here holds only the file.
  Bytes bytes;
  EncodeGif(b, colours, bytes);
  return bytes;
}

TEST(EncodeGif, FewColoursComeBackExactly) {
  Bitmap32 b(20, 10);  // 200 distinct colours, alpha all over the place
  for (int i = 0; i < 200; ++i) {
    // Alpha is i and red is 255 - i, so all 200 pixels differ and fit one palette without
    // quantising.
    b.MutableBits()[i] = Argb(static_cast<std::uint32_t>(i), 255 - i, (i * 37) & 0xFF, i);
  }
  const Bitmap32 two = testing::MakeBitmap(2, 1, {0x00123456, 0xFFABCDEF});
  struct Case {
    const char* name;
    const Bitmap32& bitmap;
    GifColours colours;
  };
  const Case cases[] = {{"auto", b, GifColours::kAuto},
                        {"256", b, GifColours::k256},
                        {"2 of 2", two, GifColours::k2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // GIF keeps no alpha, so the expected picture is the input with opaque alpha.
    EXPECT_TRUE(testing::SamePixels(testing::WithOpaqueAlpha(c.bitmap),
                                    ReadGif(Encode(c.bitmap, c.colours))));
  }
}

TEST(EncodeGif, ManyColoursAreQuantisedToTheLimit) {
  const Bitmap32 photo = testing::PhotoLike(96, 64);
  // More than 256 colours forces every case below to quantise.
  ASSERT_GT(CountColours(photo), 256u);
  struct Case {
    GifColours colours;
    std::size_t limit;
    double mean;  // largest mean colour error accepted
  };
  const Case cases[] = {{GifColours::k2, 2, 45},
                        {GifColours::k16, 16, 20},
                        {GifColours::k256, 256, 6},
                        {GifColours::kAuto, 256, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    const Bitmap32 back = ReadGif(Encode(photo, c.colours));
    // The palette may use fewer colours than the limit, but no fewer than half of it.
    EXPECT_LE(CountColours(back), c.limit);
    EXPECT_GE(CountColours(back), c.limit / 2);
    EXPECT_LT(testing::CompareColours(photo, back).mean, c.mean);
  }
}

TEST(EncodeGif, QuantiserIgnoresAlpha) {
  const Bitmap32 photo = testing::PhotoLike(48, 32);
  Bitmap32 clear(photo);
  // Clearing every alpha byte must give byte-identical files, so alpha takes no part in choosing
  // the palette.
  for (std::size_t i = 0; i < clear.PixelCount(); ++i) clear.MutableBits()[i] &= 0x00FFFFFF;
  EXPECT_EQ(Encode(clear, GifColours::k16), Encode(photo, GifColours::k16));
}

TEST(EncodeGif, ColourTableSizeIsAPowerOfTwo) {
  struct Case {
    int colours;
    int table_bits;
  };
  // The table holds 2^(n+1) entries, n being the packed field's low three bits. Three colours need
  // 4 entries, so 2 bits, and 17 need 32, so 5 bits. A single colour still gets 2 entries.
  for (const Case& c : {Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{5, 3}, Case{17, 5}}) {
    SCOPED_TRACE(c.colours);
    Bitmap32 b(c.colours, 1);
    for (int i = 0; i < c.colours; ++i) b.SetPixel(i, 0, Argb(255, i, 0, 0));
    const Bytes bytes = Encode(b, GifColours::kAuto);
    // The 6 signature bytes and the 2-byte width and height put the packed field at byte 10.
    ASSERT_GT(bytes.size(), 13u);
    const std::uint8_t packed = bytes[10];  // logical screen descriptor flags
    EXPECT_TRUE(packed & 0x80) << "global colour table";
    EXPECT_EQ((packed & 7) + 1, c.table_bits);
  }
}

TEST(EncodeGif, IdentifyReadsTheFile) {
  // Skipped where the identify program is absent; otherwise that outside reader must report the
  // format and the size.
  if (!testing::HaveProgram("identify")) GTEST_SKIP() << "ImageMagick not installed";
  testing::TempDir dir;
  testing::WriteBytes(dir / "out.gif", Encode(testing::PhotoLike(33, 17), GifColours::k16));
  std::string report;
  ASSERT_TRUE(testing::RunCapture(
      fmt::format("identify -format '%m %wx%h' '{}'", (dir / "out.gif").string()), report));
  EXPECT_EQ(report, "GIF 33x17");
}

TEST(EncodeGif, RefusesAnEmptyPictureAndAppends) {
  // A failed call must leave the byte 9 already in the buffer untouched. A successful one appends
  // after it, so the GIF signature starts at index 1.
  Bytes bytes{9};
  EXPECT_THROW(EncodeGif(Bitmap32(), GifColours::kAuto, bytes), Error);
  EXPECT_EQ(bytes, Bytes{9});
  EncodeGif(testing::SolidBitmap(2, 2, kRed), GifColours::kAuto, bytes);
  EXPECT_EQ(bytes[0], 9);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "GIF");
}

}  // namespace
}  // namespace obramka
