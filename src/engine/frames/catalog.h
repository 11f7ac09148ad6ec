#pragma once

// The picture catalogs beside the program: frame tiles, mask pictures and textures, and the
// rules by which a catalog folder is listed.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/image/color.h"

namespace obramka {

// One category tab of a catalog.
struct CatalogCategory {
  const char* caption;      // the tab's text, e.g. "Простые"
  const char* folder;       // below the application folder, e.g. "Data/Simple"
  const char* preset_name;  // how a parameter preset names the category, e.g. "Simple"
};

// The frame catalog's tabs "Простые" .. "Прочие" and the mask catalog's "Прямоугольные",
// "Овальные", "Разное", in tab order.
const std::vector<CatalogCategory>& FrameCategories();
const std::vector<CatalogCategory>& MaskCategories();

std::filesystem::path CategoryFolder(const std::filesystem::path& app_folder,
                                     const CatalogCategory& category);
// The texture folder of the background dialog.
std::filesystem::path TextureFolder(const std::filesystem::path& app_folder);

// Whether a file name has one of the catalog extensions BMP, JPG, WMF, EMF, ICO, GIF, PCX,
// TGA, PNG, in any letter case.
bool HasCatalogExtension(const std::filesystem::path& file);

// The full paths of the catalog pictures in `folder`: files with a catalog extension, hidden
// files and sub-folders left out, sorted by full path without regard to case. A missing or
// unreadable folder lists nothing.
std::vector<std::filesystem::path> ListCatalogFolder(const std::filesystem::path& folder);

// "Фон за рамкой" taken from the frame picture: the colour of its pixel (1, 1), read with the
// general picture loader (a picture narrower or lower than 2 pixels gives its last column or
// row). An empty name asks the user to choose a frame; an unreadable picture throws the
// loader's Error.
WinColor SampleFrameColour(const std::filesystem::path& frame_file);

}  // namespace obramka
