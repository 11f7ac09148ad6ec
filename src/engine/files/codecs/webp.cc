// WebP with libwebp: lossy and lossless pictures decode straight into the bitmap's rows (B, G,
// R, A is one of the library's output layouts); an animation gives its first frame, composed on
// its canvas by the library's animation decoder. The EXIF, XMP and ICCP chunks are read and
// written through the container library.

#include <fmt/format.h>
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/error.h"
#include "engine/files/codecs/codec_modules.h"
#include "engine/files/metadata.h"

namespace obramka::modules {
namespace {

// Maps a libwebp decode status to the message shown to the user; a suspended decode and too little
// data both come from a file that ends early, so they share one text.
const char* StatusText(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
      return "недостаточно памяти";
    case VP8_STATUS_INVALID_PARAM:
      return "неверный параметр";
    case VP8_STATUS_BITSTREAM_ERROR:
      return "повреждённые данные (bitstream error)";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return "неподдерживаемая возможность формата (unsupported feature)";
    case VP8_STATUS_SUSPENDED:
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return "файл обрывается раньше времени (not enough data)";
    default:
      return "неизвестная ошибка";
  }
}

// Marked noreturn so callers can write a bare "if (...) ReadFailed(...)" and the compiler knows
// control never continues past it.
[[noreturn]] void ReadFailed(const char* reason) {
  throw Error(fmt::format("Не удалось прочитать файл WebP: {}", reason));
}

// Deleters that let unique_ptr release the library's demuxer and animation decoder on every exit
// path, including when ReadFailed throws.
struct DemuxDelete {
  void operator()(WebPDemuxer* p) const { WebPDemuxDelete(p); }
};
struct AnimDecoderDelete {
  void operator()(WebPAnimDecoder* p) const { WebPAnimDecoderDelete(p); }
};

Bytes ChunkOf(WebPDemuxer* demux, const char* fourcc) {
  WebPChunkIterator it;
  Bytes data;
  // Chunk number 1 asks for the first chunk with this FourCC; when none is found the returned
  // Bytes stay empty.
  if (WebPDemuxGetChunk(demux, fourcc, 1, &it)) {
    data.assign(it.chunk.bytes, it.chunk.bytes + it.chunk.size);
    WebPDemuxReleaseChunkIterator(&it);
  }
  return data;
}

PictureMetadata MetadataOf(ByteSpan bytes) {
  PictureMetadata metadata;
  const WebPData data{bytes.data(), bytes.size()};
  std::unique_ptr<WebPDemuxer, DemuxDelete> demux(WebPDemux(&data));
  // A container the demuxer cannot parse gives empty metadata instead of an error, because the
  // pixels have already been decoded by then.
  if (!demux) return metadata;
  const std::uint32_t flags = WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS);
  if (flags & ICCP_FLAG) metadata.icc = ChunkOf(demux.get(), "ICCP");
  if (flags & EXIF_FLAG) {
    metadata.exif = ChunkOf(demux.get(), "EXIF");
    // Some writers keep the JPEG marker's "Exif\0\0" before the TIFF structure.
    static constexpr std::uint8_t kJpegPrefix[] = {'E', 'x', 'i', 'f', 0, 0};
    // The size test comes first so std::equal never reads past a short chunk; a 10-byte chunk that
    // starts with the prefix is left with 4 bytes.
    if (metadata.exif.size() >= 6 &&
        std::equal(kJpegPrefix, kJpegPrefix + 6, metadata.exif.begin())) {
      metadata.exif.erase(metadata.exif.begin(), metadata.exif.begin() + 6);
    }
  }
  if (flags & XMP_FLAG) {
    const Bytes xmp = ChunkOf(demux.get(), "XMP ");
    metadata.xmp.assign(xmp.begin(), xmp.end());
  }
  return metadata;
}

Bitmap32 FirstFrame(ByteSpan bytes) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) ReadFailed("несовместимая версия библиотеки");
  // The same BGRA layout as the still-picture path, so both paths fill the bitmap the same way.
  options.color_mode = MODE_BGRA;
  options.use_threads = 1;
  const WebPData data{bytes.data(), bytes.size()};
  std::unique_ptr<WebPAnimDecoder, AnimDecoderDelete> decoder(WebPAnimDecoderNew(&data, &options));
  if (!decoder) ReadFailed("повреждённая анимация");
  WebPAnimInfo info;
  if (!WebPAnimDecoderGetInfo(decoder.get(), &info)) ReadFailed("повреждённая анимация");
  CheckPictureSize(info.canvas_width, info.canvas_height);
  std::uint8_t* frame = nullptr;
  int timestamp = 0;
  // The first call returns the first frame already composed on the full canvas; the buffer belongs
  // to the decoder, so it is copied before the decoder is destroyed at return.
  if (!WebPAnimDecoderGetNext(decoder.get(), &frame, &timestamp) || frame == nullptr) {
    ReadFailed("повреждённый первый кадр анимации");
  }
  // Sized by the canvas, not by the frame, because the composed buffer covers the whole canvas.
  Bitmap32 bitmap(static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height));
  std::memcpy(bitmap.OverwriteBits(), frame, bitmap.PixelCount() * sizeof(TColor32));
  return bitmap;
}

}  // namespace

Bitmap32 ReadWebp(ByteSpan bytes, PictureMetadata* metadata) {
  WebPBitstreamFeatures features;
  // WebPGetFeatures reads only the headers, so the size and the animation flag are known before
  // any pixel memory is allocated; a truncated or damaged header stops here with the library's
  // status turned into text.
  const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
  if (status != VP8_STATUS_OK) ReadFailed(StatusText(status));
  CheckPictureSize(features.width, features.height);
  Bitmap32 bitmap;
  if (features.has_animation) {
    bitmap = FirstFrame(bytes);
  } else {
    bitmap = Bitmap32(features.width, features.height);
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) ReadFailed("несовместимая версия библиотеки");
    config.options.use_threads = 1;
    config.output.colorspace = MODE_BGRA;  // straight alpha
    // With external memory the decoder writes straight into the bitmap within the given stride and
    // size, and no second copy is made.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = reinterpret_cast<std::uint8_t*>(bitmap.OverwriteBits());
    // One row is width times four bytes, for example 400 bytes for a picture 100 pixels wide.
    config.output.u.RGBA.stride = features.width * 4;
    config.output.u.RGBA.size = bitmap.PixelCount() * sizeof(TColor32);
    const VP8StatusCode decoded = WebPDecode(bytes.data(), bytes.size(), &config);
    // Called before the status test so the decoder's own buffers are released on failure too; the
    // bitmap's pixels stay untouched.
    WebPFreeDecBuffer(&config.output);
    if (decoded != VP8_STATUS_OK) ReadFailed(StatusText(decoded));
  }
  // Metadata is parsed a second time from the same bytes, and only when the caller asks for it.
  if (metadata != nullptr) *metadata = MetadataOf(bytes);
  return bitmap;
}

// ---- Writing --------------------------------------------------------------------------------

namespace {

[[noreturn]] void WriteFailed(const char* reason) {
  throw Error(fmt::format("Не удалось записать файл WebP: {}", reason));
}

// Maps encoder errors to messages; both out-of-memory codes share one text.
const char* EncodingErrorText(WebPEncodingError error) {
  switch (error) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
      return "недостаточно памяти";
    case VP8_ENC_ERROR_BAD_DIMENSION:
      return "недопустимый размер изображения";
    case VP8_ENC_ERROR_PARTITION0_OVERFLOW:
    case VP8_ENC_ERROR_PARTITION_OVERFLOW:
      return "слишком много данных для одного раздела";
    case VP8_ENC_ERROR_FILE_TOO_BIG:
      return "файл получился бы больше 4 ГБ";
    default:
      return "ошибка кодирования";
  }
}

struct PictureFree {
  void operator()(WebPPicture* p) const { WebPPictureFree(p); }
};
struct MuxDelete {
  void operator()(WebPMux* p) const { WebPMuxDelete(p); }
};

// The encoded picture with the metadata's chunks added by the container library.
void AddChunks(const WebPData& image, const PictureMetadata& metadata, Bytes& out) {
  // Copy flag 1 makes the mux keep its own copy of the encoded picture, so the memory writer can
  // be cleared afterwards no matter what happens here.
  std::unique_ptr<WebPMux, MuxDelete> mux(WebPMuxCreate(&image, 1));
  if (!mux) WriteFailed("недостаточно памяти");
  auto set = [&](const char* fourcc, const std::uint8_t* data, std::size_t size) {
    // Empty items are skipped, so no zero-length chunk is written.
    if (size == 0) return;
    const WebPData chunk{data, size};
    if (WebPMuxSetChunk(mux.get(), fourcc, &chunk, 1) != WEBP_MUX_OK) {
      WriteFailed("не удалось добавить метаданные");
    }
  };
  set("ICCP", metadata.icc.data(), metadata.icc.size());
  set("EXIF", metadata.exif.data(), metadata.exif.size());
  set("XMP ", reinterpret_cast<const std::uint8_t*>(metadata.xmp.data()), metadata.xmp.size());
  WebPData assembled{};
  // The assembled buffer belongs to the caller and is released with WebPDataClear once it has been
  // appended to out.
  if (WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK) WriteFailed("ошибка сборки файла");
  out.insert(out.end(), assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
}

}  // namespace

void EncodeWebp(RowSource& rows, const WebpOptions& options, Bytes& out,
                const PictureMetadata* metadata) {
  const int w = rows.Width();
  const int h = rows.Height();
  // Checked before any configuration or allocation, so an oversized picture fails with a clear
  // message rather than an encoder code.
  if (w > WEBP_MAX_DIMENSION || h > WEBP_MAX_DIMENSION) {
    WriteFailed("WebP хранит изображения не больше 16383 пикселей по стороне");
  }
  WebPConfig config;
  // Quality is clamped first, so 0 becomes 1 and 150 becomes 100.
  if (!WebPConfigPreset(&config, WEBP_PRESET_PHOTO,
                        static_cast<float>(std::clamp(options.quality, 1, 100)))) {
    WriteFailed("несовместимая версия библиотеки");
  }
  config.lossless = options.lossless ? 1 : 0;
  config.thread_level = 1;
  if (!WebPValidateConfig(&config)) WriteFailed("неверные настройки");

  WebPPicture picture;
  if (!WebPPictureInit(&picture)) WriteFailed("несовместимая версия библиотеки");
  // Frees the picture's pixel buffers on every exit, including each WriteFailed throw; the struct
  // itself lives on the stack.
  std::unique_ptr<WebPPicture, PictureFree> owner(&picture);
  picture.use_argb = 1;  // the library's ARGB words are our pixels; lossy coding converts itself
  picture.width = w;
  picture.height = h;
  if (!WebPPictureAlloc(&picture)) WriteFailed("недостаточно памяти");
  for (int y = 0; y < h; ++y) {
    const TColor32* src = rows.Row(y);
    // argb_stride counts pixels and may be larger than w, so each row is addressed through it.
    std::uint32_t* dst = picture.argb + static_cast<std::size_t>(y) * picture.argb_stride;
    // The top byte is forced to 0xFF, so 0x00123456 is written as 0xFF123456.
    for (int x = 0; x < w; ++x) dst[x] = src[x] | 0xFF000000u;  // colours only, as in JPEG
  }
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  const bool encoded = WebPEncode(&config, &picture) != 0;
  // The error code is saved before the picture is released on the next line.
  const WebPEncodingError error = picture.error_code;
  owner.reset();
  if (!encoded) {
    // Cleared here because WriteFailed throws, and the writer's memory would otherwise be leaked.
    WebPMemoryWriterClear(&writer);
    WriteFailed(EncodingErrorText(error));
  }
  // Without metadata the encoder's output is appended as it stands, with no pass through the
  // container library.
  if (metadata == nullptr || metadata->Empty()) {
    out.insert(out.end(), writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    return;
  }
  const WebPData image{writer.mem, writer.size};
  // Releases the encoded bytes when AddChunks throws, then rethrows the same error.
  try {
    AddChunks(image, *metadata, out);
  } catch (...) {
    WebPMemoryWriterClear(&writer);
    throw;
  }
  WebPMemoryWriterClear(&writer);
}

}  // namespace obramka::modules

// The exported table through which the engine reaches this codec's reader and encoder.
extern "C" OBRAMKA_MODULE_EXPORT const obramka::WebpModule obramka_webp_module = {
    .read = obramka::modules::ReadWebp,
    .encode = obramka::modules::EncodeWebp,
};
