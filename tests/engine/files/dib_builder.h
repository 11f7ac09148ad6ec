#pragma once

// Builds BMP files, bare DIBs and icon files byte by byte for the reader tests (and the fuzz
// seeds), so every variant is visible in the code that uses it.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/files/codecs/codecs.h"

namespace obramka::testing {

struct DibSpec {
  // 12 (OS/2 1.x), 40, 52, 56, 64 (OS/2 2.x), 108 (V4) or 124 (V5).
  std::uint32_t header_size = 40;
  std::int32_t width = 3;
  std::int32_t height = 2;  // negative: top-down
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t colours_used = 0;
  // Written after a 40-byte header, or into the mask fields of larger headers.
  std::vector<std::uint32_t> masks{};
  std::vector<std::uint32_t> palette{};  // $RRGGBB
  Bytes pixels{};                        // exactly as stored
};

inline void Put16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(Bytes& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
inline void Poke32(Bytes& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Information header, masks and colour table (no pixels).
inline Bytes DibHeaderBytes(const DibSpec& s) {
  Bytes out;
  Put32(out, s.header_size);
  if (s.header_size == 12) {
    Put16(out, static_cast<std::uint32_t>(s.width));
    Put16(out, static_cast<std::uint32_t>(s.height));
    Put16(out, 1);
    Put16(out, s.bits);
  } else {
    Put32(out, static_cast<std::uint32_t>(s.width));
    Put32(out, static_cast<std::uint32_t>(s.height));
    Put16(out, 1);
    Put16(out, s.bits);
    Put32(out, s.compression);
    Put32(out, static_cast<std::uint32_t>(s.pixels.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, s.colours_used);
    Put32(out, 0);
    if (s.header_size == 40) {
      for (std::uint32_t m : s.masks) Put32(out, m);
    } else {
      std::size_t written = 0;
      if (s.header_size != 64) {
        for (; written < s.masks.size(); ++written) Put32(out, s.masks[written]);
      }
      while (out.size() < s.header_size) out.push_back(0);
    }
  }
  for (std::uint32_t c : s.palette) {
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
    out.push_back(static_cast<std::uint8_t>(c >> 16));
    if (s.header_size != 12) out.push_back(0);
  }
  return out;
}

// A whole BMP file. `gap` bytes of junk go between the colour table and the pixels (bfOffBits
// points past them); `offset` overrides bfOffBits.
inline Bytes BmpFile(const DibSpec& s, std::size_t gap = 0,
                     std::optional<std::uint32_t> offset = std::nullopt) {
  const Bytes dib = DibHeaderBytes(s);
  Bytes out{'B', 'M'};
  const std::size_t pixel_offset = 14 + dib.size() + gap;
  Put32(out, static_cast<std::uint32_t>(pixel_offset + s.pixels.size()));
  Put32(out, 0);
  Put32(out, offset.value_or(static_cast<std::uint32_t>(pixel_offset)));
  out.insert(out.end(), dib.begin(), dib.end());
  out.insert(out.end(), gap, 0xEE);
  out.insert(out.end(), s.pixels.begin(), s.pixels.end());
  return out;
}

// An icon file holding the given pictures (PNG files or bare DIBs) in this order.
inline Bytes IcoFile(const std::vector<Bytes>& pictures, std::uint16_t type = 1) {
  Bytes out;
  Put16(out, 0);
  Put16(out, type);
  Put16(out, static_cast<std::uint32_t>(pictures.size()));
  std::size_t offset = 6 + 16 * pictures.size();
  for (const Bytes& p : pictures) {
    out.insert(out.end(), {0, 0, 0, 0});  // size and colour count: unused by the reader
    Put16(out, 1);
    Put16(out, 0);
    Put32(out, static_cast<std::uint32_t>(p.size()));
    Put32(out, static_cast<std::uint32_t>(offset));
    offset += p.size();
  }
  for (const Bytes& p : pictures) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A DIB of an icon: the header's height counts the colour rows and the mask rows.
inline Bytes IconDib(DibSpec dib, const Bytes& xor_rows, const Bytes& and_rows) {
  dib.height *= 2;
  dib.pixels = xor_rows;
  dib.pixels.insert(dib.pixels.end(), and_rows.begin(), and_rows.end());
  Bytes out = DibHeaderBytes(dib);
  out.insert(out.end(), dib.pixels.begin(), dib.pixels.end());
  return out;
}

}  // namespace obramka::testing
