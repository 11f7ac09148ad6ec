// TIFF reading and writing with libtiff over memory. libtiff's RGBA interface reads every
// layout and compression it knows (strips, tiles, none, LZW, Deflate, PackBits, JPEG; grey,
// RGB, palette, CMYK, YCbCr; 1 to 16 bits) into 8-bit pixels, 16-bit samples reduced as libtiff
// does it (colours rounded, greys by their high byte); errors and warnings go to our handlers
// instead of stderr.

#include <fmt/format.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/error.h"
#include "engine/files/codecs/codec_modules.h"
#include "engine/files/colour_profiles.h"
#include "engine/files/metadata.h"

namespace obramka::modules {
namespace {

// The first error libtiff reported about one file.
struct TiffMessages {
  char error[512] = "";
};

int OnTiffError(TIFF*, void* user_data, const char*, const char* format, va_list args) {
  auto* messages = static_cast<TiffMessages*>(user_data);
  if (messages->error[0] == '\0') {
    std::vsnprintf(messages->error, sizeof(messages->error), format, args);
  }
  return 1;  // handled: libtiff's global handler (stderr) is not called
}

int OnTiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffOptionsFree {
  void operator()(TIFFOpenOptions* p) const { TIFFOpenOptionsFree(p); }
};
struct TiffClose {
  void operator()(TIFF* p) const { TIFFClose(p); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffClose>;

// The largest single block libtiff may allocate: a whole uncompressed 16-bit RGBA strip of the
// largest picture we take would need more, but such files do not occur; the bound stops a few
// bytes of garbage from claiming gigabytes.
constexpr tmsize_t kMaxTiffAllocation = tmsize_t{1} << 30;

std::unique_ptr<TIFFOpenOptions, TiffOptionsFree> MakeOptions(TiffMessages& messages) {
  // Handles that fail before our handlers are attached report through the global ones.
  static std::once_flag silenced;
  std::call_once(silenced, [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
  });
  std::unique_ptr<TIFFOpenOptions, TiffOptionsFree> options(TIFFOpenOptionsAlloc());
  if (!options) throw std::bad_alloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnTiffError, &messages);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnTiffWarning, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxTiffAllocation);
  return options;
}

// ---- Reading --------------------------------------------------------------------------------

struct TiffSource {
  const std::uint8_t* data;
  toff_t size;
  toff_t pos;
};

tmsize_t SourceRead(thandle_t handle, void* to, tmsize_t count) {
  auto* src = static_cast<TiffSource*>(handle);
  if (count <= 0 || src->pos >= src->size) return 0;
  const toff_t n = std::min(static_cast<toff_t>(count), src->size - src->pos);
  std::memcpy(to, src->data + src->pos, n);
  src->pos += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t SourceWrite(thandle_t, void*, tmsize_t) { return -1; }

toff_t SourceSeek(thandle_t handle, toff_t offset, int whence) {
  auto* src = static_cast<TiffSource*>(handle);
  toff_t base = 0;
  if (whence == SEEK_CUR) base = src->pos;
  if (whence == SEEK_END) base = src->size;
  // Offsets are unsigned: a "negative" one wraps, which lands far beyond the end and makes the
  // next read return nothing.
  src->pos = base + offset;
  return src->pos;
}

toff_t SourceSize(thandle_t handle) { return static_cast<TiffSource*>(handle)->size; }

// The bytes are already in memory, so they are offered as a mapped file: libtiff then reads
// them in place. (It only ever reads a mapping, as its own maps are read-only.) This also
// avoids libtiff 4.5.0 refusing uncompressed tiles read through a buffer, whose size it
// rounds up and then finds wrong.
int SourceMap(thandle_t handle, void** base, toff_t* size) {
  auto* src = static_cast<TiffSource*>(handle);
  *base = const_cast<std::uint8_t*>(src->data);
  *size = src->size;
  return 1;
}

int NoClose(thandle_t) { return 0; }
int NoMap(thandle_t, void**, toff_t*) { return 0; }
void NoUnmap(thandle_t, void*, toff_t) {}

[[noreturn]] void ReadFailed(const char* reason) {
  throw Error(fmt::format("Не удалось прочитать файл TIFF: {}",
                          reason[0] != '\0' ? reason : "файл повреждён"));
}

// libtiff's RGBA reader premultiplies unassociated alpha; we drop alpha instead, so extra
// samples are declared "unspecified" and the colour channels come through as stored.
void IgnoreExtraSamples(TIFF* tif) {
  std::uint16_t count = 0;
  std::uint16_t* kinds = nullptr;
  if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) == 1 && count > 0) {
    std::vector<std::uint16_t> unspecified(count, EXTRASAMPLE_UNSPECIFIED);
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, count, unspecified.data());
  }
}

// libtiff 4.5's RGBA reader misplaces the pixels of a right-edge tile cut short by the
// picture's edge when the samples are grey with alpha or 16-bit grey. So a tiled picture is
// decoded in whole tiles: libtiff is told the picture is as wide as its tiles reach, and the
// padding is cropped afterwards. Returns that width (the picture's own when not tiled).
std::uint32_t RasterWidth(TIFF* tif, std::uint32_t width, std::uint32_t height) {
  std::uint32_t tile_width = 0;
  if (!TIFFIsTiled(tif) || !TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tile_width) || tile_width == 0) {
    return width;
  }
  const std::uint64_t padded = (std::uint64_t{width} + tile_width - 1) / tile_width * tile_width;
  if (padded * height > static_cast<std::uint64_t>(kMaxPicturePixels)) {
    ReadFailed("неверная ширина плиток");
  }
  return static_cast<std::uint32_t>(padded);
}

bool FlipsHorizontally(std::uint16_t orientation) {  // on the way to ORIENTATION_TOPLEFT
  return orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_RIGHTTOP ||
         orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_RIGHTBOT;
}

// libtiff's raster holds one 32-bit word per pixel, A B G R from the top byte down (R, G, B, A
// in memory); a Bitmap32 pixel has red and blue the other way round. Alpha becomes 255.
void ToBitmapRow(const std::uint32_t* raster, std::uint32_t width, TColor32* row) {
  for (std::uint32_t x = 0; x < width; ++x) {
    const std::uint32_t v = raster[x];
    row[x] = 0xFF000000u | ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
  }
}

// 8-bit CMYK (contiguous samples, strips or tiles): the inks are turned into screen colours
// through the file's own profile, or the standard press profile, rather than by libtiff's
// simple formula; then the picture is turned by the file's orientation.
bool IsPlainCmyk(TIFF* tif, std::uint16_t* samples) {
  std::uint16_t photometric = 0;
  std::uint16_t bits = 0;
  std::uint16_t planar = PLANARCONFIG_CONTIG;
  std::uint16_t inkset = INKSET_CMYK;
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) ||
      photometric != PHOTOMETRIC_SEPARATED) {
    return false;
  }
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inkset);
  return bits == 8 && *samples >= 4 && planar == PLANARCONFIG_CONTIG && inkset == INKSET_CMYK;
}

Bitmap32 ReadCmyk(TIFF* tif, std::uint32_t width, std::uint32_t height, std::uint16_t samples,
                  const TiffMessages& messages) {
  std::uint32_t icc_size = 0;
  void* icc = nullptr;
  Bytes profile;
  if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &icc_size, &icc) && icc != nullptr) {
    profile.assign(static_cast<const std::uint8_t*>(icc),
                   static_cast<const std::uint8_t*>(icc) + icc_size);
  }
  const CmykToRgb ink(profile, /*inverted=*/false);
  Bitmap32 bitmap(static_cast<int>(width), static_cast<int>(height));
  std::vector<std::uint8_t> inks;  // one run of C, M, Y, K
  // Copies `count` pixels of `samples` bytes each into the bitmap at (x, y).
  const auto put = [&](const std::uint8_t* src, std::uint32_t x, std::uint32_t y,
                       std::uint32_t count) {
    inks.resize(std::size_t{count} * 4);
    for (std::uint32_t i = 0; i < count; ++i) {
      std::memcpy(inks.data() + std::size_t{i} * 4, src + std::size_t{i} * samples, 4);
    }
    ink.Convert(inks.data(), bitmap.MutableRow(static_cast<int>(y)) + x, count);
  };
  std::vector<std::uint8_t> buffer;
  if (TIFFIsTiled(tif)) {
    std::uint32_t tile_width = 0;
    std::uint32_t tile_height = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tile_width);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tile_height);
    const tmsize_t size = TIFFTileSize(tif);
    if (tile_width == 0 || tile_height == 0 || size <= 0 || size > kMaxTiffAllocation ||
        std::uint64_t{tile_width} * tile_height * samples > static_cast<std::uint64_t>(size)) {
      ReadFailed("неверный размер плиток");
    }
    buffer.resize(static_cast<std::size_t>(size));
    for (std::uint32_t ty = 0; ty < height; ty += tile_height) {
      for (std::uint32_t tx = 0; tx < width; tx += tile_width) {
        if (TIFFReadTile(tif, buffer.data(), tx, ty, 0, 0) < 0) ReadFailed(messages.error);
        const std::uint32_t rows = std::min(tile_height, height - ty);
        const std::uint32_t cols = std::min(tile_width, width - tx);
        for (std::uint32_t r = 0; r < rows; ++r) {
          put(buffer.data() + std::size_t{r} * tile_width * samples, tx, ty + r, cols);
        }
      }
    }
  } else {
    const tmsize_t size = TIFFScanlineSize(tif);
    if (size <= 0 || static_cast<std::uint64_t>(size) < std::uint64_t{width} * samples) {
      ReadFailed("неверная длина строки");
    }
    buffer.resize(static_cast<std::size_t>(size));
    for (std::uint32_t y = 0; y < height; ++y) {
      if (TIFFReadScanline(tif, buffer.data(), y, 0) < 0) ReadFailed(messages.error);
      put(buffer.data(), 0, y, width);
    }
  }
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  // TIFF and EXIF number the orientations alike.
  return TurnUpright(bitmap, orientation);
}

struct RgbaImageEnd {
  TIFFRGBAImage* image;
  ~RgbaImageEnd() { TIFFRGBAImageEnd(image); }
};

// ---- Writing --------------------------------------------------------------------------------

// A growable file in a vector: libtiff seeks back to patch offsets, and may seek past the end.
struct TiffSink {
  Bytes* out;
  std::size_t base;  // where the TIFF starts in *out
  toff_t pos;
};

tmsize_t SinkWrite(thandle_t handle, void* data, tmsize_t count) {
  auto* sink = static_cast<TiffSink*>(handle);
  if (count < 0) return -1;
  const std::size_t end = sink->base + sink->pos + static_cast<std::size_t>(count);
  try {  // nothing may be thrown through libtiff
    if (end > sink->out->size()) sink->out->resize(end);
  } catch (...) {
    return -1;
  }
  std::memcpy(sink->out->data() + sink->base + sink->pos, data, static_cast<std::size_t>(count));
  sink->pos += static_cast<toff_t>(count);
  return count;
}

tmsize_t SinkRead(thandle_t handle, void* to, tmsize_t count) {
  auto* sink = static_cast<TiffSink*>(handle);
  const toff_t size = sink->out->size() - sink->base;
  if (count <= 0 || sink->pos >= size) return 0;
  const toff_t n = std::min(static_cast<toff_t>(count), size - sink->pos);
  std::memcpy(to, sink->out->data() + sink->base + sink->pos, n);
  sink->pos += n;
  return static_cast<tmsize_t>(n);
}

toff_t SinkSeek(thandle_t handle, toff_t offset, int whence) {
  auto* sink = static_cast<TiffSink*>(handle);
  toff_t base = 0;
  if (whence == SEEK_CUR) base = sink->pos;
  if (whence == SEEK_END) base = sink->out->size() - sink->base;
  sink->pos = base + offset;
  return sink->pos;
}

toff_t SinkSize(thandle_t handle) {
  auto* sink = static_cast<TiffSink*>(handle);
  return sink->out->size() - sink->base;
}

[[noreturn]] void WriteFailed(const char* reason) {
  throw Error(fmt::format("Не удалось записать файл TIFF: {}",
                          reason[0] != '\0' ? reason : "ошибка libtiff"));
}

void WriteTiffImage(TIFF* tif, RowSource& bitmap, const TiffMessages& messages,
                    const Resolution& resolution) {
  const auto width = static_cast<std::uint32_t>(bitmap.Width());
  const auto height = static_cast<std::uint32_t>(bitmap.Height());
  // Strips of about 64 KiB of pixels, the size TIFF readers are tuned for.
  const std::uint32_t rows_per_strip = std::max<std::uint32_t>(1, 65536 / (width * 3));
  // LZW with horizontal differencing: lossless, read by every TIFF reader, and it roughly
  // halves a photograph where plain LZW gains little.
  const bool tagged = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width) &&
                      TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height) &&
                      TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) &&
                      TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3) &&
                      TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
                      TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
                      TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
                      TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
                      TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL) &&
                      TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows_per_strip);
  if (!tagged) WriteFailed(messages.error);
  if (resolution.Known()) {
    const bool resolved = TIFFSetField(tif, TIFFTAG_XRESOLUTION, resolution.x) &&
                          TIFFSetField(tif, TIFFTAG_YRESOLUTION, resolution.y) &&
                          TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (!resolved) WriteFailed(messages.error);
  }
  std::vector<std::uint8_t> line(std::size_t{3} * width);
  for (std::uint32_t y = 0; y < height; ++y) {
    const TColor32* src = bitmap.Row(static_cast<int>(y));
    std::uint8_t* dst = line.data();
    for (std::uint32_t x = 0; x < width; ++x, dst += 3) {
      dst[0] = static_cast<std::uint8_t>(RedOf(src[x]));
      dst[1] = static_cast<std::uint8_t>(GreenOf(src[x]));
      dst[2] = static_cast<std::uint8_t>(BlueOf(src[x]));
    }
    if (TIFFWriteScanline(tif, line.data(), y, 0) < 0) WriteFailed(messages.error);
  }
  if (!TIFFFlush(tif)) WriteFailed(messages.error);  // writes the directory
}

}  // namespace

PictureSize ReadTiffSize(ByteSpan bytes) {
  TiffMessages messages;
  auto options = MakeOptions(messages);
  TiffSource src{bytes.data(), bytes.size(), 0};
  TiffPtr tif(TIFFClientOpenExt("TIFF", "r", &src, SourceRead, SourceWrite, SourceSeek, NoClose,
                                SourceSize, SourceMap, NoUnmap, options.get()));
  if (!tif) ReadFailed(messages.error);
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) ||
      !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height)) {
    ReadFailed("нет размеров изображения");
  }
  CheckPictureSize(width, height);
  return PictureSize{static_cast<int>(width), static_cast<int>(height)};
}

Bitmap32 ReadTiff(ByteSpan bytes) {
  TiffMessages messages;
  auto options = MakeOptions(messages);
  TiffSource src{bytes.data(), bytes.size(), 0};
  TiffPtr tif(TIFFClientOpenExt("TIFF", "r", &src, SourceRead, SourceWrite, SourceSeek, NoClose,
                                SourceSize, SourceMap, NoUnmap, options.get()));
  if (!tif) ReadFailed(messages.error);
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) ||
      !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height)) {
    ReadFailed("нет размеров изображения");
  }
  CheckPictureSize(width, height);
  std::uint16_t samples = 0;
  if (IsPlainCmyk(tif.get(), &samples))
    return ReadCmyk(tif.get(), width, height, samples, messages);
  IgnoreExtraSamples(tif.get());

  char reason[1024] = "";
  TIFFRGBAImage image;
  if (!TIFFRGBAImageOK(tif.get(), reason) ||
      !TIFFRGBAImageBegin(&image, tif.get(), /*stop_on_error=*/1, reason)) {
    ReadFailed(reason);
  }
  RgbaImageEnd end{&image};
  image.req_orientation = ORIENTATION_TOPLEFT;
  const std::uint32_t raster_width = RasterWidth(tif.get(), width, height);
  Bitmap32 bitmap(static_cast<int>(width), static_cast<int>(height));
  if (raster_width == width) {
    auto* raster = reinterpret_cast<std::uint32_t*>(bitmap.MutableBits());
    if (!TIFFRGBAImageGet(&image, raster, width, height)) ReadFailed(messages.error);
    for (std::uint32_t y = 0; y < height; ++y)
      ToBitmapRow(raster + std::size_t{y} * width, width, bitmap.MutableRow(static_cast<int>(y)));
  } else {
    std::vector<std::uint32_t> raster(std::size_t{raster_width} * height);
    image.width = raster_width;  // see RasterWidth
    if (!TIFFRGBAImageGet(&image, raster.data(), raster_width, height)) {
      ReadFailed(messages.error);
    }
    // A horizontal flip mirrors the padding to the left.
    const std::uint32_t left = FlipsHorizontally(image.orientation) ? raster_width - width : 0;
    for (std::uint32_t y = 0; y < height; ++y) {
      ToBitmapRow(raster.data() + std::size_t{y} * raster_width + left, width,
                  bitmap.MutableRow(static_cast<int>(y)));
    }
  }
  return bitmap;
}

void EncodeTiff(RowSource& bitmap, Bytes& out, const PictureMetadata* metadata) {
  if (bitmap.Width() == 0 || bitmap.Height() == 0) WriteFailed("изображение пусто.");
  TiffMessages messages;
  auto options = MakeOptions(messages);
  const std::size_t old_size = out.size();
  TiffSink sink{&out, old_size, 0};
  try {
    TiffPtr tif(TIFFClientOpenExt("TIFF", "w", &sink, SinkRead, SinkWrite, SinkSeek, NoClose,
                                  SinkSize, NoMap, NoUnmap, options.get()));
    if (!tif) WriteFailed(messages.error);
    WriteTiffImage(tif.get(), bitmap, messages,
                   metadata != nullptr ? metadata->resolution : Resolution{});
  } catch (...) {
    out.resize(old_size);
    throw;
  }
  if (metadata != nullptr && !metadata->Empty()) {
    // Written by the metadata library into the finished file: it lays out the EXIF directory.
    Bytes file(out.begin() + static_cast<std::ptrdiff_t>(old_size), out.end());
    AddMetadataToTiff(*metadata, file);
    out.resize(old_size);
    out.insert(out.end(), file.begin(), file.end());
  }
}

}  // namespace obramka::modules

extern "C" OBRAMKA_MODULE_EXPORT const obramka::TiffModule obramka_tiff_module = {
    .read = obramka::modules::ReadTiff,
    .read_size = obramka::modules::ReadTiffSize,
    .encode = obramka::modules::EncodeTiff,
};
