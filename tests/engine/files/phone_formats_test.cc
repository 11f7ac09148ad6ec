// The formats of phones, cameras and the web: files made here by each format's reference
// encoder are read and compared with the reference decoder's pixels; our writers' files are
// decoded by the reference decoders; metadata survives; damaged files fail in Russian.

#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <cstring>

#include "engine/error.h"
#include "engine/files/codec_test_util.h"
#include "engine/files/colour_profiles.h"
#include "engine/files/metadata.h"
#include "engine/files/picture_files.h"
#include "engine/image/memory_limit.h"
#include "support/metadata_fixtures.h"

namespace obramka {
namespace {

using testing::CompareColours;
using testing::FileBytes;
using testing::HaveProgram;
using testing::PhotoLike;
using testing::TempDir;
using testing::WriteBytes;

// Output and errors are discarded, so only the status is left to check. On POSIX, std::system
// returns 0 only when the shell ran and the command exited with 0.
int Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str());
}

// A picture written as a PNG file for the reference encoders.
std::filesystem::path WritePng(const TempDir& dir, const Bitmap32& picture, const char* name) {
  Bytes png;
  // EncodePng appends to its output, so png must start empty.
  EncodePng(picture, png);
  const std::filesystem::path path = dir / name;
  WriteBytes(path, png);
  return path;
}

// The reference decoder's PNG output, read back.
Bitmap32 ReferencePixels(const std::string& command, const std::filesystem::path& png) {
  // If the decode command fails, the result is an empty Bitmap32 and the png file may not exist.
  // Callers test Empty() before comparing.
  if (Shell(command) != 0) return {};
  return ReadPng(FileBytes(png));
}

// One reference round trip. name is the program that must be installed, and max_difference is the
// largest difference per channel allowed between our reading and the reference decoder's pixels.
struct ReadCase {
  const char* name;
  const char* extension;
  const char* encode;  // {in} the PNG, {out} the file
  const char* decode;  // {out} the file, {ref} the PNG it decodes to
  int max_difference;
};

TEST(PhoneFormats, ReadsWhatTheReferenceEncodersWriteAsTheReferenceDecodersDo) {
  // Lossless settings must match the reference exactly (0), and lossy ones may differ by 1.
  // libavif's own conversion is allowed 3.
  const ReadCase cases[] = {
      {"heif-enc", "heic", "heif-enc -q 85 {in} -o {out}", "heif-convert {out} {ref}", 1},
      {"heif-enc", "avif", "heif-enc -A -q 85 {in} -o {out}", "heif-convert {out} {ref}", 1},
      // Another AV1 library and its own colour conversion: a step or two apart.
      {"avifenc", "avif", "avifenc -s 8 {in} {out}", "avifdec {out} {ref}", 3},
      {"cwebp", "webp", "cwebp -q 85 {in} -o {out}", "dwebp {out} -o {ref}", 1},
      {"cwebp", "webp", "cwebp -lossless {in} -o {out}", "dwebp {out} -o {ref}", 0},
      {"cjxl", "jxl", "cjxl {in} {out} -d 1", "djxl {out} {ref}", 1},
      {"cjxl", "jxl", "cjxl {in} {out} -d 0", "djxl {out} {ref}", 0},
  };
  TempDir dir;
  const Bitmap32 source = PhotoLike(67, 45);
  const std::filesystem::path in = WritePng(dir, source, "in.png");
  // n numbers each case's files, so two cases with the same extension do not overwrite each
  // other's output or reference PNG.
  int n = 0;
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(fmt::format("{} .{}", c.encode, c.extension));
    // A missing encoder fails the case instead of skipping it.
    ASSERT_TRUE(HaveProgram(c.name));
    const std::filesystem::path out = dir / fmt::format("f{}.{}", n, c.extension);
    const std::filesystem::path ref = dir / fmt::format("ref{}.png", n++);
    // Fills the named fields {in}, {out} and {ref} of a case's pattern. fmt::runtime is needed
    // because the pattern is not a compile-time string.
    const auto fill = [&](const char* pattern) {
      return fmt::format(fmt::runtime(pattern), fmt::arg("in", in.string()),
                         fmt::arg("out", out.string()), fmt::arg("ref", ref.string()));
    };
    ASSERT_EQ(Shell(fill(c.encode)), 0);
    const Bitmap32 expected = ReferencePixels(fill(c.decode), ref);
    ASSERT_FALSE(expected.Empty());
    const Project read = LoadPictureFile(out);
    ASSERT_EQ(read.work_image.Width(), expected.Width());
    ASSERT_EQ(read.work_image.Height(), expected.Height());
    // The first check ties our reader to the reference decoder. The second, a mean below 4 against
    // the source, shows the picture itself came through and not just the same result from both.
    EXPECT_LE(CompareColours(read.work_image, expected).max, c.max_difference);
    EXPECT_LE(CompareColours(read.work_image, source).mean, 4.0);  // and it is the picture
  }
}

TEST(PhoneFormats, AlphaComesThroughStraight) {
  TempDir dir;
  Bitmap32 source = PhotoLike(20, 10);
  // Row 3 gets a fixed colour with alpha stepping by 12, from 0 at x = 0 to 228 at x = 19, so
  // every pixel in it has a different transparency.
  for (int x = 0; x < 20; ++x) source.MutableRow(3)[x] = Argb(x * 12, 200, 40, 10);
  // Our PNG writer drops alpha: ImageMagick makes the RGBA PNG from raw samples.
  std::string rgba;
  // Packs each pixel as R, G, B, A bytes in row order, which is the layout that ImageMagick's
  // rgba: input reads at the 20x10 size and 8-bit depth given in the command.
  for (std::size_t i = 0; i < source.PixelCount(); ++i) {
    const TColor32 c = source.Bits()[i];
    rgba += {static_cast<char>(RedOf(c)), static_cast<char>(GreenOf(c)),
             static_cast<char>(BlueOf(c)), static_cast<char>(AlphaOf(c))};
  }
  testing::WriteFileBytes(dir / "alpha.rgba", rgba);
  const std::filesystem::path in = dir / "alpha.png";
  ASSERT_EQ(Shell(fmt::format("convert -size 20x10 -depth 8 rgba:{} PNG32:{}",
                              (dir / "alpha.rgba").string(), in.string())),
            0);
  // Both encoders are lossless, and cwebp's -exact keeps the colour under transparent pixels, so
  // equality can be demanded pixel by pixel.
  ASSERT_EQ(
      Shell(fmt::format("cwebp -lossless -exact {} -o {}", in.string(), (dir / "a.webp").string())),
      0);
  ASSERT_EQ(Shell(fmt::format("cjxl {} {} -d 0", in.string(), (dir / "a.jxl").string())), 0);
  for (const Bitmap32& read :
       {ReadWebp(FileBytes(dir / "a.webp")), ReadJxl(FileBytes(dir / "a.jxl"))}) {
    // Only row 3 is compared, since it is the row whose alpha varies; equal values show the colour
    // channels were not premultiplied on the way in.
    for (int x = 0; x < 20; ++x) EXPECT_EQ(read.Pixel(x, 3), source.Pixel(x, 3)) << x;
  }
}

TEST(PhoneFormats, DeepHeifIsReducedToEightBitsWithRounding) {
  ASSERT_TRUE(HaveProgram("convert"));
  TempDir dir;
  const std::filesystem::path in = WritePng(dir, PhotoLike(32, 24), "in.png");
  const std::filesystem::path deep = dir / "deep.png";
  // The 8-bit picture is widened to 16 bits per sample so that heif-enc can encode it at 10 and 12
  // bits.
  ASSERT_EQ(Shell(fmt::format("convert {} -depth 16 PNG48:{}", in.string(), deep.string())), 0);
  for (int bits : {10, 12}) {
    SCOPED_TRACE(bits);
    const std::filesystem::path heic = dir / fmt::format("d{}.heic", bits);
    const std::filesystem::path ref = dir / fmt::format("d{}.png", bits);
    ASSERT_EQ(
        Shell(fmt::format("heif-enc -b {} -q 90 {} -o {}", bits, deep.string(), heic.string())), 0);
    // heif-convert writes the deep samples as a 16-bit PNG, which our PNG reader rounds.
    const Bitmap32 expected =
        ReferencePixels(fmt::format("heif-convert {} {}", heic.string(), ref.string()), ref);
    ASSERT_FALSE(expected.Empty());
    // Our reduction to 8 bits may differ from the reference PNG's rounded samples by at most 1
    // step.
    EXPECT_LE(CompareColours(ReadHeif(FileBytes(heic)), expected).max, 1);
  }
}

// A HEIF file written through libheif with an orientation, which it stores as rotation and
// mirror boxes: the left half red, the right half blue.
Bytes HeifWithOrientation(heif_orientation orientation) {
  // The heif_error results are not checked, so a failing step shows up only as a bad or empty file
  // in the tests that use it.
  heif_context* ctx = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder);
  heif_encoder_set_lossy_quality(encoder, 90);
  heif_image* image = nullptr;
  heif_image_create(64, 32, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
  heif_image_add_plane(image, heif_channel_interleaved, 64, 32, 8);
  int stride = 0;
  // Rows are addressed through the returned stride, which may be wider than 64 pixels times 3
  // bytes.
  std::uint8_t* p = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      std::uint8_t* px = p + y * stride + x * 3;
      // Left half (x < 32) is 220, 20, 20 and right half is 20, 20, 220, far enough apart that
      // lossy coding at quality 90 keeps Reddish and Bluish apart.
      px[0] = x < 32 ? 220 : 20;
      px[1] = 20;
      px[2] = x < 32 ? 20 : 220;
    }
  }
  heif_encoding_options* options = heif_encoding_options_alloc();
  options->image_orientation = orientation;
  heif_context_encode_image(ctx, image, encoder, options, nullptr);
  heif_encoding_options_free(options);
  Bytes out;
  // The writer appends each chunk that libheif hands it to the Bytes passed as the user pointer,
  // and reports success.
  heif_writer writer{};
  writer.writer_api_version = 1;
  writer.write = [](heif_context*, const void* data, size_t size, void* user) {
    auto* bytes = static_cast<Bytes*>(user);
    bytes->insert(bytes->end(), static_cast<const std::uint8_t*>(data),
                  static_cast<const std::uint8_t*>(data) + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
  };
  heif_context_write(ctx, &writer, &out);
  // The image, encoder and context are released only after the file has been written into out.
  heif_image_release(image);
  heif_encoder_release(encoder);
  heif_context_free(ctx);
  return out;
}

// Loose thresholds, since the colours come back from a lossy HEVC encode and not as exactly 220
// and 20.
bool Reddish(TColor32 c) { return RedOf(c) > 150 && BlueOf(c) < 100; }
bool Bluish(TColor32 c) { return BlueOf(c) > 150 && RedOf(c) < 100; }

TEST(PhoneFormats, HeifWithARotationBoxOpensUpright) {
  TempDir dir;
  WriteBytes(dir / "turned.heic", HeifWithOrientation(heif_orientation_rotate_90_cw));
  const Project opened = LoadPictureFile(dir / "turned.heic");
  // Turned a quarter right: the left half of the stored picture is now on top.
  ASSERT_EQ(opened.work_image.Width(), 32);
  ASSERT_EQ(opened.work_image.Height(), 64);
  EXPECT_TRUE(Reddish(opened.work_image.Pixel(16, 8)));
  EXPECT_TRUE(Bluish(opened.work_image.Pixel(16, 56)));
  // The session writes orientation 1 for it, whatever its EXIF said.
  const OpenedPictureFile file = OpenPictureFile(dir / "turned.heic");
  // upright_by_reader records that the reader itself applied the orientation, so it must not be
  // applied again.
  EXPECT_TRUE(file.upright_by_reader);
}

TEST(PhoneFormats, AnAvifColourDescriptionBecomesAProfile) {
  TempDir dir;
  const std::filesystem::path in = WritePng(dir, PhotoLike(16, 16), "in.png");
  struct Case {
    int primaries;
    bool profile;  // a profile unlike sRGB is kept for the view and for saving
  };
  // Each case writes the same transfer and matrix codes and changes only the primaries code. The
  // expected outcome is either a kept profile that differs from sRGB, or no profile.
  for (const Case c : {Case{12, true}, Case{9, true}, Case{1, false}}) {
    SCOPED_TRACE(c.primaries);
    // avifenc writes the description (heif-enc leaves it out for older viewers' sake).
    const std::filesystem::path heic = dir / fmt::format("p{}.avif", c.primaries);
    ASSERT_EQ(Shell(fmt::format("avifenc -s 10 --cicp {}/13/6 {} {}", c.primaries, in.string(),
                                heic.string())),
              0);
    PictureMetadata metadata;
    ReadHeif(FileBytes(heic), &metadata);
    // Both checks must agree, so an empty profile must also not count as differing from sRGB.
    EXPECT_EQ(!metadata.icc.empty(), c.profile);
    EXPECT_EQ(DiffersFromSrgb(metadata.icc), c.profile);
  }
}

TEST(PhoneFormats, AHugeHeifHeaderIsRefusedBeforeAnythingIsAllocated) {
  Bytes heic = HeifWithOrientation(heif_orientation_normal);
  // Every stored size is in an "ispe" property (the picture's, and its tiles' when libheif
  // wrote a grid): version and flags, then width and height.
  const std::uint8_t kIspe[] = {'i', 's', 'p', 'e'};
  int patched = 0;
  for (auto at = std::search(heic.begin(), heic.end(), std::begin(kIspe), std::end(kIspe));
       at != heic.end(); at = std::search(at + 4, heic.end(), std::begin(kIspe), std::end(kIspe))) {
    const std::size_t pos = static_cast<std::size_t>(at - heic.begin()) + 8;
    ASSERT_LE(pos + 8, heic.size());
    for (std::size_t i = 0; i < 8; ++i) {
      // i % 4 restarts the shift for the height, so each field gets 30000 big-endian: 00 00 75 30.
      heic[pos + i] = static_cast<std::uint8_t>(30000u >> (24 - 8 * (i % 4)));
    }
    ++patched;
  }
  ASSERT_GT(patched, 0);
  // After the throw, the pixel memory count must equal the count from before the read, so no pixel
  // buffer is left held.
  const std::size_t before = PixelMemoryInUse();
  try {
    ReadHeif(heic);
    FAIL() << "a 30000 x 30000 picture was read";
  } catch (const Error& e) {
    // The message must name the refused size.
    EXPECT_NE(std::string(e.what()).find("30000"), std::string::npos) << e.what();
  }
  EXPECT_EQ(PixelMemoryInUse(), before);
}

TEST(PhoneFormats, DamagedFilesFailInRussianWithTheLibrarysReason) {
  TempDir dir;
  const std::filesystem::path in = WritePng(dir, PhotoLike(40, 30), "in.png");
  struct Case {
    const char* encode;
    const char* extension;
    Bitmap32 (*read)(ByteSpan);
    const char* message;
  };
  const Case cases[] = {
      {"heif-enc -q 80 {} -o {}", "heic", [](ByteSpan b) { return ReadHeif(b); },
       "Не удалось прочитать файл HEIF: "},
      // Cut before its brand, an AVIF file cannot say what it is.
      {"heif-enc -A -q 80 {} -o {}", "avif", [](ByteSpan b) { return ReadHeif(b); },
       "Не удалось прочитать файл "},
      {"cwebp -q 80 {} -o {}", "webp", [](ByteSpan b) { return ReadWebp(b); },
       "Не удалось прочитать файл WebP: "},
      {"cjxl {} {} -d 1", "jxl", [](ByteSpan b) { return ReadJxl(b); },
       "Не удалось прочитать файл JPEG XL: "},
  };
  // Each encoded file is cut to half its length, then to 30 bytes, then to nothing. Each cut must
  // throw a message starting with the case's prefix; rfind(prefix, 0) == 0 is a starts-with test.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    const std::filesystem::path out = dir / fmt::format("d.{}", c.extension);
    ASSERT_EQ(Shell(fmt::format(fmt::runtime(c.encode), in.string(), out.string())), 0);
    Bytes bytes = FileBytes(out);
    for (std::size_t keep : {bytes.size() / 2, std::size_t{30}, std::size_t{0}}) {
      const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep));
      try {
        c.read(cut);
        ADD_FAILURE() << "a file cut to " << keep << " bytes was read";
      } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
      }
    }
  }
  try {
    // 1000 bytes all set to 7 stand for a file that no RAW decoder can take.
    ReadRaw(Bytes(1000, 7));
    ADD_FAILURE() << "garbage was read as RAW";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Не удалось прочитать файл RAW: ", 0), 0u) << e.what();
  }
}

TEST(PhoneFormats, AFileOfAnotherKindIsRefusedByItsFirstBytes) {
  TempDir dir;
  Bytes png;
  EncodePng(PhotoLike(4, 4), png);
  // The same PNG bytes under four other extensions must each be refused with the loader's
  // not-a-file-of-this-type wording.
  for (const char* name : {"not.heic", "not.avif", "not.webp", "not.jxl"}) {
    SCOPED_TRACE(name);
    WriteBytes(dir / name, png);
    try {
      LoadPictureFile(dir / name);
      ADD_FAILURE() << "a PNG was read as " << name;
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("не является файлом"), std::string::npos) << e.what();
    }
  }
}

TEST(PhoneFormats, TwelveBitJpegIsRefusedWithARussianMessage) {
  Bytes jpeg;
  EncodeJpeg(PhotoLike(16, 16), JpegOptions{.quality = 90}, jpeg);
  // The start-of-frame marker's precision byte.
  for (std::size_t i = 0; i + 4 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 4] = 12;
      break;
    }
  }
  try {
    ReadJpeg(jpeg);
    FAIL() << "a 12-bit JPEG was read";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("12 бит на канал не поддерживаются"), std::string::npos)
        << e.what();
  }
}

// ---- Writers --------------------------------------------------------------------------------

TEST(PhoneFormats, OurFilesDecodeWithTheReferenceDecoders) {
  // Lossy cases bound the mean difference of the reference decoder's pixels from the source.
  // Lossless cases set exact and demand that the largest difference is 0.
  struct Case {
    PictureFormat format;
    const char* extension;
    SaveOptions options;
    const char* decode;  // {out}, {ref}
    double max_mean;     // against the source
    bool exact;          // the reference decoder's pixels equal the source's
  };
  const Case cases[] = {
      {PictureFormat::kWebp, "webp", SaveOptions{.webp = {.quality = 90}}, "dwebp {out} -o {ref}",
       3.0, false},
      {PictureFormat::kWebp, "webp", SaveOptions{.webp = {.quality = 90, .lossless = true}},
       "dwebp {out} -o {ref}", 0, true},
      {PictureFormat::kAvif, "avif", SaveOptions{.avif = {.quality = 85}}, "avifdec {out} {ref}",
       3.5, false},
      {PictureFormat::kAvif, "avif", SaveOptions{.avif = {.quality = 85}},
       "heif-convert {out} {ref}", 3.5, false},
      {PictureFormat::kJxl, "jxl", SaveOptions{.jxl = {.quality = 90}}, "djxl {out} {ref}", 4.0,
       false},
      {PictureFormat::kJxl, "jxl", SaveOptions{.jxl = {.quality = 90, .lossless = true}},
       "djxl {out} {ref}", 0, true},
  };
  TempDir dir;
  const Bitmap32 source = PhotoLike(61, 39);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.extension, c.decode));
    const std::filesystem::path out = dir / fmt::format("o{}.{}", n, c.extension);
    const std::filesystem::path ref = dir / fmt::format("r{}.png", n++);
    // An empty Project is passed, so only the source pixels and the options decide the file.
    SavePictureFile(out, c.format, source, Project{}, c.options);
    const Bitmap32 expected =
        ReferencePixels(fmt::format(fmt::runtime(c.decode), fmt::arg("out", out.string()),
                                    fmt::arg("ref", ref.string())),
                        ref);
    // A failed decode leaves an empty bitmap, which fails here before any colours are compared.
    ASSERT_EQ(expected.Width(), 61);
    ASSERT_EQ(expected.Height(), 39);
    const testing::ColourDifference d = CompareColours(expected, source);
    if (c.exact) {
      EXPECT_EQ(d.max, 0);
    } else {
      EXPECT_LE(d.mean, c.max_mean);
    }
    // Our reader agrees with the reference decoder; libavif upsamples the 4:2:0 colour its own
    // way, a few steps apart on this noisy picture.
    const testing::ColourDifference ours =
        CompareColours(LoadPictureFile(out).work_image, expected);
    // Only decode commands starting with avifdec count as the other library. Their bounds for our
    // reader are a maximum of 12 and a mean of 2.5; every other case allows 1 and 0.1.
    const bool other_library = std::string(c.decode).rfind("avifdec", 0) == 0;
    EXPECT_LE(ours.max, other_library ? 12 : 1);
    EXPECT_LE(ours.mean, other_library ? 2.5 : 0.1);
  }
}

TEST(PhoneFormats, WritersCarryExifXmpAndTheProfile) {
  // The profile is built from a colour description; it must not be empty, or the profile check
  // below would pass without testing anything.
  const Bytes p3 = ProfileFromColourDescription(12, 13);
  ASSERT_FALSE(p3.empty());
  PictureMetadata metadata;
  metadata.exif = testing::ExifWithOrientation(1);
  metadata.icc = p3;
  metadata.xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"></x:xmpmeta>";
  struct Case {
    PictureFormat format;
    SaveOptions options;
    Bitmap32 (*read)(ByteSpan, PictureMetadata*);
  };
  const Case cases[] = {
      {PictureFormat::kWebp, SaveOptions{.webp = {.quality = 80}},
       [](ByteSpan b, PictureMetadata* m) { return ReadWebp(b, m); }},
      {PictureFormat::kAvif, SaveOptions{.avif = {.quality = 60}},
       [](ByteSpan b, PictureMetadata* m) { return ReadHeif(b, m); }},
      {PictureFormat::kJxl, SaveOptions{.jxl = {.lossless = true}},
       [](ByteSpan b, PictureMetadata* m) { return ReadJxl(b, m); }},
  };
  TempDir dir;
  const Bitmap32 source = PhotoLike(24, 16);
  for (const Case& c : cases) {
    SCOPED_TRACE(FormatName(c.format));
    // The const case is copied so the shared metadata can be added to its options.
    SaveOptions options = c.options;
    options.metadata = metadata;
    // Every case writes to the same path, overwriting the previous case's file.
    const std::filesystem::path out = dir / "m.out";
    SavePictureFile(out, c.format, source, Project{}, options);
    PictureMetadata read;
    c.read(FileBytes(out), &read);
    // Each reader must return the EXIF, profile and XMP byte for byte as given to the writer.
    EXPECT_EQ(read.exif, metadata.exif);
    EXPECT_EQ(read.icc, metadata.icc);
    EXPECT_EQ(read.xmp, metadata.xmp);
  }
}

TEST(PhoneFormats, AnAnimatedWebpGivesItsFirstFrame) {
  // Unlike the encoders above, a missing img2webp skips this test instead of failing it.
  if (!HaveProgram("img2webp")) GTEST_SKIP() << "img2webp is not installed";
  TempDir dir;
  Bitmap32 red(8, 6);
  red.Clear(0xFFC81E1E);
  Bitmap32 blue(8, 6);
  blue.Clear(0xFF1E1EC8);
  const std::filesystem::path a = WritePng(dir, red, "a.png");
  const std::filesystem::path b = WritePng(dir, blue, "b.png");
  ASSERT_EQ(Shell(fmt::format("img2webp -lossless {} {} -o {}", a.string(), b.string(),
                              (dir / "anim.webp").string())),
            0);
  const Bitmap32 first = ReadWebp(FileBytes(dir / "anim.webp"));
  // The frames are lossless and of uniform colour, so the first frame's red must come back
  // exactly, and blue would show the wrong frame.
  EXPECT_EQ(first.Pixel(4, 3), 0xFFC81E1Eu);
}

}  // namespace
}  // namespace obramka
