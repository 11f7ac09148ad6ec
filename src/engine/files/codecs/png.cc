// PNG reading and writing with libpng. libpng's transformations turn every colour type and
// depth into B, G, R, A bytes, which is the memory layout of a Bitmap32 row, so rows are read
// and written in place. Gamma and ICC chunks are ignored: the program does no colour management.
//
// libpng reports errors through a callback that must not return; ours records the message and
// longjmps back into the small function that called the library, which holds only plain C
// data, and the C++ side then throws Error.

#include <fmt/format.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "engine/error.h"
#include "engine/files/codecs/codecs.h"
#include "engine/files/metadata.h"
#include "engine/image/numeric.h"

namespace obramka {
namespace {

// What the callbacks see: the bytes being read (or the vector being written) and the first
// error message.
struct PngIo {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
  Bytes* out = nullptr;
  char message[256] = "";
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* io = static_cast<PngIo*>(png_get_error_ptr(png));
  std::snprintf(io->message, sizeof(io->message), "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}  // nothing goes to stderr

void ReadData(png_structp png, png_bytep to, std::size_t count) {
  auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
  if (count > io->size - io->pos) png_error(png, "файл обрывается раньше времени");
  std::memcpy(to, io->data + io->pos, count);
  io->pos += count;
}

void WriteData(png_structp png, png_bytep data, std::size_t count) {
  auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
  bool appended = true;
  try {  // nothing may be thrown through libpng
    io->out->insert(io->out->end(), data, data + count);
  } catch (...) {
    appended = false;
  }
  if (!appended) png_error(png, "недостаточно памяти");
}

void FlushData(png_structp) {}

// Reads the header and sets up the transformations to straight 8-bit B, G, R, A. Returns the
// number of interlace passes, 0 on error.
int ReadPngHeader(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return 0;
  png_read_info(png, info);
  png_set_expand(png);  // palette to RGB, 1/2/4-bit grey to 8 bits, tRNS to an alpha channel
  // 16 to 8 bits: round(v * 255 / 65535), not just the high byte.
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // opaque alpha where the file has none
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{4} * png_get_image_width(png, info)) {
    png_error(png, "неожиданный формат строк");
  }
  return passes;
}

bool ReadPngPixels(png_structp png, TColor32* pixels, png_uint_32 width, png_uint_32 height,
                   int passes) {
  if (setjmp(png_jmpbuf(png))) return false;
  // An interlaced file fills the same rows once per pass.
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, reinterpret_cast<png_bytep>(pixels + std::size_t{y} * width), nullptr);
    }
  }
  return true;
}

// The metadata as chunks before the pixels: eXIf, iCCP and the XMP packet as the iTXt
// "XML:com.adobe.xmp".
void SetMetadataChunks(png_structp png, png_infop info, const PictureMetadata& metadata) {
  if (!metadata.exif.empty() && metadata.exif.size() <= 0x7FFFFFFF) {
    png_set_eXIf_1(png, info, static_cast<png_uint_32>(metadata.exif.size()),
                   const_cast<png_bytep>(metadata.exif.data()));
  }
  if (!metadata.icc.empty() && metadata.icc.size() <= 0x7FFFFFFF) {
    // libpng refuses some profiles that are in wide use, among them an sRGB profile many
    // cameras embed, and wide-gamut ones whose white is not D50. The known sRGB profiles are
    // let through; any other it objects to is left out with a warning rather than failing
    // the save: metadata never costs the picture.
    png_set_option(png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
    png_set_benign_errors(png, 1);
    png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE, metadata.icc.data(),
                 static_cast<png_uint_32>(metadata.icc.size()));
    png_set_benign_errors(png, 0);
  }
  if (!metadata.xmp.empty()) {
    png_text text{};
    text.compression = PNG_ITXT_COMPRESSION_NONE;
    text.key = const_cast<char*>("XML:com.adobe.xmp");
    text.text = const_cast<char*>(metadata.xmp.c_str());
    text.itxt_length = metadata.xmp.size();
    text.lang = const_cast<char*>("");
    text.lang_key = const_cast<char*>("");
    png_set_text(png, info, &text, 1);
  }
}

// pHYs counts pixels per metre: 300 dpi is 11811.
png_uint_32 PixelsPerMetre(double dpi) {
  return static_cast<png_uint_32>(
      std::clamp<long double>(RoundHalfEven(dpi / 0.0254L), 1, 0x7FFFFFFF));
}

bool WritePngImage(png_structp png, png_infop info, PngIo* io, RowSource* bitmap,
                   const PictureMetadata* metadata) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, io, WriteData, FlushData);
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap->Width()),
               static_cast<png_uint_32>(bitmap->Height()), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // zlib level 3 with libpng's adaptive filters: on a 24-megapixel photograph it wrote the same
  // size as the default level 6 in a third of the time (1.8 s against 5.3 s).
  png_set_compression_level(png, 3);
  if (metadata != nullptr) SetMetadataChunks(png, info, *metadata);
  if (metadata != nullptr && metadata->resolution.Known()) {
    png_set_pHYs(png, info, PixelsPerMetre(metadata->resolution.x),
                 PixelsPerMetre(metadata->resolution.y), PNG_RESOLUTION_METER);
  }
  png_write_info(png, info);
  png_set_bgr(png);
  png_set_filler(png, 0, PNG_FILLER_AFTER);  // drops the alpha byte of each pixel
  for (int y = 0; y < bitmap->Height(); ++y) {
    png_write_row(png, reinterpret_cast<png_const_bytep>(bitmap->Row(y)));
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

Bitmap32 ReadPng(ByteSpan bytes) {
  PngIo io;
  io.data = bytes.data();
  io.size = bytes.size();
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &io, OnPngError, OnPngWarning);
  if (png == nullptr) throw Error("Не удалось прочитать файл PNG: недостаточно памяти");
  png_infop info = png_create_info_struct(png);
  struct Guard {
    png_structp* png;
    png_infop* info;
    ~Guard() { png_destroy_read_struct(png, info, nullptr); }
  } guard{&png, &info};
  if (info == nullptr) throw Error("Не удалось прочитать файл PNG: недостаточно памяти");
  png_set_read_fn(png, &io, ReadData);

  const int passes = ReadPngHeader(png, info);
  if (passes == 0) throw Error(fmt::format("Не удалось прочитать файл PNG: {}", io.message));
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  CheckPictureSize(width, height);
  Bitmap32 bitmap(static_cast<int>(width), static_cast<int>(height));
  if (!ReadPngPixels(png, bitmap.MutableBits(), width, height, passes)) {
    throw Error(fmt::format("Не удалось прочитать файл PNG: {}", io.message));
  }
  return bitmap;
}

void EncodePng(const Bitmap32& bitmap, Bytes& out) {
  BitmapRows rows(bitmap);
  EncodePng(rows, out);
}

void EncodePng(RowSource& bitmap, Bytes& out, const PictureMetadata* metadata) {
  if (bitmap.Width() == 0 || bitmap.Height() == 0) {
    throw Error("Не удалось записать файл PNG: изображение пусто.");
  }
  PngIo io;
  io.out = &out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, OnPngError, OnPngWarning);
  if (png == nullptr) throw Error("Не удалось записать файл PNG: недостаточно памяти");
  png_infop info = png_create_info_struct(png);
  struct Guard {
    png_structp* png;
    png_infop* info;
    ~Guard() { png_destroy_write_struct(png, info); }
  } guard{&png, &info};
  if (info == nullptr) throw Error("Не удалось записать файл PNG: недостаточно памяти");
  const std::size_t old_size = out.size();
  if (!WritePngImage(png, info, &io, &bitmap, metadata)) {
    out.resize(old_size);
    throw Error(fmt::format("Не удалось записать файл PNG: {}", io.message));
  }
}

}  // namespace obramka
