#pragma once

// The presets a fresh install starts with, so "Загрузить параметры" is never empty: a few
// settings of each frame family, made from the catalog pictures already written into the data
// folder and saved by the program's own savers, each with its preview of a framed photograph.

#include <filesystem>

namespace obramka::datagen {

// The five preset lists and their preview folders in `data`, whose catalogs must be complete.
void WriteStarterPresets(const std::filesystem::path& data);

}  // namespace obramka::datagen
