// JPEG XL with libjxl on all cores (its thread runner). The decoder turns the picture by its
// orientation and composes an animation's first frame itself; pixels come as 8-bit R, G, B, A
// straight into the bitmap and are swapped to B, G, R, A there. The colour profile is the one
// the pixels are delivered in; EXIF and XMP come from the file's boxes.

#include <fmt/format.h>
#include <jxl/decode.h>
#include <jxl/encode.h>
#include <jxl/thread_parallel_runner.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/error.h"
#include "engine/files/codecs/codec_modules.h"
#include "engine/files/metadata.h"

namespace obramka::modules {
namespace {

[[noreturn]] void ReadFailed(const char* reason) {
  throw Error(fmt::format("Не удалось прочитать файл JPEG XL: {}", reason));
}
[[noreturn]] void WriteFailed(const char* reason) {
  throw Error(fmt::format("Не удалось записать файл JPEG XL: {}", reason));
}

struct DecoderDestroy {
  void operator()(JxlDecoder* p) const { JxlDecoderDestroy(p); }
};
struct EncoderDestroy {
  void operator()(JxlEncoder* p) const { JxlEncoderDestroy(p); }
};
// The runner is an opaque pointer, so the deleter takes void* and hands it back to libjxl's own
// destroy call.
struct RunnerDestroy {
  void operator()(void* p) const { JxlThreadParallelRunnerDestroy(p); }
};
using Runner = std::unique_ptr<void, RunnerDestroy>;

// Uses libjxl's default worker count; a null result is allowed, and both callers then skip
// attaching the runner and work on one thread.
Runner MakeRunner() {
  return Runner(
      JxlThreadParallelRunnerCreate(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads()));
}

// A box being read: its kind and the bytes so far.
struct BoxReader {
  // kNone means no box is being captured, which makes Finish a no-op.
  enum class Kind { kNone, kExif, kXmp } kind = Kind::kNone;
  Bytes data;
  static constexpr std::size_t kChunk = 1 << 16;
  // Buffers start at 64 KiB and double; More throws once the buffer has reached 64 MiB, so a box
  // larger than that fails the whole read.
  static constexpr std::size_t kMax = std::size_t{64} << 20;

  // Discards any earlier bytes and hands the decoder a zeroed 64 KiB buffer for the box's content.
  void Start(JxlDecoder* dec, Kind k) {
    kind = k;
    data.assign(kChunk, 0);
    JxlDecoderSetBoxBuffer(dec, data.data(), data.size());
  }
  // Called when the decoder has filled its buffer. Release returns the unused byte count, so
  // `used` is what was written. The buffer is doubled and only its unwritten tail is given back,
  // so earlier bytes stay. Example: a full 65536-byte buffer gives left 0 and used 65536, and the
  // decoder goes on at offset 65536 with 65536 bytes free. The release must come before the
  // resize, which may move the storage.
  void More(JxlDecoder* dec) {
    const std::size_t left = JxlDecoderReleaseBoxBuffer(dec);
    const std::size_t used = data.size() - left;
    if (data.size() >= kMax) ReadFailed("слишком большой блок метаданных");
    data.resize(data.size() * 2);
    JxlDecoderSetBoxBuffer(dec, data.data() + used, data.size() - used);
  }
  // Ends the box under way, if any, keeping its bytes in `metadata`.
  void Finish(JxlDecoder* dec, PictureMetadata& metadata) {
    if (kind == Kind::kNone) return;
    const std::size_t left = JxlDecoderReleaseBoxBuffer(dec);
    // Trims the buffer to the bytes actually written.
    data.resize(data.size() - left);
    // Only the first Exif box counts. More than 4 bytes are needed to hold the offset and anything
    // after it.
    if (kind == Kind::kExif && metadata.exif.empty() && data.size() > 4) {
      // A big-endian offset from the end of itself to the TIFF header comes first.
      const std::size_t offset = (std::size_t{data[0]} << 24) | (std::size_t{data[1]} << 16) |
                                 (std::size_t{data[2]} << 8) | data[3];
      // Offset 0 makes the EXIF start right after the 4 offset bytes. An offset past the end drops
      // the box silently instead of failing the read.
      if (offset <= data.size() - 4) metadata.exif.assign(data.begin() + 4 + offset, data.end());
    } else if (kind == Kind::kXmp && metadata.xmp.empty()) {
      metadata.xmp.assign(data.begin(), data.end());
    }
    kind = Kind::kNone;
    data.clear();
  }
};

}  // namespace

// The whole input is given at once and closed, then decoder events drive the loop. Pixels are
// decoded into the bitmap and boxes are captured only when metadata is asked for. Any failure
// throws Error.
Bitmap32 ReadJxl(ByteSpan bytes, PictureMetadata* metadata) {
  std::unique_ptr<JxlDecoder, DecoderDestroy> dec(JxlDecoderCreate(nullptr));
  if (!dec) ReadFailed("недостаточно памяти");
  const Runner runner = MakeRunner();
  if (runner && JxlDecoderSetParallelRunner(dec.get(), JxlThreadParallelRunner, runner.get()) !=
                    JXL_DEC_SUCCESS) {
    ReadFailed("не удалось запустить потоки декодера");
  }
  int events = JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE;
  if (metadata != nullptr) events |= JXL_DEC_BOX;
  if (JxlDecoderSubscribeEvents(dec.get(), events) != JXL_DEC_SUCCESS) {
    ReadFailed("неверные параметры декодера");
  }
  if (metadata != nullptr) JxlDecoderSetDecompressBoxes(dec.get(), JXL_TRUE);
  if (JxlDecoderSetInput(dec.get(), bytes.data(), bytes.size()) != JXL_DEC_SUCCESS) {
    ReadFailed("неверные данные");
  }
  JxlDecoderCloseInput(dec.get());

  const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  JxlBasicInfo info{};
  Bitmap32 bitmap;
  bool have_image = false;
  bool animated = false;
  // Metadata gathers here and reaches the caller only at the end, so a throw leaves *metadata
  // untouched.
  PictureMetadata found;
  BoxReader box;
  for (;;) {
    const JxlDecoderStatus status = JxlDecoderProcessInput(dec.get());
    if (status == JXL_DEC_ERROR) ReadFailed("повреждённые данные");
    if (status == JXL_DEC_NEED_MORE_INPUT) ReadFailed("файл обрывается раньше времени");
    if (status == JXL_DEC_SUCCESS) break;
    if (status == JXL_DEC_BASIC_INFO) {
      if (JxlDecoderGetBasicInfo(dec.get(), &info) != JXL_DEC_SUCCESS) {
        ReadFailed("повреждённый заголовок");
      }
      // Checked before the bitmap is allocated at NEED_IMAGE_OUT_BUFFER.
      CheckPictureSize(info.xsize, info.ysize);
      animated = info.have_animation != 0;
    } else if (status == JXL_DEC_COLOR_ENCODING) {
      // The profile of the pixels as delivered; none when they are sRGB.
      JxlColorEncoding encoding{};
      const bool srgb =
          JxlDecoderGetColorAsEncodedProfile(dec.get(), nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                             &encoding) == JXL_DEC_SUCCESS &&
          encoding.color_space == JXL_COLOR_SPACE_RGB &&
          encoding.white_point == JXL_WHITE_POINT_D65 && encoding.primaries == JXL_PRIMARIES_SRGB &&
          encoding.transfer_function == JXL_TRANSFER_FUNCTION_SRGB;
      std::size_t size = 0;
      // A profile is fetched only when the pixels are not plain sRGB, and only when its size is
      // between 1 byte and 64 MiB. If fetching fails, icc is cleared, so the picture counts as
      // having no profile.
      if (!srgb &&
          JxlDecoderGetICCProfileSize(dec.get(), nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) ==
              JXL_DEC_SUCCESS &&
          size > 0 && size < (std::size_t{64} << 20)) {
        found.icc.resize(size);
        if (JxlDecoderGetColorAsICCProfile(dec.get(), nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                           found.icc.data(), size) != JXL_DEC_SUCCESS) {
          found.icc.clear();
        }
      }
    } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
      std::size_t size = 0;
      // The buffer must be exactly 4 bytes a pixel with no row padding. For 1000×800 that is
      // 3,200,000 bytes, which the bitmap is then made to hold.
      if (JxlDecoderImageOutBufferSize(dec.get(), &format, &size) != JXL_DEC_SUCCESS ||
          size != std::size_t{info.xsize} * info.ysize * 4) {
        ReadFailed("неожиданный размер изображения");
      }
      bitmap = Bitmap32(static_cast<int>(info.xsize), static_cast<int>(info.ysize));
      if (JxlDecoderSetImageOutBuffer(dec.get(), &format, bitmap.OverwriteBits(), size) !=
          JXL_DEC_SUCCESS) {
        ReadFailed("неверный буфер изображения");
      }
    } else if (status == JXL_DEC_FULL_IMAGE) {
      have_image = true;
      // The first frame is all we show; the boxes of an animation after it are not awaited.
      if (animated || metadata == nullptr) break;
    } else if (status == JXL_DEC_BOX) {
      // A new box ends the previous one, so its bytes are stored before the next Start replaces
      // them.
      box.Finish(dec.get(), found);
      JxlBoxType type;
      if (JxlDecoderGetBoxType(dec.get(), type, JXL_TRUE) == JXL_DEC_SUCCESS) {
        // Boxes of other types get no buffer, and their content is not kept.
        if (std::memcmp(type, "Exif", 4) == 0) box.Start(dec.get(), BoxReader::Kind::kExif);
        if (std::memcmp(type, "xml ", 4) == 0) box.Start(dec.get(), BoxReader::Kind::kXmp);
      }
    } else if (status == JXL_DEC_BOX_NEED_MORE_OUTPUT) {
      box.More(dec.get());
    }
  }
  // Stores a box still open when decoding ended.
  box.Finish(dec.get(), found);
  // Reached when decoding succeeds without a full image event.
  if (!have_image) ReadFailed("нет изображения");
  // R, G, B, A to B, G, R, A.
  TColor32* p = bitmap.MutableBits();
  const std::size_t n = bitmap.PixelCount();
#pragma omp parallel for schedule(static) if (n > (1 << 18))
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t c = p[i];
    // On little-endian memory, bytes R=10, G=20, B=30, A=255 load as 0xFF1E140A. Alpha and green
    // stay put while red and blue trade places, giving 0xFF0A141E, which in memory is 30, 20, 10,
    // 255: B, G, R, A.
    p[i] = (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu);
  }
  if (metadata != nullptr) *metadata = std::move(found);
  return bitmap;
}

// ---- Writing --------------------------------------------------------------------------------

namespace {

// cjxl's mapping of a JPEG-like quality to the encoder's distance.
float DistanceOfQuality(int quality) {
  // Examples: quality 90 gives 0.1 + 10 × 0.09 = 1.0, quality 30 gives 6.4, and quality 29 uses
  // the quadratic, about 6.51. Quality 1 gives about 23.9, and 100 or more gives 0.1.
  const double q = std::clamp(quality, 1, 100);
  if (q >= 100) return 0.1f;
  if (q >= 30) return static_cast<float>(0.1 + (100 - q) * 0.09);
  return static_cast<float>(53.0 / 3000.0 * q * q - 23.0 / 20.0 * q + 25.0);
}

void CheckEncoder(JxlEncoderStatus status, const char* what) {
  if (status != JXL_ENC_SUCCESS) WriteFailed(what);
}

}  // namespace

// Appends a single RGB frame without alpha to `out` after whatever it already holds. EXIF and XMP
// go into container boxes, and the ICC profile, or sRGB when there is none, goes into the header.
void EncodeJxl(RowSource& rows, const JxlOptions& options, Bytes& out,
               const PictureMetadata* metadata) {
  const int w = rows.Width();
  const int h = rows.Height();
  std::unique_ptr<JxlEncoder, EncoderDestroy> enc(JxlEncoderCreate(nullptr));
  if (!enc) WriteFailed("недостаточно памяти");
  const Runner runner = MakeRunner();
  if (runner) {
    CheckEncoder(JxlEncoderSetParallelRunner(enc.get(), JxlThreadParallelRunner, runner.get()),
                 "не удалось запустить потоки кодировщика");
  }
  // Boxes are needed only for EXIF or XMP; the ICC profile needs none.
  const bool with_metadata =
      metadata != nullptr && (!metadata->exif.empty() || !metadata->xmp.empty());
  // Boxes are switched on before any box is added.
  if (with_metadata) CheckEncoder(JxlEncoderUseBoxes(enc.get()), "ошибка контейнера");

  JxlBasicInfo info;
  JxlEncoderInitBasicInfo(&info);
  info.xsize = static_cast<std::uint32_t>(w);
  info.ysize = static_cast<std::uint32_t>(h);
  info.bits_per_sample = 8;
  info.num_color_channels = 3;
  // Lossless keeps the samples in their own colour space; lossy lets the encoder use its internal
  // one.
  info.uses_original_profile = options.lossless ? JXL_TRUE : JXL_FALSE;
  CheckEncoder(JxlEncoderSetBasicInfo(enc.get(), &info), "недопустимый размер изображения");
  if (metadata != nullptr && !metadata->icc.empty()) {
    CheckEncoder(JxlEncoderSetICCProfile(enc.get(), metadata->icc.data(), metadata->icc.size()),
                 "цветовой профиль не подходит");
  } else {
    JxlColorEncoding srgb;
    // JXL_FALSE asks for RGB rather than grey sRGB.
    JxlColorEncodingSetToSRGB(&srgb, JXL_FALSE);
    CheckEncoder(JxlEncoderSetColorEncoding(enc.get(), &srgb), "ошибка цветового пространства");
  }
  if (with_metadata) {
    if (!metadata->exif.empty()) {
      Bytes exif(4, 0);  // offset 0: the TIFF header follows at once
      exif.insert(exif.end(), metadata->exif.begin(), metadata->exif.end());
      // JXL_FALSE stores the box uncompressed.
      CheckEncoder(JxlEncoderAddBox(enc.get(), "Exif", exif.data(), exif.size(), JXL_FALSE),
                   "не удалось добавить EXIF");
    }
    if (!metadata->xmp.empty()) {
      CheckEncoder(JxlEncoderAddBox(enc.get(), "xml ",
                                    reinterpret_cast<const std::uint8_t*>(metadata->xmp.data()),
                                    metadata->xmp.size(), JXL_FALSE),
                   "не удалось добавить XMP");
    }
    // Closed before the frame is added: no boxes follow.
    JxlEncoderCloseBoxes(enc.get());
  }
  JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(enc.get(), nullptr);
  if (settings == nullptr) WriteFailed("недостаточно памяти");
  if (options.lossless) {
    CheckEncoder(JxlEncoderSetFrameLossless(settings, JXL_TRUE), "неверные настройки");
  } else {
    CheckEncoder(JxlEncoderSetFrameDistance(settings, DistanceOfQuality(options.quality)),
                 "неверные настройки");
  }
  // Packed R, G, B: the encoder takes the frame whole.
  Bytes rgb(static_cast<std::size_t>(w) * h * 3);
  // Each Bitmap32 pixel is unpacked to three bytes, and its alpha is dropped.
  for (int y = 0; y < h; ++y) {
    const TColor32* src = rows.Row(y);
    std::uint8_t* dst = rgb.data() + static_cast<std::size_t>(y) * w * 3;
    for (int x = 0; x < w; ++x, dst += 3) {
      dst[0] = static_cast<std::uint8_t>(RedOf(src[x]));
      dst[1] = static_cast<std::uint8_t>(GreenOf(src[x]));
      dst[2] = static_cast<std::uint8_t>(BlueOf(src[x]));
    }
  }
  // Three channels, to match num_color_channels above.
  const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  CheckEncoder(JxlEncoderAddImageFrame(settings, &format, rgb.data(), rgb.size()),
               "кодировщик не принял изображение");
  // Input is closed before output is drained, so the encoder knows the frame is the last one.
  JxlEncoderCloseInput(enc.get());
  const std::size_t start = out.size();
  out.resize(start + (std::size_t{1} << 16));
  std::size_t used = start;
  // The encoder advances `next` and shrinks `avail`. `used` is recomputed from `next` each turn
  // because doubling `out` may move its storage. Example: starting with an empty `out`, 65536
  // bytes fill up, `out` grows to 131072, and writing resumes at 65536.
  for (;;) {
    std::uint8_t* next = out.data() + used;
    std::size_t avail = out.size() - used;
    const JxlEncoderStatus status = JxlEncoderProcessOutput(enc.get(), &next, &avail);
    used = static_cast<std::size_t>(next - out.data());
    if (status == JXL_ENC_SUCCESS) break;
    if (status != JXL_ENC_NEED_MORE_OUTPUT) WriteFailed("ошибка кодирования");
    out.resize(out.size() * 2);
  }
  // Drops the unused tail of the last doubling.
  out.resize(used);
}

}  // namespace obramka::modules

// C linkage keeps the table's symbol name unmangled.
extern "C" OBRAMKA_MODULE_EXPORT const obramka::JxlModule obramka_jxl_module = {
    .read = obramka::modules::ReadJxl,
    .encode = obramka::modules::EncodeJxl,
};
