#include "engine/batch/batch_files.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

namespace obramka {

bool IsBatchPictureName(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* known : {".bmp", ".kdr", ".jpg", ".jpeg", ".gif", ".png"}) {
    if (extension == known) return true;
  }
  return false;
}

std::vector<std::filesystem::path> BatchPicturesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code type_error;
    if (it->is_regular_file(type_error) && IsBatchPictureName(it->path())) {
      files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace obramka
