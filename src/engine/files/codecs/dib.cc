/*
 * Decodes device-independent bitmaps into a Bitmap32 in two steps. ReadDibHeader tells the header
 * kind by its size: 12 bytes is the OS/2 1.x core header, the listed Windows sizes are info
 * headers, and any other size from 16 to 64 is taken as OS/2 2.x. It fills a DibHeader with depth,
 * compression, masks and the colour table's place. DecodeDib reads the palette through
 * ReadPalette, then passes the pixels to the RLE walker or to the row decoder. Both decoders flip
 * bottom-up rows so that the top row comes first.
 */
#include "engine/files/codecs/dib.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace obramka {

namespace {

// biCompression values.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitFields = 3;
constexpr std::uint32_t kBiAlphaBitFields = 6;

constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;

using Palette = std::array<TColor32, 256>;

// A field of an information header that may be shorter than the full structure (OS/2 2.x
// headers keep only the fields they need): absent fields read as zero.
class HeaderFields {
 public:
  // Reads run through ByteReader at offset_ + at, but only for fields that end inside size_. In a
  // 16-byte OS/2 2.x header, U32(16) needs 20 <= 16, so compression reads as 0 (BI_RGB).
  HeaderFields(const ByteReader& in, std::size_t offset, std::uint32_t size)
      : in_(in), offset_(offset), size_(size) {}
  std::uint32_t U32(std::size_t at) const { return at + 4 <= size_ ? in_.U32(offset_ + at) : 0; }
  std::uint16_t U16(std::size_t at) const { return at + 2 <= size_ ? in_.U16(offset_ + at) : 0; }

 private:
  const ByteReader& in_;
  std::size_t offset_;
  std::uint32_t size_;
};

// Sizes that ReadDibHeader accepts as Windows headers; any other size from 16 to 64 counts as OS/2
// 2.x.
bool IsWindowsInfoHeader(std::uint32_t size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// Converts one colour channel of a packed pixel to 8 bits: narrow channels repeat their bits
// (5-bit 10110 becomes 10110101, so the maximum is 255, as ImageMagick and Windows Imaging
// Component read them), wide ones keep their top 8 bits.
class Channel {
 public:
  // shift_ is the position of the mask's lowest set bit, and width_ is the span up to its highest.
  // For mask 0x03E0 that gives shift 5 and width 5. Channels of 8 bits or fewer get all their
  // values precomputed, so Get is a single lookup.
  explicit Channel(std::uint32_t mask) : mask_(mask) {
    if (mask == 0) return;
    shift_ = std::countr_zero(mask);
    width_ = std::bit_width(mask >> shift_);
    if (width_ <= 8) {
      for (std::uint32_t v = 0; v < (1u << width_); ++v) {
        std::uint32_t out = 0;
        // Places copies of v from the top bit downwards until the byte is full. For width 5, pos 3
        // gives v<<3 and pos -2 gives v>>2, so 22 (10110) becomes 176|5 = 181. For width 1 the bit
        // is copied eight times, so 1 becomes 255.
        for (int pos = 8 - width_; pos > -width_; pos -= width_) {
          out |= pos >= 0 ? v << pos : v >> -pos;
        }
        table_[v] = static_cast<std::uint8_t>(out);
      }
    }
  }
  bool present() const { return mask_ != 0; }
  std::uint32_t Get(std::uint32_t pixel) const {
    if (mask_ == 0) return 0;
    const std::uint32_t v = (pixel & mask_) >> shift_;
    // Channels wider than 8 bits keep their top 8: a 10-bit value is shifted right by 2.
    return width_ <= 8 ? table_[v] : v >> (width_ - 8);
  }

 private:
  std::uint32_t mask_ = 0;
  int shift_ = 0;
  int width_ = 0;
  std::array<std::uint8_t, 256> table_{};
};

struct PixelFormat {
  explicit PixelFormat(const std::array<std::uint32_t, 4>& masks)
      : red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]) {}
  TColor32 Decode(std::uint32_t pixel) const {
    // With no alpha mask every pixel is opaque.
    const std::uint32_t a = alpha.present() ? alpha.Get(pixel) : 255;
    return Argb(a, red.Get(pixel), green.Get(pixel), blue.Get(pixel));
  }
  Channel red, green, blue, alpha;
};

// The one place the colour table is read. Entries are B, G, R (+ a reserved byte that is not
// alpha); missing entries stay opaque black.
Palette ReadPalette(const ByteReader& in, const DibHeader& h, std::size_t header_offset,
                    std::size_t pixel_offset) {
  Palette palette;
  palette.fill(kBlack32);
  if (h.colour_count == 0) return palette;
  const std::size_t start = header_offset + h.colour_table_offset;
  // The table is cut where the pixels start. DecodeDib has already checked that pixel_offset is
  // not before start, so the subtraction cannot wrap. For example, 256 declared entries with only
  // 256 bytes of room give 64 entries, and the rest stay black.
  const std::size_t available = (pixel_offset - start) / h.colour_entry_size;
  const std::size_t count = std::min(h.colour_count, available);
  const std::uint8_t* p = in.bytes().data() + start;
  for (std::size_t i = 0; i < count; ++i, p += h.colour_entry_size) {
    palette[i] = Argb(255, p[2], p[1], p[0]);
  }
  return palette;
}

void DecodeIndexedRow(const std::uint8_t* src, int width, int bits, const Palette& palette,
                      TColor32* dst) {
  switch (bits) {
    case 1:
      // The leftmost pixel sits in the high bit: x = 9 reads byte 1, shifted right by 6.
      for (int x = 0; x < width; ++x) dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
      break;
    case 4:
      for (int x = 0; x < width; ++x) {
        // Even x takes the high nibble and odd x takes the low one.
        dst[x] = palette[(x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4)];
      }
      break;
    default:
      for (int x = 0; x < width; ++x) dst[x] = palette[src[x]];
      break;
  }
}

void Decode24Row(const std::uint8_t* src, int width, TColor32* dst) {
  for (int x = 0; x < width; ++x, src += 3) dst[x] = Argb(255, src[2], src[1], src[0]);
}

bool IsPlainBgr32(const std::array<std::uint32_t, 4>& m) {
  return m[0] == 0x00FF0000 && m[1] == 0x0000FF00 && m[2] == 0x000000FF;
}

// Uncompressed rows, any depth.
void DecodeRows(const std::uint8_t* data, const DibHeader& h, const Palette& palette,
                Bitmap32& out) {
  const std::size_t stride = h.Stride();
  const int width = h.width;
  std::vector<TColor32> lut16;
  // Every possible 16-bit value is decoded once, so each pixel costs one table read.
  if (h.bits == 16) {
    const PixelFormat format(h.masks);
    lut16.resize(65536);
    for (std::uint32_t v = 0; v < 65536; ++v) lut16[v] = format.Decode(v);
  }
  const PixelFormat format32(h.masks);
  // With the default BGR layout a row is copied unchanged. When the alpha mask is not 0xFF000000,
  // the top byte is then forced to FF.
  const bool plain32 = h.bits == 32 && IsPlainBgr32(h.masks);
  const bool copy32 = plain32 && h.masks[3] == 0xFF000000;
  const std::int64_t pixels = static_cast<std::int64_t>(width) * h.height;
  TColor32* bits = out.MutableBits();

#pragma omp parallel for schedule(static) if (pixels > (1 << 20))
  for (int r = 0; r < h.height; ++r) {
    const std::uint8_t* src = data + static_cast<std::size_t>(r) * stride;
    // In a bottom-up file the first stored row (r = 0) becomes the last row of out.
    TColor32* dst = bits + static_cast<std::size_t>(h.top_down ? r : h.height - 1 - r) * width;
    if (h.bits <= 8) {
      DecodeIndexedRow(src, width, h.bits, palette, dst);
    } else if (h.bits == 16) {
      for (int x = 0; x < width; ++x) dst[x] = lut16[LoadU16(src + 2 * x)];
    } else if (h.bits == 24) {
      Decode24Row(src, width, dst);
    } else if (copy32) {
      std::memcpy(dst, src, static_cast<std::size_t>(width) * 4);
    } else if (plain32) {
      std::memcpy(dst, src, static_cast<std::size_t>(width) * 4);
      for (int x = 0; x < width; ++x) dst[x] |= 0xFF000000;
    } else {
      for (int x = 0; x < width; ++x) dst[x] = format32.Decode(LoadU32(src + 4 * x));
    }
  }
}

// RLE8 and RLE4: pairs (count, value) are runs; (0, 0) ends a line, (0, 1) ends the picture,
// (0, 2, dx, dy) moves the pen, (0, n) copies n literal pixels padded to a 16-bit boundary.
// Data that stops between pairs ends the picture as an end-of-bitmap would.
void DecodeRle(const ByteReader& in, std::size_t pos, const DibHeader& h, const Palette& palette,
               Bitmap32& out) {
  const bool four = h.compression == DibCompression::kRle4;
  const std::uint8_t* data = in.bytes().data();
  const std::size_t end = in.size();
  int x = 0;
  int row = 0;  // counted from the first stored row
  // Returns the destination for count pixels at the pen, or fails when the span passes the last
  // row or the right edge. With width 10 and x = 8, a count of 3 exceeds the remaining 2 and
  // fails.
  auto begin_span = [&](int count) {
    if (row >= h.height || count > h.width - x) in.Fail("серия RLE выходит за край рисунка");
    return out.MutableRow(h.top_down ? row : h.height - 1 - row) + x;
  };
  while (pos < end) {
    if (end - pos < 2) in.Fail("данные RLE обрезаны");
    const int count = data[pos];
    const int value = data[pos + 1];
    pos += 2;
    if (count > 0) {
      TColor32* dst = begin_span(count);
      // An RLE4 run alternates the two nibbles: value 0x12 with count 5 gives indices 1,2,1,2,1.
      const TColor32 first = palette[four ? value >> 4 : value];
      const TColor32 second = palette[four ? value & 0x0F : value];
      for (int i = 0; i < count; ++i) dst[i] = (i & 1) ? second : first;
      x += count;
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      // row stops at height, so further end-of-lines cannot grow it; any later span then fails in
      // begin_span.
      if (row < h.height) ++row;
    } else if (value == 1) {  // end of bitmap
      return;
    } else if (value == 2) {  // delta
      if (end - pos < 2) in.Fail("данные RLE обрезаны");
      x += data[pos];
      row += data[pos + 1];
      pos += 2;
      // The pen may land exactly on the right edge or one row past the last. Only a span drawn
      // from there fails.
      if (x > h.width || row > h.height) in.Fail("смещение RLE выходит за край рисунка");
    } else {  // literal pixels
      // In RLE4, n pixels take (n+1)/2 bytes, padded to even: 5 pixels read 3 bytes and skip 4.
      const std::size_t bytes = four ? (value + 1) / 2 : value;
      const std::size_t padded = (bytes + 1) & ~std::size_t{1};
      if (end - pos < padded) in.Fail("данные RLE обрезаны");
      TColor32* dst = begin_span(value);
      const std::uint8_t* src = data + pos;
      for (int i = 0; i < value; ++i) {
        dst[i] = four ? palette[(i & 1) ? src[i >> 1] & 0x0F : src[i >> 1] >> 4] : palette[src[i]];
      }
      x += value;
      pos += padded;
    }
  }
}

}  // namespace

std::size_t DibHeader::Stride() const {
  // Rows pad to whole 32-bit words: width 3 at 24 bits is 72 bits, (72+31)/32 = 3 words, which is
  // 12 bytes.
  return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
}

DibHeader ReadDibHeader(const ByteReader& in, std::size_t offset) {
  DibHeader h;
  h.header_size = in.U32(offset);
  const std::uint32_t size = h.header_size;
  const bool core = size == kCoreHeaderSize;
  const bool os2v2 = !core && !IsWindowsInfoHeader(size) && size >= 16 && size <= 64;
  if (!core && !os2v2 && !IsWindowsInfoHeader(size)) {
    in.Fail("неизвестный заголовок рисунка");
  }
  in.Need(offset, size, "заголовок рисунка обрезан");

  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t colours_used = 0;
  if (core) {
    width = in.U16(offset + 4);
    height = in.U16(offset + 6);
    h.bits = in.U16(offset + 10);
    h.colour_entry_size = 3;
  } else {
    const HeaderFields f(in, offset, size);
    // Width and height are signed 32-bit values, and a negative height marks top-down rows. Core
    // headers store unsigned 16-bit sizes, so they are never top-down.
    width = static_cast<std::int32_t>(f.U32(4));
    height = static_cast<std::int32_t>(f.U32(8));
    h.bits = f.U16(14);
    compression = f.U32(16);
    h.image_size = f.U32(20);
    colours_used = f.U32(32);
  }
  if (width <= 0) in.Fail("неверная ширина рисунка");
  if (height == 0) in.Fail("неверная высота рисунка");
  h.top_down = height < 0;
  if (height < 0) height = -height;
  CheckPictureSize(width, height);
  h.width = static_cast<int>(width);
  h.height = static_cast<int>(height);

  const int bits = h.bits;
  const bool indexed = bits == 1 || bits == 4 || bits == 8;
  const bool valid_depth =
      core ? indexed || bits == 24 : indexed || bits == 16 || bits == 24 || bits == 32;
  if (!valid_depth) in.Fail("неподдерживаемая глубина цвета");

  std::size_t masks_after_header = 0;
  switch (compression) {
    case kBiRgb:
      h.compression = DibCompression::kRgb;
      // BI_RGB 16-bit pixels use 5-5-5 masks, and 32-bit pixels use BGRA masks.
      if (bits == 16) h.masks = {0x7C00, 0x03E0, 0x001F, 0};
      if (bits == 32) h.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
      break;
    case kBiRle8:
    case kBiRle4:
      if (bits != (compression == kBiRle8 ? 8 : 4))
        in.Fail("сжатие RLE не подходит к глубине цвета");
      h.compression = compression == kBiRle8 ? DibCompression::kRle8 : DibCompression::kRle4;
      break;
    case kBiBitFields:
    case kBiAlphaBitFields:
      // OS/2 uses 3 for Huffman coding, which Windows never read.
      if (os2v2) in.Fail("сжатие OS/2 не поддерживается");
      if (bits != 16 && bits != 32) in.Fail("битовые маски не подходят к глубине цвета");
      h.compression = DibCompression::kBitFields;
      // A 40-byte header is followed by 12 or 16 mask bytes, and the colour table offset moves
      // past them. Larger headers hold red, green and blue at offset 40, and alpha at 52 only when
      // the header is at least 56 bytes.
      if (size == kInfoHeaderSize) {
        masks_after_header = compression == kBiAlphaBitFields ? 16 : 12;
        const ByteSpan m = in.Sub(offset + size, masks_after_header);
        for (std::size_t i = 0; i < masks_after_header / 4; ++i) h.masks[i] = LoadU32(&m[4 * i]);
      } else {
        for (std::size_t i = 0; i < 3; ++i) h.masks[i] = in.U32(offset + 40 + 4 * i);
        if (size >= 56) h.masks[3] = in.U32(offset + 52);
      }
      break;
    default:
      in.Fail("способ сжатия не поддерживается");
  }
  // Alpha is read from 32-bit pixels only; every other depth is opaque.
  if (bits != 32) h.masks[3] = 0;

  h.colour_table_offset = size + masks_after_header;
  if (indexed) {
    const std::size_t full = std::size_t{1} << bits;
    // Core headers always carry the full table. For other headers, 0 means full, and larger counts
    // are capped: 4 bits with 20 colours used gives 16.
    h.colour_count = (core || colours_used == 0) ? full : std::min<std::size_t>(colours_used, full);
  }
  return h;
}

Bitmap32 DecodeDib(const ByteReader& in, const DibHeader& h, std::size_t header_offset,
                   std::size_t pixel_offset, std::size_t* pixel_end) {
  if (pixel_offset > in.size()) in.Fail("данные рисунка за концом файла");
  // Keeps ReadPalette's start at or before pixel_offset.
  if (pixel_offset < header_offset + h.colour_table_offset) {
    in.Fail("данные рисунка начинаются внутри заголовка");
  }
  const Palette palette = ReadPalette(in, h, header_offset, pixel_offset);

  if (h.compression == DibCompression::kRle8 || h.compression == DibCompression::kRle4) {
    Bitmap32 out(h.width, h.height);
    out.Clear(kBlack32);
    DecodeRle(in, pixel_offset, h, palette, out);
    // RLE data is not measured, so the end of the input is reported.
    if (pixel_end != nullptr) *pixel_end = in.size();
    return out;
  }

  const std::size_t stride = h.Stride();
  const std::size_t last_row = (static_cast<std::size_t>(h.width) * h.bits + 7) / 8;
  // The last row needs no padding. Width 3 at 24 bits over 2 rows needs 12 + 9 = 21 bytes.
  const std::size_t needed = stride * (h.height - 1) + last_row;
  in.Need(pixel_offset, needed, "данные рисунка обрезаны");
  Bitmap32 out(h.width, h.height);
  DecodeRows(in.bytes().data() + pixel_offset, h, palette, out);
  // This counts the last row's padding: 12 × 2 = 24 for the example above.
  if (pixel_end != nullptr) *pixel_end = pixel_offset + stride * h.height;
  return out;
}

}  // namespace obramka
