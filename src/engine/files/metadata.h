#pragma once

// What a photo carries besides its pixels: the camera's EXIF (with the orientation it was held
// in), the XMP packet, the ICC colour profile and the resolution it is to print at. They are
// read from the file a picture is opened from and written into the JPEG, PNG and TIFF files
// made from it, with the EXIF brought up to date for the output: its pixel size, the
// orientation once the pixels are turned upright, the resolution, and no preview thumbnail of
// the old picture.

#include <filesystem>
#include <string>

#include "engine/files/codecs/codecs.h"
#include "engine/image/bitmap32.h"
#include "engine/image/resolution.h"

namespace obramka {

struct PictureMetadata {
  Bytes exif;       // a TIFF structure, as a JPEG's APP1 holds it after "Exif\0\0"
  Bytes icc;        // the ICC profile
  std::string xmp;  // the XMP packet
  // The file's own density field (JPEG's JFIF density, PNG's pHYs, TIFF's resolution tags),
  // else the EXIF resolution; written into those fields of JPEG, PNG and TIFF files and into
  // the EXIF. WebP, AVIF and JPEG XL have no such field: there it lives only in the EXIF.
  Resolution resolution = {};
  // No EXIF, profile or XMP (the resolution is written by the writers themselves).
  bool Empty() const { return exif.empty() && icc.empty() && xmp.empty(); }
  friend bool operator==(const PictureMetadata&, const PictureMetadata&) = default;
};

// The metadata a picture file holds; nothing for a file without any, or of a kind the metadata
// library does not read. Never throws for a damaged file: its metadata is simply left behind.
PictureMetadata ReadMetadata(const std::filesystem::path& file);
PictureMetadata ReadMetadata(ByteSpan file);  // the same from the file's bytes

// The photo's EXIF of a camera RAW file: the camera's and the picture's tags without those that
// describe the raw data (its strips, sub-images, sensor and maker notes); no profile or XMP.
PictureMetadata CameraMetadata(ByteSpan raw_file);

// The resolution a picture file states: JPEG's JFIF density in dots per inch or per centimetre,
// PNG's pHYs in pixels per metre, else the EXIF's XResolution and YResolution (TIFF's own tags
// are its EXIF's main directory) with their unit (inches unless it says centimetres). Unknown
// when the file says nothing, or only a proportion of its pixels.
Resolution ReadResolution(ByteSpan file, const PictureMetadata& metadata);
// The same from the EXIF alone.
Resolution ExifResolution(const PictureMetadata& metadata);

// The EXIF orientation: 1 as stored, 2 mirrored, 3 half turn, 4 flipped, 5 transposed, 6 to be
// turned right, 7 transversed, 8 to be turned left. 1 when there is none or it is no valid value.
int ExifOrientation(const PictureMetadata& metadata);

// The picture as it is meant to be seen: `stored` turned and mirrored by `orientation`.
Bitmap32 TurnUpright(const Bitmap32& stored, int orientation);

// Whether an ICC profile can describe RGB pixels: a whole profile of an RGB colour space for a
// display, an input or an output device, or a colour space itself.
bool IccProfileFitsRgb(ByteSpan icc);

// The metadata to write with a picture of width x height made from a source with `source`:
// the EXIF pixel dimensions set to the output's, the orientation 1 when the pixels were turned
// upright (or turned by the user), the EXIF resolution set to `source.resolution` when that is
// known, the preview thumbnail dropped, an ICC profile that cannot describe the RGB pixels
// written left out. Empty for an empty source.
PictureMetadata MetadataForOutput(const PictureMetadata& source, int width, int height,
                                  bool upright);

// `file` (a TIFF written by EncodeTiff) with the metadata added.
void AddMetadataToTiff(const PictureMetadata& metadata, Bytes& file);

}  // namespace obramka
