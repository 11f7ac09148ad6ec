/*
 * Checks ReadIco on ICO files built by IcoFile from hand-written BMP pictures made with IconDib,
 * and from a PNG made by EncodePng. Icons() pairs files with their expected pixels. They cover
 * stored alpha, the AND mask, indexed depths, a cursor file and the choice among several entries.
 * Other tests damage a good file in one place and require an Error with a fixed message prefix.
 * The PNG test checks that a larger PNG entry is read in place of the BMP one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dib_builder.h"
#include "engine/error.h"
#include "engine/files/codecs/codecs.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::DibSpec;
using testing::IcoFile;
using testing::IconDib;
using testing::MakeBitmap;
using testing::SamePixels;

// Mask rows of a 2-pixel-wide icon, bottom row first, padded to 4 bytes.
Bytes Mask2(std::uint8_t bottom, std::uint8_t top) { return {bottom, 0, 0, 0, top, 0, 0, 0}; }

constexpr TColor32 kR = 0xFFFF0000;
constexpr TColor32 kG = 0xFF00FF00;
constexpr TColor32 kB = 0xFF0000FF;

// 2 x 2, 32 bits, B G R A bytes, bottom row first.
const Bytes kBgra = {0xFF, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0xFF, 0, 0x80};
// Same colours as kBgra with every alpha byte zero, the case where the mask decides transparency.
const Bytes kBgraNoAlpha = {0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0};

// expected is listed top row first, unlike the bottom-up DIB data.
struct IconCase {
  const char* name;
  Bytes file;
  Bitmap32 expected;
};

// A set mask bit gives its pixel alpha 0 and keeps its colour. In the 8-bit case, mask 0x80 on the
// bottom row clears the bottom-left pixel (blue) and 0x40 on the top row clears the top-right one
// (green).
std::vector<IconCase> Icons() {
  const DibSpec indexed8{.width = 2,
                         .height = 2,
                         .bits = 8,
                         .colours_used = 3,
                         .palette = {0xFF0000, 0x00FF00, 0x0000FF}};
  const DibSpec indexed1{.width = 2, .height = 2, .bits = 1, .palette = {0xFF0000, 0x0000FF}};
  const DibSpec bgra{.width = 2, .height = 2, .bits = 32};
  // In the last case the 2 x 2 32-bit entry beats the 1 x 1 one on size and the 8- and 1-bit ones
  // on depth. The three-byte entry holds no picture.
  return {
      {"32 bits: stored alpha, mask ignored", IcoFile({IconDib(bgra, kBgra, Mask2(0xC0, 0xC0))}),
       MakeBitmap(2, 2, {0xFFFF0000, 0x8000FF00, 0x400000FF, 0x00000000})},
      {"32 bits with no alpha at all: the mask decides",
       IcoFile({IconDib(bgra, kBgraNoAlpha, Mask2(0x40, 0x80))}),
       MakeBitmap(2, 2, {0x00FF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000})},
      {"8 bits: mask bit 1 is transparent",
       IcoFile({IconDib(indexed8, {2, 1, 0, 0, 0, 1, 0, 0}, Mask2(0x80, 0x40))}),
       MakeBitmap(2, 2, {kR, 0x0000FF00, 0x000000FF, kG})},
      {"1 bit, no mask stored: opaque",
       IcoFile({IconDib(indexed1, {0x40, 0, 0, 0, 0x80, 0, 0, 0}, {})}),
       MakeBitmap(2, 2, {kB, kR, kR, kB})},
      {"cursor file", IcoFile({IconDib(indexed1, {0x40, 0, 0, 0, 0x80, 0, 0, 0}, Mask2(0, 0))}, 2),
       MakeBitmap(2, 2, {kB, kR, kR, kB})},
      {"largest picture wins, then the deepest; unreadable entries are passed over",
       IcoFile({IconDib({.width = 1, .height = 1, .bits = 32}, {1, 2, 3, 0xFF}, {0, 0, 0, 0}),
                IconDib(indexed8, {2, 2, 0, 0, 2, 2, 0, 0}, Mask2(0, 0)), Bytes{1, 2, 3},
                IconDib(bgra, kBgra, Mask2(0, 0)),
                IconDib(indexed1, {0, 0, 0, 0, 0, 0, 0, 0}, Mask2(0, 0))}),
       MakeBitmap(2, 2, {0xFFFF0000, 0x8000FF00, 0x400000FF, 0x00000000})},
  };
}

TEST(ReadIco, ReadsBmpPicturesWithTheirTransparency) {
  for (const IconCase& c : Icons()) {
    SCOPED_TRACE(c.name);
    Bitmap32 b;
    // The result is assigned inside ASSERT_NO_THROW so a throw ends this case instead of comparing
    // an empty bitmap.
    ASSERT_NO_THROW(b = ReadIco(c.file));
    EXPECT_TRUE(SamePixels(c.expected, b));
  }
}

TEST(ReadIco, CorruptFilesAreErrors) {
  const Bytes good = IconDib({.width = 2, .height = 2, .bits = 32}, kBgra, Mask2(0, 0));
  // Each copy is damaged in one place. Byte 2 is the header's type field, and byte 18 lies in the
  // first entry's picture offset. A 12-byte file ends inside the directory, and dropping 12 bytes
  // cuts the pixels.
  Bytes bad_type = IcoFile({good});
  bad_type[2] = 3;
  Bytes offset_past_end = IcoFile({good});
  offset_past_end[6 + 12] = 0xF0;
  Bytes cut_directory = IcoFile({good});
  cut_directory.resize(12);
  Bytes cut_pixels = IcoFile({good});
  cut_pixels.resize(cut_pixels.size() - 12);
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty", {}},
      {"not an icon", bad_type},
      {"no pictures", IcoFile({})},
      {"directory cut short", cut_directory},
      {"only entry beyond the end", offset_past_end},
      {"pixels cut short", cut_pixels},
      {"compressed picture",
       IcoFile({IconDib({.width = 2, .height = 2, .bits = 8, .compression = 1}, {0, 1}, {})})},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    try {
      ReadIco(file);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      // rfind from position 0 returning 0 means the message starts with the reader's fixed prefix.
      EXPECT_EQ(std::string(e.what()).rfind("Файл ICO повреждён: ", 0), 0u) << e.what();
    }
  }
}

TEST(ReadIco, ReadsPngPicturesAndPrefersTheLargest) {
  const Bitmap32 picture = MakeBitmap(3, 2, {kR, kG, kB, 0xFF123456, 0xFF000000, 0xFFFFFFFF});
  Bytes png;
  EncodePng(picture, png);
  const Bytes small = IconDib({.width = 2, .height = 2, .bits = 32}, kBgra, Mask2(0, 0));
  // The 3 x 2 PNG entry is larger than the 2 x 2 BMP one, so it is the one read.
  EXPECT_TRUE(SamePixels(picture, ReadIco(IcoFile({small, png}))));
  Bytes broken = png;
  broken.resize(40);
  // A damaged PNG entry that would win is an error; the reader does not fall back to the smaller
  // entry.
  EXPECT_THROW(ReadIco(IcoFile({small, broken})), Error);
  Bytes absurd = png;  // IHDR claims 4294967295 x 4294967284
  // Bytes 16 to 23 are IHDR's width and height, after the 8-byte signature and the chunk's length
  // and type.
  std::fill(absurd.begin() + 16, absurd.begin() + 24, 0xFF);
  absurd[23] = 0xF4;
  EXPECT_THROW(ReadIco(IcoFile({small, absurd})), Error);
}

}  // namespace
}  // namespace obramka
