// A photo's metadata and orientation through obramka-cli.

#include "engine/files/metadata.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "cli/cli_run.h"
#include "engine/files/codecs/codecs.h"
#include "engine/files/picture_files.h"
#include "engine/image/row_source.h"
#include "support/metadata_fixtures.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::CliResult;
using testing::Quote;
using testing::RunCli;
using testing::TempDir;

class CliMetadataTest : public ::testing::Test {
 protected:
  // A 40 x 20 JPEG photo with a camera's EXIF (that orientation), an ICC profile and XMP.
  std::string Photo(int orientation) {
    const PictureMetadata metadata = testing::CameraMetadata(orientation);
    BitmapRows rows(testing::SolidBitmap(40, 20, 0xFF407090));
    Bytes bytes;
    EncodeJpeg(rows, JpegOptions{}, bytes, &metadata);
    WriteFileAtomically(dir_ / "photo.jpg", bytes);
    return Quote((dir_ / "photo.jpg").string());
  }

  // Runs the command line writing `out`; returns the written file's metadata.
  PictureMetadata Run(const std::string& args, const std::string& out) {
    const CliResult r = RunCli(dir_, args + " -o " + Quote((dir_ / out).string()));
    EXPECT_EQ(r.status, 0) << r.err;
    return ReadMetadata(dir_ / out);
  }

  Bitmap32 Written(const std::string& out) { return LoadPictureFile(dir_ / out).work_image; }

  TempDir dir_;
  std::string tile_ = testing::WriteBmp(dir_, "tile.bmp", testing::SolidBitmap(8, 8, 0xFF00FF00));
};

// A photo with EXIF, an ICC profile and XMP through a classic frame into each format: another
// program (exiftool) finds them all, with the EXIF pixel size of the framed picture.
TEST_F(CliMetadataTest, AFramedPhotoKeepsItsExifProfileAndXmpInEveryFormat) {
  const bool exiftool = std::system("command -v exiftool >/dev/null 2>&1") == 0;
  const std::string photo = Photo(1);
  for (const char* out : {"framed.jpg", "framed.png", "framed.tif"}) {
    SCOPED_TRACE(out);
    const PictureMetadata back = Run(photo + " --do classic:tile=" + tile_, out);
    EXPECT_EQ(back.icc, testing::SmallIccProfile());
    EXPECT_NE(back.xmp.find("Obramka test"), std::string::npos);
    const Bitmap32 framed = Written(out);
    EXPECT_GT(framed.Width(), 40);
    if (!exiftool) continue;
    const std::string command =
        fmt::format("exiftool -s3 -Make -ExifImageWidth -ExifImageHeight -ProfileClass -Creator {}",
                    Quote((dir_ / out).string()));
    std::string report;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) report.append(buffer, n);
    pclose(pipe);
    EXPECT_EQ(report, fmt::format("Obr\n{}\n{}\nDisplay Device Profile\nObramka test\n",
                                  framed.Width(), framed.Height()));
  }
}

TEST_F(CliMetadataTest, ATurnedPhotoIsFramedUprightUnlessTheSettingIsOff) {
  struct Case {
    const char* option;
    int width, height, orientation;
  };
  for (const Case& c : {Case{"", 20, 40, 1}, Case{"--exif-orientation 1", 20, 40, 1},
                        Case{"--exif-orientation 0", 40, 20, 6}}) {
    SCOPED_TRACE(c.option);
    for (const char* steps : {"", "--do invert", "--do border --do grayscale"}) {
      SCOPED_TRACE(steps);
      const PictureMetadata back =
          Run(fmt::format("{} {} {}", Photo(6), c.option, steps), "out.jpg");
      EXPECT_EQ(ExifOrientation(back), c.orientation);
      const Bitmap32 out = Written("out.jpg");
      // The border adds to both sides; what matters is which way the picture stands.
      EXPECT_EQ(out.Width() > out.Height(), c.width > c.height);
    }
  }
}

TEST_F(CliMetadataTest, TheOrientationOptionTakesZeroOrOne) {
  const CliResult r = RunCli(dir_, Photo(1) + " --exif-orientation 2");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--exif-orientation"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace obramka
