// The data folder installed beside the program: catalogs, settings files, presets, help.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/files/picture_files.h"
#include "engine/frames/catalog.h"
#include "engine/image/color.h"
#include "engine/presets/preset_files.h"
#include "engine/presets/preset_params.h"
#include "engine/settings/cp1251.h"
#include "engine/settings/links_file.h"
#include "engine/settings/settings_files.h"
#include "seam.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::MakeBitmap;
using testing::MeasureColumns;
using testing::MeasureRows;
using testing::SeamMeasure;

// Built from the OBRAMKA_SOURCE_DIR macro, so the tests read the data folder of the source tree.
std::filesystem::path DataFolder() { return std::filesystem::path(OBRAMKA_SOURCE_DIR) / "data"; }

// Every folder of the frame, mask and texture catalogs.
std::vector<std::filesystem::path> CatalogFolders() {
  std::vector<std::filesystem::path> folders;
  // Addresses stand in for the two lists because an initializer list cannot hold references. Frame
  // folders come first, then mask folders, and the texture folder last.
  for (const auto* categories : {&FrameCategories(), &MaskCategories()}) {
    for (const CatalogCategory& c : *categories) folders.push_back(CategoryFolder(DataFolder(), c));
  }
  folders.push_back(TextureFolder(DataFolder()));
  return folders;
}

// Compares stems only, so any extension matches. The comparison is byte for byte, so letter case
// counts.
bool HasPicture(const std::filesystem::path& folder, const std::string& stem) {
  for (const auto& file : ListCatalogFolder(folder)) {
    if (file.stem().string() == stem) return true;
  }
  return false;
}

// Windows-1251 text in small letters: Latin A..Z, Cyrillic А..Я and Ё folded.
std::string FoldCp1251(std::string text) {
  for (char& c : text) {
    const auto b = static_cast<unsigned char>(c);
    // Checks the original byte `b`. For example, 'Q' (0x51) becomes 'q' (0x71), and a Cyrillic
    // capital in 0xC0..0xDF moves to 0xE0..0xFF.
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF)) c = static_cast<char>(b + 0x20);
    // 0xA8 is outside both ranges above, so only this line changes it, to 0xB8.
    if (b == 0xA8) c = static_cast<char>(0xB8);
  }
  return text;
}

TEST(SeamMeasureTest, TellsARepeatingPictureFromABrokenOne) {
  // Repeated, 10 20 30 20 | 10 ... climbs and falls back smoothly; 10 20 30 40 | 10 jumps.
  const Bitmap32 smooth = MakeBitmap(4, 1, {Gray32(10), Gray32(20), Gray32(30), Gray32(20)});
  const Bitmap32 broken = MakeBitmap(4, 1, {Gray32(10), Gray32(20), Gray32(30), Gray32(40)});
  // Traced through Measure: neighbouring columns differ by 10, 10 and 10, so typical and rough are
  // 10. The seam between 20 and 10 is 10, within max(15, 10) + 2 = 17.
  EXPECT_TRUE(MeasureColumns(smooth).Seamless());
  // Here the seam between 40 and 10 is 30, which exceeds 17.
  EXPECT_FALSE(MeasureColumns(broken).Seamless());
  const Bitmap32 broken_rows = MakeBitmap(1, 4, {Gray32(10), Gray32(20), Gray32(30), Gray32(40)});
  EXPECT_FALSE(MeasureRows(broken_rows).Seamless());
  // A width of 1 is below Measure's minimum of 3, so every value stays 0.
  EXPECT_TRUE(MeasureColumns(broken_rows).Seamless());  // one column: nothing to join
}

TEST(FrameCatalogTest, EveryCategoryHoldsSquareTilesThatRepeatWithoutASeam) {
  std::set<std::string> formats;
  for (const CatalogCategory& category : FrameCategories()) {
    SCOPED_TRACE(category.folder);
    const auto files = ListCatalogFolder(CategoryFolder(DataFolder(), category));
    // Counted per category, so each category needs at least 8 tiles of its own.
    EXPECT_GE(files.size(), 8u);
    for (const auto& file : files) {
      SCOPED_TRACE(file.filename().string());
      formats.insert(UpperExtension(file));
      const Bitmap32 tile = LoadThroughPicture(file);
      EXPECT_EQ(tile.Width(), tile.Height());
      // "Profi" tiles must be exactly 512 pixels. Every other category stays within 96..256.
      if (std::string(category.preset_name) == "Profi") {
        EXPECT_EQ(tile.Width(), 512);
      } else {
        EXPECT_GE(tile.Width(), 96);
        EXPECT_LE(tile.Width(), 256);
      }
      // Frame tiles are checked only for left-to-right repetition. Textures further down are
      // measured both ways.
      const SeamMeasure m = MeasureColumns(tile);
      EXPECT_TRUE(m.Seamless()) << "seam " << m.seam << ", inside " << m.typical << ", rough "
                                << m.rough;
    }
  }
  // The set is gathered over all categories, so every one of the three formats must appear
  // somewhere and no other may.
  EXPECT_EQ(formats, (std::set<std::string>{".BMP", ".JPG", ".PNG"}));
}

TEST(MaskCatalogTest, EveryMaskIsALandscapeGreyPictureWithBlackAndWhiteAreas) {
  for (const CatalogCategory& category : MaskCategories()) {
    SCOPED_TRACE(category.folder);
    const auto files = ListCatalogFolder(CategoryFolder(DataFolder(), category));
    EXPECT_GE(files.size(), 8u);
    for (const auto& file : files) {
      SCOPED_TRACE(file.filename().string());
      const Bitmap32 mask = LoadThroughPicture(file);
      // Strictly wider than high: a square mask fails.
      EXPECT_GT(mask.Width(), mask.Height());
      std::size_t grey = 0;
      std::size_t black = 0;
      std::size_t white = 0;
      for (int y = 0; y < mask.Height(); ++y) {
        for (const TColor32* p = mask.Row(y); p != mask.Row(y) + mask.Width(); ++p) {
          grey += RedOf(*p) == GreenOf(*p) && GreenOf(*p) == BlueOf(*p);
          // Only the low 24 colour bits are compared, so alpha does not decide black or white.
          black += (*p & 0xFFFFFF) == 0;
          white += (*p & 0xFFFFFF) == 0xFFFFFF;
        }
      }
      // Every pixel must have equal red, green and blue.
      EXPECT_EQ(grey, mask.PixelCount());
      // Integer division: a 200 x 100 mask needs at least 400 black and 400 white pixels.
      EXPECT_GE(black, mask.PixelCount() / 50) << "too little background";
      EXPECT_GE(white, mask.PixelCount() / 50) << "too little photograph";
    }
  }
}

TEST(TextureCatalogTest, EveryTextureRepeatsWithoutASeamBothWays) {
  const auto files = ListCatalogFolder(TextureFolder(DataFolder()));
  // Unlike the catalogs above, textures form one folder, and it needs at least 12.
  EXPECT_GE(files.size(), 12u);
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const Bitmap32 texture = LoadThroughPicture(file);
    const SeamMeasure across = MeasureColumns(texture);
    const SeamMeasure down = MeasureRows(texture);
    EXPECT_TRUE(across.Seamless()) << "seam " << across.seam << ", inside " << across.typical;
    EXPECT_TRUE(down.Seamless()) << "seam " << down.seam << ", inside " << down.typical;
  }
}

// The program captions a catalog picture with its file name and keeps picture paths in
// Windows-1251 files. Names are Russian words: Cyrillic letters, spaces and hyphens (a comma
// would split obramka-cli's KEY=VALUE pairs), unique within their folder in any letter case.
TEST(CatalogNamesTest, EveryPictureHasARussianNameThatWindows1251Holds) {
  // Summed over every folder and checked only against the total at the end.
  std::size_t pictures = 0;
  for (const auto& folder : CatalogFolders()) {
    SCOPED_TRACE(folder.string());
    // Created per folder, so the same name may appear in two different folders.
    std::set<std::string> folded;
    std::vector<std::string> stems;
    for (const auto& file : ListCatalogFolder(folder)) {
      ++pictures;
      const std::string stem = file.stem().string();
      SCOPED_TRACE(stem);
      // Starts true, so the expectation below passes only if Utf8ToCp1251 sets the flag to false.
      bool lossy = true;
      const std::string cp1251 = Utf8ToCp1251(file.filename().string(), &lossy);
      EXPECT_FALSE(lossy);
      const std::string stem1251 = Utf8ToCp1251(stem);
      // Stops this test before front() and back() below, which an empty string may not reach.
      ASSERT_FALSE(stem1251.empty());
      const auto first = static_cast<unsigned char>(stem1251.front());
      EXPECT_TRUE((first >= 0xC0 && first <= 0xDF) || first == 0xA8) << "not a capital letter";
      EXPECT_NE(stem1251.back(), ' ');
      EXPECT_TRUE(std::all_of(stem1251.begin(), stem1251.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        // In Windows-1251, 0xC0 and above are the Cyrillic capitals and small letters. 0xA8 and
        // 0xB8 are Ё and ё.
        return b >= 0xC0 || b == 0xA8 || b == 0xB8 || b == ' ' || b == '-';
      })) << "not only letters, spaces and hyphens";
      // insert() reports false when a folded name is already there, for example "Дуб" after "ДУБ".
      EXPECT_TRUE(folded.insert(FoldCp1251(stem1251)).second) << "name taken in another case";
      stems.push_back(stem);
    }
    // The listing sorts whole file names, extension included: "Овал.png" would come after
    // "Овал размытый.png". No name is another name with words added, so folders list
    // alphabetically.
    for (const std::string& a : stems) {
      // rfind at position 0 checks whether b starts with a plus a space. a = "Овал" and b = "Овал
      // размытый" fails. A name against itself passes, since "Овал" does not start with "Овал ".
      for (const std::string& b : stems) EXPECT_NE(b.rfind(a + " ", 0), 0u) << a << " / " << b;
    }
  }
  // At least 100 pictures over all catalog folders together.
  EXPECT_GE(pictures, 100u);
}

TEST(InstalledFilesTest, SettingsFilesReadAsTheProgramReadsThem) {
  const auto data = DataFolder();
  // The window settings file must be exactly WindowSettings::kSize bytes before its fields are
  // read.
  EXPECT_EQ(std::filesystem::file_size(data / kWindowSettingsFile), WindowSettings::kSize);
  const WindowSettings window = ReadWindowSettings(data / kWindowSettingsFile);
  EXPECT_TRUE(window.from_file());
  EXPECT_EQ(window.state(), WindowState::kNormal);
  EXPECT_EQ(window.left(), 100);
  EXPECT_EQ(window.top(), 60);
  EXPECT_EQ(window.width(), 1200);
  EXPECT_EQ(window.height(), 800);
  EXPECT_EQ(window.flag_text(), "Yes");
  EXPECT_EQ(window.side_panel(), "Right");

  // The exact bytes, ending in CR LF.
  EXPECT_EQ(testing::ReadFileBytes(data / kRecentFilesFile), "Empty\r\n");
  const std::vector<std::string> view = ReadTextLines(data / kViewSettingsFile);
  ASSERT_EQ(view.size(), 1u);
  // Only the length of the single line is checked, up to 30 bytes.
  EXPECT_LE(view[0].size(), 30u);

  const Links links = ReadLinks(data / kLinksFile);
  EXPECT_EQ(links.support_mail, "support@obramka.example");
  EXPECT_EQ(links.site_url, "https://obramka.example/");
}

// A fresh install has presets of every family, so "Загрузить параметры" is never empty; each
// loads, names catalog pictures that are installed, and has its preview.
TEST(InstalledFilesTest, EveryFamilyStartsWithPresetsThatLoadWithTheirPreviews) {
  const auto data = DataFolder();
  for (const PresetFamily& family : PresetFamilies()) {
    SCOPED_TRACE(family.list_file);
    // ASSERT ends the test at the first family missing its list file or preview folder.
    ASSERT_TRUE(std::filesystem::is_regular_file(data / family.list_file));
    ASSERT_TRUE(std::filesystem::is_directory(data / family.preview_folder));
    const std::vector<PresetRecord> records = ReadPresetList(data, family.kind);
    EXPECT_GE(records.size(), 2u);
    const std::vector<PresetPreview> previews = ListPresetPreviews(data, family.kind);
    // ASSERT, because the loop below indexes previews with the record index.
    ASSERT_EQ(previews.size(), records.size());
    // directory_iterator counts every entry, subfolders included. Any extra entry in the preview
    // folder fails.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data / family.preview_folder),
                            std::filesystem::directory_iterator()),
              static_cast<std::ptrdiff_t>(records.size()));
    for (std::size_t i = 0; i < records.size(); ++i) {
      SCOPED_TRACE(i);
      // Previews must come in record order, each one's index equal to its position.
      EXPECT_EQ(previews[i].index, static_cast<int>(i));
      const Bitmap32 preview = LoadThroughPicture(previews[i].file);
      // 100 pixels wide and 50..100 high.
      EXPECT_EQ(preview.Width(), 100);
      EXPECT_GE(preview.Height(), 50);  // a landscape photograph in its frame
      EXPECT_LE(preview.Height(), 100);
      const LoadedPreset loaded = StateFromPreset(family.kind, records[i], data, {});
      const FramePanelState& s = loaded.state;
      // Mask presets must name an installed mask. Border presets name no catalog picture. Every
      // other family must name an installed frame.
      if (family.kind == FrameKind::kMask) {
        EXPECT_TRUE(std::filesystem::is_regular_file(s.selected_mask_file));
      } else if (family.kind != FrameKind::kBorder) {
        EXPECT_TRUE(std::filesystem::is_regular_file(s.selected_frame_file));
      }
      // Every family except the border must choose a catalog tab.
      EXPECT_EQ(loaded.catalog_tab.has_value(), family.kind != FrameKind::kBorder);
      if (s.background.kind == BackgroundSettings::kTexture) {
        EXPECT_TRUE(std::filesystem::is_regular_file(s.background.texture_name));
      }
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(data / "EXAMPLES/BROWSER"));
  // The folder exists but holds no catalog picture.
  EXPECT_TRUE(ListCatalogFolder(data / "EXAMPLES/BROWSER").empty());
}

TEST(HelpTest, EveryPageLinksOnlyToPagesAndPicturesThatExist) {
  const auto help = DataFolder() / "Help";
  ASSERT_TRUE(std::filesystem::is_regular_file(help / "index.html"));
  // Group 1 is the attribute and group 2 the target. Excluding '#' and ':' leaves out anchors, as
  // well as targets with a scheme such as "http:".
  const std::regex reference(R"re((href|src)="([^"#:]+)")re");
  int pages = 0;
  std::set<std::string> pictures;
  // Not recursive: only pages directly in Help are read, and their targets resolve against Help.
  for (const auto& entry : std::filesystem::directory_iterator(help)) {
    if (entry.path().extension() != ".html") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++pages;
    const std::string text = testing::ReadFileBytes(entry.path());
    for (std::sregex_iterator it(text.begin(), text.end(), reference), end; it != end; ++it) {
      const std::string target = (*it)[2];
      EXPECT_TRUE(std::filesystem::is_regular_file(help / target)) << target;
      if ((*it)[1] == "src") {
        EXPECT_EQ(std::filesystem::path(target).extension(), ".png") << target;
        // A set, so a picture used on several pages counts once toward the 8.
        pictures.insert(target);
      }
    }
  }
  EXPECT_GE(pages, 6);
  EXPECT_GE(pictures.size(), 8u);
}

TEST(HelpTest, FramesMasksAndTexturesNamedInThePagesAreInTheCatalogs) {
  // The lazy `.+?` stops at the first closing guillemet, so two names on one line are matched
  // separately.
  const std::regex named("(Маска|текстура|Рамка|рамка) «(.+?)»");
  int names = 0;
  for (const auto& entry : std::filesystem::directory_iterator(DataFolder() / "Help")) {
    if (entry.path().extension() != ".html") continue;
    const std::string text = testing::ReadFileBytes(entry.path());
    for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it) {
      const std::string name = (*it)[2];
      SCOPED_TRACE(entry.path().filename().string() + ": " + name);
      ++names;
      bool found = false;
      // "текстура" looks in the texture folder. "Маска" looks in the mask categories. Both
      // spellings of "рамка" fall to the frame categories.
      if ((*it)[1] == "текстура") {
        found = HasPicture(TextureFolder(DataFolder()), name);
      } else if ((*it)[1] != "Маска") {
        for (const CatalogCategory& c : FrameCategories()) {
          // Once found, `||` skips the remaining categories.
          found = found || HasPicture(CategoryFolder(DataFolder(), c), name);
        }
      } else {
        for (const CatalogCategory& c : MaskCategories()) {
          found = found || HasPicture(CategoryFolder(DataFolder(), c), name);
        }
      }
      EXPECT_TRUE(found);
    }
  }
  EXPECT_GE(names, 10);
}

}  // namespace
}  // namespace obramka
