#include "engine/files/metadata.h"

#include <gtest/gtest.h>

#include "engine/files/codec_test_util.h"
#include "engine/files/codecs/codecs.h"
#include "engine/files/picture_files.h"
#include "engine/image/row_source.h"
#include "support/metadata_fixtures.h"

namespace obramka {
namespace {

using testing::CameraMetadata;

// The stored pixels   a b c   and how each orientation shows them.
//                     d e f
TEST(TurnUpright, ShowsTheStoredPixelsAsTheCameraWasHeld) {
  const TColor32 a = 0xFF0000A0, b = 0xFF0000B0, c = 0xFF0000C0, d = 0xFF0000D0, e = 0xFF0000E0,
                 f = 0xFF0000F0;
  const Bitmap32 stored = testing::MakeBitmap(3, 2, {a, b, c, d, e, f});
  struct Case {
    int orientation;
    int width;
    std::initializer_list<TColor32> shown;
  };
  for (const Case& k : {
           Case{1, 3, {a, b, c, d, e, f}},
           Case{2, 3, {c, b, a, f, e, d}},
           Case{3, 3, {f, e, d, c, b, a}},
           Case{4, 3, {d, e, f, a, b, c}},
           Case{5, 2, {a, d, b, e, c, f}},
           Case{6, 2, {d, a, e, b, f, c}},
           Case{7, 2, {f, c, e, b, d, a}},
           Case{8, 2, {c, f, b, e, a, d}},
           Case{0, 3, {a, b, c, d, e, f}},  // no valid value: as stored
           Case{9, 3, {a, b, c, d, e, f}},
       }) {
    SCOPED_TRACE(k.orientation);
    const Bitmap32 expected = testing::MakeBitmap(k.width, 6 / k.width, k.shown);
    EXPECT_TRUE(testing::SamePixels(expected, TurnUpright(stored, k.orientation)));
  }
}

TEST(ExifOrientation, IsReadFromTheExifOrOne) {
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(ExifOrientation(CameraMetadata(n)), n);
  EXPECT_EQ(ExifOrientation(PictureMetadata{}), 1);
  EXPECT_EQ(ExifOrientation(CameraMetadata(0)), 1);
  EXPECT_EQ(ExifOrientation(CameraMetadata(77)), 1);
  EXPECT_EQ(ExifOrientation(PictureMetadata{
                .exif = Bytes{'I', 'I', 42, 0, 200, 0, 0, 0}, .icc = {}, .xmp = {}}),
            1);
}

TEST(MetadataForOutput, WritesTheOrientationAsOneOnlyForTurnedPixels) {
  const PictureMetadata source = CameraMetadata(6);
  const PictureMetadata kept = MetadataForOutput(source, 40, 30, false);
  EXPECT_EQ(ExifOrientation(kept), 6);
  EXPECT_EQ(kept.icc, source.icc);
  EXPECT_EQ(kept.xmp, source.xmp);
  EXPECT_EQ(ExifOrientation(MetadataForOutput(source, 40, 30, true)), 1);
  EXPECT_TRUE(MetadataForOutput(PictureMetadata{}, 40, 30, true).Empty());
  // An EXIF that cannot be read is left out rather than written damaged.
  PictureMetadata damaged = source;
  damaged.exif = {1, 2, 3};
  const PictureMetadata out = MetadataForOutput(damaged, 40, 30, true);
  EXPECT_TRUE(out.exif.empty());
  EXPECT_EQ(out.icc, source.icc);
}

// A profile whose header says `field` at `at` instead of the small display profile's.
Bytes ProfileWith(std::size_t at, const char* field) {
  Bytes icc = testing::SmallIccProfile();
  std::copy(field, field + 4, icc.begin() + static_cast<std::ptrdiff_t>(at));
  return icc;
}

// The pixels written are RGB: a profile of another colour space (a print shop's CMYK, a grey
// scan) or a damaged one would make readers take them for something else, so it is left out.
TEST(MetadataForOutput, KeepsOnlyAProfileThatDescribesRgbPixels) {
  struct Case {
    const char* what;
    Bytes icc;
    bool kept;
  };
  Bytes cut = testing::SmallIccProfile();
  cut.resize(100);
  const Case cases[] = {
      {"display RGB", testing::SmallIccProfile(), true},
      {"input RGB", ProfileWith(12, "scnr"), true},
      {"CMYK", ProfileWith(16, "CMYK"), false},
      {"grey", ProfileWith(16, "GRAY"), false},
      {"device link", ProfileWith(12, "link"), false},
      {"no signature", ProfileWith(36, "xxxx"), false},
      {"cut short", cut, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PictureMetadata out =
        MetadataForOutput(PictureMetadata{.exif = {}, .icc = c.icc, .xmp = ""}, 8, 6, false);
    EXPECT_EQ(out.icc, c.kept ? c.icc : Bytes{});
  }
}

// libpng refuses some profiles outright (a rendering intent it does not know here, the sRGB
// profile many cameras embed elsewhere): the profile is left out and the picture saved.
TEST(PictureMetadata, AProfileThePngLibraryRefusesDoesNotStopTheSave) {
  Bytes icc = testing::SmallIccProfile();
  icc[65] = 1;  // the rendering intent: 65536
  const PictureMetadata metadata{.exif = {}, .icc = icc, .xmp = testing::SmallXmp()};
  BitmapRows rows(testing::PhotoLike(8, 6));
  Bytes bytes;
  EncodePng(rows, bytes, &metadata);
  const PictureMetadata back = ReadMetadata(ByteSpan(bytes));
  EXPECT_TRUE(back.icc.empty());
  EXPECT_NE(back.xmp.find("Obramka test"), std::string::npos);
  EXPECT_EQ(ReadPng(bytes).Width(), 8);
}

struct Written {
  const char* name;
  PictureFormat format;
};
constexpr Written kWriters[] = {{"out.jpg", PictureFormat::kJpeg},
                                {"out.png", PictureFormat::kPng},
                                {"out.tif", PictureFormat::kTiff}};

Bytes WriteWithMetadata(PictureFormat format, const Bitmap32& picture,
                        const PictureMetadata* metadata) {
  BitmapRows rows(picture);
  Bytes bytes;
  switch (format) {
    case PictureFormat::kJpeg:
      EncodeJpeg(rows, JpegOptions{}, bytes, metadata);
      break;
    case PictureFormat::kPng:
      EncodePng(rows, bytes, metadata);
      break;
    default:
      EncodeTiff(rows, bytes, metadata);
      break;
  }
  return bytes;
}

TEST(PictureMetadata, GoesIntoJpegPngAndTiffAndComesBack) {
  const Bitmap32 picture = testing::PhotoLike(8, 6);
  const PictureMetadata metadata = MetadataForOutput(CameraMetadata(3), 8, 6, false);
  for (const Written& w : kWriters) {
    SCOPED_TRACE(w.name);
    const Bytes bytes = WriteWithMetadata(w.format, picture, &metadata);
    const PictureMetadata back = ReadMetadata(ByteSpan(bytes));
    EXPECT_EQ(back.icc, metadata.icc);
    EXPECT_NE(back.xmp.find("Obramka test"), std::string::npos);
    EXPECT_EQ(ExifOrientation(back), 3);
    // The pixels are those written without metadata.
    testing::TempDir dir;
    testing::WriteBytes(dir / w.name, bytes);
    const std::string plain = std::string("plain_") + w.name;
    testing::WriteBytes(dir / plain, WriteWithMetadata(w.format, picture, nullptr));
    // A TIFF is read turned by its orientation, which is now the metadata's.
    const Bitmap32 plain_pixels = LoadPictureFile(dir / plain).work_image;
    EXPECT_TRUE(testing::SamePixels(
        w.format == PictureFormat::kTiff ? TurnUpright(plain_pixels, 3) : plain_pixels,
        LoadPictureFile(dir / w.name).work_image));
  }
}

// Read back by another program: exiftool finds the camera's make and the updated EXIF, the
// profile and the XMP in every format.
TEST(PictureMetadata, ExiftoolReadsTheExifTheProfileAndTheXmp) {
  if (!testing::HaveProgram("exiftool")) GTEST_SKIP() << "exiftool not installed";
  const PictureMetadata metadata = MetadataForOutput(CameraMetadata(6), 8, 6, true);
  testing::TempDir dir;
  for (const Written& w : kWriters) {
    SCOPED_TRACE(w.name);
    testing::WriteBytes(dir / w.name,
                        WriteWithMetadata(w.format, testing::PhotoLike(8, 6), &metadata));
    std::string report;
    ASSERT_TRUE(testing::RunCapture(
        fmt::format("exiftool -s3 -Make -Orientation# -ExifImageWidth -ExifImageHeight "
                    "-ProfileClass -MediaWhitePoint -Creator '{}'",
                    (dir / w.name).string()),
        report));
    EXPECT_EQ(report, "Obr\n1\n8\n6\nDisplay Device Profile\n0.9642 1 0.82491\nObramka test\n");
  }
}

TEST(ReadMetadata, IsEmptyForFilesWithoutAndForDamagedOnes) {
  testing::TempDir dir;
  testing::WriteBytes(dir / "plain.png",
                      WriteWithMetadata(PictureFormat::kPng, testing::PhotoLike(4, 4), nullptr));
  EXPECT_TRUE(ReadMetadata(dir / "plain.png").Empty());
  EXPECT_TRUE(ReadMetadata(dir / "missing.jpg").Empty());
  const Bytes junk = {0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 'E', 'x'};
  EXPECT_TRUE(ReadMetadata(ByteSpan(junk)).Empty());
  EXPECT_TRUE(ReadMetadata(ByteSpan()).Empty());
}

}  // namespace
}  // namespace obramka
