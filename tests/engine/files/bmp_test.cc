/*
 * Tests the BMP reader and writer. Variants builds small files from DibSpec descriptions through
 * BmpFile and pairs each with its exact pixels and the bit depth ReadBmp must report. CorruptFiles
 * pairs broken inputs with whether the Error message must start with the damaged-file prefix. The
 * encoder tests pin the 54-byte header and padded bottom-up rows byte for byte, read the output
 * back, and check that bad input throws before anything is appended. Tests that need ImageMagick
 * or sample files skip when these are absent.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dib_builder.h"
#include "engine/error.h"
#include "engine/files/codec_test_util.h"
#include "engine/files/codecs/codecs.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::BmpFile;
using testing::DibSpec;
using testing::MakeBitmap;
using testing::SamePixels;

constexpr TColor32 kR = 0xFFFF0000;
constexpr TColor32 kG = 0xFF00FF00;
constexpr TColor32 kB = 0xFF0000FF;
constexpr TColor32 kW = 0xFFFFFFFF;
constexpr TColor32 kK = 0xFF000000;
constexpr TColor32 kC0 = 0xFF112233;  // colour 0 of the RLE pictures, to tell it from "unset"

// Packs values little-endian, for the pixel data of 16-bit spec cases.
Bytes Le16(std::initializer_list<std::uint16_t> values) {
  Bytes out;
  for (auto v : values) testing::Put16(out, v);
  return out;
}
Bytes Le32(std::initializer_list<std::uint32_t> values) {
  Bytes out;
  for (auto v : values) testing::Put32(out, v);
  return out;
}

// bits is the depth ReadBmp must report through its out parameter, copied from the spec.
struct VariantCase {
  const char* name;
  Bytes file;
  Bitmap32 expected;
  int bits;
};

std::vector<VariantCase> Variants() {
  std::vector<VariantCase> cases;
  // gap and offset are passed on to BmpFile; only the last two cases set them.
  auto add = [&](const char* name, const DibSpec& dib, Bitmap32 expected, std::size_t gap = 0,
                 std::optional<std::uint32_t> offset = std::nullopt) {
    cases.push_back({name, BmpFile(dib, gap, offset), std::move(expected), dib.bits});
  };
  // Rows are stored bottom row first unless the height is negative.
  add("1 bit",
      {.bits = 1, .palette = {0x000000, 0xFFFFFF}, .pixels = {0x60, 0, 0, 0, 0xA0, 0, 0, 0}},
      MakeBitmap(3, 2, {kW, kK, kW, kK, kW, kW}));
  // Each byte holds two pixels, high nibble first, and the bottom row is stored first, so 0x22
  // 0x10 gives indices 2, 2, 1 = B, B, G at the bottom.
  add("4 bits, three colours",
      {.bits = 4,
       .colours_used = 3,
       .palette = {0xFF0000, 0x00FF00, 0x0000FF},
       .pixels = {0x22, 0x10, 0, 0, 0x01, 0x20, 0, 0}},
      MakeBitmap(3, 2, {kR, kG, kB, kB, kB, kG}));
  // The bottom row 1, 0, 200 gives G, R and black, because 200 and 5 lie beyond the two colours
  // used.
  add("8 bits, index beyond the colour table is black",
      {.bits = 8,
       .colours_used = 2,
       .palette = {0xFF0000, 0x00FF00},
       .pixels = {1, 0, 200, 0, 0, 1, 5, 0}},
      MakeBitmap(3, 2, {kR, kG, kK, kG, kR, kK}));
  {
    DibSpec s{.bits = 16};
    // 0x6318 splits into 24, 24, 24 in five bits, and 11000 repeated to eight bits is 11000110 =
    // 0xC6. 0x8000 sets only the unused top bit and reads as black. Each trailing 0 pads a row to
    // four bytes.
    s.pixels = Le16({0x7FFF, 0x8000, 0x6318, 0, 0x7C00, 0x03E0, 0x001F, 0});
    add("16 bits, default 5-5-5, bits repeated to 8", s,
        MakeBitmap(3, 2, {kR, kG, kB, kW, kK, 0xFFC6C6C6}));
  }
  {
    DibSpec s{.bits = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F}};
    // 0x0020 is green 1 in six bits: 000001 repeated gives 00000100 = 0x04. 0x0841 is 1, 2, 1, and
    // each widens to 0x08.
    s.pixels = Le16({0xFFFF, 0x0020, 0x0841, 0, 0xF800, 0x07E0, 0x001F, 0});
    add("16 bits, 5-6-5 masks after the header", s,
        MakeBitmap(3, 2, {kR, kG, kB, kW, 0xFF000400, 0xFF080808}));
  }
  // Negative height stores the top row first; each 9-byte row of blue, green, red triples is
  // padded to 12 bytes.
  add("24 bits, top-down", {.height = -2, .bits = 24, .pixels = {0,    0,    0xFF, 0, 0xFF, 0,
                                                                 0xFF, 0,    0,    0, 0,    0,  //
                                                                 0x56, 0x34, 0x12, 3, 2,    1,
                                                                 0xFF, 0xFF, 0xFF, 0, 0,    0}},
      MakeBitmap(3, 2, {kR, kG, kB, 0xFF123456, 0xFF010203, kW}));
  // Bytes are blue, green, red, alpha, and alpha is kept as stored, even 0.
  add("32 bits, stored alpha kept",
      {.bits = 32, .pixels = {1,    2,    3,    0x80, 0, 0, 0,    0, 0,    0xFF, 0,    0xFF,  //
                              0x10, 0x20, 0x30, 0x40, 0, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      MakeBitmap(3, 2, {0x40302010, 0x00FF0000, kW, 0x80030201, 0, kG}));
  {
    DibSpec s{.bits = 32, .compression = 3, .masks = {0x000000FF, 0x0000FF00, 0x00FF0000}};
    // Red sits in the low byte, so 0x00563412 reads as 0x123456. 0xAB00FF00 is green with its top
    // byte ignored, since no alpha mask is given.
    s.pixels = Le32({0x00563412, 0, 0x00FFFFFF, 0x000000FF, 0xAB00FF00, 0x00FF0000});
    add("32 bits, masks without alpha are opaque", s,
        MakeBitmap(3, 2, {kR, kG, kB, 0xFF123456, kK, kW}));
  }
  {
    DibSpec s{.height = 1,
              .bits = 32,
              .compression = 6,
              .masks = {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}};
    // Alpha is the low byte: 0x0000FF80 is red at alpha 0x80, and 0x12345600 keeps alpha 0 with
    // red 0x56, green 0x34 and blue 0x12.
    s.pixels = Le32({0x0000FF80, 0x00FF00FF, 0x12345600});
    add("32 bits, alpha bit fields", s, MakeBitmap(3, 1, {0x80FF0000, kG, 0x00563412}));
  }
  {
    DibSpec s{.header_size = 108,
              .height = 1,
              .bits = 32,
              .compression = 3,
              .masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}};
    // These masks are the ARGB layout itself, so each value reads back unchanged.
    s.pixels = Le32({0x80112233, 0x00FFFFFF, 0xFF0000FF});
    add("32 bits, V4 header with alpha mask", s, MakeBitmap(3, 1, {0x80112233, 0x00FFFFFF, kB}));
  }
  {
    DibSpec s{.header_size = 124,
              .height = 1,
              .bits = 16,
              .compression = 3,
              .masks = {0x0F00, 0x00F0, 0x000F, 0xF000}};
    // 4-4-4 masks widen each nibble by repeating it, so 0x1234 gives 0x22, 0x33, 0x44; the 7 in
    // the alpha nibble of 0x70F0 is dropped.
    s.pixels = Le16({0x0F00, 0x70F0, 0x1234, 0});
    add("16 bits, V5 header: alpha mask ignored below 32 bits", s,
        MakeBitmap(3, 1, {kR, kG, 0xFF223344}));
  }
  // The bottom row 0x11 0x30 gives indices 1, 1, 3, and index 3 has no entry, so it reads as
  // black.
  add("OS/2 1.x header, colour table cut short by the pixel offset",
      {.header_size = 12,
       .bits = 4,
       .palette = {0x0000FF, 0xFFFF00},
       .pixels = {0x11, 0x30, 0, 0, 0x01, 0x00, 0, 0}},
      MakeBitmap(3, 2, {kB, 0xFFFFFF00, kB, 0xFFFFFF00, 0xFFFFFF00, kK}));
  // With colour 0 green and colour 1 red, the bottom row 0, 0, 1 gives G, G, R.
  add("OS/2 2.x 64-byte header",
      {.header_size = 64,
       .bits = 8,
       .colours_used = 2,
       .palette = {0x00FF00, 0xFF0000},
       .pixels = {0, 0, 1, 0, 1, 0, 1, 0}},
      MakeBitmap(3, 2, {kR, kG, kR, kG, kG, kR}));
  // Bottom up: a run of 3 red, end of line; a literal 2, 3, 0 plus one pad byte, end of line; a
  // delta of 2 columns, a run of 2 blue, end of picture. Pixels that no command reaches are black,
  // which kC0 keeps apart from index 0.
  add("RLE8: runs, literal, delta; unset pixels black",
      {.width = 4,
       .height = 3,
       .bits = 8,
       .compression = 1,
       .palette = {0x112233, 0xFF0000, 0x00FF00, 0x0000FF},
       .pixels = {3, 1, 0, 0, 0, 3, 2, 3, 0, 0, 0, 0, 0, 2, 2, 0, 2, 3, 0, 1}},
      MakeBitmap(4, 3, {kK, kK, kB, kB, kG, kB, kC0, kK, kR, kR, kR, kK}));
  // The run of 4 with 0x12 alternates indices 1, 2, 1, 2 on the bottom row. The literal of three
  // nibbles 3, 2, 1 fills two bytes and leaves the last top pixel black.
  add("RLE4: alternating run, odd literal",
      {.width = 4,
       .height = 2,
       .bits = 4,
       .compression = 2,
       .palette = {0x112233, 0xFF0000, 0x00FF00, 0x0000FF},
       .pixels = {4, 0x12, 0, 0, 0, 3, 0x32, 0x10, 0, 1}},
      MakeBitmap(4, 2, {kB, kG, kR, kK, kR, kG, kR, kG}));
  add("pixel offset skips a gap", {.width = 1, .height = 1, .pixels = {0x56, 0x34, 0x12, 0}},
      MakeBitmap(1, 1, {0xFF123456}), 7);
  add("pixel offset 0 means right after the colour table",
      {.width = 1,
       .height = 1,
       .bits = 8,
       .colours_used = 1,
       .palette = {0xABCDEF},
       .pixels = {0, 0, 0, 0}},
      MakeBitmap(1, 1, {0xFFABCDEF}), 0, 0);
  return cases;
}

TEST(ReadBmp, ReadsEveryVariantPixelExact) {
  for (const VariantCase& c : Variants()) {
    SCOPED_TRACE(c.name);
    int bits = 0;
    Bitmap32 b;
    // ASSERT_NO_THROW ends the whole test at the first variant that throws.
    ASSERT_NO_THROW(b = ReadBmp(c.file, &bits));
    EXPECT_TRUE(SamePixels(c.expected, b));
    EXPECT_EQ(bits, c.bits);
  }
}

struct CorruptCase {
  const char* name;
  Bytes file;
  bool damaged_message = true;  // "Файл BMP повреждён: …" (else the picture-size message)
};

std::vector<CorruptCase> CorruptFiles() {
  const DibSpec rgb{.pixels = Bytes(16, 0)};
  std::vector<CorruptCase> cases;
  auto add = [&](const char* name, Bytes file, bool damaged = true) {
    cases.push_back({name, std::move(file), damaged});
  };
  add("empty", {});
  // Fourteen bytes: signature, size, reserved and a pixel offset of 54, with no information header
  // after them.
  add("file header only", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0});
  {
    Bytes f = BmpFile(rgb);
    f[0] = 'X';
    add("wrong signature", f);
  }
  {
    Bytes f = BmpFile(rgb);
    f.resize(30);
    add("truncated information header", f);
  }
  add("pixel offset beyond the end", BmpFile(rgb, 0, 10000));
  add("pixel offset inside the header", BmpFile(rgb, 0, 20));
  {
    Bytes f = BmpFile(rgb);
    f.resize(f.size() - 4);
    add("pixel data truncated", f);
  }
  add("zero width", BmpFile({.width = 0, .pixels = Bytes(16, 0)}));
  add("negative width", BmpFile({.width = -3, .pixels = Bytes(16, 0)}));
  add("zero height", BmpFile({.height = 0, .pixels = Bytes(16, 0)}));
  // This case gets the picture-size message, so only the throw itself is checked.
  add("huge dimensions", BmpFile({.width = 100000, .height = 100000, .pixels = Bytes(16, 0)}),
      false);
  add("unsupported depth", BmpFile({.bits = 7, .pixels = Bytes(16, 0)}));
  add("OS/2 1.x header with 16 bits",
      BmpFile({.header_size = 12, .bits = 16, .pixels = Bytes(16, 0)}));
  add("unknown header size", BmpFile({.header_size = 200, .pixels = Bytes(16, 0)}));
  add("bit fields at 24 bits",
      BmpFile({.compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF}, .pixels = Bytes(16, 0)}));
  add("bit fields cut off", BmpFile({.bits = 32, .compression = 3}));
  add("JPEG compression", BmpFile({.compression = 4, .pixels = Bytes(16, 0)}));
  add("RLE8 at 24 bits", BmpFile({.compression = 1, .pixels = {0, 1}}));
  const DibSpec rle{.bits = 8, .compression = 1, .palette = {0xFF0000}};
  auto rle_file = [&](Bytes stream) {
    DibSpec s = rle;
    s.pixels = std::move(stream);
    return BmpFile(s);
  };
  add("RLE8 run past the row", rle_file({4, 0, 0, 1}));
  add("RLE8 run after the last row", rle_file({0, 0, 0, 0, 1, 0, 0, 1}));
  add("RLE8 literal past the row", rle_file({1, 0, 0, 3, 0, 0, 0, 0}));
  add("RLE8 delta past the picture", rle_file({0, 2, 5, 0, 0, 1}));
  // The literal announces 3 bytes but only 2 follow.
  add("RLE8 literal truncated", rle_file({0, 3, 0, 0}));
  add("RLE4 run past the row",
      BmpFile({.bits = 4, .compression = 2, .palette = {0xFF0000}, .pixels = {5, 0x00, 0, 1}}));
  return cases;
}

TEST(ReadBmp, CorruptFilesAreErrors) {
  for (const CorruptCase& c : CorruptFiles()) {
    SCOPED_TRACE(c.name);
    try {
      ReadBmp(c.file);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      if (c.damaged_message) {
        // rfind at position 0 is a prefix test. Only Error is caught, so any other exception
        // escapes and fails the test.
        EXPECT_EQ(std::string(e.what()).rfind("Файл BMP повреждён: ", 0), 0u) << e.what();
      }
    }
  }
}

TEST(ReadBmp, ReadsPublicSamplesAsImageMagickDoes) {
  if (!testing::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick convert missing";
  for (const char* name :
       {"jpeg/shira_bird8.bmp", "jpeg/vgl_6434_0018a.bmp", "jpeg/vgl_6548_0026a.bmp"}) {
    SCOPED_TRACE(name);
    const auto path = testing::TestData(name);
    if (path.empty()) GTEST_SKIP() << "test data missing";
    const Bitmap32 ours = ReadBmp(ReadFileBytes(path));
    // ImageMagick decodes the same file at our width and height to give the reference pixels.
    const Bitmap32 theirs = testing::ImageMagickPixels(path, ours.Width(), ours.Height());
    EXPECT_TRUE(SamePixels(theirs, ours));
  }
}

TEST(EncodeBmp, WritesFixedHeadersAndPaddedBottomUpRows) {
  const Bitmap32 b = MakeBitmap(3, 2,
                                {0xFF010203, 0xFF040506, 0xFF070809,  //
                                 0xFF0A0B0C, 0xFF0D0E0F, 0xFF101112});
  // The leading 0x99 shows that EncodeBmp appends: after it come 54 header bytes plus two rows of
  // 9 pixel bytes, each padded to 12.
  Bytes out{0x99};  // appends
  EncodeBmp(b, 24, out);
  ASSERT_EQ(out.size(), 1u + 54 + 24);
  const Bytes expected_header = [] {
    Bytes h{'B', 'M'};
    testing::Put32(h, 54 + 24);
    testing::Put32(h, 0);
    testing::Put32(h, 54);
    // A 40-byte information header, width 3, and a positive height 2 for bottom-up rows.
    for (std::uint32_t v : {40u, 3u, 2u}) testing::Put32(h, v);
    testing::Put16(h, 1);
    testing::Put16(h, 24);
    // No compression, 24 bytes of pixel data, then four zero fields.
    for (std::uint32_t v : {0u, 24u, 0u, 0u, 0u, 0u}) testing::Put32(h, v);
    return h;
  }();
  EXPECT_EQ(Bytes(out.begin() + 1, out.begin() + 55), expected_header);
  // Bottom row first, each pixel as blue, green, red: 0xFF0A0B0C becomes 0C 0B 0A.
  const Bytes rows{0x0C, 0x0B, 0x0A, 0x0F, 0x0E, 0x0D, 0x12, 0x11, 0x10, 0, 0, 0,
                   0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0x09, 0x08, 0x07, 0, 0, 0};
  EXPECT_EQ(Bytes(out.begin() + 55, out.end()), rows);
}

TEST(EncodeBmp, RoundTripsAt24And32Bits) {
  const Bitmap32 b = MakeBitmap(3, 2,
                                {0x80FF0000, 0x00123456, kW,  //
                                 0x01020304, kK, 0xFE7F7F7F});
  Bytes out32;
  EncodeBmp(b, 32, out32);
  // At 32 bits alpha survives, including 0x00 and 0x01.
  EXPECT_TRUE(SamePixels(b, ReadBmp(out32)));

  Bytes out24;
  EncodeBmp(b, 24, out24);
  // At 24 bits alpha is lost, so the read-back is compared with a copy after ResetAlpha.
  Bitmap32 opaque = b;
  opaque.ResetAlpha();
  int bits = 0;
  EXPECT_TRUE(SamePixels(opaque, ReadBmp(out24, &bits)));
  EXPECT_EQ(bits, 24);
}

TEST(EncodeBmp, EmptyBitmapOrOtherDepthIsAnError) {
  Bytes out;
  EXPECT_THROW(EncodeBmp(Bitmap32(), 24, out), Error);
  EXPECT_THROW(EncodeBmp(Bitmap32(2, 2), 16, out), Error);
  // Neither failing call appends anything to out.
  EXPECT_TRUE(out.empty());
}

TEST(EncodeBmp, OtherProgramsReadTheFiles) {
  if (!testing::HaveProgram("identify") || !testing::HaveProgram("convert")) {
    GTEST_SKIP() << "ImageMagick missing";
  }
  testing::TempDir dir;
  const Bitmap32 b = MakeBitmap(3, 2, {kR, kG, kB, 0xFF123456, kK, kW});
  for (int bits : {24, 32}) {
    SCOPED_TRACE(bits);
    Bytes out;
    EncodeBmp(b, bits, out);
    const auto path = dir / ("out" + std::to_string(bits) + ".bmp");
    WriteFileAtomically(path, out);
    std::string size;
    // identify reports width and height as another reader sees the written file.
    EXPECT_TRUE(testing::RunCapture("identify -format '%w %h' '" + path.string() + "'", size));
    EXPECT_EQ(size, "3 2");
    EXPECT_TRUE(SamePixels(b, testing::ImageMagickPixels(path, 3, 2)));
  }
}

}  // namespace
}  // namespace obramka
