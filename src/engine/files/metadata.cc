#include "engine/files/metadata.h"

#include <algorithm>

#include "engine/error.h"
#include "engine/files/metadata_module.h"
#include "engine/files/metadata_scan.h"

namespace obramka {

namespace {

const MetadataModule& Exiv2Module() {
  static const MetadataModule& table = OBRAMKA_MODULE_TABLE(MetadataModule, metadata);
  return table;
}

// A file without metadata states at most its own density, within the header just scanned.
PictureMetadata DensityOnly(ByteSpan start) {
  PictureMetadata metadata;
  metadata.resolution = FileDensity(start);
  return metadata;
}

}  // namespace

PictureMetadata ReadMetadata(const std::filesystem::path& file) {
  try {
    const Bytes start = ReadFileStart(file, kMetadataScanBytes);
    if (!MayHoldMetadata(start)) return DensityOnly(start);
  } catch (const Error&) {
    return {};  // a file that cannot be read has no metadata to give
  }
  return Exiv2Module().read_file(file);
}

PictureMetadata ReadMetadata(ByteSpan file) {
  if (file.empty()) return {};
  const ByteSpan start = file.first(std::min(file.size(), kMetadataScanBytes));
  if (!MayHoldMetadata(start)) return DensityOnly(start);
  return Exiv2Module().read_bytes(file);
}

Resolution ExifResolution(const PictureMetadata& metadata) {
  if (metadata.exif.empty()) return {};
  return Exiv2Module().exif_resolution(metadata.exif);
}

Resolution ReadResolution(ByteSpan file, const PictureMetadata& metadata) {
  const Resolution own = FileDensity(file);
  return own.Known() ? own : ExifResolution(metadata);
}

PictureMetadata CameraMetadata(ByteSpan raw_file) {
  return Exiv2Module().camera_metadata(raw_file);
}

int ExifOrientation(const PictureMetadata& metadata) {
  if (metadata.exif.empty()) return 1;
  return Exiv2Module().exif_orientation(metadata.exif);
}

Bitmap32 TurnUpright(const Bitmap32& stored, int orientation) {
  if (orientation < 2 || orientation > 8) return stored;
  const int w = stored.Width();
  const int h = stored.Height();
  const bool swaps = orientation >= 5;
  Bitmap32 out(swaps ? h : w, swaps ? w : h);
  out.set_properties(stored.properties());
  const int ow = out.Width();
  const int oh = out.Height();
  TColor32* bits = out.OverwriteBits();
#pragma omp parallel for schedule(static) if (std::int64_t{w} * h > (1 << 18))
  for (int y = 0; y < oh; ++y) {
    TColor32* row = bits + static_cast<std::size_t>(y) * ow;
    for (int x = 0; x < ow; ++x) {
      int sx = x;
      int sy = y;
      switch (orientation) {
        case 2:
          sx = w - 1 - x;
          break;
        case 3:
          sx = w - 1 - x;
          sy = h - 1 - y;
          break;
        case 4:
          sy = h - 1 - y;
          break;
        case 5:
          sx = y;
          sy = x;
          break;
        case 6:
          sx = y;
          sy = h - 1 - x;
          break;
        case 7:
          sx = w - 1 - y;
          sy = h - 1 - x;
          break;
        default:
          sx = w - 1 - y;
          sy = x;
          break;  // 8
      }
      row[x] = stored.Row(sy)[sx];
    }
  }
  return out;
}

bool IccProfileFitsRgb(ByteSpan icc) {
  // The header: the profile's size, its device class at 12, colour space at 16, the
  // connection space at 20 and the signature "acsp" at 36.
  if (icc.size() < 132) return false;
  const auto field = [&](std::size_t at) {
    return std::string_view(reinterpret_cast<const char*>(icc.data()) + at, 4);
  };
  const std::uint32_t size = std::uint32_t{icc[0]} << 24 | std::uint32_t{icc[1]} << 16 |
                             std::uint32_t{icc[2]} << 8 | icc[3];
  if (size != icc.size() || field(36) != "acsp" || field(16) != "RGB ") return false;
  const std::string_view device_class = field(12);
  if (device_class != "mntr" && device_class != "scnr" && device_class != "prtr" &&
      device_class != "spac") {
    return false;  // a link, an abstract or a named-colour profile describes no picture
  }
  return field(20) == "XYZ " || field(20) == "Lab ";
}

PictureMetadata MetadataForOutput(const PictureMetadata& source, int width, int height,
                                  bool upright) {
  PictureMetadata out = source;
  // The pixels written are RGB: a CMYK or grey profile (or a damaged one) would tell a reader
  // to take them for something else.
  if (!IccProfileFitsRgb(out.icc)) out.icc.clear();
  if (!source.exif.empty()) {
    out.exif =
        Exiv2Module().exif_for_output(source.exif, width, height, upright, source.resolution);
  }
  return out;
}

void AddMetadataToTiff(const PictureMetadata& metadata, Bytes& file) {
  if (metadata.Empty()) return;
  Exiv2Module().add_to_tiff(metadata, file);
}

}  // namespace obramka
