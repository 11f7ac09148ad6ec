// Windows BMP files: BITMAPFILEHEADER followed by a DIB (see dib.h for the decoding rules).

#include <cstdio>
#include <cstring>

#include "engine/error.h"
#include "engine/files/codecs/byte_reader.h"
#include "engine/files/codecs/codecs.h"
#include "engine/files/codecs/dib.h"

namespace obramka {

namespace {
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
}  // namespace

Bitmap32 ReadBmp(ByteSpan bytes, int* bits_per_pixel) {
  const ByteReader in(bytes, "Файл BMP повреждён");
  if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') {
    in.Fail("нет подписи «BM» в начале файла");
  }
  in.Need(0, kFileHeaderSize + 4, "заголовок обрезан");
  const DibHeader header = ReadDibHeader(in, kFileHeaderSize);
  // bfOffBits places the pixels; some writers leave it 0, meaning "right after the colours".
  std::size_t pixel_offset = in.U32(10);
  if (pixel_offset == 0) pixel_offset = kFileHeaderSize + header.ColourTableEnd();
  Bitmap32 bitmap = DecodeDib(in, header, kFileHeaderSize, pixel_offset);
  if (bits_per_pixel != nullptr) *bits_per_pixel = header.bits;
  return bitmap;
}

namespace {

// BITMAPFILEHEADER and BITMAPINFOHEADER (bottom-up, BI_RGB, no resolution, no colour table) of
// a width x height picture, appended to `out`; returns the bytes of one padded row.
std::size_t AppendBmpHeaders(int width, int height, int bits, Bytes& out) {
  if (width <= 0 || height <= 0) throw Error("Нельзя сохранить пустое изображение в BMP.");
  if (bits != 24 && bits != 32) throw Error("BMP сохраняется только с глубиной 24 или 32 бита.");
  const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  const std::size_t image_size = stride * height;
  const std::size_t offset = kFileHeaderSize + kInfoHeaderSize;
  const std::size_t file_size = offset + image_size;
  if (file_size > 0xFFFFFFFFu) throw Error("Изображение слишком велико для файла BMP.");

  out.push_back('B');
  out.push_back('M');
  StoreU32(static_cast<std::uint32_t>(file_size), out);
  StoreU32(0, out);  // two reserved words
  StoreU32(static_cast<std::uint32_t>(offset), out);
  StoreU32(kInfoHeaderSize, out);
  StoreU32(static_cast<std::uint32_t>(width), out);
  StoreU32(static_cast<std::uint32_t>(height), out);
  StoreU16(1, out);
  StoreU16(static_cast<std::uint16_t>(bits), out);
  StoreU32(0, out);
  StoreU32(static_cast<std::uint32_t>(image_size), out);
  StoreU32(0, out);
  StoreU32(0, out);
  StoreU32(0, out);
  StoreU32(0, out);
  return stride;
}

}  // namespace

void WriteBmp32(const Bitmap32& bitmap, std::FILE* file) {
  Bytes headers;
  AppendBmpHeaders(bitmap.Width(), bitmap.Height(), 32, headers);
  if (std::fwrite(headers.data(), 1, headers.size(), file) != headers.size()) return;
  const std::size_t row_bytes = static_cast<std::size_t>(bitmap.Width()) * 4;
  // Bottom-up, straight from the bitmap's rows (B, G, R, A in memory).
  for (int y = bitmap.Height() - 1; y >= 0; --y) {
    if (std::fwrite(bitmap.Row(y), 1, row_bytes, file) != row_bytes) return;
  }
}

void EncodeBmp(const Bitmap32& bitmap, int bits, Bytes& out) {
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  out.reserve(out.size() + 54 + static_cast<std::size_t>(width) * height * 4);
  const std::size_t stride = AppendBmpHeaders(width, height, bits, out);
  const std::size_t image_size = stride * height;

  const std::size_t start = out.size();
  out.resize(start + image_size);  // padding bytes are zero
  std::uint8_t* pixels = out.data() + start;
#pragma omp parallel for schedule(static) if (bitmap.PixelCount() > (1 << 20))
  for (int y = 0; y < height; ++y) {
    const TColor32* src = bitmap.Row(y);
    std::uint8_t* dst = pixels + static_cast<std::size_t>(height - 1 - y) * stride;
    if (bits == 32) {
      std::memcpy(dst, src, static_cast<std::size_t>(width) * 4);  // B, G, R, A in memory
    } else {
      for (int x = 0; x < width; ++x, dst += 3) {
        const TColor32 c = src[x];
        dst[0] = static_cast<std::uint8_t>(BlueOf(c));
        dst[1] = static_cast<std::uint8_t>(GreenOf(c));
        dst[2] = static_cast<std::uint8_t>(RedOf(c));
      }
    }
  }
}

}  // namespace obramka
