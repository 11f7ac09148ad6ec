/*
 * Holds the fixed category tables of the frame and mask catalogs, builds their folder paths, and
 * lists a catalog folder. A listing walks the folder, keeps regular, non-hidden files with a
 * catalog extension, and sorts them with LessIgnoringCase, which compares keys from NextFolded.
 * SampleFrameColour reads one pixel of a frame picture through the general loader.
 */
#include "engine/frames/catalog.h"

#include <algorithm>
#include <iterator>
#include <system_error>

#include "engine/error.h"
#include "engine/files/picture_files.h"

namespace obramka {

const std::vector<CatalogCategory>& FrameCategories() {
  // Built once on the first call; the returned reference stays valid for the rest of the program.
  static const std::vector<CatalogCategory> kCategories = {
      {"Простые", "Data/Simple", "Simple"},     {"Деревянные", "Data/Wood", "Wood"},
      {"Позолоченные", "Data/Gold", "Gold"},    {"Высокого разрешения", "Data/Profi", "Profi"},
      {"Современные", "Data/Modern", "Modern"}, {"Прочие", "Data/Other", "Other"},
  };
  return kCategories;
}

const std::vector<CatalogCategory>& MaskCategories() {
  static const std::vector<CatalogCategory> kCategories = {
      {"Прямоугольные", "Masks/Rect", "Masks\\Rect"},
      {"Овальные", "Masks/Oval", "Masks\\Oval"},
      {"Разное", "Masks/Other", "Masks\\Other"},
  };
  return kCategories;
}

std::filesystem::path CategoryFolder(const std::filesystem::path& app_folder,
                                     const CatalogCategory& category) {
  return app_folder / category.folder;
}

std::filesystem::path TextureFolder(const std::filesystem::path& app_folder) {
  return app_folder / "Textures";
}

bool HasCatalogExtension(const std::filesystem::path& file) {
  static const char* const kExtensions[] = {".BMP", ".JPG", ".WMF", ".EMF", ".ICO",
                                            ".GIF", ".PCX", ".TGA", ".PNG"};
  // The comparison is exact against the upper-case list, so the extension must come back
  // upper-cased.
  const std::string ext = UpperExtension(file);
  return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                     [&](const char* e) { return ext == e; });
}

namespace {

// The sort key of the next character of UTF-8 text: Latin and Cyrillic capitals count as small
// letters, and ё comes between е and ж as in the alphabet. A byte that does not start a valid
// two-byte sequence stands for itself.
char32_t NextFolded(const std::string& s, std::size_t& i) {
  // Only two-byte sequences are decoded; bytes of longer sequences are compared one by one as
  // their own values.
  const auto b0 = static_cast<unsigned char>(s[i]);
  char32_t c = b0;
  if (b0 >= 0xC0 && b0 < 0xE0 && i + 1 < s.size() &&
      (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
    c = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
    i += 2;
  } else {
    i += 1;
  }
  if (c >= U'A' && c <= U'Z') c += 0x20;
  if (c >= 0x0410 && c <= 0x042F) c += 0x20;  // А..Я
  // Ё (0x401) becomes 0x451 here and so takes ё's key below.
  if (c >= 0x0400 && c <= 0x040F) c += 0x50;  // Ѐ..Џ, Ё among them
  // Keys are doubled so an odd key fits between letters: е gives 0x86A, ё 0x86B, ж 0x86C.
  if (c == 0x0451) return 2 * 0x0435 + 1;     // ё just after е
  return 2 * c;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t ca = NextFolded(a, i);
    const char32_t cb = NextFolded(b, j);
    if (ca != cb) return ca < cb;
  }
  // Equal up to the end of one string: the one with text left sorts after.
  if ((i < a.size()) != (j < b.size())) return j < b.size();
  // Breaks ties between names that differ only in case, so the sort order is always the same.
  return a < b;  // equal but for case: a fixed order all the same
}

}  // namespace

std::vector<std::filesystem::path> ListCatalogFolder(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  const std::filesystem::directory_iterator end;
  // With the error_code overloads, an unopenable folder or a failing step ends the loop, keeping
  // what was found, instead of throwing.
  for (std::filesystem::directory_iterator it(folder, ec); !ec && it != end; it.increment(ec)) {
    const std::filesystem::directory_entry& entry = *it;
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.') continue;  // hidden
    std::error_code type_ec;
    if (!entry.is_regular_file(type_ec)) continue;
    if (HasCatalogExtension(entry.path())) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end(),
            [](const std::filesystem::path& a, const std::filesystem::path& b) {
              return LessIgnoringCase(a.string(), b.string());
            });
  return found;
}

WinColor SampleFrameColour(const std::filesystem::path& frame_file) {
  if (frame_file.empty()) throw Error("Пожалуйста, выберите рамку из каталога.");
  const Bitmap32 picture = LoadThroughPicture(frame_file);
  // An empty picture gives colour 0.
  if (picture.Empty()) return 0;
  // A width of 1 clamps to column 0, the picture's last column.
  const int x = std::min(1, picture.Width() - 1);
  const int y = std::min(1, picture.Height() - 1);
  return ToWinColor(picture.Pixel(x, y));
}

}  // namespace obramka
