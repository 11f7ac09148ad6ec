#include "engine/files/metadata_scan.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace obramka {

namespace {

bool StartsWith(ByteSpan bytes, std::string_view head, std::size_t at = 0) {
  return bytes.size() >= at + head.size() &&
         std::memcmp(bytes.data() + at, head.data(), head.size()) == 0;
}

// Walks a JPEG's segments from its start marker to its first scan. Only a plain, complete
// header without APP1 (EXIF, XMP), APP2 (ICC profile) or APP13 (Photoshop's resources) says
// "none"; anything unusual leaves the answer to the library.
bool JpegMayHoldMetadata(ByteSpan bytes) {
  std::size_t at = 2;  // after the start marker
  for (;;) {
    if (at >= bytes.size() || bytes[at] != 0xFF) return true;
    while (at < bytes.size() && bytes[at] == 0xFF) ++at;  // fill bytes
    if (at >= bytes.size()) return true;
    const std::uint8_t marker = bytes[at++];
    if (marker == 0xDA || marker == 0xD9) return false;  // the first scan, or the end
    if (marker == 0xE1 || marker == 0xE2 || marker == 0xED) return true;
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) return true;
    if (bytes.size() - at < 2) return true;
    const std::size_t length = std::size_t{bytes[at]} << 8 | bytes[at + 1];
    if (length < 2) return true;
    at += length;
  }
}

std::uint32_t BigEndian32(ByteSpan b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
         std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

std::uint16_t BigEndian16(ByteSpan b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}

Resolution JfifDensity(ByteSpan file) {
  if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) return {};
  std::size_t at = 2;
  while (at + 4 <= file.size()) {
    if (file[at] != 0xFF) return {};
    const std::uint8_t marker = file[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return {};  // the scan, or the end
    const std::size_t length = BigEndian16(file, at + 2);
    if (length < 2 || at + 2 + length > file.size()) return {};
    // "JFIF\0", version (2), units (1), X density (2), Y density (2).
    if (marker == 0xE0 && length >= 2 + 12 && std::memcmp(&file[at + 4], "JFIF", 5) == 0) {
      const std::uint8_t units = file[at + 11];
      const double x = BigEndian16(file, at + 12);
      const double y = BigEndian16(file, at + 14);
      if (x <= 0 || y <= 0) return {};
      if (units == 1) return Resolution{x, y};
      if (units == 2) return Resolution{x * 2.54, y * 2.54};
      return {};  // only the proportion of the pixels
    }
    at += 2 + length;
  }
  return {};
}

Resolution PngDensity(ByteSpan file) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return {};
  std::size_t at = 8;
  while (at + 8 <= file.size()) {
    const std::uint32_t length = BigEndian32(file, at);
    const std::string_view type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    if (type == "IDAT" || type == "IEND") return {};
    if (length > file.size() - at - 8) return {};
    if (type == "pHYs" && length == 9) {
      const double x = BigEndian32(file, at + 8);
      const double y = BigEndian32(file, at + 12);
      // Unit 1: pixels per metre; 0: only the proportion.
      if (file[at + 16] != 1 || x <= 0 || y <= 0) return {};
      return Resolution{x * 0.0254, y * 0.0254};
    }
    at += 8 + std::size_t{length} + 4;
  }
  return {};
}

}  // namespace

Resolution FileDensity(ByteSpan file) {
  const Resolution jfif = JfifDensity(file);
  return jfif.Known() ? jfif : PngDensity(file);
}

bool MayHoldMetadata(ByteSpan start) {
  using namespace std::string_view_literals;
  if (StartsWith(start, "\xFF\xD8"sv)) return JpegMayHoldMetadata(start);
  // The library reads no metadata from these kinds of file.
  const bool bmp = StartsWith(start, "BM");
  const bool gif = StartsWith(start, "GIF8");
  const bool ico = StartsWith(start, "\0\0\1\0"sv) || StartsWith(start, "\0\0\2\0"sv);
  const bool wmf = StartsWith(start, "\xD7\xCD\xC6\x9A"sv) || StartsWith(start, "\1\0\x09\0"sv) ||
                   StartsWith(start, "\2\0\x09\0"sv);
  const bool emf = StartsWith(start, "\1\0\0\0"sv) && StartsWith(start, " EMF", 40);
  return !(bmp || gif || ico || wmf || emf);
}

}  // namespace obramka
