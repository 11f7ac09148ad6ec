/*
 * Writes TIFF files in many layouts through libtiff and checks that the program's reader gives
 * back the expected pixels, then checks the program's own writer: the pixels survive a round trip,
 * and the file is LZW-compressed 8-bit RGB in strips close to 64 KiB, readable by tiffinfo and
 * refused when empty. A Layout describes one file. WriteLayout sets its tags and feeds PackRow's
 * packed rows to libtiff as scanlines or tiles. ReadsTheUsualLayouts then compares ReadTiff's
 * bitmap with the layout's `expected` pixel by pixel, or within its tolerance.
 */
#include <gtest/gtest.h>
#include <tiffio.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/files/codec_test_util.h"
#include "engine/files/codecs/codecs.h"
#include "engine/files/colour_profiles.h"

namespace obramka {
namespace {

constexpr int kWidth = 20;  // with 16 x 16 tiles: partial tiles on both edges
// With 16 rows per strip or tile, 18 rows leave a second strip or tile row holding only rows 16
// and 17.
constexpr int kHeight = 18;

// One file layout for the reader: samples per pixel come from `samples`, the pixel we expect
// from `expected`.
struct Layout {
  const char* name;
  std::uint16_t photometric;
  std::uint16_t bits;
  std::uint16_t samples_per_pixel;
  std::uint16_t extra;  // EXTRASAMPLE_* of the last sample, or 0xFFFF for none
  std::uint16_t compression;
  bool tiled;
  // Fills samples_per_pixel values for pixel (x, y); each value must fit in `bits`, since PackRow
  // ORs it in unmasked.
  std::function<void(int x, int y, std::uint16_t* s)> samples;
  std::function<TColor32(int x, int y)> expected;
  // Zero demands identical pixels; above zero, the largest channel difference may reach this and
  // the result must be opaque.
  int tolerance = 0;
  // Written into the Orientation tag, so `expected` describes the picture as it should appear
  // after the reader applies it, not as stored.
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
};

constexpr std::uint16_t kNoExtra = 0xFFFF;

// The casts wrap modulo 256, e.g. R(19, 17) = 245 and Grey(19, 17) = 286 - 256 = 30, so the
// patterns cover most byte values.
std::uint8_t R(int x, int y) { return static_cast<std::uint8_t>(x * 12 + y); }
std::uint8_t G(int, int y) { return static_cast<std::uint8_t>(y * 13); }
std::uint8_t B(int x, int y) { return static_cast<std::uint8_t>((x + y) * 5); }
TColor32 Rgb(int x, int y) { return Argb(255, R(x, y), G(x, y), B(x, y)); }
std::uint8_t Grey(int x, int y) { return static_cast<std::uint8_t>(x * 7 + y * 9); }

// Packs one row of samples at the layout's depth, most significant bit first.
void PackRow(const Layout& l, int y, int x0, int x1, std::vector<std::uint8_t>& out) {
  std::vector<std::uint16_t> s(l.samples_per_pixel);
  std::uint32_t acc = 0;
  int acc_bits = 0;
  // Columns past kWidth occur only in the right-hand tiles (x up to 31), and rows past kHeight
  // only in the bottom tiles (y up to 31).
  for (int x = x0; x < x1; ++x) {
    if (x < kWidth && y < kHeight) {
      l.samples(x, y, s.data());
    } else {
      std::fill(s.begin(), s.end(), 0);  // tile padding
    }
    for (std::uint16_t v : s) {
      if (l.bits == 16) {
        out.push_back(static_cast<std::uint8_t>(v));  // native (little-endian) order
        out.push_back(static_cast<std::uint8_t>(v >> 8));
        continue;
      }
      // For depths below 8, samples queue in the low bits; a byte is taken from the top of the
      // queue once 8 bits have gathered, e.g. eight 1-bit pixels make one byte.
      acc = (acc << l.bits) | v;
      acc_bits += l.bits;
      if (acc_bits >= 8) {
        acc_bits -= 8;
        out.push_back(static_cast<std::uint8_t>(acc >> acc_bits));
      }
    }
  }
  // Leftover bits go to the high end of a last byte padded with zeros: 20 pixels at 1 bit give two
  // whole bytes and a third holding four.
  if (acc_bits > 0) out.push_back(static_cast<std::uint8_t>(acc << (8 - acc_bits)));
}

// Writes the layout to `path` and returns the file's bytes; every tag is set before the first
// scanline or tile is written.
Bytes WriteLayout(const Layout& l, const std::filesystem::path& path) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  EXPECT_NE(tif, nullptr);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, l.samples_per_pixel);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, l.compression);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, l.orientation);
  // libtiff's JPEG codec takes RGB scanlines under JPEGCOLORMODE_RGB and stores them as YCbCr.
  if (l.compression == COMPRESSION_JPEG) {
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);  // we hand in RGB
    TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 95);
  } else {
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, l.photometric);
  }
  if (l.extra != kNoExtra) {
    const std::uint16_t kinds[] = {l.extra};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, kinds);
  }
  std::vector<std::uint16_t> map[3];
  // The colour map needs 2^bits 16-bit entries per channel; times 257 scales 255 to 65535, and
  // only the four entries the palette samples use are filled.
  if (l.photometric == PHOTOMETRIC_PALETTE) {  // entry i: R = 60 i, G = 255 - 60 i, B = 9
    for (auto& m : map) m.assign(std::size_t{1} << l.bits, 0);
    for (int i = 0; i < 4; ++i) {
      map[0][i] = static_cast<std::uint16_t>(60 * i * 257);
      map[1][i] = static_cast<std::uint16_t>((255 - 60 * i) * 257);
      map[2][i] = 9 * 257;
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
  }
  std::vector<std::uint8_t> buffer;
  if (l.tiled) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
    // For 20 x 18 this writes four tiles, at (0, 0), (16, 0), (0, 16) and (16, 16), each packed as
    // 16 rows of 16 pixels with padding.
    for (int ty = 0; ty < kHeight; ty += 16) {
      for (int tx = 0; tx < kWidth; tx += 16) {
        buffer.clear();
        for (int y = ty; y < ty + 16; ++y) PackRow(l, y, tx, tx + 16, buffer);
        EXPECT_GE(TIFFWriteTile(tif, buffer.data(), tx, ty, 0, 0), 0);
      }
    }
  } else {
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);  // two strips, the second short
    for (int y = 0; y < kHeight; ++y) {
      buffer.clear();
      PackRow(l, y, 0, kWidth, buffer);
      // TIFFWriteScanline returns 1 on success and -1 on failure.
      EXPECT_EQ(TIFFWriteScanline(tif, buffer.data(), y, 0), 1);
    }
  }
  TIFFClose(tif);
  return testing::FileBytes(path);
}

TEST(ReadTiff, ReadsTheUsualLayouts) {
  auto rgb8 = [](int x, int y, std::uint16_t* s) {
    s[0] = R(x, y);
    s[1] = G(x, y);
    s[2] = B(x, y);
  };
  auto rgb16 = [](int x, int y, std::uint16_t* s) {
    s[0] = static_cast<std::uint16_t>(R(x, y) * 257);
    s[1] = static_cast<std::uint16_t>(G(x, y) * 257);
    s[2] = static_cast<std::uint16_t>(B(x, y) * 257 + 100);  // rounds back to B
  };
  auto rgba8 = [&](int x, int y, std::uint16_t* s) {
    rgb8(x, y, s);
    s[3] = static_cast<std::uint16_t>(x * 13);  // alpha, dropped
  };
  auto grey8 = [](int x, int y, std::uint16_t* s) { s[0] = Grey(x, y); };
  auto grey_alpha8 = [](int x, int y, std::uint16_t* s) {
    s[0] = Grey(x, y);
    s[1] = static_cast<std::uint16_t>(y * 14);
  };
  auto grey16 = [](int x, int y, std::uint16_t* s) {
    s[0] = static_cast<std::uint16_t>(Grey(x, y) * 257);
  };
  auto bilevel = [](int x, int y, std::uint16_t* s) { s[0] = (x + y) % 3 == 0; };
  auto palette = [](int x, int y, std::uint16_t* s) {
    s[0] = static_cast<std::uint16_t>((x + y) % 4);
  };
  auto cmyk = [](int x, int y, std::uint16_t* s) {
    s[0] = static_cast<std::uint16_t>(x * 10);
    s[1] = static_cast<std::uint16_t>(y * 10);
    s[2] = 50;
    s[3] = 40;
  };
  auto grey_pixel = [](int x, int y) { return Gray32(Grey(x, y)); };
  // A file without a profile: its inks are seen through the program's standard press profile.
  const CmykToRgb press(Bytes{}, /*inverted=*/false);
  auto through_press = [&](int x, int y) {
    const std::uint8_t inks[4] = {static_cast<std::uint8_t>(x * 10),
                                  static_cast<std::uint8_t>(y * 10), 50, 40};
    TColor32 out = 0;
    press.Convert(inks, &out, 1);
    return out;
  };

  // Tolerances are nonzero only for CMYK (1, for the colour conversion) and JPEG (12, for lossy
  // coding).
  const Layout layouts[] = {
      {"RGB 8 none", PHOTOMETRIC_RGB, 8, 3, kNoExtra, COMPRESSION_NONE, false, rgb8, Rgb},
      {"RGB 8 LZW tiled", PHOTOMETRIC_RGB, 8, 3, kNoExtra, COMPRESSION_LZW, true, rgb8, Rgb},
      {"RGB 8 Deflate", PHOTOMETRIC_RGB, 8, 3, kNoExtra, COMPRESSION_ADOBE_DEFLATE, false, rgb8,
       Rgb},
      {"RGB 8 PackBits tiled", PHOTOMETRIC_RGB, 8, 3, kNoExtra, COMPRESSION_PACKBITS, true, rgb8,
       Rgb},
      {"RGB 16 LZW", PHOTOMETRIC_RGB, 16, 3, kNoExtra, COMPRESSION_LZW, false, rgb16, Rgb},
      {"RGBA 8, unassociated alpha dropped", PHOTOMETRIC_RGB, 8, 4, EXTRASAMPLE_UNASSALPHA,
       COMPRESSION_LZW, false, rgba8, Rgb},
      {"RGBA 8, associated alpha dropped", PHOTOMETRIC_RGB, 8, 4, EXTRASAMPLE_ASSOCALPHA,
       COMPRESSION_NONE, true, rgba8, Rgb},
      {"grey 8", PHOTOMETRIC_MINISBLACK, 8, 1, kNoExtra, COMPRESSION_NONE, false, grey8,
       grey_pixel},
      {"grey 8 + alpha", PHOTOMETRIC_MINISBLACK, 8, 2, EXTRASAMPLE_UNASSALPHA,
       COMPRESSION_ADOBE_DEFLATE, false, grey_alpha8, grey_pixel},
      {"grey 8 + alpha tiled", PHOTOMETRIC_MINISBLACK, 8, 2, EXTRASAMPLE_UNASSALPHA,
       COMPRESSION_NONE, true, grey_alpha8, grey_pixel},
      {"grey 16 tiled", PHOTOMETRIC_MINISBLACK, 16, 1, kNoExtra, COMPRESSION_ADOBE_DEFLATE, true,
       grey16, grey_pixel},
      {"RGB 8 tiled, stored mirrored", PHOTOMETRIC_RGB, 8, 3, kNoExtra, COMPRESSION_LZW, true, rgb8,
       [](int x, int y) { return Rgb(kWidth - 1 - x, y); }, 0, ORIENTATION_TOPRIGHT},
      {"bilevel, white is zero", PHOTOMETRIC_MINISWHITE, 1, 1, kNoExtra, COMPRESSION_PACKBITS,
       false, bilevel, [](int x, int y) { return (x + y) % 3 == 0 ? kBlack32 : kWhite32; }},
      {"palette 8", PHOTOMETRIC_PALETTE, 8, 1, kNoExtra, COMPRESSION_LZW, false, palette,
       [](int x, int y) {
         const std::uint32_t i = static_cast<std::uint32_t>((x + y) % 4);
         return Argb(255, 60 * i, 255 - 60 * i, 9);
       }},
      {"CMYK 8", PHOTOMETRIC_SEPARATED, 8, 4, kNoExtra, COMPRESSION_NONE, false, cmyk,
       through_press, 1},
      {"JPEG", PHOTOMETRIC_RGB, 8, 3, kNoExtra, COMPRESSION_JPEG, false, rgb8, Rgb, 12},
  };
  testing::TempDir dir;
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    const Bitmap32 b = ReadTiff(WriteLayout(l, dir / "layout.tif"));
    // Setting the KEEP environment variable copies each layout file out of the temporary folder as
    // /tmp/lay_<index>.tif for inspection.
    if (getenv("KEEP"))
      std::filesystem::copy_file(dir / "layout.tif",
                                 std::string("/tmp/lay_") + std::to_string(&l - layouts) + ".tif",
                                 std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(b.Width(), kWidth);
    ASSERT_EQ(b.Height(), kHeight);
    Bitmap32 expected(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) expected.SetPixel(x, y, l.expected(x, y));
    }
    if (l.tolerance == 0) {
      EXPECT_TRUE(testing::SamePixels(expected, b));
    } else {
      EXPECT_LE(testing::CompareColours(expected, b).max, l.tolerance);
      EXPECT_TRUE(testing::Opaque(b));
    }
  }
}

TEST(EncodeTiff, ReadsBackIdenticallyInStripsOfAbout64KiB) {
  const Bitmap32 cases[] = {
      testing::MakeBitmap(3, 2,
                          {0x00102030, 0x80FFFFFF, 0xFF000000, 0x12345678, 0xFFFF0000, 0x7F00FF00}),
      testing::PhotoLike(300, 250),
  };
  testing::TempDir dir;
  for (const Bitmap32& bitmap : cases) {
    SCOPED_TRACE(bitmap.Width());
    // Two bytes already in the buffer check that the writer appends rather than overwriting.
    Bytes bytes{1, 2};  // the writer appends
    EncodeTiff(bitmap, bytes);
    ASSERT_EQ(bytes[0], 1);
    const Bytes file(bytes.begin() + 2, bytes.end());
    // The writer keeps three samples per pixel, so alpha is lost and the read-back picture is the
    // original made opaque.
    EXPECT_TRUE(testing::SamePixels(testing::WithOpaqueAlpha(bitmap), ReadTiff(file)));

    testing::WriteBytes(dir / "out.tif", file);
    TIFF* tif = TIFFOpen((dir / "out.tif").c_str(), "r");
    ASSERT_NE(tif, nullptr);
    std::uint32_t rows = 0;
    std::uint16_t compression = 0, samples = 0, bits = 0;
    TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &rows);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFClose(tif);
    EXPECT_EQ(compression, COMPRESSION_LZW);
    EXPECT_EQ(samples, 3);
    EXPECT_EQ(bits, 8);
    // The two bounds together say the strip holds the most rows that fit in 65536 bytes: 300
    // pixels make 900-byte rows, so 72 rows give 64800 bytes, above the lower bound of 64635.
    const std::uint32_t strip_bytes = rows * 3 * static_cast<std::uint32_t>(bitmap.Width());
    EXPECT_LE(strip_bytes, 65536u);
    EXPECT_GT(strip_bytes, 65536u - 3 * static_cast<std::uint32_t>(bitmap.Width()) - 1);
  }
}

TEST(EncodeTiff, TiffinfoReadsTheFile) {
  // Unlike exiftool in the resolution test, tiffinfo is optional, and the test is skipped without
  // it.
  if (!testing::HaveProgram("tiffinfo")) GTEST_SKIP() << "tiffinfo not installed";
  Bytes bytes;
  EncodeTiff(testing::PhotoLike(200, 120), bytes);
  testing::TempDir dir;
  testing::WriteBytes(dir / "out.tif", bytes);
  std::string report;
  ASSERT_TRUE(
      testing::RunCapture(fmt::format("tiffinfo -D '{}' 2>&1", (dir / "out.tif").string()), report))
      << report;
  EXPECT_NE(report.find("Image Width: 200 Image Length: 120"), std::string::npos) << report;
  EXPECT_NE(report.find("LZW"), std::string::npos) << report;
  // "rror" matches both "Error" and "error" in tiffinfo's messages, which go to the captured
  // output through 2>&1.
  EXPECT_EQ(report.find("rror"), std::string::npos) << report;
}

TEST(EncodeTiff, RefusesAnEmptyPicture) {
  Bytes bytes;
  // A picture with no pixels must throw before anything is appended to the output.
  EXPECT_THROW(EncodeTiff(Bitmap32(), bytes), Error);
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace obramka
