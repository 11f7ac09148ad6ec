/*
 * Lists the regular files directly inside a folder whose extension names a known picture format,
 * sorted by path; a directory error ends the listing and keeps what was gathered before it.
 */
#include "engine/batch/batch_files.h"

#include <algorithm>
#include <system_error>

#include "engine/files/picture_files.h"

namespace obramka {

bool IsBatchPictureName(const std::filesystem::path& file) {
  return FormatOfExtension(file) != PictureFormat::kUnknown;
}

std::vector<std::filesystem::path> BatchPicturesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code type_error;
    // When the file type cannot be read, is_regular_file with an error code returns false, so that
    // entry is skipped rather than ending the walk.
    if (it->is_regular_file(type_error) && IsBatchPictureName(it->path())) {
      files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace obramka
