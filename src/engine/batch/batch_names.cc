#include "engine/batch/batch_names.h"

#include <fmt/format.h>

#include <system_error>
#include <unordered_set>

#include "engine/error.h"

namespace obramka {

namespace {

// One spelling per file, so that two ways of naming it ("./a.jpg", "dir/../a.jpg", a linked
// folder) count as the same file.
std::string FileKey(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
  if (error) canonical = absolute.lexically_normal();
  return canonical.string();
}

}  // namespace

const char* BatchExtension(BatchFormat format) {
  switch (format) {
    case BatchFormat::kBmp:
      return ".bmp";
    case BatchFormat::kJpeg:
      return ".jpg";
    case BatchFormat::kPng:
      return ".png";
  }
  return ".bmp";
}

std::string BatchFileName(const std::filesystem::path& source, std::size_t index,
                          const BatchNames& names) {
  const char* extension = BatchExtension(names.format);
  if (names.naming == BatchNaming::kSequence) {
    return fmt::format("{} {}{}", names.word, names.first_number + static_cast<long long>(index),
                       extension);
  }
  std::filesystem::path name = source.filename();
  name.replace_extension(extension);
  if (names.naming == BatchNaming::kPrefix) return kBatchPrefix + name.string();
  return name.string();
}

void CheckBatchWord(const BatchNames& names) {
  if (names.naming != BatchNaming::kSequence) return;
  if (names.word.find_first_of("/\\") != std::string::npos ||
      names.word.find('\0') != std::string::npos) {
    throw Error(fmt::format(
        "Слово «{}» содержит знак / или \\: названия файлов не могут его содержать.", names.word));
  }
}

std::vector<BatchTarget> PlanBatchTargets(const std::vector<std::filesystem::path>& sources,
                                          const std::filesystem::path& folder,
                                          const BatchNames& names) {
  std::unordered_set<std::string> taken;
  for (const std::filesystem::path& source : sources) taken.insert(FileKey(source));
  const std::filesystem::path folder_key = FileKey(folder);
  std::vector<BatchTarget> targets;
  targets.reserve(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const std::filesystem::path name = BatchFileName(sources[i], i, names);
    BatchTarget target;
    target.output = folder / name;
    if (!taken.insert((folder_key / name).string()).second) {
      target.intended = target.output;
      const std::string stem = name.stem().string();
      const std::string extension = name.extension().string();
      for (int n = 2;; ++n) {
        const std::string numbered = fmt::format("{} ({}){}", stem, n, extension);
        if (taken.insert((folder_key / numbered).string()).second) {
          target.output = folder / numbered;
          break;
        }
      }
    }
    targets.push_back(std::move(target));
  }
  return targets;
}

}  // namespace obramka
