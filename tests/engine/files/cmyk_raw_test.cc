// Printers' CMYK photos (JPEG, YCCK JPEG, TIFF) converted through their profiles, and a camera
// RAW file (a DNG written here with libtiff) developed as LibRaw's own converter develops it.

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <lcms2.h>
#include <tiffio.h>

#include <cstdio>
#include <string>

#include "engine/error.h"
#include "engine/files/codec_test_util.h"
#include "engine/files/colour_profiles.h"
#include "engine/files/dng_builder.h"
#include "engine/files/metadata.h"
#include "engine/files/picture_files.h"

namespace obramka {
namespace {

using testing::CompareColours;
using testing::FileBytes;
using testing::TempDir;

// A CMYK profile unlike any press, so that using it (rather than the standard one) shows:
// cyan ink makes the picture green, magenta makes it blue.
int SampleOdd(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  // The sampler is called once per grid node with inputs scaled to 0..1. Full cyan gives L 76, a
  // -70, b 30, which is green. Full magenta gives L 71, a 0, b -60, which is blue. Returning TRUE
  // lets the sampling go on to the next node.
  const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
  // Lightness is clamped at 0. With all four inks full, 96 - 70 - 20 - 25 - 5 is -24, so it
  // becomes 0.
  const cmsCIELab lab{std::max(0.0, 96 - 70 * k - 20 * c - 25 * m - 5 * y), -70 * c + 40 * y,
                      -60 * m + 30 * c};
  cmsFloat2LabEncoded(out, &lab);
  return TRUE;
}

// Builds a v4 CMYK input profile in memory whose AToB0 pipeline is identity curves, then a sampled
// grid, then identity curves. Its size is asked for first, then its bytes are saved.
Bytes OddCmykProfile() {
  cmsHPROFILE p = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(p, 4.3);
  cmsSetDeviceClass(p, cmsSigInputClass);
  cmsSetColorSpace(p, cmsSigCmykData);
  cmsSetPCS(p, cmsSigLabData);
  cmsWriteTag(p, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsPipeline* lut = cmsPipelineAlloc(nullptr, 4, 3);
  // Five grid points on each of four axes make 625 nodes, and each node holds three Lab outputs.
  cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 5, 4, 3, nullptr);
  cmsStageSampleCLut16bit(clut, SampleOdd, nullptr, 0);
  // With nullptr curves, the 4 input and 3 output tone-curve stages are identities, so only the
  // grid shapes the colours.
  cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
  cmsPipelineInsertStage(lut, cmsAT_END, clut);
  cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  cmsWriteTag(p, cmsSigAToB0Tag, lut);
  cmsPipelineFree(lut);
  cmsUInt32Number size = 0;
  // The first call, with no buffer, only reports the size. The second call fills a buffer of
  // exactly that size.
  cmsSaveProfileToMem(p, nullptr, &size);
  Bytes bytes(size);
  cmsSaveProfileToMem(p, bytes.data(), &size);
  cmsCloseProfile(p);
  return bytes;
}

// What the profile conversion gives for CMYK samples: relative colorimetric with black point
// compensation into sRGB.
std::vector<TColor32> ConvertedByProfile(const Bytes& icc, const std::vector<std::uint8_t>& cmyk,
                                         bool inverted) {
  cmsHPROFILE from = cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
  cmsHPROFILE to = cmsCreate_sRGBProfile();
  cmsHTRANSFORM t =
      cmsCreateTransform(from, inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, to, TYPE_BGRA_8,
                         INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_BLACKPOINTCOMPENSATION);
  // One pixel comes from each four samples, so a trailing partial group would be dropped.
  std::vector<TColor32> out(cmyk.size() / 4);
  cmsDoTransform(t, cmyk.data(), out.data(), static_cast<cmsUInt32Number>(out.size()));
  // Alpha is set to 255 because ExpectPixels compares all four bytes against the opaque pictures
  // the readers return.
  for (TColor32& c : out) c |= 0xFF000000u;
  cmsDeleteTransform(t);
  cmsCloseProfile(to);
  cmsCloseProfile(from);
  return out;
}

// Ink amounts over a small picture: every corner of the ink cube and some mixtures.
std::vector<std::uint8_t> Inks(int width, int height) {
  // Samples are C, M, Y, K per pixel, row by row. Cyan alternates 0/255 with x, and magenta is 255
  // when bit 1 of x is set, else x*8. Yellow alternates 0/200 with y, and black is 255 when bit 1
  // of y is set, else y*16. For example, x=4, y=1 gives 0, 32, 200, 16.
  std::vector<std::uint8_t> inks;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      inks.push_back(static_cast<std::uint8_t>((x & 1) * 255));
      inks.push_back(static_cast<std::uint8_t>((x & 2) ? 255 : x * 8));
      inks.push_back(static_cast<std::uint8_t>((y & 1) * 200));
      inks.push_back(static_cast<std::uint8_t>((y & 2) ? 255 : y * 16));
    }
  }
  return inks;
}

// An Adobe CMYK (or YCCK) JPEG at the best quality, inks stored inverted as Adobe's files are.
Bytes CmykJpeg(const std::vector<std::uint8_t>& inks, int width, int height, bool ycck,
               const Bytes& icc) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // The buffer libjpeg allocates and its size are only final after jpeg_finish_compress. They are
  // copied out and then released with std::free.
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  // in_color_space must be set before jpeg_set_defaults, because the defaults are chosen from it.
  c.input_components = 4;
  c.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&c);
  // YCCK stores the CMY inks as luma and chroma and keeps K as it is.
  jpeg_set_colorspace(&c, ycck ? JCS_YCCK : JCS_CMYK);
  jpeg_set_quality(&c, 100, TRUE);
  // The Adobe marker tells the reader whether the data is YCCK or plain CMYK.
  c.write_Adobe_marker = TRUE;
  jpeg_start_compress(&c, TRUE);
  // The profile marker has to be written after jpeg_start_compress and before the first scanline.
  // An empty profile writes none, so the reader must fall back to the standard profile.
  if (!icc.empty()) jpeg_write_icc_profile(&c, icc.data(), static_cast<unsigned>(icc.size()));
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
  for (int y = 0; y < height; ++y) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      // Inks are stored inverted, so ink 200 is written as 55.
      row[i] = static_cast<std::uint8_t>(255 - inks[static_cast<std::size_t>(y) * row.size() + i]);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// The CMYK samples the JPEG decodes to (still inverted).
std::vector<std::uint8_t> DecodedInks(const Bytes& jpeg) {
  jpeg_decompress_struct d{};
  jpeg_error_mgr err{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&d, TRUE);
  // Asking for CMYK makes libjpeg turn YCCK back into CMYK. Both cases then yield the same
  // inverted samples.
  d.out_color_space = JCS_CMYK;
  jpeg_start_decompress(&d);
  // output_width and output_height are set by jpeg_start_decompress, so the buffer is sized only
  // after it.
  std::vector<std::uint8_t> out(std::size_t{d.output_width} * d.output_height * 4);
  while (d.output_scanline < d.output_height) {
    JSAMPROW r = out.data() + std::size_t{d.output_scanline} * d.output_width * 4;
    jpeg_read_scanlines(&d, &r, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return out;
}

void ExpectPixels(const Bitmap32& picture, const std::vector<TColor32>& expected) {
  // ASSERT_EQ returns only from this helper, so the test goes on to its next case.
  ASSERT_EQ(picture.PixelCount(), expected.size());
  int worst = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      worst = std::max(worst, std::abs(static_cast<int>((picture.Bits()[i] >> shift) & 0xFF) -
                                       static_cast<int>((expected[i] >> shift) & 0xFF)));
    }
  }
  // The worst difference over all channels, alpha included, may be 1. This allows for rounding
  // between the reader's conversion and this one.
  EXPECT_LE(worst, 1);
}

TEST(CmykPictures, JpegColoursAreTheProfileConversion) {
  const Bytes odd = OddCmykProfile();
  struct Case {
    const char* name;
    bool ycck;
    bool embedded;
  };
  for (const Case& c : {Case{"CMYK, profile", false, true}, Case{"YCCK, profile", true, true},
                        Case{"CMYK, no profile", false, false}}) {
    SCOPED_TRACE(c.name);
    const Bytes jpeg = CmykJpeg(Inks(16, 8), 16, 8, c.ycck, c.embedded ? odd : Bytes{});
    // A JPEG without a profile is expected to be converted through the standard CMYK profile.
    const Bytes& profile = c.embedded ? odd : StandardCmykProfile();
    // Expected colours come from the decoded samples, not from the original inks, so JPEG
    // compression loss cancels out of the comparison.
    ExpectPixels(ReadJpeg(jpeg), ConvertedByProfile(profile, DecodedInks(jpeg), true));
    // The CMYK profile is not the RGB picture's.
    EXPECT_TRUE(ReadMetadata(jpeg).icc.empty());
  }
}

TEST(CmykPictures, TheStandardProfilePrintsLikeAPress) {
  // Paper is white, full black ink is black, cyan ink is cyan, all inks together near black.
  const std::vector<std::uint8_t> inks = {0, 0,   0, 0, 0, 0, 0,   255, 255, 0,   0,   0,
                                          0, 255, 0, 0, 0, 0, 255, 0,   255, 255, 255, 255};
  // There are six groups of four inks: paper, full black, cyan, magenta, yellow, and all four
  // full. They are plain inks, so they are not inverted.
  const std::vector<TColor32> c = ConvertedByProfile(StandardCmykProfile(), inks, false);
  // A sum of at least 720 means paper averages 240 or more per channel.
  EXPECT_GE(RedOf(c[0]) + GreenOf(c[0]) + BlueOf(c[0]), 3 * 240u);
  EXPECT_LE(RedOf(c[1]) + GreenOf(c[1]) + BlueOf(c[1]), 3 * 60u);
  EXPECT_LT(RedOf(c[2]), 80u);
  EXPECT_GT(BlueOf(c[2]), 180u);
  EXPECT_LT(GreenOf(c[3]), 80u);  // magenta
  EXPECT_LT(BlueOf(c[4]), 80u);   // yellow
  // With all inks full, the colour must average at most 30 per channel.
  EXPECT_LE(RedOf(c[5]) + GreenOf(c[5]) + BlueOf(c[5]), 3 * 30u);
}

TEST(CmykPictures, TiffColoursAreTheProfileConversion) {
  TempDir dir;
  const Bytes odd = OddCmykProfile();
  const std::vector<std::uint8_t> inks = Inks(12, 6);
  for (bool embedded : {true, false}) {
    SCOPED_TRACE(embedded);
    // Both passes use the same path. Opening it with "w" replaces the file of the previous pass.
    const std::filesystem::path path = dir / "cmyk.tif";
    TIFF* t = TIFFOpen(path.string().c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 12);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 6);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
    // Separated with 4 samples is CMYK with 0 meaning no ink. This is why the expected colours use
    // inverted = false.
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // Four rows per strip over six rows makes a second strip of only two rows.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 4);
    if (embedded)
      TIFFSetField(t, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(odd.size()), odd.data());
    for (int y = 0; y < 6; ++y) {
      // Each row is 48 bytes, which is 12 pixels of 4 samples. TIFFWriteScanline takes a non-const
      // buffer, hence the cast.
      TIFFWriteScanline(t, const_cast<std::uint8_t*>(inks.data()) + y * 48,
                        static_cast<std::uint32_t>(y), 0);
    }
    TIFFClose(t);
    ExpectPixels(ReadTiff(FileBytes(path)),
                 ConvertedByProfile(embedded ? odd : StandardCmykProfile(), inks, false));
  }
}

// ---- Camera RAW -----------------------------------------------------------------------------

// A binary PPM (P6, 8 bits) as dcraw_emu writes it.
Bitmap32 ReadPpm(const std::filesystem::path& path) {
  const Bytes bytes = FileBytes(path);
  int w = 0, h = 0, max = 0, used = 0;
  // %n stores how many bytes the header used and is not counted in the return value, so 3 means
  // width, height and maxval were read. A maxval of 255 means one byte per sample.
  if (std::sscanf(reinterpret_cast<const char*>(bytes.data()), "P6 %d %d %d%n", &w, &h, &max,
                  &used) != 3 ||
      max != 255) {
    return {};
  }
  // The + 1 skips the single whitespace byte between maxval and the pixels.
  const std::uint8_t* p = bytes.data() + used + 1;
  // The file needs the header plus 3 bytes per pixel, for example 9216 bytes for 64 x 48. A
  // shorter file gives an empty bitmap.
  if (bytes.size() < static_cast<std::size_t>(used + 1) + std::size_t{3} * w * h) return {};
  Bitmap32 out(w, h);
  for (std::size_t i = 0; i < out.PixelCount(); ++i, p += 3) {
    out.MutableBits()[i] = Argb(255, p[0], p[1], p[2]);
  }
  return out;
}

TEST(CameraRaw, ADngDevelopsAsLibRawsOwnConverterDevelopsIt) {
  // A missing dcraw_emu fails the test rather than skipping it.
  ASSERT_TRUE(testing::HaveProgram("dcraw_emu"));
  TempDir dir;
  const Bitmap32 scene = testing::PhotoLike(64, 48);
  for (int orientation : {1, 6}) {
    SCOPED_TRACE(orientation);
    const std::filesystem::path dng = dir / fmt::format("photo{}.dng", orientation);
    ASSERT_TRUE(testing::WriteDng(dng, scene, orientation));
    // -w: the camera's white balance, as the program develops.
    ASSERT_EQ(std::system(fmt::format("dcraw_emu -w {} >/dev/null 2>&1", dng.string()).c_str()), 0);
    const Bitmap32 expected = ReadPpm(dng.string() + ".ppm");
    ASSERT_FALSE(expected.Empty());
    PictureMetadata metadata;
    int last_percent = -1;
    // The callback keeps only the last percentage reported, and that must end at 100.
    const Bitmap32 read =
        ReadRaw(FileBytes(dng), &metadata, [&](int percent) { last_percent = percent; });
    ASSERT_EQ(read.Width(), expected.Width());
    ASSERT_EQ(read.Height(), expected.Height());
    // Orientation 6 is a quarter turn, so the 64 x 48 sensor picture comes out 48 wide.
    EXPECT_EQ(read.Width(), orientation == 6 ? 48 : 64);  // turned upright
    EXPECT_LE(CompareColours(read, expected).max, 1);
    EXPECT_EQ(last_percent, 100);
    // The photo's EXIF, without the raw data's description.
    const std::string exif(metadata.exif.begin(), metadata.exif.end());
    // WriteDng sets the Make tag to this text, so it must reach the EXIF.
    EXPECT_NE(exif.find("Obramka"), std::string::npos);
    EXPECT_TRUE(metadata.icc.empty());
  }
}

}  // namespace
}  // namespace obramka
