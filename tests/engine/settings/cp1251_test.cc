/*
 * Checks the Windows-1251 converters in both directions. Each byte from 1 to 255 is compared with
 * the system's iconv. A Cyrillic path must round-trip with the lossy flag left false. Unencodable
 * or malformed input must become '?' with the flag set.
 */
#include "engine/settings/cp1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace obramka {
namespace {

// The system's converter is the reference for every byte the code page defines.
TEST(Cp1251, EveryByteDecodesAsTheSystemConverterDoes) {
  // Where the C library has no CP1251 table, iconv_open returns (iconv_t)-1 and the test is
  // skipped rather than failed.
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP1251 converter";
  for (int b = 1; b < 256; ++b) {
    char in[1] = {static_cast<char>(b)};
    char out[8] = {};
    char* in_ptr = in;
    char* out_ptr = out;
    std::size_t in_left = 1;
    std::size_t out_left = sizeof out;
    // Resets the converter's shift state, so each byte is converted from the initial state and not
    // from what the previous iteration left.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) {
      continue;  // 0x98 is not defined
    }
    // iconv lowers out_left by the bytes it wrote, so sizeof out - out_left is the UTF-8 length; a
    // two-byte result leaves 6, giving 8 - 6 = 2.
    std::string expected(out, sizeof out - out_left);
    SCOPED_TRACE(b);
    EXPECT_EQ(Cp1251ToUtf8(std::string(1, static_cast<char>(b))), expected);
    // Checks the reverse direction: the reference UTF-8 must map back to the one source byte.
    EXPECT_EQ(Utf8ToCp1251(expected), std::string(1, static_cast<char>(b)));
  }
  iconv_close(cd);
}

TEST(Cp1251, RussianPathRoundTrip) {
  const std::string path = "C:\\Мои фото\\Ёлка №1.jpg";
  bool lossy = true;
  std::string bytes = Utf8ToCp1251(path, &lossy);
  EXPECT_FALSE(lossy);
  // The path has 23 characters, several of them multi-byte in UTF-8, so a 23-byte result shows
  // that every character became a single byte.
  EXPECT_EQ(bytes.size(), 23u);  // one byte per character
  EXPECT_EQ(Cp1251ToUtf8(bytes), path);
}

TEST(Cp1251, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  bool lossy = false;
  // The literal is split so that 'b' is not absorbed into the preceding hex escape; the whole
  // three-byte sequence becomes one '?'.
  EXPECT_EQ(Utf8ToCp1251("a\xE4\xB8\xAD"
                         "b",
                         &lossy),
            "a?b");  // a CJK character
  EXPECT_TRUE(lossy);
  // Called without the flag pointer. An invalid lead byte still gives a single '?', and the byte
  // after it survives.
  EXPECT_EQ(Utf8ToCp1251("\xFF"
                         "x"),
            "?x");  // malformed UTF-8
}

}  // namespace
}  // namespace obramka
