// HEIF (HEIC photos of phones) and AVIF with libheif. The library applies the picture's own
// transformations (rotation, mirror, clean aperture) while decoding, as every viewer does, so the
// pixels come out upright; deeper samples (10 and 12 bits) are reduced to 8 with rounding here.

#include <fmt/format.h>
#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "engine/error.h"
#include "engine/files/codecs/codec_modules.h"
#include "engine/files/colour_profiles.h"
#include "engine/files/metadata.h"

namespace obramka::modules {
namespace {

// heif_init runs once per process however many threads call ReadHeif or EncodeAvif at the same
// time, and call_once makes the others wait until it has finished. Both entry points call this
// before touching libheif.
void InitialiseOnce() {
  static std::once_flag once;
  std::call_once(once, [] { heif_init(nullptr); });
}

// These deleters let unique_ptr release libheif objects on every way out, including the exceptions
// thrown by Check, ReadFailed and WriteFailed.
struct ContextFree {
  void operator()(heif_context* p) const { heif_context_free(p); }
};
struct HandleRelease {
  void operator()(heif_image_handle* p) const { heif_image_handle_release(p); }
};
struct ImageRelease {
  void operator()(heif_image* p) const { heif_image_release(p); }
};
struct OptionsFree {
  void operator()(heif_decoding_options* p) const { heif_decoding_options_free(p); }
};
struct EncoderRelease {
  void operator()(heif_encoder* p) const { heif_encoder_release(p); }
};
using ContextPtr = std::unique_ptr<heif_context, ContextFree>;
using HandlePtr = std::unique_ptr<heif_image_handle, HandleRelease>;
using ImagePtr = std::unique_ptr<heif_image, ImageRelease>;

// "HEIF" or "AVIF" by the file's main brand, for messages.
const char* KindOf(ByteSpan bytes) {
  // Fewer than 12 bytes cannot hold a box size, the "ftyp" type and a brand, so the library is not
  // asked and the message says HEIF.
  if (bytes.size() < 12) return "HEIF";
  const heif_brand2 brand = heif_read_main_brand(bytes.data(), static_cast<int>(bytes.size()));
  // "avif" (a still picture) and "avis" (a sequence) both count as AVIF. Any other brand,
  // including one that cannot be read, counts as HEIF. The result only changes the wording of
  // messages.
  return brand == heif_fourcc('a', 'v', 'i', 'f') || brand == heif_fourcc('a', 'v', 'i', 's')
             ? "AVIF"
             : "HEIF";
}

[[noreturn]] void ReadFailed(const char* kind, const char* reason) {
  throw Error(fmt::format("Не удалось прочитать файл {}: {}", kind, reason));
}

void Check(const heif_error& error, const char* kind) {
  if (error.code != heif_error_Ok) ReadFailed(kind, error.message);
}

// The EXIF, XMP and colour profile of the primary image.
PictureMetadata MetadataOf(const heif_image_handle* handle) {
  PictureMetadata metadata;
  // The count comes first and then the IDs go into a vector of that size. A negative count gives
  // an empty list, and the nullptr filter asks for blocks of every type.
  const int count = heif_image_handle_get_number_of_metadata_blocks(handle, nullptr);
  std::vector<heif_item_id> ids(static_cast<std::size_t>(std::max(count, 0)));
  if (count > 0)
    heif_image_handle_get_list_of_metadata_block_IDs(handle, nullptr, ids.data(), count);
  for (heif_item_id id : ids) {
    const std::string_view type = heif_image_handle_get_metadata_type(handle, id);
    const std::string_view content = heif_image_handle_get_metadata_content_type(handle, id);
    const std::size_t size = heif_image_handle_get_metadata_size(handle, id);
    // Empty blocks and blocks over 64 MiB are skipped, so a size taken from the file cannot force
    // a huge allocation.
    if (size == 0 || size > (std::size_t{64} << 20)) continue;
    Bytes data(size);
    if (heif_image_handle_get_metadata(handle, id, data.data()).code != heif_error_Ok) continue;
    // Only the first Exif block is kept. For example, a block starting 00 00 00 06 has six bytes
    // after the prefix before the TIFF header, so the kept data starts at data[10]. The check on
    // the next line keeps the start inside the block, and an offset equal to size - 4 gives empty
    // EXIF.
    if (type == "Exif" && metadata.exif.empty() && size > 4) {
      // A big-endian offset from the end of itself to the TIFF header comes first.
      const std::size_t offset = (std::size_t{data[0]} << 24) | (std::size_t{data[1]} << 16) |
                                 (std::size_t{data[2]} << 8) | data[3];
      if (offset <= size - 4) metadata.exif.assign(data.begin() + 4 + offset, data.end());
    } else if (type == "mime" && content == "application/rdf+xml" && metadata.xmp.empty()) {
      metadata.xmp.assign(data.begin(), data.end());
    }
  }
  // A stored ICC profile is preferred. If reading it fails the buffer is cleared, so the nclx
  // fallback below still runs.
  const std::size_t icc_size = heif_image_handle_get_raw_color_profile_size(handle);
  if (icc_size > 0 && icc_size < (std::size_t{64} << 20)) {
    metadata.icc.resize(icc_size);
    if (heif_image_handle_get_raw_color_profile(handle, metadata.icc.data()).code !=
        heif_error_Ok) {
      metadata.icc.clear();
    }
  }
  // Without an ICC profile, the nclx primaries and transfer characteristics are turned into an ICC
  // profile.
  if (metadata.icc.empty()) {
    heif_color_profile_nclx* nclx = nullptr;
    const heif_error got = heif_image_handle_get_nclx_color_profile(handle, &nclx);
    if (got.code == heif_error_Ok && nclx != nullptr) {
      metadata.icc =
          ProfileFromColourDescription(nclx->color_primaries, nclx->transfer_characteristics);
    }
    // The library may hand out the description even when it reports an error.
    if (nclx != nullptr) heif_nclx_color_profile_free(nclx);
  }
  return metadata;
}

// Interleaved R, G, B(, A) rows of 8 or 16 bits into B, G, R, A pixels.
void CopyPixels(const heif_image* image, bool alpha, int bits, Bitmap32& bitmap) {
  int stride = 0;
  // Rows are reached through stride, because libheif may pad each row beyond width × channels ×
  // sample size.
  const std::uint8_t* plane =
      heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
  if (plane == nullptr) throw Error("Не удалось прочитать файл HEIF: нет плоскости пикселей");
  const int w = bitmap.Width();
  const int h = bitmap.Height();
  const int channels = alpha ? 4 : 3;
  // Rows are independent, so OpenMP splits them across threads, but only for pictures over 262,144
  // pixels (1 << 18).
  TColor32* bits_out = bitmap.OverwriteBits();
  // The largest sample value, for example 1023 for 10 bits.
  const std::uint32_t max = (1u << bits) - 1;
#pragma omp parallel for schedule(static) if (std::int64_t{w} * h > (1 << 18))
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = plane + static_cast<std::size_t>(y) * stride;
    TColor32* out = bits_out + static_cast<std::size_t>(y) * w;
    // Eight-bit samples come in R, G, B(, A) order, while Argb takes alpha first. Without an alpha
    // channel every pixel is opaque.
    if (bits <= 8) {
      for (int x = 0; x < w; ++x, src += channels) {
        out[x] = Argb(alpha ? src[3] : 255, src[0], src[1], src[2]);
      }
    } else {
      const auto* s16 = reinterpret_cast<const std::uint16_t*>(src);
      // v * 255 / max, rounded.
      auto to8 = [max](std::uint32_t v) { return (std::min(v, max) * 255 + max / 2) / max; };
      // A worked case for 10 bits: 512 gives (512·255 + 511) / 1023 = 128, and 1023 gives 255.
      // std::min keeps stray values above max from going past 255.
      for (int x = 0; x < w; ++x, s16 += channels) {
        out[x] = Argb(alpha ? to8(s16[3]) : 255, to8(s16[0]), to8(s16[1]), to8(s16[2]));
      }
    }
  }
}

}  // namespace

Bitmap32 ReadHeif(ByteSpan bytes, PictureMetadata* metadata) {
  // The library must be initialised before any context is made.
  InitialiseOnce();
  const char* kind = KindOf(bytes);
  ContextPtr context(heif_context_alloc());
  if (!context) ReadFailed(kind, "недостаточно памяти");
  // The side limit is set before parsing, so the library itself refuses oversized images.
  heif_context_set_maximum_image_size_limit(context.get(), kMaxPictureSide);
  // The context reads the caller's bytes without copying them. This only holds because the context
  // is freed when this function returns, while the bytes still exist.
  Check(heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(),
                                                   nullptr),
        kind);
  heif_image_handle* raw_handle = nullptr;
  // Only the primary image is decoded, and any other images in the file are ignored.
  Check(heif_context_get_primary_image_handle(context.get(), &raw_handle), kind);
  HandlePtr handle(raw_handle);
  // The stored size and the size once turned: both must fit before anything is decoded.
  CheckPictureSize(heif_image_handle_get_ispe_width(handle.get()),
                   heif_image_handle_get_ispe_height(handle.get()));
  CheckPictureSize(heif_image_handle_get_width(handle.get()),
                   heif_image_handle_get_height(handle.get()));
  // Alpha and luma depth choose the output layout. A 10-bit image with alpha is decoded as
  // RRGGBBAA_LE, and an 8-bit opaque one as interleaved RGB.
  const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
  const int luma_bits = heif_image_handle_get_luma_bits_per_pixel(handle.get());
  const bool deep = luma_bits > 8;
  heif_chroma chroma = alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB;
  if (deep)
    chroma = alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE;
  std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
  heif_image* raw_image = nullptr;
  Check(heif_decode_image(handle.get(), &raw_image, heif_colorspace_RGB, chroma, options.get()),
        kind);
  ImagePtr image(raw_image);
  // The decoded size is checked again because it is the one allocated, and it can differ from the
  // handle's. Zero or negative sizes are rejected.
  const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
  CheckPictureSize(w, h);
  if (w <= 0 || h <= 0) ReadFailed(kind, "пустое изображение");
  // The range rule, 8 to 16 bits, keeps 1u << bits small and max nonzero in CopyPixels.
  const int bits =
      deep ? heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) : 8;
  if (bits < 8 || bits > 16) ReadFailed(kind, "неожиданная глубина цвета");
  Bitmap32 bitmap(w, h);
  CopyPixels(image.get(), alpha, bits, bitmap);
  // Metadata is read only when the caller asks for it, and only after decoding has succeeded.
  if (metadata != nullptr) *metadata = MetadataOf(handle.get());
  return bitmap;
}

// ---- Writing --------------------------------------------------------------------------------

namespace {

[[noreturn]] void WriteFailed(const char* reason) {
  throw Error(fmt::format("Не удалось записать файл AVIF: {}", reason));
}

void CheckWrite(const heif_error& error) {
  if (error.code != heif_error_Ok) WriteFailed(error.message);
}

// libheif is a C library, so no exception may cross it. A failed append becomes a heif_error,
// which CheckWrite then rethrows as Error.
heif_error AppendBytes(heif_context*, const void* data, size_t size, void* userdata) {
  auto* out = static_cast<Bytes*>(userdata);
  const auto* p = static_cast<const std::uint8_t*>(data);
  try {
    out->insert(out->end(), p, p + size);
  } catch (...) {
    return {heif_error_Encoding_error, heif_suberror_Cannot_write_output_data,
            "недостаточно памяти"};
  }
  return {heif_error_Ok, heif_suberror_Unspecified, ""};
}

}  // namespace

// The path is: an AV1 encoder, an 8-bit RGB image filled row by row from rows, the ICC profile,
// encoding, then EXIF and XMP on the resulting handle, and finally the whole file written into
// out.
void EncodeAvif(RowSource& rows, const AvifOptions& options, Bytes& out,
                const PictureMetadata* metadata) {
  InitialiseOnce();
  const int w = rows.Width();
  const int h = rows.Height();
  ContextPtr context(heif_context_alloc());
  if (!context) WriteFailed("недостаточно памяти");
  heif_encoder* raw_encoder = nullptr;
  CheckWrite(
      heif_context_get_encoder_for_format(context.get(), heif_compression_AV1, &raw_encoder));
  std::unique_ptr<heif_encoder, EncoderRelease> encoder(raw_encoder);
  // Quality is clamped, so 0 becomes 1 and 150 becomes 100.
  CheckWrite(heif_encoder_set_lossy_quality(encoder.get(), std::clamp(options.quality, 1, 100)));
  // The encoder's default speed takes a minute for a 24-megapixel photo; 6 is a few seconds at
  // nearly the same size.
  heif_encoder_set_parameter_integer(encoder.get(), "speed", 6);
  // hardware_concurrency may return 0, so at least one thread is requested.
  heif_encoder_set_parameter_integer(
      encoder.get(), "threads",
      static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));

  heif_image* raw_image = nullptr;
  // The layout has no alpha plane, so any transparency in the source rows is dropped.
  CheckWrite(heif_image_create(w, h, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &raw_image));
  ImagePtr image(raw_image);
  CheckWrite(heif_image_add_plane(image.get(), heif_channel_interleaved, w, h, 8));
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
  if (plane == nullptr) WriteFailed("недостаточно памяти");
  // Each row of rows is read once, top to bottom, and written through stride into the plane.
  for (int y = 0; y < h; ++y) {
    const TColor32* src = rows.Row(y);
    std::uint8_t* dst = plane + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < w; ++x, dst += 3) {
      dst[0] = static_cast<std::uint8_t>(RedOf(src[x]));
      dst[1] = static_cast<std::uint8_t>(GreenOf(src[x]));
      dst[2] = static_cast<std::uint8_t>(BlueOf(src[x]));
    }
  }
  // The profile is attached to the image before encoding, so it is stored with the encoded
  // picture.
  if (metadata != nullptr && !metadata->icc.empty()) {
    CheckWrite(heif_image_set_raw_color_profile(image.get(), "prof", metadata->icc.data(),
                                                metadata->icc.size()));
  }
  heif_image_handle* raw_handle = nullptr;
  CheckWrite(
      heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, &raw_handle));
  HandlePtr handle(raw_handle);
  // EXIF and XMP attach to the handle, so they can only be added after encoding has produced it.
  if (metadata != nullptr && !metadata->exif.empty()) {
    CheckWrite(heif_context_add_exif_metadata(context.get(), handle.get(), metadata->exif.data(),
                                              static_cast<int>(metadata->exif.size())));
  }
  if (metadata != nullptr && !metadata->xmp.empty()) {
    CheckWrite(heif_context_add_XMP_metadata(context.get(), handle.get(), metadata->xmp.data(),
                                             static_cast<int>(metadata->xmp.size())));
  }
  // Version 1 of the writer interface is used, with out passed as userdata to AppendBytes.
  heif_writer writer{};
  writer.writer_api_version = 1;
  writer.write = AppendBytes;
  CheckWrite(heif_context_write(context.get(), &writer, &out));
}

}  // namespace obramka::modules

// The export table the module loader finds by this unmangled name.
extern "C" OBRAMKA_MODULE_EXPORT const obramka::HeifModule obramka_heif_module = {
    .read = obramka::modules::ReadHeif,
    .encode_avif = obramka::modules::EncodeAvif,
};
