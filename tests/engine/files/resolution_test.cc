// The resolution a picture is to print at: written into the density fields of JPEG (JFIF), PNG
// (pHYs) and TIFF (XResolution, YResolution, ResolutionUnit) and into the EXIF, read back from
// each, and from the EXIF when a file has no density of its own.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/files/codec_test_util.h"
#include "engine/files/codecs/codecs.h"
#include "engine/files/metadata.h"
#include "engine/files/picture_files.h"
#include "engine/image/row_source.h"
#include "support/metadata_fixtures.h"

namespace obramka {
namespace {

Bytes Encode(PictureFormat format, const PictureMetadata& metadata) {
  BitmapRows rows(testing::PhotoLike(8, 6));
  Bytes bytes;
  switch (format) {
    case PictureFormat::kJpeg:
      EncodeJpeg(rows, JpegOptions{}, bytes, &metadata);
      break;
    case PictureFormat::kPng:
      EncodePng(rows, bytes, &metadata);
      break;
    default:
      EncodeTiff(rows, bytes, &metadata);
      break;
  }
  return bytes;
}

PictureMetadata WithResolution(PictureMetadata metadata, double x, double y) {
  metadata.resolution = Resolution{x, y};
  return MetadataForOutput(metadata, 8, 6, false);
}

struct Format {
  const char* name;
  PictureFormat format;
  // What exiftool calls the fields, and what it says of 300 x 150 dpi in them.
  const char* tags;
  const char* report;
};
const Format kFormats[] = {
    {"out.jpg", PictureFormat::kJpeg, "-JFIF:XResolution -JFIF:YResolution -JFIF:ResolutionUnit",
     "300\n150\ninches\n"},
    {"out.png", PictureFormat::kPng, "-PNG:PixelsPerUnitX -PNG:PixelsPerUnitY -PNG:PixelUnits",
     "11811\n5906\nmeters\n"},
    {"out.tif", PictureFormat::kTiff, "-IFD0:XResolution -IFD0:YResolution -IFD0:ResolutionUnit",
     "300\n150\ninches\n"},
};

// 300 dpi across and 150 down, with and without the camera's EXIF: the reader gets them back
// (through PNG's whole pixels per metre, 5906 for 150 dpi, to 150.012), and so does exiftool.
TEST(Resolution, IsWrittenIntoJpegPngAndTiffAndReadBack) {
  // scripts/setup.sh installs exiftool: its word is part of the check, never skipped.
  ASSERT_TRUE(testing::HaveProgram("exiftool"));
  testing::TempDir dir;
  for (const Format& f : kFormats) {
    for (const bool with_exif : {false, true}) {
      SCOPED_TRACE(fmt::format("{}{}", f.name, with_exif ? " with EXIF" : ""));
      const PictureMetadata metadata =
          WithResolution(with_exif ? testing::CameraMetadata(1) : PictureMetadata{}, 300, 150);
      const Bytes bytes = Encode(f.format, metadata);
      const Resolution back = ReadMetadata(ByteSpan(bytes)).resolution;
      EXPECT_NEAR(back.x, 300, 0.02);
      EXPECT_NEAR(back.y, 150, 0.02);
      testing::WriteBytes(dir / f.name, bytes);
      EXPECT_NEAR(ReadMetadata(dir / f.name).resolution.x, 300, 0.02);
      std::string report;
      ASSERT_TRUE(testing::RunCapture(
          fmt::format("exiftool -s3 {} '{}'", f.tags, (dir / f.name).string()), report));
      EXPECT_EQ(report, f.report);
      if (!with_exif) continue;
      // The EXIF says the same (the TIFF's EXIF is its main directory, checked above).
      ASSERT_TRUE(testing::RunCapture(
          fmt::format("exiftool -s3 -EXIF:XResolution -EXIF:YResolution -EXIF:ResolutionUnit '{}'",
                      (dir / f.name).string()),
          report));
      EXPECT_EQ(report, "300\n150\ninches\n");
    }
  }
}

// Without a resolution nothing is said: JPEG's JFIF gives only square pixels, PNG has no pHYs,
// TIFF no resolution tags; and a reader finds none.
TEST(Resolution, UnknownWritesNoDensity) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    const Bytes bytes = Encode(f.format, PictureMetadata{});
    EXPECT_FALSE(ReadMetadata(ByteSpan(bytes)).resolution.Known());
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("pHYs"), std::string::npos);
  }
}

// A JFIF header: units 0 (a proportion only), 1 (per inch) or 2 (per centimetre).
Bytes JfifFile(std::uint8_t units, std::uint16_t x, std::uint16_t y) {
  Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, units};
  for (std::uint16_t v : {x, y}) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
  }
  b.insert(b.end(), {0, 0, 0xFF, 0xDA});
  return b;
}

TEST(ReadResolution, TakesTheFilesOwnUnitThenTheExif) {
  const PictureMetadata none;
  EXPECT_EQ(ReadResolution(JfifFile(1, 300, 300), none), (Resolution{300, 300}));
  EXPECT_NEAR(ReadResolution(JfifFile(2, 118, 118), none).x, 299.72, 1e-9);
  EXPECT_FALSE(ReadResolution(JfifFile(0, 1, 1), none).Known());
  EXPECT_FALSE(ReadResolution(JfifFile(1, 0, 300), none).Known());
  // A proportion only: the EXIF's 72 dpi is the photo's.
  const PictureMetadata exif = WithResolution(testing::CameraMetadata(1), 72, 72);
  EXPECT_EQ(ExifResolution(exif), (Resolution{72, 72}));
  EXPECT_EQ(ReadResolution(JfifFile(0, 1, 1), exif), (Resolution{72, 72}));
  // The file's own field comes first.
  EXPECT_EQ(ReadResolution(JfifFile(1, 240, 240), exif), (Resolution{240, 240}));
  EXPECT_FALSE(ExifResolution(testing::CameraMetadata(1)).Known());
}

TEST(ReadResolution, ADamagedHeaderSaysNothing) {
  const PictureMetadata none;
  Bytes cut = JfifFile(1, 300, 300);
  cut.resize(12);
  EXPECT_FALSE(ReadResolution(cut, none).Known());
  Bytes long_segment = JfifFile(1, 300, 300);
  long_segment[4] = 0xFF;  // a length past the end
  EXPECT_FALSE(ReadResolution(long_segment, none).Known());
  Bytes png = Encode(PictureFormat::kPng, WithResolution({}, 300, 300));
  png[8] = 0x7F;  // the header chunk's length past the end
  EXPECT_FALSE(ReadResolution(png, none).Known());
  EXPECT_FALSE(ReadResolution(ByteSpan(), none).Known());
}

}  // namespace
}  // namespace obramka
