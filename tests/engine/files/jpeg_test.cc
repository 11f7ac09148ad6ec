#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <cstdio>  // before jpeglib.h
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/files/codec_test_util.h"
#include "engine/files/codecs/codecs.h"
#include "engine/files/colour_profiles.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::CompareColours;
using testing::FileBytes;

Bitmap32 ReadTestJpeg(const char* name) {
  const auto path = testing::TestData(std::string("jpeg/") + name);
  return path.empty() ? Bitmap32() : ReadJpeg(FileBytes(path));
}

// Writes a JPEG from raw samples with libjpeg itself, for the colour spaces our writer never
// produces. `samples` holds `components` bytes per pixel.
Bytes WriteRawJpeg(int width, int height, J_COLOR_SPACE in_space, int components,
                   J_COLOR_SPACE file_space, bool adobe_marker,
                   const std::vector<std::uint8_t>& samples, int luma_h = 0, int luma_v = 0) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);  // a failure here is a broken test: exit is fine
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = in_space;
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, file_space);
  cinfo.write_Adobe_marker = adobe_marker ? TRUE : FALSE;
  if (luma_h > 0) {  // the colour components stay at 1 x 1: this many luma samples to each
    cinfo.comp_info[0].h_samp_factor = luma_h;
    cinfo.comp_info[0].v_samp_factor = luma_v;
  }
  jpeg_set_quality(&cinfo, 100, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    auto* row = const_cast<JSAMPLE*>(samples.data() +
                                     std::size_t{cinfo.next_scanline} * width * components);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

// testorig.png is the same photograph losslessly in grey: the Rec. 709 luma of its colours.
TEST(ReadJpeg, BaselineMatchesItsLosslessTwin) {
  const Bitmap32 jpeg = ReadTestJpeg("testorig.jpg");
  const auto png = testing::TestData("jpeg/testorig.png");
  if (jpeg.Empty() || png.empty()) GTEST_SKIP() << "test files not present";
  const Bitmap32 reference = ReadPng(FileBytes(png));
  ASSERT_EQ(jpeg.Width(), reference.Width());
  ASSERT_EQ(jpeg.Height(), reference.Height());
  Bitmap32 luma(jpeg.Width(), jpeg.Height());
  for (std::size_t i = 0; i < jpeg.PixelCount(); ++i) {
    const TColor32 c = jpeg.Bits()[i];
    luma.MutableBits()[i] = Gray32(static_cast<std::uint32_t>(
        0.2126 * RedOf(c) + 0.7152 * GreenOf(c) + 0.0722 * BlueOf(c) + 0.5));
  }
  const auto d = CompareColours(reference, luma);
  EXPECT_TRUE(d.max <= 6 || d.mean <= 1.5) << "max " << d.max << ", mean " << d.mean;
  EXPECT_TRUE(testing::Opaque(jpeg));
}

TEST(ReadJpeg, ProgressiveAndArithmeticFilesDecodeLikeTheBaselineOne) {
  const Bitmap32 baseline = ReadTestJpeg("testorig.jpg");
  if (baseline.Empty()) GTEST_SKIP() << "test files not present";
  for (const char* name : {"testimgint.jpg", "testimgari.jpg"}) {
    SCOPED_TRACE(name);
    const Bitmap32 other = ReadTestJpeg(name);
    ASSERT_EQ(other.Width(), baseline.Width());
    ASSERT_EQ(other.Height(), baseline.Height());
    const auto d = CompareColours(baseline, other);
    EXPECT_TRUE(d.max <= 6 || d.mean <= 1.5) << "max " << d.max << ", mean " << d.mean;
    EXPECT_TRUE(testing::Opaque(other));
  }
}

TEST(ReadJpeg, TwelveBitSamplesGiveAClearError) {
  const auto path = testing::TestData("jpeg/monkey12.jpg");
  if (path.empty()) GTEST_SKIP() << "test file not present";
  try {
    ReadJpeg(FileBytes(path));
    FAIL() << "no error";
  } catch (const Error& e) {
    // libjpeg-turbo 2.1 says "Unsupported JPEG data precision 12".
    const std::string message = e.what();
    EXPECT_EQ(message.rfind("Не удалось прочитать файл JPEG: ", 0), 0u) << message;
    EXPECT_NE(message.find("precision 12"), std::string::npos) << message;
  }
}

TEST(ReadJpeg, GreyBecomesEqualChannels) {
  constexpr int kWidth = 16;
  constexpr int kHeight = 8;
  std::vector<std::uint8_t> grey(kWidth * kHeight);
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<std::uint8_t>(i * 2);
  const Bitmap32 b =
      ReadJpeg(WriteRawJpeg(kWidth, kHeight, JCS_GRAYSCALE, 1, JCS_GRAYSCALE, false, grey));
  ASSERT_EQ(b.Width(), kWidth);
  ASSERT_EQ(b.Height(), kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const TColor32 c = b.Pixel(x, y);
      EXPECT_EQ(c, Gray32(BlueOf(c))) << x << "," << y;
      EXPECT_NEAR(static_cast<int>(BlueOf(c)), grey[y * kWidth + x], 1) << x << "," << y;
    }
  }
}

// Four flat 16 x 16 quadrants of inks; the centre of each quadrant is compared.
TEST(ReadJpeg, InksBecomeRgb) {
  using Ink = std::array<std::uint8_t, 4>;  // C, M, Y, K as stored
  const Ink inks[4] = {{255, 255, 255, 255}, {255, 0, 0, 255}, {128, 255, 64, 200}, {0, 0, 0, 0}};
  std::vector<std::uint8_t> samples(32 * 32 * 4);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const Ink& ink = inks[(y / 16) * 2 + x / 16];
      std::copy(ink.begin(), ink.end(), samples.begin() + (y * 32 + x) * 4);
    }
  }
  // Without a profile in the file, the inks are seen through the program's standard press
  // profile; Adobe's files store them inverted, 255 meaning no ink.
  static constexpr auto through_press = [](const Ink& i, bool inverted) {
    TColor32 out = 0;
    CmykToRgb(Bytes{}, inverted).Convert(i.data(), &out, 1);
    return out;
  };
  auto adobe = [](const Ink& i) { return through_press(i, true); };
  auto plain = [](const Ink& i) { return through_press(i, false); };
  struct Case {
    const char* name;
    J_COLOR_SPACE file_space;
    bool adobe_marker;
    TColor32 (*expected)(const Ink&);
  };
  const Case cases[] = {{"Adobe CMYK", JCS_CMYK, true, +adobe},
                        {"Adobe YCCK", JCS_YCCK, true, +adobe},
                        {"plain CMYK", JCS_CMYK, false, +plain}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bitmap32 b =
        ReadJpeg(WriteRawJpeg(32, 32, JCS_CMYK, 4, c.file_space, c.adobe_marker, samples));
    ASSERT_EQ(b.Width(), 32);
    for (int q = 0; q < 4; ++q) {
      const TColor32 got = b.Pixel((q % 2) * 16 + 8, (q / 2) * 16 + 8);
      const TColor32 want = c.expected(inks[q]);
      EXPECT_EQ(AlphaOf(got), 255u);
      for (int shift = 0; shift < 24; shift += 8) {
        EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF),
                    static_cast<int>((want >> shift) & 0xFF), 2)
            << "quadrant " << q << ": " << testing::Hex(got) << ", expected " << testing::Hex(want);
      }
    }
  }
}

Bytes Encode(const Bitmap32& b, const JpegOptions& options) {
  Bytes bytes;
  EncodeJpeg(b, options, bytes);
  return bytes;
}

// A few rows at a time, in any count, gives exactly ReadJpeg's pixels: colour and ink files,
// a height that is no multiple of the library's batch.
TEST(JpegRowReader, RowsInAnyCountAreReadJpegsPixels) {
  const Bytes colour = Encode(testing::PhotoLike(37, 45), JpegOptions{.quality = 70});
  std::vector<std::uint8_t> inks(24 * 45 * 4);
  for (std::size_t i = 0; i < inks.size(); ++i) inks[i] = static_cast<std::uint8_t>(i * 7);
  const Bytes ink = WriteRawJpeg(24, 45, JCS_CMYK, 4, JCS_CMYK, true, inks);
  for (const Bytes* file : {&colour, &ink}) {
    const Bitmap32 whole = ReadJpeg(*file);
    for (int count : {1, 7, 16, 100}) {
      SCOPED_TRACE(fmt::format("{} x {}, {} rows at a time", whole.Width(), whole.Height(), count));
      JpegRowReader reader(*file);
      ASSERT_EQ(reader.Width(), whole.Width());
      ASSERT_EQ(reader.Height(), whole.Height());
      Bitmap32 read(reader.Width(), reader.Height());
      for (int y = 0; y < reader.Height(); y += count) {
        reader.Read(read.MutableRow(y), std::min(count, reader.Height() - y));
      }
      EXPECT_TRUE(testing::SamePixels(read, whole));
    }
  }
}

// Rows passed over leave the rows after them exactly as reading them all gives them, wherever
// the skip ends (within a block row, on its edge, one row short of the end): every sampling of
// the colours, grey, inks, a progressive file.
TEST(JpegRowReader, SkippedRowsLeaveTheRestAsRead) {
  const int w = 45;
  const int h = 61;
  const Bitmap32 photo = testing::PhotoLike(w, h);
  std::vector<std::uint8_t> rgb;
  std::vector<std::uint8_t> grey;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const TColor32 c = photo.Pixel(x, y);
      rgb.insert(rgb.end(),
                 {static_cast<std::uint8_t>(RedOf(c)), static_cast<std::uint8_t>(GreenOf(c)),
                  static_cast<std::uint8_t>(BlueOf(c))});
      grey.push_back(static_cast<std::uint8_t>(GreenOf(c)));
    }
  }
  std::vector<std::uint8_t> inks(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < inks.size(); ++i) inks[i] = static_cast<std::uint8_t>(i * 7);
  struct Case {
    const char* name;
    Bytes file;
    bool single_scan;
  };
  const Case cases[] = {
      {"4:4:4", WriteRawJpeg(w, h, JCS_RGB, 3, JCS_YCbCr, false, rgb, 1, 1), true},
      {"4:2:2", WriteRawJpeg(w, h, JCS_RGB, 3, JCS_YCbCr, false, rgb, 2, 1), true},
      {"4:4:0", WriteRawJpeg(w, h, JCS_RGB, 3, JCS_YCbCr, false, rgb, 1, 2), true},
      {"4:2:0", WriteRawJpeg(w, h, JCS_RGB, 3, JCS_YCbCr, false, rgb, 2, 2), true},
      {"grey", WriteRawJpeg(w, h, JCS_GRAYSCALE, 1, JCS_GRAYSCALE, false, grey), true},
      {"inks", WriteRawJpeg(w, h, JCS_CMYK, 4, JCS_CMYK, true, inks), true},
      {"progressive", Encode(photo, JpegOptions{.quality = 80, .progressive = true}), false},
  };
  for (const Case& c : cases) {
    const Bitmap32 whole = ReadJpeg(c.file);
    ASSERT_EQ(whole.Height(), h) << c.name;
    for (const int skip : {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, h - 1}) {
      SCOPED_TRACE(fmt::format("{}, {} rows skipped", c.name, skip));
      JpegRowReader reader(c.file);
      EXPECT_EQ(reader.SingleScan(), c.single_scan);
      reader.Skip(skip);
      Bitmap32 rest(w, h - skip);
      reader.Read(rest.MutableBits(), h - skip);
      for (int y = 0; y < h - skip; ++y) {
        ASSERT_TRUE(std::equal(rest.Row(y), rest.Row(y) + w, whole.Row(skip + y))) << "row " << y;
      }
    }
  }
}

TEST(JpegRowReader, AFileCutShortFailsWhereItEnds) {
  Bytes file = Encode(testing::PhotoLike(64, 64), JpegOptions{.quality = 90});
  file.resize(file.size() / 2);
  JpegRowReader reader(file);  // the header is whole
  std::vector<TColor32> rows(64 * 64);
  EXPECT_THROW(reader.Read(rows.data(), 64), Error);
  EXPECT_THROW(JpegRowReader(ByteSpan(file.data(), 10)), Error);
}

// A progressive file whose last scan is repeated until it has `scans` scans: each repetition
// is one more pass of the decoder over the whole picture.
Bytes WithRepeatedLastScan(const Bytes& file, int scans) {
  std::vector<std::size_t> starts;  // the SOS markers (a scan's data never holds FF DA)
  for (std::size_t i = 0; i + 1 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == 0xDA) starts.push_back(i);
  }
  const std::size_t end = file.size() - 2;  // the EOI marker
  const Bytes last(file.begin() + static_cast<std::ptrdiff_t>(starts.back()),
                   file.begin() + static_cast<std::ptrdiff_t>(end));
  Bytes out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(end));
  for (int i = static_cast<int>(starts.size()); i < scans; ++i) {
    out.insert(out.end(), last.begin(), last.end());
  }
  out.insert(out.end(), file.end() - 2, file.end());
  return out;
}

// A few kilobytes repeating one scan could keep the program busy for minutes on a large
// picture; past a bound no real photo reaches, the file is refused.
TEST(ReadJpeg, AFileOfEndlessScansIsRefused) {
  const Bytes progressive =
      Encode(testing::PhotoLike(48, 32), JpegOptions{.quality = 90, .progressive = true});
  // Up to the bound such a file is read (its repeated scans decode as the damage they are).
  EXPECT_EQ(ReadJpeg(WithRepeatedLastScan(progressive, 100)).Width(), 48);
  const Bytes bomb = WithRepeatedLastScan(progressive, 101);
  const std::string message =
      "Не удалось прочитать файл JPEG: в файле больше 100 сканов, так много не бывает в "
      "настоящих снимках";
  EXPECT_EQ(testing::ErrorText([&] { ReadJpeg(bomb); }), message);
  EXPECT_EQ(testing::ErrorText([&] {
              JpegRowReader reader(bomb);
              std::vector<TColor32> rows(48 * 32);
              reader.Read(rows.data(), 32);
            }),
            message);
}

TEST(EncodeJpeg, QualityDecidesSizeAndFidelity) {
  const Bitmap32 photo = testing::PhotoLike(160, 120);
  JpegOptions low;
  low.quality = 20;
  JpegOptions high;
  high.quality = 95;
  const Bytes small = Encode(photo, low);
  const Bytes large = Encode(photo, high);
  EXPECT_LT(small.size() * 2, large.size());
  const auto d_low = CompareColours(photo, ReadJpeg(small));
  const auto d_high = CompareColours(photo, ReadJpeg(large));
  EXPECT_LT(d_high.mean, 3.0);
  EXPECT_LT(d_high.mean * 2, d_low.mean);
}

TEST(EncodeJpeg, OptimisedCodingAndProgressionChangeOnlyTheCoding) {
  const Bitmap32 photo = testing::PhotoLike(160, 120);
  JpegOptions plain;
  plain.quality = 75;
  JpegOptions optimised = plain;
  optimised.optimize_coding = true;
  JpegOptions progressive = plain;
  progressive.progressive = true;
  const Bytes plain_bytes = Encode(photo, plain);
  const Bytes optimised_bytes = Encode(photo, optimised);
  const Bytes progressive_bytes = Encode(photo, progressive);
  EXPECT_LT(optimised_bytes.size(), plain_bytes.size());
  const std::uint8_t kProgressiveFrame[] = {0xFF, 0xC2};
  EXPECT_NE(std::search(progressive_bytes.begin(), progressive_bytes.end(),
                        std::begin(kProgressiveFrame), std::end(kProgressiveFrame)),
            progressive_bytes.end());
  const Bitmap32 decoded = ReadJpeg(plain_bytes);
  EXPECT_TRUE(testing::SamePixels(decoded, ReadJpeg(optimised_bytes)));
  EXPECT_TRUE(testing::SamePixels(decoded, ReadJpeg(progressive_bytes)));
}

// The same picture through libjpeg alone, with its own memory for the coefficients.
Bytes EncodeWithLibjpegAlone(const Bitmap32& b, const JpegOptions& options) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(b.Width());
  cinfo.image_height = static_cast<JDIMENSION>(b.Height());
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, options.quality, TRUE);
  cinfo.smoothing_factor = options.smoothing;
  cinfo.optimize_coding = options.optimize_coding ? TRUE : FALSE;
  if (options.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    auto* row = reinterpret_cast<JSAMPROW>(
        const_cast<TColor32*>(b.Row(static_cast<int>(cinfo.next_scanline))));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

// Optimised and progressive coding keep the whole picture's coefficients in memory the writer
// lends the library; the file must be byte for byte what the library makes on its own.
TEST(EncodeJpeg, WholePictureCodingWritesTheLibrarysOwnBytes) {
  const Bitmap32 photo = testing::PhotoLike(161, 97);  // partial blocks at both edges
  const JpegOptions cases[] = {
      {.quality = 80, .optimize_coding = true},
      {.quality = 35, .smoothing = 40, .optimize_coding = true},
      {.quality = 90, .progressive = true},
      {.quality = 60, .optimize_coding = true, .progressive = true},
  };
  for (const JpegOptions& o : cases) {
    SCOPED_TRACE(fmt::format("quality {} smoothing {} optimised {} progressive {}", o.quality,
                             o.smoothing, o.optimize_coding, o.progressive));
    const Bytes ours = Encode(photo, o);
    EXPECT_TRUE(ours == EncodeWithLibjpegAlone(photo, o));
    // And again, now that the memory of the first run is there to be reused.
    EXPECT_TRUE(Encode(photo, o) == ours);
  }
}

TEST(EncodeJpeg, SmoothingCalmsNoise) {
  const Bitmap32 photo = testing::PhotoLike(160, 120);
  JpegOptions sharp;
  sharp.quality = 90;
  JpegOptions smooth = sharp;
  smooth.smoothing = 60;
  EXPECT_LT(Encode(photo, smooth).size(), Encode(photo, sharp).size());
}

TEST(EncodeJpeg, IgnoresAlphaAndAppends) {
  const Bitmap32 photo = testing::PhotoLike(40, 30);
  Bitmap32 clear(photo);
  for (std::size_t i = 0; i < clear.PixelCount(); ++i) clear.MutableBits()[i] &= 0x00FFFFFF;
  const JpegOptions options;
  Bytes bytes{7};
  EncodeJpeg(clear, options, bytes);
  EXPECT_EQ(bytes[0], 7);
  EXPECT_EQ(Bytes(bytes.begin() + 1, bytes.end()), Encode(photo, options));
}

TEST(EncodeJpeg, IdentifyReadsTheFile) {
  if (!testing::HaveProgram("identify")) GTEST_SKIP() << "ImageMagick not installed";
  testing::TempDir dir;
  testing::WriteBytes(dir / "out.jpg", Encode(testing::PhotoLike(33, 17), JpegOptions{}));
  std::string report;
  ASSERT_TRUE(testing::RunCapture(
      fmt::format("identify -format '%m %wx%h %Q' '{}'", (dir / "out.jpg").string()), report));
  EXPECT_EQ(report, "JPEG 33x17 100");
}

TEST(EncodeJpeg, RefusesAnEmptyPicture) {
  Bytes bytes;
  EXPECT_THROW(EncodeJpeg(Bitmap32(), JpegOptions{}, bytes), Error);
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace obramka
