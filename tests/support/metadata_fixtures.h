#pragma once

// Small metadata a camera or an editor would have put in a photo, built byte by byte.

#include <cstdint>
#include <string>

#include "engine/files/metadata.h"

namespace obramka::testing {

// A little-endian TIFF structure with one directory: the orientation, and the camera's make.
inline Bytes ExifWithOrientation(int orientation) {
  Bytes b = {'I', 'I', 42, 0, 8, 0, 0, 0};  // header, the directory at offset 8
  const auto u16 = [&](unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  const auto u32 = [&](unsigned v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  u16(2);       // entries, in tag order
  u16(0x010F);  // Make, ASCII, 4 bytes held in the entry
  u16(2);
  u32(4);
  b.insert(b.end(), {'O', 'b', 'r', 0});
  u16(0x0112);  // Orientation, SHORT
  u16(3);
  u32(1);
  u16(static_cast<unsigned>(orientation));
  u16(0);
  u32(0);  // no next directory
  return b;
}

// A display profile as small as readers accept: the 128-byte header, a tag table of one entry
// and that tag, the media white point (D50).
inline Bytes SmallIccProfile() {
  Bytes b(164, 0);
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  };
  const auto put4 = [&](std::size_t at, const char* text) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(text[i]);
  };
  put32(0, 164);                        // size
  put32(8, 0x02100000);                 // version 2.1
  put4(12, "mntr");                     // display class
  put4(16, "RGB ");                     // data colour space
  put4(20, "XYZ ");                     // connection space
  put4(36, "acsp");                     // signature
  for (std::size_t at : {68u, 152u}) {  // the D50 illuminant, in the header and the tag
    put32(at, 0x0000F6D6);
    put32(at + 4, 0x00010000);
    put32(at + 8, 0x0000D32D);
  }
  put32(128, 1);  // tags
  put4(132, "wtpt");
  put32(136, 144);  // offset
  put32(140, 20);   // size
  put4(144, "XYZ ");
  return b;
}

inline std::string SmallXmp() {
  return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
         "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
         "rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:creator><rdf:Seq>"
         "<rdf:li>Obramka test</rdf:li></rdf:Seq></dc:creator></rdf:Description></rdf:RDF>"
         "</x:xmpmeta><?xpacket end=\"w\"?>";
}

inline PictureMetadata CameraMetadata(int orientation) {
  return PictureMetadata{
      .exif = ExifWithOrientation(orientation), .icc = SmallIccProfile(), .xmp = SmallXmp()};
}

}  // namespace obramka::testing
