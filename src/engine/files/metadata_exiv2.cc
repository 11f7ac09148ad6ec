// The photo's metadata through exiv2: the metadata module (metadata_module.h).

#include <algorithm>
#include <cmath>
#include <exiv2/bmffimage.hpp>
#include <exiv2/exiv2.hpp>
#include <mutex>

#include "engine/files/colour_profiles.h"
#include "engine/files/metadata_module.h"
#include "engine/files/metadata_scan.h"

namespace obramka::modules {

namespace {

// The library's XMP toolkit must be set up once before threads use it.
void InitialiseOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    Exiv2::XmpParser::initialize();
    // ISO base media files: HEIF, AVIF and Canon's CR3.
    Exiv2::enableBMFF(true);
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
  });
}

Bytes BytesOf(const Exiv2::Blob& blob) { return Bytes(blob.begin(), blob.end()); }

// The EXIF decoded, with its byte order; empty data when there is none or it cannot be read.
Exiv2::ExifData DecodeExif(const Bytes& bytes, Exiv2::ByteOrder* order) {
  Exiv2::ExifData exif;
  *order = Exiv2::littleEndian;
  if (bytes.empty()) return exif;
  try {
    *order =
        Exiv2::ExifParser::decode(exif, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  } catch (const Exiv2::AnyError&) {
    exif.clear();
  }
  return exif;
}

// A rational of the EXIF for a resolution: whole numbers exactly, others to 1/10000.
Exiv2::URational RationalOf(double dpi) {
  if (dpi == std::floor(dpi) && dpi <= 4e9) return {static_cast<std::uint32_t>(dpi), 1};
  return {static_cast<std::uint32_t>(std::clamp(std::round(dpi * 10000), 1.0, 4e9)), 10000};
}

}  // namespace

Resolution ExifResolution(const Bytes& bytes) {
  InitialiseOnce();
  Exiv2::ByteOrder order;
  const Exiv2::ExifData exif = DecodeExif(bytes, &order);
  const auto x = exif.findKey(Exiv2::ExifKey("Exif.Image.XResolution"));
  const auto y = exif.findKey(Exiv2::ExifKey("Exif.Image.YResolution"));
  if (x == exif.end() || y == exif.end() || x->count() == 0 || y->count() == 0) return {};
  long unit = 2;  // inches, unless the file says otherwise
  const auto u = exif.findKey(Exiv2::ExifKey("Exif.Image.ResolutionUnit"));
  if (u != exif.end() && u->count() > 0) unit = u->toLong();
  const double scale = unit == 3 ? 2.54 : 1.0;  // 3: per centimetre
  if (unit != 2 && unit != 3) return {};
  const double dx = x->toFloat() * scale;
  const double dy = y->toFloat() * scale;
  if (!std::isfinite(dx) || !std::isfinite(dy) || dx <= 0 || dy <= 0) return {};
  return Resolution{dx, dy};
}

namespace {

template <class Open>
PictureMetadata ReadMetadataOf(const Open& open) {
  InitialiseOnce();
  PictureMetadata metadata;
  try {
    Exiv2::Image::AutoPtr image = open();
    if (image.get() == nullptr) return metadata;
    image->readMetadata();
    if (!image->exifData().empty()) {
      Exiv2::Blob blob;
      Exiv2::ExifParser::encode(
          blob,
          image->byteOrder() == Exiv2::invalidByteOrder ? Exiv2::littleEndian : image->byteOrder(),
          image->exifData());
      metadata.exif = BytesOf(blob);
    }
    if (image->iccProfileDefined()) {
      const Exiv2::DataBuf* icc = image->iccProfile();
      metadata.icc.assign(icc->pData_, icc->pData_ + icc->size_);
      // The program's pictures are RGB: the profile of a CMYK or grey file describes none of
      // its pixels (a CMYK photo is converted through it when read) and is not carried on.
      if (SpaceOfProfile(metadata.icc) != ProfileSpace::kRgb) metadata.icc.clear();
    }
    metadata.xmp = image->xmpPacket();
    // The density fields lie outside what the library reads: they are looked up in the file's
    // own bytes, mapped rather than copied.
    Exiv2::BasicIo& io = image->io();
    if (io.open() == 0) {
      struct Closer {
        Exiv2::BasicIo& io;
        ~Closer() {
          io.munmap();
          io.close();
        }
      } closer{io};
      const Exiv2::byte* bytes = io.mmap(false);
      if (bytes != nullptr) {
        metadata.resolution = FileDensity(ByteSpan(bytes, io.size()));
        if (!metadata.resolution.Known()) metadata.resolution = ExifResolution(metadata.exif);
      }
    }
  } catch (const std::exception&) {  // the library's errors derive from it too
    return PictureMetadata{};
  }
  return metadata;
}

}  // namespace

PictureMetadata ReadMetadata(const std::filesystem::path& file) {
  return ReadMetadataOf([&] { return Exiv2::ImageFactory::open(file.string()); });
}

PictureMetadata ReadMetadata(ByteSpan file) {
  if (file.empty()) return {};
  return ReadMetadataOf(
      [&] { return Exiv2::ImageFactory::open(file.data(), static_cast<long>(file.size())); });
}

PictureMetadata CameraMetadata(ByteSpan raw_file) {
  PictureMetadata source = ReadMetadata(raw_file);
  PictureMetadata out;
  Exiv2::ByteOrder order;
  Exiv2::ExifData exif = DecodeExif(source.exif, &order);
  if (exif.empty()) return out;
  // What describes the photo; the main directory of a raw file otherwise describes the sensor
  // data or a preview.
  static constexpr const char* kImageTags[] = {
      "Make",        "Model",       "Orientation",   "DateTime",
      "Software",    "Artist",      "Copyright",     "ImageDescription",
      "XResolution", "YResolution", "ResolutionUnit"};
  Exiv2::ExifData kept;
  for (const Exiv2::Exifdatum& d : exif) {
    const std::string group = d.groupName();
    bool keep = group == "Photo" || group == "GPSInfo" || group == "Iop";
    if (group == "Image") {
      keep = std::any_of(std::begin(kImageTags), std::end(kImageTags),
                         [&](const char* tag) { return d.tagName() == tag; });
    }
    if (d.key() == "Exif.Photo.MakerNote") keep = false;
    if (keep) kept.add(d);
  }
  if (kept.empty()) return out;
  try {
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order, kept);
    out.exif = BytesOf(blob);
  } catch (const Exiv2::AnyError&) {
    out.exif.clear();
  }
  return out;
}

int ExifOrientation(const Bytes& bytes) {
  InitialiseOnce();
  Exiv2::ByteOrder order;
  const Exiv2::ExifData exif = DecodeExif(bytes, &order);
  const auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
  if (it == exif.end() || it->count() == 0) return 1;
  const long value = it->toLong();
  return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
}

Bytes ExifForOutput(const Bytes& source, int width, int height, bool upright,
                    Resolution resolution) {
  InitialiseOnce();
  Exiv2::ByteOrder order;
  Exiv2::ExifData exif = DecodeExif(source, &order);
  if (exif.empty()) return {};
  try {
    // The thumbnail shows the picture as it was before the program changed it.
    Exiv2::ExifThumb(exif).erase();
    exif["Exif.Photo.PixelXDimension"] = static_cast<std::uint32_t>(width);
    exif["Exif.Photo.PixelYDimension"] = static_cast<std::uint32_t>(height);
    if (upright) exif["Exif.Image.Orientation"] = static_cast<std::uint16_t>(1);
    if (resolution.Known()) {
      exif["Exif.Image.XResolution"] = RationalOf(resolution.x);
      exif["Exif.Image.YResolution"] = RationalOf(resolution.y);
      exif["Exif.Image.ResolutionUnit"] = static_cast<std::uint16_t>(2);
    }
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order, exif);
    return BytesOf(blob);
  } catch (const Exiv2::AnyError&) {
    return {};
  }
}

void AddMetadataToTiff(const PictureMetadata& metadata, Bytes& file) {
  if (metadata.Empty()) return;
  InitialiseOnce();
  try {
    Exiv2::Image::AutoPtr image =
        Exiv2::ImageFactory::open(file.data(), static_cast<long>(file.size()));
    image->readMetadata();
    if (!metadata.exif.empty()) {
      Exiv2::ByteOrder order;
      Exiv2::ExifData exif = DecodeExif(metadata.exif, &order);
      // The file's own description of its pixels stays as the writer made it.
      for (const char* key :
           {"Exif.Image.ImageWidth", "Exif.Image.ImageLength", "Exif.Image.BitsPerSample",
            "Exif.Image.Compression", "Exif.Image.PhotometricInterpretation",
            "Exif.Image.StripOffsets", "Exif.Image.SamplesPerPixel", "Exif.Image.RowsPerStrip",
            "Exif.Image.StripByteCounts", "Exif.Image.PlanarConfiguration",
            "Exif.Image.Predictor"}) {
        const auto it = exif.findKey(Exiv2::ExifKey(key));
        if (it != exif.end()) exif.erase(it);
      }
      // The orientation is the photo's, as in the other formats; the writer's own tags stay.
      Exiv2::ExifData& target = image->exifData();
      for (const Exiv2::Exifdatum& d : exif) {
        const auto it = target.findKey(Exiv2::ExifKey(d.key()));
        if (it == target.end()) {
          target.add(d);
        } else if (d.key() == "Exif.Image.Orientation") {
          it->setValue(&d.value());
        }
      }
    }
    if (!metadata.icc.empty()) {
      Exiv2::DataBuf icc(metadata.icc.data(), static_cast<long>(metadata.icc.size()));
      image->setIccProfile(icc, false);
    }
    if (!metadata.xmp.empty()) {
      image->setXmpPacket(metadata.xmp);
      image->writeXmpFromPacket(true);
    }
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.open();
    Bytes written(static_cast<std::size_t>(io.size()));
    io.seek(0, Exiv2::BasicIo::beg);
    io.read(written.data(), static_cast<long>(written.size()));
    io.close();
    file.swap(written);
  } catch (const Exiv2::AnyError&) {
    // The picture is written without its metadata rather than not at all.
  }
}

}  // namespace obramka::modules

extern "C" OBRAMKA_MODULE_EXPORT const obramka::MetadataModule obramka_metadata_module = {
    .read_file = obramka::modules::ReadMetadata,
    .read_bytes = obramka::modules::ReadMetadata,
    .camera_metadata = obramka::modules::CameraMetadata,
    .exif_orientation = obramka::modules::ExifOrientation,
    .exif_resolution = obramka::modules::ExifResolution,
    .exif_for_output = obramka::modules::ExifForOutput,
    .add_to_tiff = obramka::modules::AddMetadataToTiff,
};
