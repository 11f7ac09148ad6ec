#include "engine/files/metadata_scan.h"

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

}  // namespace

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
