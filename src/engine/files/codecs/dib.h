#pragma once

// Device-independent bitmaps: the information header, bit masks, colour table and pixel rows
// that BMP files, icons and metafiles all carry. The header is read first (icons choose among
// their pictures by it), then the pixels.
//
// Decisions where files are loose, taken as Windows takes them:
// - a colour table shorter than the depth allows is padded with opaque black, so a pixel index
//   beyond the table is black rather than an error;
// - pixels an RLE picture never sets (skipped by end-of-line, delta or end-of-bitmap) are
//   opaque black;
// - an RLE run or copy that passes the right edge or the last row is an error.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/files/codecs/byte_reader.h"
#include "engine/image/bitmap32.h"

namespace obramka {

enum class DibCompression { kRgb, kRle8, kRle4, kBitFields };

struct DibHeader {
  std::uint32_t header_size = 0;
  int width = 0;
  int height = 0;  // rows stored, always positive
  bool top_down = false;
  int bits = 0;
  DibCompression compression = DibCompression::kRgb;
  // Red, green, blue and alpha masks for 16- and 32-bit pixels (the default layouts when the
  // file gives none); a zero alpha mask means opaque.
  std::array<std::uint32_t, 4> masks{};
  std::uint32_t image_size = 0;         // biSizeImage as stored (0 allowed for BI_RGB)
  std::size_t colour_table_offset = 0;  // from the start of the header
  std::size_t colour_entry_size = 4;    // 3 for OS/2 1.x headers
  std::size_t colour_count = 0;         // entries the pixels may use (0 above 8 bits)

  std::size_t ColourTableEnd() const {
    return colour_table_offset + colour_entry_size * colour_count;
  }
  // Bytes of one uncompressed row, padded to 4 bytes.
  std::size_t Stride() const;
};

// Reads the header that starts at `offset` of `in` (bit masks that follow a 40-byte header
// included). Checks depth, compression and size; CheckPictureSize included.
DibHeader ReadDibHeader(const ByteReader& in, std::size_t offset);

// Decodes the pixels of a DIB whose header starts at `header_offset` and whose pixel data starts
// at `pixel_offset` (both offsets into `in`). The colour table may not reach past
// `pixel_offset`: entries it loses are black. Returns the picture, top row first;
// *pixel_end receives the offset just after the last pixel byte used (uncompressed pictures).
Bitmap32 DecodeDib(const ByteReader& in, const DibHeader& header, std::size_t header_offset,
                   std::size_t pixel_offset, std::size_t* pixel_end = nullptr);

}  // namespace obramka
