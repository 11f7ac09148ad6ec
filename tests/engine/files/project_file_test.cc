/*
 * Checks the project file layout byte by byte, and its decoding. The layout is: each layer's image
 * as a 32-bit BMP, the work image, a 108-byte record per layer, a CRLF list of the parts' sizes,
 * and a 4-byte trailer giving the size of the list plus the trailer. DecodeProject must give back
 * the pixels, places, flags and drawing settings. It must skip records of unknown kinds, keep a
 * frameless photo where a reader of layer records alone passes over it, and refuse sizes or places
 * that do not fit.
 */
#include "engine/files/project_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/error.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::MakeBitmap;
using testing::SamePixels;
using testing::SolidBitmap;

std::string AsText(const Bytes& b, std::size_t from, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(b.data() + from), n);
}

// Reads four bytes in the host's byte order through memcpy, so the offset need not be aligned.
std::uint32_t U32(const Bytes& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Every test layer blends, with the given master alpha and stretch filter set on its bitmap;
// scaled and cropped keep BitmapLayer's defaults.
BitmapLayer Layer(Bitmap32 bitmap, FloatRect where, std::uint32_t master, StretchFilter filter) {
  BitmapLayer l;
  l.bitmap = std::move(bitmap);
  l.bitmap.set_draw_mode(DrawMode::kBlend);
  l.bitmap.set_master_alpha(master);
  l.bitmap.set_stretch_filter(filter);
  l.location = where;
  return l;
}

// A 32-bit BMP, the form in which the file stores every image, used here to work out the expected
// offsets.
Bytes Bmp(const Bitmap32& b) {
  Bytes out;
  EncodeBmp(b, 32, out);
  return out;
}

TEST(ProjectFile, WithoutLayersHoldsTheImageTheSizeListAndTheTrailer) {
  Bitmap32 work = MakeBitmap(3, 2, {1, 2, 3, 4, 5, 0x80FFFFFF});
  Bytes file;
  EncodeProject(work, {}, file);
  const Bytes image = Bmp(work);
  // With no layers, the list holds only the image's size and no entry for records. For an image of
  // n bytes, the file is n bytes, then the digits of n and CRLF, then a trailer equal to that
  // list's length plus 4.
  const std::string list = std::to_string(image.size()) + "\r\n";
  ASSERT_EQ(file.size(), image.size() + list.size() + 4);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), file.begin()));
  EXPECT_EQ(AsText(file, image.size(), list.size()), list);
  EXPECT_EQ(U32(file, file.size() - 4), list.size() + 4);

  Project back = DecodeProject(file);
  EXPECT_TRUE(SamePixels(work, back.work_image));  // 32-bit data keeps its alpha
  EXPECT_TRUE(back.layers.empty());
  // -1 is the selection when there is no layer to select.
  EXPECT_EQ(back.selection, -1);
}

TEST(ProjectFile, LayersComeFirstThenTheImageThenTheirRecords) {
  Bitmap32 work = SolidBitmap(4, 3, 0xFF102030);
  std::vector<BitmapLayer> layers;
  layers.push_back(
      Layer(SolidBitmap(2, 2, 0x80FF0000), {1, 0.5f, 3, 2.5f}, 200, StretchFilter::kLinear));
  layers.push_back(
      Layer(SolidBitmap(1, 3, 0xFF00FF00), {0, 0, 4, 3}, 255, StretchFilter::kNearest));
  layers[1].scaled = false;
  layers[1].cropped = true;
  Bytes file;
  EncodeProject(work, layers, file);

  const Bytes l0 = Bmp(layers[0].bitmap), l1 = Bmp(layers[1].bitmap), w = Bmp(work);
  const std::size_t records_at = l0.size() + l1.size() + w.size();
  // The last entry, 216, is the two 108-byte records. The records sit after all three images and
  // before the list.
  const std::string list = std::to_string(l0.size()) + "\r\n" + std::to_string(l1.size()) + "\r\n" +
                           std::to_string(w.size()) + "\r\n216\r\n";
  ASSERT_EQ(file.size(), records_at + 216 + list.size() + 4);
  EXPECT_TRUE(std::equal(w.begin(), w.end(), file.begin() + l0.size() + l1.size()));
  EXPECT_EQ(AsText(file, records_at + 216, list.size()), list);

  // Record 0: kind, master alpha, location, flags.
  EXPECT_EQ(AsText(file, records_at, 7),
            "\x06"
            "bitmap");
  // Offset 72 holds the master alpha, and offsets 76 to 91 the four location floats.
  EXPECT_EQ(U32(file, records_at + 72), 200u);
  float loc[4];
  std::memcpy(loc, file.data() + records_at + 76, 16);
  EXPECT_EQ(loc[1], 0.5f);
  EXPECT_EQ(loc[2], 3.0f);
  // Byte 92 follows scaled and byte 93 follows cropped: layer 0 has the defaults 1 and 0, and
  // layer 1 has them swapped. Byte 104 is 1 for the linear filter and 0 for nearest.
  EXPECT_EQ(file[records_at + 92], 1);
  EXPECT_EQ(file[records_at + 93], 0);
  EXPECT_EQ(file[records_at + 104], 1);
  // Record 1.
  EXPECT_EQ(file[records_at + 108 + 92], 0);
  EXPECT_EQ(file[records_at + 108 + 93], 1);
  EXPECT_EQ(file[records_at + 108 + 104], 0);

  Project back = DecodeProject(file);
  EXPECT_TRUE(SamePixels(work, back.work_image));
  ASSERT_EQ(back.layers.size(), 2u);
  EXPECT_EQ(back.selection, 1);  // the topmost
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const BitmapLayer& a = layers[i];
    const BitmapLayer& b = back.layers[i];
    EXPECT_TRUE(SamePixels(a.bitmap, b.bitmap));
    EXPECT_EQ(b.location, a.location);
    EXPECT_EQ(b.scaled, a.scaled);
    EXPECT_EQ(b.cropped, a.cropped);
    EXPECT_EQ(b.bitmap.master_alpha(), a.bitmap.master_alpha());
    EXPECT_EQ(b.bitmap.draw_mode(), DrawMode::kBlend);
    EXPECT_EQ(b.bitmap.stretch_filter(), a.bitmap.stretch_filter());
  }
}

TEST(ProjectFile, RecordsOfOtherKindsAreSkipped) {
  std::vector<BitmapLayer> layers;
  layers.push_back(
      Layer(SolidBitmap(1, 1, 0xFF0000FF), {0, 0, 1, 1}, 255, StretchFilter::kNearest));
  layers.push_back(
      Layer(SolidBitmap(1, 1, 0xFFFF0000), {0, 0, 1, 1}, 255, StretchFilter::kNearest));
  Bytes file;
  EncodeProject(SolidBitmap(2, 2, 0xFFFFFFFF), layers, file);
  // Turn the first record's kind into "custom": it and the first size are then unused.
  const std::size_t records_at =
      Bmp(layers[0].bitmap).size() * 2 + Bmp(SolidBitmap(2, 2, 0)).size();
  // "\x06custom" has the same seven bytes as "\x06bitmap", so the record's size and every later
  // offset stay the same.
  std::memcpy(file.data() + records_at,
              "\x06"
              "custom",
              7);
  Project back = DecodeProject(file);
  ASSERT_EQ(back.layers.size(), 1u);
  // The skipped first layer (blue) is gone, and the red second layer is the only one left.
  EXPECT_EQ(back.layers[0].bitmap.Pixel(0, 0), 0xFFFF0000u);
}

// A framed picture keeps its photo without frame and the frame's family; a reader that knows
// only layer records (played here by renaming the photo's record to a kind it skips) reads the
// same layers and picture from the same file, as before.
TEST(ProjectFile, APhotoWithoutFrameIsKeptWhereOlderReadersSkipIt) {
  Project framed;
  framed.work_image = SolidBitmap(6, 4, 0xFF808080);
  framed.layers.push_back(
      Layer(SolidBitmap(2, 2, 0xFF0000FF), {1, 1, 3, 3}, 255, StretchFilter::kLinear));
  framed.layers.push_back(
      Layer(SolidBitmap(6, 4, 0x80FF0000), {0, 0, 6, 4}, 200, StretchFilter::kNearest));
  framed.photo = SolidBitmap(2, 2, 0xFF00FF00);
  framed.frame = 3;
  Bytes file;
  // The overload that takes a whole Project also writes the photo and the frame.
  EncodeProject(framed, file);
  Project back = DecodeProject(file);
  ASSERT_TRUE(back.photo.has_value());
  EXPECT_TRUE(SamePixels(*framed.photo, *back.photo));
  EXPECT_EQ(back.frame, 3);
  EXPECT_TRUE(SamePixels(framed.work_image, back.work_image));
  ASSERT_EQ(back.layers.size(), 2u);
  EXPECT_EQ(back.selection, 1);

  // The photo's record is the last one, its image the first part of the file.
  const std::size_t records_at = Bmp(*framed.photo).size() + Bmp(framed.layers[0].bitmap).size() +
                                 Bmp(framed.layers[1].bitmap).size() +
                                 Bmp(framed.work_image).size();
  // The photo's record follows the two layer records, hence 2 * kLayerRecordSize. The name
  // "\x05other" is 6 bytes, so it overwrites only the length and the name.
  std::memcpy(file.data() + records_at + 2 * kLayerRecordSize,
              "\x05"
              "other",
              6);
  Project older = DecodeProject(file);
  EXPECT_FALSE(older.photo.has_value());
  EXPECT_TRUE(SamePixels(framed.work_image, older.work_image));
  ASSERT_EQ(older.layers.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(SamePixels(framed.layers[i].bitmap, older.layers[i].bitmap));
    EXPECT_EQ(framed.layers[i].location, older.layers[i].location);
  }
}

TEST(ProjectFile, ContentThatDoesNotFitIsRefused) {
  Bytes good;
  EncodeProject(SolidBitmap(2, 2, 0xFFFFFFFF), {}, good);
  // Rewrites the last four bytes as a little-endian trailer, leaving the rest of a valid file
  // unchanged.
  auto with_trailer = [&](std::uint32_t trailer) {
    Bytes b = good;
    for (int i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<std::uint8_t>(trailer >> (8 * i));
    return b;
  };
  auto with_list = [&](const std::string& list) {
    // Keeps the 70-byte BMP, then adds the given list and a trailer that matches it, so only the
    // list's content is wrong.
    Bytes b(good.begin(), good.begin() + 70);  // the 2 x 2 BMP
    for (char ch : list) b.push_back(static_cast<std::uint8_t>(ch));
    const std::size_t trailer = list.size() + 4;
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(trailer >> (8 * i)));
    return b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"trailer beyond the file", with_trailer(100000)},
      {"negative trailer", with_trailer(0xFFFFFFF0u)},
      {"trailer below 4", with_trailer(3)},
      {"not a number", with_list("7x\r\n")},
      {"empty list", with_list("")},
      {"image larger than the file", with_list("9999\r\n")},
      {"records beyond the file", with_list("70\r\n108\r\n")},
      {"more layers than sizes", with_list("0\r\n0\r\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(DecodeProject(c.bytes), Error);
  }
}

TEST(ProjectFile, LayerPlacesThatAreNoNumbersOrAbsurdAreRefused) {
  std::vector<BitmapLayer> layers;
  layers.push_back(
      Layer(SolidBitmap(1, 1, 0xFF0000FF), {0, 0, 1, 1}, 255, StretchFilter::kNearest));
  Bytes good;
  EncodeProject(SolidBitmap(2, 2, 0xFFFFFFFF), layers, good);
  const std::size_t records_at = Bmp(layers[0].bitmap).size() + Bmp(SolidBitmap(2, 2, 0)).size();
  ASSERT_EQ(AsText(good, records_at, 7),
            "\x06"
            "bitmap");
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(),
                       3e9f,
                       -2e6f,
                       1e30f};
  // Each of the four location floats in turn is replaced by NaN, an infinity or a huge magnitude.
  // Each must be refused with this exact message.
  for (int field = 0; field < 4; ++field) {
    for (const float v : bad) {
      SCOPED_TRACE(::testing::Message() << "field " << field << " = " << v);
      Bytes b = good;
      std::memcpy(b.data() + records_at + 76 + 4 * field, &v, 4);
      try {
        DecodeProject(b);
        ADD_FAILURE() << "accepted";
      } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "Файл проекта повреждён: положение слоя задано недопустимым числом.");
      }
    }
  }
  // Places well off the picture are still places.
  Bytes far = good;
  const float off[] = {-40000.5f, 0, 90000, 3};
  // All four floats are replaced at once. -40000.5 and 90000 must be accepted unchanged, while
  // -2e6 and 3e9 above are refused, so the allowed range lies between these magnitudes.
  std::memcpy(far.data() + records_at + 76, off, 16);
  EXPECT_EQ(DecodeProject(far).layers.at(0).location, (FloatRect{-40000.5f, 0, 90000, 3}));
}

}  // namespace
}  // namespace obramka
