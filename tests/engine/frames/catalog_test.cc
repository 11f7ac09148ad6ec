/*
 * Checks how the frame catalog is read. ListCatalogFolder lists the picture files of a folder in
 * name order. CategoryFolder and TextureFolder build folders under an application path.
 * SampleFrameColour decodes a picture file and returns one of its pixels as a colour without
 * alpha, with red in the low byte.
 */
#include "engine/frames/catalog.h"

#include <gtest/gtest.h>

#include "engine/error.h"
#include "engine/files/codecs/codecs.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::TempDir;

// Keeps only the file names, so listings compare without the temporary folder's path.
std::vector<std::string> Names(const std::vector<std::filesystem::path>& paths) {
  std::vector<std::string> names;
  for (const auto& p : paths) names.push_back(p.filename().string());
  return names;
}

TEST(Catalog, ListsPicturesByTheCatalogRules) {
  TempDir dir;
  for (const char* name : {"b.PNG", "a.bmp", "C.jpg", "d.Gif", "e.tga", "f.pcx", "g.ico", "h.wmf",
                           "i.EMF", "Ёлка.bmp", "ёж.bmp", "яхта.png", "Юла.png", "жук.png",
                           ".hidden.bmp", "notes.txt", "photo.jpeg", "noext"}) {
    // Every file holds the same single byte, which is no picture, so the listing goes by name
    // alone.
    testing::WriteFileBytes(dir / name, "x");
  }
  // A folder whose name has a picture's extension must not be listed.
  std::filesystem::create_directory(dir / "sub.bmp");
  // Letters in alphabet order whatever their case; Ё between Е and Ж.
  EXPECT_EQ(Names(ListCatalogFolder(dir.path())),
            (std::vector<std::string>{"a.bmp", "b.PNG", "C.jpg", "d.Gif", "e.tga", "f.pcx", "g.ico",
                                      "h.wmf", "i.EMF", "ёж.bmp", "Ёлка.bmp", "жук.png", "Юла.png",
                                      "яхта.png"}));
  // A folder that does not exist gives an empty list, not an error.
  EXPECT_TRUE(ListCatalogFolder(dir / "missing").empty());
}

TEST(Catalog, Folders) {
  const std::filesystem::path app = "/opt/obramka";
  ASSERT_EQ(FrameCategories().size(), 6u);
  ASSERT_EQ(MaskCategories().size(), 3u);
  EXPECT_EQ(CategoryFolder(app, FrameCategories()[3]), "/opt/obramka/Data/Profi");
  EXPECT_STREQ(FrameCategories()[3].caption, "Высокого разрешения");
  EXPECT_EQ(CategoryFolder(app, MaskCategories()[2]), "/opt/obramka/Masks/Other");
  EXPECT_EQ(TextureFolder(app), "/opt/obramka/Textures");
}

TEST(Catalog, SampleFrameColourReadsAnyPictureFormat) {
  TempDir dir;
  Bitmap32 tile = testing::MakeBitmap(2, 2, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF112233});
  Bytes bytes;
  EncodePng(tile, bytes);
  WriteFileAtomically(dir / "tile.png", bytes);
  // The one differing pixel sits at (1, 1), and 0xFF112233 comes back as 0x00332211: the alpha is
  // dropped and the colour bytes are reversed.
  EXPECT_EQ(SampleFrameColour(dir / "tile.png"), 0x00332211u);
  bytes.clear();
  EncodeBmp(testing::SolidBitmap(1, 1, 0xFF445566), 24, bytes);
  WriteFileAtomically(dir / "dot.bmp", bytes);
  EXPECT_EQ(SampleFrameColour(dir / "dot.bmp"), 0x00665544u);
  // An empty path throws Error with the message asking the user to choose a frame from the
  // catalog.
  try {
    SampleFrameColour("");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Пожалуйста, выберите рамку из каталога.");
  }
  EXPECT_THROW(SampleFrameColour(dir / "none.png"), Error);
}

}  // namespace
}  // namespace obramka
