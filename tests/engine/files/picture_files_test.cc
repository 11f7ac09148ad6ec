// The loader looks at a file before reading it, and the size of a photo comes from its header.

#include "engine/files/picture_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/error.h"
#include "engine/files/codec_test_util.h"
#include "engine/files/codecs/codecs.h"
#include "support/test_support.h"

namespace obramka {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A file of its type's extension whose first bytes cannot begin such a file is refused from
// them: 2 GB of zeros (a sparse file, so it costs the disk nothing) are never read.
TEST(PictureFiles, AFileIsRefusedByItsFirstBytes) {
  TempDir dir;
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"zeros.jpg",
       "Файл «zeros.jpg» не является файлом JPEG: он начинается с байтов 00 00 00 00."},
      {"zeros.png", "Файл «zeros.png» не является файлом PNG: он начинается с байтов 00 00 00 00."},
      {"zeros.tif",
       "Файл «zeros.tif» не является файлом TIFF: он начинается с байтов 00 00 00 00."},
      {"zeros.bmp", "Файл «zeros.bmp» не является файлом BMP: он начинается с байтов 00 00 00 00."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / c.name;
    testing::WriteFileBytes(file, "");
    ASSERT_EQ(truncate(file.c_str(), off_t{2} << 30), 0);
    EXPECT_EQ(testing::ErrorText([&] { LoadPictureFile(file); }), c.message);
    EXPECT_EQ(testing::ErrorText([&] { ReadPictureInfo(file); }), c.message);
    fs::remove(file);
  }
  testing::WriteFileBytes(dir / "empty.gif", "");
  EXPECT_EQ(testing::ErrorText([&] { LoadPictureFile(dir / "empty.gif"); }),
            "Файл «empty.gif» пуст.");
  // A device has no end: it is not read at all.
  fs::create_symlink("/dev/zero", dir / "endless.jpg");
  EXPECT_EQ(
      testing::ErrorText([&] { LoadPictureFile(dir / "endless.jpg"); }),
      "Не удалось открыть файл «" + (dir / "endless.jpg").string() + "»: это не обычный файл");
}

TEST(PictureFiles, AnUnknownExtensionIsNamed) {
  EXPECT_EQ(testing::ErrorText([] { LoadPictureFile("/photos/IMG_1.psd"); }),
            "Неизвестный тип файла «IMG_1.psd»: расширение .psd программа не читает.");
  EXPECT_EQ(testing::ErrorText([] { LoadPictureFile("/photos/README"); }),
            "Неизвестный тип файла «README»: у имени нет расширения.");
}

// The size of a photo is read from its header: a JPEG whose picture data is cut off after the
// header still tells its size, which a decode could not.
TEST(PictureFiles, InfoComesFromTheHeader) {
  TempDir dir;
  const Bitmap32 picture = testing::PhotoLike(370, 210);
  Bytes jpeg;
  EncodeJpeg(picture, JpegOptions{.quality = 90}, jpeg);
  jpeg.resize(jpeg.size() / 2);
  WriteFileAtomically(dir / "cut.jpg", jpeg);
  Bytes png;
  EncodePng(picture, png);
  WriteFileAtomically(dir / "p.png", png);
  Bytes tiff;
  EncodeTiff(picture, tiff);
  WriteFileAtomically(dir / "p.tif", tiff);
  Bytes bmp;
  EncodeBmp(picture, 24, bmp);
  WriteFileAtomically(dir / "p.bmp", bmp);
  for (const char* name : {"cut.jpg", "p.png", "p.tif", "p.bmp"}) {
    SCOPED_TRACE(name);
    const PictureInfo info = ReadPictureInfo(dir / name);
    EXPECT_EQ(info.width, 370);
    EXPECT_EQ(info.height, 210);
    EXPECT_EQ(info.layers, 0u);
  }
  EXPECT_THROW(LoadPictureFile(dir / "cut.jpg"), Error);
}

}  // namespace
}  // namespace obramka
