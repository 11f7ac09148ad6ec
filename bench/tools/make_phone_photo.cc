// make_phone_photo IN.jpg OUT.jpg [ORIENTATION]: the JPEG's picture saved as a phone saves a
// photo, for the comparisons on real-sized photos: quality 92, an EXIF block as phones write it
// (camera, exposure, time, place, a maker note of 24 KB, a 160 x 120 preview), a Display P3
// colour profile and a short XMP packet. ORIENTATION (default 1) is the EXIF orientation.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <exiv2/exiv2.hpp>
#include <string>

#include "engine/files/codecs/codecs.h"
#include "engine/files/colour_profiles.h"
#include "engine/files/metadata.h"

namespace {

using namespace obramka;

// A small copy of the picture, by picking pixels.
Bitmap32 Preview(const Bitmap32& photo, int width, int height) {
  // Picks pixels by nearest sampling: preview row y takes photo row y * photo height / height,
  // truncated, and column x likewise; for a 6000-wide photo and a 160-wide preview, x = 1 takes
  // column 6000 / 160 = 37.5, so 37.
  Bitmap32 preview(width, height);
  for (int y = 0; y < height; ++y) {
    // The product is taken in 64 bits so that a large row index times the photo height cannot
    // overflow int.
    const TColor32* src = photo.Row(static_cast<int>(std::int64_t{y} * photo.Height() / height));
    TColor32* dst = preview.MutableRow(y);
    for (int x = 0; x < width; ++x) dst[x] = src[std::int64_t{x} * photo.Width() / width];
  }
  return preview;
}

// Builds the tags with Exiv2, then encodes them into one block of bytes that the JPEG encoder
// stores as the EXIF segment.
Bytes PhoneExif(const Bitmap32& photo, int orientation) {
  Exiv2::ExifData exif;
  exif["Exif.Image.Make"] = "Obramka";
  exif["Exif.Image.Model"] = "Bench Phone 12";
  // The orientation is stored as it was given; no check keeps it in EXIF's range of 1 to 8.
  exif["Exif.Image.Orientation"] = static_cast<std::uint16_t>(orientation);
  exif["Exif.Image.XResolution"] = Exiv2::URational(72, 1);
  exif["Exif.Image.YResolution"] = Exiv2::URational(72, 1);
  exif["Exif.Image.ResolutionUnit"] = static_cast<std::uint16_t>(2);
  exif["Exif.Image.Software"] = "17.1";
  exif["Exif.Image.DateTime"] = "2026:07:14 18:03:27";
  exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 120);
  exif["Exif.Photo.FNumber"] = Exiv2::URational(16, 10);
  exif["Exif.Photo.ISOSpeedRatings"] = static_cast<std::uint16_t>(64);
  exif["Exif.Photo.DateTimeOriginal"] = "2026:07:14 18:03:27";
  exif["Exif.Photo.DateTimeDigitized"] = "2026:07:14 18:03:27";
  exif["Exif.Photo.FocalLength"] = Exiv2::URational(42, 10);
  exif["Exif.Photo.FocalLengthIn35mmFilm"] = static_cast<std::uint16_t>(26);
  // In EXIF, 65535 marks the colour space as uncalibrated, which is the value used when the
  // embedded profile is not sRGB.
  exif["Exif.Photo.ColorSpace"] = static_cast<std::uint16_t>(65535);
  // These are the dimensions of the decoded pixels, before any turn the orientation asks for.
  exif["Exif.Photo.PixelXDimension"] = static_cast<std::uint32_t>(photo.Width());
  exif["Exif.Photo.PixelYDimension"] = static_cast<std::uint32_t>(photo.Height());
  exif["Exif.Photo.LensModel"] = "Bench Phone 12 back camera 4.2mm f/1.6";
  // Makers' notes are opaque blocks of tens of kilobytes.
  std::string note(24 << 10, '\0');
  // Fills the 24 << 10 = 24576 bytes with a pattern that repeats every 251 bytes, so the block is
  // not all zeros.
  for (std::size_t i = 0; i < note.size(); ++i) note[i] = static_cast<char>(i * 37 % 251);
  Exiv2::DataValue maker_note(reinterpret_cast<const Exiv2::byte*>(note.data()),
                              static_cast<long>(note.size()));
  exif.add(Exiv2::ExifKey("Exif.Photo.MakerNote"), &maker_note);
  exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
  exif["Exif.GPSInfo.GPSLongitudeRef"] = "E";
  Exiv2::URationalValue latitude;
  // Three rationals give degrees, minutes and seconds; 2100/100 is 21.00 seconds.
  latitude.read("55/1 45/1 2100/100");
  exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude"), &latitude);
  Exiv2::URationalValue longitude;
  longitude.read("37/1 37/1 1740/100");
  exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLongitude"), &longitude);
  Bytes preview;
  // The preview is encoded at quality 80 before ExifThumb stores it as the thumbnail of the tag
  // set.
  EncodeJpeg(Preview(photo, 160, 120), JpegOptions{.quality = 80}, preview);
  Exiv2::ExifThumb(exif).setJpegThumbnail(preview.data(), static_cast<long>(preview.size()));
  Exiv2::Blob blob;
  // The block is written big-endian, so its TIFF header starts with "MM".
  Exiv2::ExifParser::encode(blob, Exiv2::bigEndian, exif);
  return Bytes(blob.begin(), blob.end());
}

}  // namespace

// Exits with 2 on a wrong argument count, 1 on any exception, and 0 once the file is written.
int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: make_phone_photo IN.jpg OUT.jpg [ORIENTATION]\n");
    return 2;
  }
  try {
    // std::atoi gives 0 for text that is not a number, and that value reaches the tag unchanged.
    const int orientation = argc == 4 ? std::atoi(argv[3]) : 1;
    const Bitmap32 photo = ReadJpeg(ReadFileBytes(argv[1]));
    PictureMetadata metadata;
    metadata.exif = PhoneExif(photo, orientation);
    metadata.icc = ProfileFromColourDescription(12, 13);  // Display P3, sRGB's curve
    metadata.xmp =
        "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>"
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
        "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
        "xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmp:CreatorTool='17.1' "
        "xmp:CreateDate='2026-07-14T18:03:27'/></rdf:RDF></x:xmpmeta>"
        "<?xpacket end='w'?>";
    // The row source and the metadata pointer select the EncodeJpeg overload that writes the EXIF,
    // ICC and XMP blocks along with the pixels.
    BitmapRows rows(photo);
    Bytes out;
    EncodeJpeg(rows, JpegOptions{.quality = 92}, out, &metadata);
    WriteFileAtomically(argv[2], out);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
