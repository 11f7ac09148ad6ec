#pragma once

// The files "Добавить папку" puts on a batch list: the pictures and project files directly in
// the folder (not in its subfolders), by name.

#include <filesystem>
#include <vector>

namespace obramka {

// Whether the name has the extension of a format the program reads (any letter case).
bool IsBatchPictureName(const std::filesystem::path& file);

// The regular files of `folder` with such names, sorted by name; a folder that cannot be read
// gives none.
std::vector<std::filesystem::path> BatchPicturesIn(const std::filesystem::path& folder);

}  // namespace obramka
