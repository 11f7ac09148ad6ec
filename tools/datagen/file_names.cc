/*
 * Keeps one table from the generator's Latin design names to the Russian file names of their
 * pictures, and checks it against the catalogs. FileName looks a design up and throws when it is
 * missing. CheckFileNames walks the frame, mask and texture catalogs, asking FileName for every
 * design so a missing entry throws there, rejects a file name used twice in one folder, and
 * finally throws for any table entry that no catalog design used.
 */
#include "file_names.h"

#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "frame_catalog.h"
#include "masks.h"
#include "textures.h"

namespace obramka::datagen {
namespace {

// Design name -> file name. The names read the way a framing shop labels its samples; they use
// letters, spaces and hyphens only (no commas: obramka-cli separates its KEY=VALUE pairs with
// them), and each folder lists alphabetically because no name is another name plus more words.
const std::map<std::string, std::string>& Table() {
  // Built once, on the first call, as a function-local static; the references FileName returns
  // point into it and stay valid for the rest of the run. A key repeated in this list would keep
  // only its first pair, with nothing reported.
  static const std::map<std::string, std::string> kTable = {
      // Data/Simple
      {"Black_Flat", "Чёрный плоский"},
      {"White_Bevel", "Белый скошенный"},
      {"Silver_Bead", "Серебристый округлый"},
      {"Grey_Steps", "Серый ступенчатый"},
      {"Navy_Cove", "Тёмно-синий вогнутый"},
      {"Red_Scoop", "Красный вогнутый"},
      {"Pine_Flat", "Сосновый плоский"},
      {"Cream_Cushion", "Кремовый выпуклый"},
      {"Brown_Reverse", "Коричневый обратный"},
      {"Green_Ogee", "Зелёный фигурный"},
      // Data/Wood
      {"Oak_Ogee", "Дуб фигурный"},
      {"Walnut_Scoop", "Орех вогнутый"},
      {"Cherry_Cove", "Вишня вогнутая"},
      {"Maple_Round", "Клён полукруглый"},
      {"Mahogany_Steps", "Красное дерево ступенчатое"},
      {"Ebony_Bevel", "Эбен скошенный"},
      {"Zebrano_Ogee", "Зебрано"},
      {"Rosewood_Reverse", "Палисандр обратный"},
      {"Ash_Scoop", "Ясень вогнутый"},
      {"Teak_Reeded", "Тик рифлёный"},
      {"Bleached_Oak_Flat", "Дуб белёный"},
      // Data/Gold
      {"Baroque_Leaves", "Барокко"},
      {"Egg_and_Dart", "Ионики"},
      {"Louis_Pearls", "Золото с жемчугом"},
      {"Antique_Scoop", "Старое золото"},
      {"Silver_Guilloche", "Серебряный гильош"},
      {"Champagne_Reeds", "Золото шампань"},
      {"Gold_Rope", "Золотой канат"},
      {"Dentil_Cornice", "Зубчатый карниз"},
      {"Black_Rosettes", "Чёрный с розетками"},
      {"Bronze_Hammered", "Бронза чеканная"},
      // Data/Profi
      {"Profi_Baroque_Gold", "Золотое барокко"},
      {"Profi_Walnut_Carved", "Орех резной"},
      {"Profi_Silver_Ornate", "Серебро с орнаментом"},
      {"Profi_Oak_Classic", "Дуб классический"},
      {"Profi_Black_Gold", "Чёрный с золотом"},
      {"Profi_Mahogany_Rope", "Красное дерево с канатом"},
      {"Profi_Aluminium", "Алюминий"},
      {"Profi_Marquetry", "Маркетри"},
      {"Profi_Gold_Linen", "Золото и лён"},
      // Data/Modern
      {"Aluminium_Flat", "Алюминиевый плоский"},
      {"Black_Gloss_Box", "Чёрный глянцевый"},
      {"White_Float", "Белый парящий"},
      {"Chrome_Round", "Хромированный полукруглый"},
      {"Graphite_Steps", "Графитовый ступенчатый"},
      {"Brass_Bevel", "Латунный скошенный"},
      {"Carbon_Flat", "Карбоновый плоский"},
      {"Turquoise_Round", "Бирюзовый полукруглый"},
      {"Marble_Bevel", "Мраморный скошенный"},
      {"Copper_Hammered", "Медный чеканный"},
      // Data/Other
      {"Jute_Rope", "Джутовый канат"},
      {"Marquetry_Chequer", "Маркетри в клетку"},
      {"Marquetry_Diamonds", "Маркетри с ромбами"},
      {"Linen_Wrapped", "Обтянутый льном"},
      {"Velvet_Red", "Красный бархат"},
      {"Tartan_Cloth", "Шотландка"},
      {"Bamboo", "Бамбук"},
      {"Leather_Brown", "Коричневая кожа"},
      {"Barnwood_Blue", "Старая синяя доска"},
      {"Driftwood", "Плавник"},
      {"Shabby_White", "Белый потёртый"},
      // Masks/Rect
      {"Rect_Hard", "Прямоугольник чёткий"},
      {"Rect_Soft", "Прямоугольник размытый"},
      {"Rounded_Hard", "Скруглённые углы чёткие"},
      {"Rounded_Soft", "Скруглённые углы размытые"},
      {"Torn_Paper", "Рваная бумага"},
      {"Deckled_Edge", "Неровный край"},
      {"Film_Strip", "Фотоплёнка"},
      {"Stamp_Edge", "Почтовая марка"},
      {"Rect_Line", "Прямоугольник с линией"},
      {"Grunge_Rect", "Гранж"},
      // Masks/Oval
      {"Oval_Hard", "Овал чёткий"},
      {"Oval_Soft", "Овал размытый"},
      {"Oval_Vignette", "Овальная виньетка"},
      {"Double_Oval", "Два овала"},
      {"Oval_Ring", "Овал с кольцом"},
      {"Circle", "Круг"},
      {"Oval_Scalloped", "Овал волнистый"},
      {"Oval_Deckled", "Овал неровный"},
      {"Oval_Pearls", "Овал с бусинами"},
      // Masks/Other
      {"Heart", "Сердце"},
      {"Star", "Звезда"},
      {"Cloud", "Облако"},
      {"Brush_Stroke", "Мазок кистью"},
      {"Spray_Vignette", "Напыление"},
      {"Arch_Window", "Арка"},
      {"Diamond", "Ромб"},
      {"Flower", "Цветок"},
      {"Ink_Blot", "Клякса"},
      {"Hexagon", "Шестиугольник"},
      // Textures
      {"Paper_Laid", "Бумага верже"},
      {"Paper_Kraft", "Бумага крафт"},
      {"Paper_Rice", "Бумага рисовая"},
      {"Parchment", "Пергамент"},
      {"Canvas", "Холст"},
      {"Linen", "Лён"},
      {"Burlap", "Мешковина"},
      {"Marble_White", "Мрамор белый"},
      {"Marble_Green", "Мрамор зелёный"},
      {"Leather", "Кожа"},
      {"Wood_Planks", "Доски"},
      {"Felt_Green", "Фетр зелёный"},
      {"Watercolour_Blue", "Акварель голубая"},
      {"Watercolour_Rose", "Акварель розовая"},
      {"Cork", "Пробка"},
      {"Plaster", "Штукатурка"},
  };
  return kTable;
}

}  // namespace

// Returns a reference into the static table, not a copy.
const std::string& FileName(const std::string& design) {
  const auto it = Table().find(design);
  if (it == Table().end()) throw std::runtime_error("no file name for design " + design);
  return it->second;
}

void CheckFileNames() {
  // Every catalog name seen, for the final check that the table holds no unused entries.
  std::set<std::string> designs;
  std::set<std::pair<std::string, std::string>> files;  // folder, file name
  auto add = [&](const std::string& folder, const std::string& design) {
    designs.insert(design);
    // insert reports false for a pair already present: a second picture with this file name in the
    // same folder, including one design listed twice there. The same name in two different folders
    // is allowed.
    if (!files.insert({folder, FileName(design)}).second) {
      throw std::runtime_error("two pictures named " + FileName(design) + " in " + folder);
    }
  };
  // Frames and masks use their categories' folders; textures have none and share the single folder
  // Textures.
  for (const FrameCategory& category : FrameCatalog()) {
    for (const TileDesign& tile : category.tiles) add(category.folder, tile.name);
  }
  for (const MaskCategory& category : MaskCatalog()) {
    for (const MaskDesign& mask : category.masks) add(category.folder, mask.name);
  }
  for (const TextureDesign& texture : TextureCatalog()) add("Textures", texture.name);
  // The set of designs is complete only after every catalog has been walked, so this check must
  // come last.
  for (const auto& [design, name] : Table()) {
    if (!designs.count(design)) throw std::runtime_error("file name for no design: " + design);
  }
}

}  // namespace obramka::datagen
