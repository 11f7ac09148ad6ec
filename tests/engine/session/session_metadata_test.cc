// A photo's orientation and metadata through the session: opened upright, written out again.

#include <gtest/gtest.h>

#include "engine/files/codecs/codecs.h"
#include "engine/image/row_source.h"
#include "engine/session/session.h"
#include "support/metadata_fixtures.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::CameraMetadata;
using testing::SamePixels;
using testing::TempDir;

// A 32 x 16 photo as a phone stores it: the pixels as the sensor read them, and the EXIF
// orientation saying how to show them.
class SessionMetadataTest : public ::testing::Test {
 protected:
  // The sensor bitmap is a gradient, with red growing with x and green with y, so every turn or
  // mirror gives a different arrangement. stored_ is the JPEG decode of the written bytes, so
  // expectations use the same lossy pixels that Open will read.
  std::string WritePhoto(const std::string& name, int orientation) {
    Bitmap32 sensor(32, 16);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 32; ++x) {
        // x * 8 reaches at most 248 and y * 16 at most 240, so both channels fit in a byte.
        sensor.MutableRow(y)[x] = 0xFF000000u | static_cast<TColor32>(x * 8 << 16 | y * 16 << 8);
      }
    }
    const PictureMetadata metadata = CameraMetadata(orientation);
    BitmapRows rows(sensor);
    Bytes bytes;
    EncodeJpeg(rows, JpegOptions{}, bytes, &metadata);
    stored_ = ReadJpeg(bytes);
    const std::string path = (dir_ / name).string();
    WriteFileAtomically(path, bytes);
    return path;
  }

  TempDir dir_;
  Session session_{dir_.path()};
  Bitmap32 stored_;  // the pixels as decoded, before any turn
};

TEST_F(SessionMetadataTest, PhotosOpenUprightOrAsStoredWithTheSettingOff) {
  // 1 to 8 is the full range of EXIF orientation values.
  for (int orientation = 1; orientation <= 8; ++orientation) {
    for (bool follow : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "orientation " << orientation << ", setting " << follow);
      session_.set_exif_orientation(follow);
      session_.Open(WritePhoto("phone.jpg", orientation));
      // With the setting on, the picture is turned upright. With it off, the stored pixels are
      // kept as decoded.
      const Bitmap32 expected = follow ? TurnUpright(stored_, orientation) : stored_;
      EXPECT_TRUE(SamePixels(expected, session_.document().WorkImage()));
      EXPECT_TRUE(SamePixels(expected, session_.document().BaseImage()));
      // Orientations 5 to 8 include a quarter turn, so only those swap 32x16 to 16x32, and only
      // when the setting is followed.
      EXPECT_EQ(session_.SizeText(), follow && orientation >= 5 ? "16x32" : "32x16");
      // The metadata keeps the file's own orientation tag whatever the setting.
      EXPECT_EQ(ExifOrientation(session_.metadata()), orientation);
    }
  }
}

TEST_F(SessionMetadataTest, SavedFilesCarryTheMetadataWithTheOrientationOfTheirPixels) {
  struct Case {
    int orientation;
    bool follow;
    bool mirror;  // "Зеркально" before saving
    // written is the tag expected in every saved file. Pixels turned upright save 1, and pixels
    // kept as stored save the tag as read. The mirrored orientation 3 case also expects 1.
    int written;
  };
  for (const Case& c : {Case{6, true, false, 1}, Case{6, false, false, 6}, Case{1, true, false, 1},
                        Case{3, false, true, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.orientation << " " << c.follow << " " << c.mirror);
    session_.set_exif_orientation(c.follow);
    session_.Open(WritePhoto("phone.jpg", c.orientation));
    if (c.mirror) session_.Mirror(MirrorAxis::kLeftRight);
    for (const auto& [name, format] :
         {std::pair{"out.png", SaveAsFormat::kPng}, std::pair{"out.tif", SaveAsFormat::kTiff},
          std::pair{"out.jpg", SaveAsFormat::kJpeg}}) {
      SCOPED_TRACE(name);
      const std::string written = session_.SaveAs((dir_ / name).string(), format);
      const PictureMetadata back = ReadMetadata(std::filesystem::path(written));
      EXPECT_EQ(ExifOrientation(back), c.written);
      // The ICC profile and the XMP from the camera fixture must survive in PNG, TIFF and JPEG
      // alike.
      EXPECT_EQ(back.icc, testing::SmallIccProfile());
      EXPECT_EQ(back.xmp.empty(), false);
    }
  }
}

TEST_F(SessionMetadataTest, PastedPicturesAndBitmapsCarryNone) {
  session_.Open(WritePhoto("phone.jpg", 6));
  // Pasting as a new picture replaces the photo's metadata with none, so the saved PNG carries
  // none either.
  session_.PasteAsNew(testing::SolidBitmap(3, 2, 0xFF808080));
  EXPECT_TRUE(session_.metadata().Empty());
  const std::string written = session_.SaveAs((dir_ / "pasted.png").string(), SaveAsFormat::kPng);
  EXPECT_TRUE(ReadMetadata(std::filesystem::path(written)).Empty());
}

TEST_F(SessionMetadataTest, RevertReadsThePhotoUprightAgain) {
  const std::string photo = WritePhoto("phone.jpg", 8);
  session_.Open(photo);
  session_.Rotate(Turn::kRight, [] { return true; });
  // Revert reads the file again, so the turn made before it is lost and the photo is turned
  // upright from its tag once more.
  session_.Revert();
  EXPECT_TRUE(SamePixels(TurnUpright(stored_, 8), session_.document().WorkImage()));
}

}  // namespace
}  // namespace obramka
