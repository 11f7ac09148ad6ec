#pragma once

#include <filesystem>

namespace obramka {

// The application folder: settings files, catalogs, presets, textures and help live there. It is
// the folder named by the environment variable OBRAMKA_HOME when that is set, else the folder of
// the running executable.
std::filesystem::path ApplicationFolder();

}  // namespace obramka
