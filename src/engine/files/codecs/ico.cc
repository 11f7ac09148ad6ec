// Windows icons (and cursors): a directory of pictures, each a PNG file or a DIB whose height
// counts two images, the colours (XOR image) and a 1-bit transparency mask (AND image).

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/files/codecs/byte_reader.h"
#include "engine/files/codecs/codecs.h"
#include "engine/files/codecs/dib.h"

namespace obramka {

namespace {

constexpr std::string_view kDamaged = "Файл ICO повреждён";
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;

struct Candidate {
  ByteSpan bytes;
  bool png = false;
  std::uint64_t area = 0;  // from 32-bit PNG sizes: no overflow in 64 bits
  int bits = 0;
};

bool IsPng(ByteSpan bytes) {
  return bytes.size() >= sizeof kPngSignature &&
         std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0;
}

std::uint32_t LoadBigU32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

// Size and depth of one picture from its own header (directory entries are often wrong);
// nothing when that header cannot be read.
std::optional<Candidate> Inspect(ByteSpan bytes) {
  Candidate c{.bytes = bytes};
  if (IsPng(bytes)) {
    // IHDR is the first chunk: width, height, bit depth, colour type.
    if (bytes.size() < 26 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    const int colour_type = bytes[25];
    c.png = true;
    c.area = std::uint64_t{LoadBigU32(bytes.data() + 16)} * LoadBigU32(bytes.data() + 20);
    c.bits = bytes[24] * (colour_type <= 6 ? kChannels[colour_type] : 0);
    return c;
  }
  try {
    const ByteReader in(bytes, kDamaged);
    const DibHeader h = ReadDibHeader(in, 0);
    c.area = static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(h.height / 2);
    c.bits = h.bits;
    return c;
  } catch (const Error&) {
    return std::nullopt;
  }
}

// A DIB picture: colours from the XOR image, transparency from the stored alpha of 32-bit
// pictures or else from the AND mask (bit 1 = transparent).
Bitmap32 DecodeIconDib(ByteSpan bytes) {
  const ByteReader in(bytes, kDamaged);
  DibHeader h = ReadDibHeader(in, 0);
  if (h.compression != DibCompression::kRgb && h.compression != DibCompression::kBitFields) {
    in.Fail("сжатые рисунки в значках не поддерживаются");
  }
  h.height /= 2;  // the stored height covers the XOR and the AND image
  if (h.height == 0) in.Fail("неверная высота рисунка");
  std::size_t xor_end = 0;
  Bitmap32 out = DecodeDib(in, h, 0, h.ColourTableEnd(), &xor_end);

  const bool stored_alpha = h.bits == 32 && h.masks[3] != 0 &&
                            std::any_of(out.Bits(), out.Bits() + out.PixelCount(),
                                        [](TColor32 c) { return AlphaOf(c) != 0; });
  if (stored_alpha) return out;
  if (h.bits == 32) {
    TColor32* bits = out.MutableBits();
    for (std::size_t i = 0; i < out.PixelCount(); ++i) bits[i] |= 0xFF000000;
  }
  // Some icons leave the mask out altogether: they are opaque.
  const std::size_t mask_stride = (static_cast<std::size_t>(h.width) + 31) / 32 * 4;
  if (!in.Has(xor_end, mask_stride * h.height)) return out;
  const std::uint8_t* mask = bytes.data() + xor_end;
  for (int r = 0; r < h.height; ++r, mask += mask_stride) {
    TColor32* row = out.MutableRow(h.top_down ? r : h.height - 1 - r);
    for (int x = 0; x < h.width; ++x) {
      if ((mask[x >> 3] >> (7 - (x & 7))) & 1) row[x] &= 0x00FFFFFF;
    }
  }
  return out;
}

}  // namespace

Bitmap32 ReadIco(ByteSpan bytes) {
  const ByteReader in(bytes, kDamaged);
  in.Need(0, kDirectorySize, "заголовок обрезан");
  const std::uint16_t type = in.U16(2);
  if (in.U16(0) != 0 || (type != 1 && type != 2)) in.Fail("это не значок Windows");
  const std::size_t count = in.U16(4);
  if (count == 0) in.Fail("в значке нет рисунков");
  in.Need(kDirectorySize, count * kEntrySize, "каталог рисунков обрезан");

  std::optional<Candidate> best;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = kDirectorySize + i * kEntrySize;
    const std::size_t size = in.U32(entry + 8);
    const std::size_t offset = in.U32(entry + 12);
    if (!in.Has(offset, size)) continue;
    const std::optional<Candidate> c = Inspect(in.Sub(offset, size));
    if (!c) continue;
    if (!best || c->area > best->area || (c->area == best->area && c->bits > best->bits)) best = c;
  }
  if (!best) in.Fail("ни один рисунок значка не читается");
  return best->png ? ReadPng(best->bytes) : DecodeIconDib(best->bytes);
}

}  // namespace obramka
