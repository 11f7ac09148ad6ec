/*
 * Checks the PNG reader against the PngSuite images in three ways: ImageMagick's pixels for every
 * file, each interlaced file's plain twin, and pixels worked out by hand. Also checks that the
 * writer appends a PNG that reads back with opaque alpha, passes pngcheck as 24-bit RGB, and
 * leaves the output untouched when it refuses an empty picture. Each test skips when the suite or
 * a program it needs is missing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/files/codec_test_util.h"
#include "engine/files/codecs/codecs.h"

namespace obramka {
namespace {

using testing::FileBytes;

// Collects every .png under the suite directory, searching recursively. The list is sorted so the
// order is the same on every run, and it is empty when TestData finds no suite.
std::vector<std::filesystem::path> PngSuiteFiles() {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path root = testing::TestData("pngsuite");
  if (root.empty()) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() == ".png") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Relies on the suite's naming, where a 16-bit file's stem ends in 16, as in basn0g16.
bool SixteenBit(const std::filesystem::path& file) { return file.stem().string().ends_with("16"); }

TEST(ReadPng, EveryPngSuiteFileMatchesImageMagick) {
  const auto files = PngSuiteFiles();
  if (files.empty()) GTEST_SKIP() << "pngsuite not present";
  if (!testing::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick not installed";
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const Bitmap32 ours = ReadPng(FileBytes(file));
    const Bitmap32 theirs = testing::ImageMagickPixels(file, ours.Width(), ours.Height());
    ASSERT_FALSE(theirs.Empty());
    if (!SixteenBit(file)) {
      EXPECT_TRUE(testing::SamePixels(theirs, ours));
      continue;
    }
    // We round v * 255 / 65535 to the nearest; ImageMagick sometimes lands one below.
    for (std::size_t i = 0; i < ours.PixelCount(); ++i) {
      for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((ours.Bits()[i] >> shift) & 0xFF);
        const int b = static_cast<int>((theirs.Bits()[i] >> shift) & 0xFF);
        ASSERT_LE(std::abs(a - b), 1) << "pixel " << i;
      }
    }
  }
}

TEST(ReadPng, InterlacedFilesEqualTheirPlainTwins) {
  const auto files = PngSuiteFiles();
  if (files.empty()) GTEST_SKIP() << "pngsuite not present";
  const std::filesystem::path root = testing::TestData("pngsuite");
  int pairs = 0;
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    // An interlaced file's name starts with i, and its twin has the same name without the i. The
    // twin is looked for in the suite's root only.
    if (name[0] != 'i') continue;
    const std::filesystem::path twin = root / name.substr(1);
    if (!std::filesystem::exists(twin)) continue;
    SCOPED_TRACE(name);
    EXPECT_TRUE(testing::SamePixels(ReadPng(FileBytes(twin)), ReadPng(FileBytes(file))));
    ++pairs;
  }
  // At least 20 pairs are required, so a suite with most twins missing fails instead of passing on
  // a few.
  EXPECT_GE(pairs, 20);
}

// A few pixels worked out by hand from the files' samples, so that transparency and depth
// conversions are checked even where ImageMagick is missing. 16-bit samples v become
// round(v * 255 / 65535).
TEST(ReadPng, KnownPixels) {
  struct Case {
    const char* file;
    int x, y;
    TColor32 expected;
  };
  const Case cases[] = {
      {"basn0g01.png", 0, 0, 0xFFFFFFFF},    // 1-bit grey
      {"basn0g16.png", 5, 3, 0xFF333333},    // 16-bit grey: 13056 -> 50.8
      {"basn2c16.png", 5, 5, 0xFFD6D600},    // 16-bit RGB: 54965 -> 213.9
      {"basn3p02.png", 0, 0, 0xFF0000FF},    // 2-bit palette
      {"basn4a16.png", 3, 2, 0x21131313},    // 16-bit grey + alpha: 4854 * 255 / 65535 = 18.9
      {"basn6a08.png", 10, 10, 0x52C0FF06},  // RGBA, straight alpha
      {"basn6a16.png", 20, 7, 0x733CFF00},   // 16-bit RGBA: 15419 -> 60.0, 29597 -> 115.2
      {"ftbbn0g04.png", 0, 0, 0x00FFFFFF},   // grey with tRNS
      {"ftbrn2c08.png", 0, 0, 0x00FFFFFF},   // RGB with tRNS
      {"ftbwn3p08.png", 0, 0, 0x00FFFFFF},   // palette with tRNS
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto path = testing::TestData(std::string("pngsuite/") + c.file);
    // A missing file skips the whole test at the first case, not just that case.
    if (path.empty()) GTEST_SKIP() << "pngsuite not present";
    EXPECT_EQ(testing::Hex(ReadPng(FileBytes(path)).Pixel(c.x, c.y)), testing::Hex(c.expected));
  }
}

TEST(EncodePng, ReadsBackWithTheSameColoursAndOpaqueAlpha) {
  const Bitmap32 cases[] = {
      testing::MakeBitmap(3, 2,
                          {0x00102030, 0x80FFFFFF, 0xFF000000, 0x12345678, 0xFFFF0000, 0x7F00FF00}),
      testing::PhotoLike(257, 131),
  };
  for (const Bitmap32& bitmap : cases) {
    SCOPED_TRACE(bitmap.Width());
    // The three leading bytes must survive untouched, and the PNG is read from offset 3, so the
    // writer appends rather than replacing.
    Bytes bytes{1, 2, 3};  // the writer appends
    EncodePng(bitmap, bytes);
    EXPECT_EQ((Bytes{bytes.begin(), bytes.begin() + 3}), (Bytes{1, 2, 3}));
    const Bitmap32 back = ReadPng(ByteSpan(bytes).subspan(3));
    // The writer drops alpha, so the expected pixels are the source made opaque. For example,
    // 0x00102030 reads back as 0xFF102030.
    EXPECT_TRUE(testing::SamePixels(testing::WithOpaqueAlpha(bitmap), back));
  }
}

TEST(EncodePng, PassesPngcheck) {
  if (!testing::HaveProgram("pngcheck")) GTEST_SKIP() << "pngcheck not installed";
  Bytes bytes;
  EncodePng(testing::PhotoLike(64, 48), bytes);
  testing::TempDir dir;
  testing::WriteBytes(dir / "out.png", bytes);
  std::string report;
  EXPECT_TRUE(testing::RunCapture(fmt::format("pngcheck '{}'", (dir / "out.png").string()), report))
      << report;
  // The report must name 24-bit RGB, so the file carries no alpha channel.
  EXPECT_NE(report.find("64x48, 24-bit RGB"), std::string::npos) << report;
}

TEST(EncodePng, RefusesAnEmptyPicture) {
  Bytes bytes;
  // A refused picture must leave no partly written bytes in the output.
  EXPECT_THROW(EncodePng(Bitmap32(), bytes), Error);
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace obramka
