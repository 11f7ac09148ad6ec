#include "engine/files/metadata.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exiv2/bmffimage.hpp>
#include <exiv2/exiv2.hpp>
#include <mutex>

#include "engine/files/colour_profiles.h"

namespace obramka {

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

// The EXIF of `metadata` decoded, with its byte order; empty data when there is none or it
// cannot be read.
Exiv2::ExifData DecodeExif(const PictureMetadata& metadata, Exiv2::ByteOrder* order) {
  Exiv2::ExifData exif;
  *order = Exiv2::littleEndian;
  if (metadata.exif.empty()) return exif;
  try {
    *order = Exiv2::ExifParser::decode(exif, metadata.exif.data(),
                                       static_cast<std::uint32_t>(metadata.exif.size()));
  } catch (const Exiv2::AnyError&) {
    exif.clear();
  }
  return exif;
}

}  // namespace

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
      if (bytes != nullptr)
        metadata.resolution = ReadResolution(ByteSpan(bytes, io.size()), metadata);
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
  Exiv2::ExifData exif = DecodeExif(source, &order);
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

namespace {

std::uint32_t BigEndian32(ByteSpan b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
         std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

std::uint16_t BigEndian16(ByteSpan b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}

// The JFIF APP0 segment's density, among the segments before the first scan.
Resolution JfifDensity(ByteSpan file) {
  if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) return {};
  std::size_t at = 2;
  while (at + 4 <= file.size()) {
    if (file[at] != 0xFF) return {};
    const std::uint8_t marker = file[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return {};  // the scan, or the end
    const std::size_t length = BigEndian16(file, at + 2);
    if (length < 2 || at + 2 + length > file.size()) return {};
    // "JFIF\0", version (2), units (1), X density (2), Y density (2).
    if (marker == 0xE0 && length >= 2 + 12 && std::memcmp(&file[at + 4], "JFIF", 5) == 0) {
      const std::uint8_t units = file[at + 11];
      const double x = BigEndian16(file, at + 12);
      const double y = BigEndian16(file, at + 14);
      if (x <= 0 || y <= 0) return {};
      if (units == 1) return Resolution{x, y};
      if (units == 2) return Resolution{x * 2.54, y * 2.54};
      return {};  // only the proportion of the pixels
    }
    at += 2 + length;
  }
  return {};
}

// The pHYs chunk, among the chunks before the image data.
Resolution PngDensity(ByteSpan file) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return {};
  std::size_t at = 8;
  while (at + 8 <= file.size()) {
    const std::uint32_t length = BigEndian32(file, at);
    const std::string_view type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    if (type == "IDAT" || type == "IEND") return {};
    if (length > file.size() - at - 8) return {};
    if (type == "pHYs" && length == 9) {
      const double x = BigEndian32(file, at + 8);
      const double y = BigEndian32(file, at + 12);
      // Unit 1: pixels per metre; 0: only the proportion.
      if (file[at + 16] != 1 || x <= 0 || y <= 0) return {};
      return Resolution{x * 0.0254, y * 0.0254};
    }
    at += 8 + std::size_t{length} + 4;
  }
  return {};
}

// A rational of the EXIF for a resolution: whole numbers exactly, others to 1/10000.
Exiv2::URational RationalOf(double dpi) {
  if (dpi == std::floor(dpi) && dpi <= 4e9) return {static_cast<std::uint32_t>(dpi), 1};
  return {static_cast<std::uint32_t>(std::clamp(std::round(dpi * 10000), 1.0, 4e9)), 10000};
}

}  // namespace

Resolution ExifResolution(const PictureMetadata& metadata) {
  InitialiseOnce();
  Exiv2::ByteOrder order;
  const Exiv2::ExifData exif = DecodeExif(metadata, &order);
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

Resolution ReadResolution(ByteSpan file, const PictureMetadata& metadata) {
  Resolution own = JfifDensity(file);
  if (!own.Known()) own = PngDensity(file);
  if (own.Known()) return own;
  return ExifResolution(metadata);
}

int ExifOrientation(const PictureMetadata& metadata) {
  InitialiseOnce();
  Exiv2::ByteOrder order;
  const Exiv2::ExifData exif = DecodeExif(metadata, &order);
  const auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
  if (it == exif.end() || it->count() == 0) return 1;
  const long value = it->toLong();
  return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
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
  InitialiseOnce();
  PictureMetadata out = source;
  // The pixels written are RGB: a CMYK or grey profile (or a damaged one) would tell a reader
  // to take them for something else.
  if (!IccProfileFitsRgb(out.icc)) out.icc.clear();
  if (source.exif.empty()) return out;
  Exiv2::ByteOrder order;
  Exiv2::ExifData exif = DecodeExif(source, &order);
  if (exif.empty()) {
    out.exif.clear();
    return out;
  }
  try {
    // The thumbnail shows the picture as it was before the program changed it.
    Exiv2::ExifThumb(exif).erase();
    exif["Exif.Photo.PixelXDimension"] = static_cast<std::uint32_t>(width);
    exif["Exif.Photo.PixelYDimension"] = static_cast<std::uint32_t>(height);
    if (upright) exif["Exif.Image.Orientation"] = static_cast<std::uint16_t>(1);
    if (source.resolution.Known()) {
      exif["Exif.Image.XResolution"] = RationalOf(source.resolution.x);
      exif["Exif.Image.YResolution"] = RationalOf(source.resolution.y);
      exif["Exif.Image.ResolutionUnit"] = static_cast<std::uint16_t>(2);
    }
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order, exif);
    out.exif = BytesOf(blob);
  } catch (const Exiv2::AnyError&) {
    out.exif.clear();
  }
  return out;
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
      Exiv2::ExifData exif = DecodeExif(metadata, &order);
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

}  // namespace obramka
