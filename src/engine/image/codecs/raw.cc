// Camera RAW files (DNG and the makers' own) with LibRaw: demosaiced, white-balanced as the camera
// measured, converted to sRGB and turned by the camera's orientation, 8 bits a channel, as the
// library's own converter makes them. The photo's EXIF comes from the file's TIFF structure
// (see CameraMetadata); the raw data's description is not part of it.

#include <fmt/format.h>
#include <libraw.h>

#include <memory>

#include "engine/error.h"
#include "engine/image/codecs/codecs.h"
#include "engine/image/metadata.h"

namespace obramka {
namespace {

[[noreturn]] void ReadFailed(const char* reason) {
  throw Error(fmt::format("Не удалось прочитать файл RAW: {}", reason));
}

void Check(int code) {
  if (code == LIBRAW_SUCCESS) return;
  if (code == LIBRAW_FILE_UNSUPPORTED) ReadFailed("формат камеры не поддерживается");
  if (code == LIBRAW_UNSUFFICIENT_MEMORY) ReadFailed("недостаточно памяти");
  if (code == LIBRAW_CANCELLED_BY_CALLBACK) ReadFailed("прервано");
  ReadFailed(libraw_strerror(code));
}

// The stages LibRaw reports, in the order it runs them: the percentage done after each.
int PercentAfter(LibRaw_progress stage) {
  int bit = 0;
  for (unsigned v = stage; v > 1; v >>= 1) ++bit;
  constexpr int kLastStage = 19;  // LIBRAW_PROGRESS_STRETCH
  return std::min(99, bit * 100 / kLastStage);
}

struct ProgressCargo {
  const std::function<void(int)>* report;
};

int OnProgress(void* data, LibRaw_progress stage, int, int) {
  const auto* cargo = static_cast<ProgressCargo*>(data);
  if (cargo->report != nullptr && *cargo->report) (*cargo->report)(PercentAfter(stage));
  return 0;
}

}  // namespace

Bitmap32 ReadRaw(ByteSpan bytes, PictureMetadata* metadata,
                 const std::function<void(int)>& progress) {
  auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
  ProgressCargo cargo{&progress};
  raw->set_progress_handler(OnProgress, &cargo);
  libraw_output_params_t& params = raw->imgdata.params;
  params.use_camera_wb = 1;  // the white balance the camera measured
  params.output_color = 1;   // sRGB
  params.output_bps = 8;
  Check(raw->open_buffer(const_cast<std::uint8_t*>(bytes.data()), bytes.size()));
  const libraw_image_sizes_t& sizes = raw->imgdata.sizes;
  CheckPictureSize(sizes.raw_width, sizes.raw_height);
  CheckPictureSize(sizes.width, sizes.height);
  Check(raw->unpack());
  Check(raw->dcraw_process());
  int code = LIBRAW_SUCCESS;
  std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t*)> image(
      raw->dcraw_make_mem_image(&code), LibRaw::dcraw_clear_mem);
  Check(code);
  if (!image || image->type != LIBRAW_IMAGE_BITMAP || image->colors != 3 || image->bits != 8) {
    ReadFailed("неожиданный формат пикселей");
  }
  CheckPictureSize(image->width, image->height);
  const int w = image->width;
  const int h = image->height;
  if (image->data_size != std::size_t{3} * w * h) ReadFailed("неожиданный размер пикселей");
  Bitmap32 bitmap(w, h);
  TColor32* out = bitmap.OverwriteBits();
  const std::uint8_t* src = image->data;
#pragma omp parallel for schedule(static) if (std::int64_t{w} * h > (1 << 18))
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* s = src + static_cast<std::size_t>(y) * w * 3;
    TColor32* row = out + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; ++x, s += 3) row[x] = Argb(255, s[0], s[1], s[2]);
  }
  if (progress) progress(100);
  if (metadata != nullptr) *metadata = CameraMetadata(bytes);
  return bitmap;
}

}  // namespace obramka
