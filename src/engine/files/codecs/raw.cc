// Camera RAW files (DNG and the makers' own) with LibRaw: demosaiced, white-balanced as the camera
// measured, converted to sRGB and turned by the camera's orientation, 8 bits a channel, as the
// library's own converter makes them. The photo's EXIF comes from the file's TIFF structure
// (see CameraMetadata); the raw data's description is not part of it.

#include <fmt/format.h>
#include <libraw.h>

#include <memory>

#include "engine/error.h"
#include "engine/files/codecs/codec_modules.h"
#include "engine/files/metadata.h"

namespace obramka::modules {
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
  // The developed picture goes straight into the bitmap: LibRaw writes B, G, R triples (turned
  // by the orientation) at the start of each 4-byte-a-pixel row, which are then spread to
  // B, G, R, A from the right, in place.
  int w = 0;
  int h = 0;
  int colors = 0;
  int bps = 0;
  raw->get_mem_image_format(&w, &h, &colors, &bps);
  if (colors != 3 || bps != 8) ReadFailed("неожиданный формат пикселей");
  CheckPictureSize(w, h);
  if (w <= 0 || h <= 0) ReadFailed("пустое изображение");
  Bitmap32 bitmap(w, h);
  TColor32* out = bitmap.OverwriteBits();
  Check(raw->copy_mem_image(out, w * 4, /*bgr=*/1));
#pragma omp parallel for schedule(static) if (std::int64_t{w} * h > (1 << 18))
  for (int y = 0; y < h; ++y) {
    TColor32* row = out + static_cast<std::size_t>(y) * w;
    const auto* bgr = reinterpret_cast<const std::uint8_t*>(row);
    for (int x = w - 1; x >= 0; --x) {
      const std::uint8_t* s = bgr + std::size_t{3} * x;
      row[x] = Argb(255, s[2], s[1], s[0]);
    }
  }
  if (progress) progress(100);
  if (metadata != nullptr) *metadata = CameraMetadata(bytes);
  return bitmap;
}

}  // namespace obramka::modules

extern "C" OBRAMKA_MODULE_EXPORT const obramka::RawModule obramka_raw_module = {
    .read = obramka::modules::ReadRaw,
};
