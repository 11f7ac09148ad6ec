/*
 * Converts text between single-byte Windows-1251 and UTF-8. Bytes below 0x80 map to themselves,
 * 0xC0..0xFF map to one run of code points by addition, and 0x80..0xBF go through the kHigh table.
 * Decoding walks UTF-8 one sequence at a time with NextCodePoint, and CodePointToByte applies the
 * same three rules in reverse. Any character without a byte is written as '?' and reported through
 * the lossy flag.
 */
#include "engine/settings/cp1251.h"

#include <array>
#include <cstdint>

namespace obramka {

namespace {

// Code points of bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order. 0x98 is unused.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

char32_t ByteToCodePoint(std::uint8_t b) {
  if (b < 0x80) return b;
  // Byte 0xC5 gives 0x0410 + 5 = 0x0415.
  if (b >= 0xC0) return 0x0410 + (b - 0xC0);
  return kHigh[b - 0x80];
}

// Writes one to three bytes, which is enough here because every value ByteToCodePoint returns is
// below 0x10000. Example: 0x0415 gives 0xC0 | 0x10 = 0xD0, then 0x80 | 0x15 = 0x95.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int CodePointToByte(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(0xC0 + (cp - 0x0410));
  for (int i = 0; i < 64; ++i) {
    // U+FFFD is never matched, so a replacement character produced from malformed UTF-8 counts as
    // lost and does not become the unused byte 0x98.
    if (kHigh[i] == cp && cp != 0xFFFD) return 0x80 + i;
  }
  return -1;
}

// Decodes one UTF-8 sequence at s[i]; malformed input yields U+FFFD and one byte consumed.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  auto b = static_cast<std::uint8_t>(s[i]);
  // Counts the continuation bytes from the lead byte's high bits: 110xxxxx gives 1, 1110xxxx gives
  // 2, 11110xxx gives 3. A stray continuation byte or 0xF8 and above gives -1.
  int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
  if (extra == 0) {
    ++i;
    return b;
  }
  // A sequence cut short by the end of the text, or a bad lead byte, costs one byte, so the bytes
  // after it are each tried again as new sequences.
  if (extra < 0 || i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // Keeps the lead byte's payload bits: mask 0x1F for one extra byte, 0x0F for two, 0x07 for
  // three.
  char32_t cp = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto c = static_cast<std::uint8_t>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += extra + 1;
  return cp;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) AppendUtf8(out, ByteToCodePoint(static_cast<std::uint8_t>(ch)));
  return out;
}

// Four-byte sequences decode to code points at or above 0x10000, which have no byte, so they
// become '?' like any other unmapped character.
std::string Utf8ToCp1251(std::string_view utf8, bool* lossy) {
  std::string out;
  out.reserve(utf8.size());
  bool lost = false;
  for (std::size_t i = 0; i < utf8.size();) {
    int b = CodePointToByte(NextCodePoint(utf8, i));
    if (b < 0) {
      lost = true;
      b = '?';
    }
    out += static_cast<char>(b);
  }
  if (lossy) *lossy = lost;
  return out;
}

}  // namespace obramka
