/*
 * Ties the JPEG optimisation dialog's settings to its field table, turns them into codec options
 * and runs the compress-and-decode round trip. It also formats the size captions. TryToSave builds
 * its options through JpegOptionsOf, so a trial's params are exactly the ones its file was made
 * with.
 */
#include "engine/session/jpeg_optimisation.h"

#include <fmt/format.h>

#include <utility>

#include "engine/image/numeric.h"

namespace obramka {

const std::vector<FieldSpec<JpegOptimisationParams>>& JpegOptimisationSpecs() {
  using P = JpegOptimisationParams;
  using K = ParamKind;
  // A function-local static is built on the first call and shared by every later caller.
  static const std::vector<FieldSpec<P>> kTable = FieldTable<P>({
      {{"quality", K::kInt, 1, 100, {}, "Качество картинки", "Compress"}, &P::quality},
      {{"smoothing", K::kInt, 0, 100, {}, "Сглаживание", "Smooth"}, &P::smoothing},
      {{"optimise", K::kBool, 0, 1, {}, "Оптимальный алгоритм сжатия", "Optimal"},
       &P::optimal_coding},
  });
  return kTable;
}

JpegOptions JpegOptionsOf(const JpegOptimisationParams& params) {
  return JpegOptions{.quality = params.quality,
                     .smoothing = params.smoothing,
                     .optimize_coding = params.optimal_coding};
}

std::optional<JpegTrial> TryToSave(const Bitmap32& picture, const JpegOptimisationParams& params,
                                   std::stop_token stop, const PictureMetadata* metadata) {
  std::optional<JpegRoundTrip> trip =
      CompressAndDecodeJpeg(picture, JpegOptionsOf(params), std::move(stop), metadata);
  // When the round trip gives nothing, for instance once stop is requested, there is no trial.
  if (!trip) return std::nullopt;
  return JpegTrial{params, std::move(trip->file), std::move(trip->decoded)};
}

std::string SourceSizeText(int width, int height) {
  // The product is taken in long double so it cannot overflow int. For example, 1280x1024 gives
  // 3932160 bytes, and 3932160 / 1024 = 3840.
  const long double bytes = static_cast<long double>(width) * height * 3;
  return fmt::format("Размер {} Kb", RoundHalfEven(bytes / 1024));
}

std::string CompressedSizeText(std::size_t file_bytes, int quality) {
  return fmt::format("Размер {} Kb при качестве {}%",
                     RoundHalfEven(static_cast<long double>(file_bytes) / 1024), quality);
}

}  // namespace obramka
