#pragma once

#include <filesystem>

namespace obramka::datagen {

// The files and folders the program expects beside itself apart from the catalogs: the three
// settings files, the links file, the empty preset lists with their preview folders and the
// effects catalog's folder.
void WriteInstalledFiles(const std::filesystem::path& data);

}  // namespace obramka::datagen
