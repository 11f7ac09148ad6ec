#pragma once

// The names a batch gives its results: one of the three rules of "Названия", in the output
// folder, with the extension of the chosen type. Two results of one run never share a name, no
// result takes the place of a photo of the run, and none is written through a symbolic link:
// such a name gets a number, " (2)", " (3)"... Files left by earlier runs are overwritten as
// before.
//
// Names are compared as files, not as texts: on a camera card or a share, where "IMG_1.JPG" and
// "IMG_1.jpg" are one file, a result named so would replace the photo. So names that differ
// only in letter case count as one name, and an existing file at a name counts as a photo of the
// run when it is one (the same device and inode), however it is spelt.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace obramka {

// "Названия", in the order of its list.
enum class BatchNaming { kKeepNames = 0, kPrefix = 1, kSequence = 2 };
// "Тип", in the order of its list.
enum class BatchFormat { kBmp = 0, kJpeg = 1, kPng = 2 };

// The words rule 1 puts before the source's name (a blank ends them).
inline constexpr char kBatchPrefix[] = "В РАМКЕ ";
// The word of the sequence rule as the dialog first shows it.
inline constexpr char kDefaultBatchWord[] = "Фото №";

struct BatchNames {
  BatchNaming naming = BatchNaming::kKeepNames;
  std::string word = kDefaultBatchWord;  // the sequence rule's word
  long long first_number = 1;            // the sequence number of the list's first file
  BatchFormat format = BatchFormat::kBmp;
};

// ".bmp", ".jpg" or ".png".
const char* BatchExtension(BatchFormat format);

// The file name (without folder) the rule gives the source at `index` of the list: the source's
// name with the type's extension (a name without one gets it appended), the same after "В РАМКЕ ",
// or the word, a blank and the sequence number.
std::string BatchFileName(const std::filesystem::path& source, std::size_t index,
                          const BatchNames& names);

// Throws Error when the sequence word could not be a file name in the folder (a separator).
void CheckBatchWord(const BatchNames& names);

// Why a result did not get the name its rule gives.
enum class RenameReason {
  kNone,
  kTaken,  // another result of the run or a photo of the run has it
  kLink,   // a symbolic link stands there
};

struct BatchTarget {
  std::filesystem::path output;    // where the result is written
  std::filesystem::path intended;  // the name the rule gave, when a number had to be added
  RenameReason reason = RenameReason::kNone;
  bool renamed() const { return !intended.empty(); }
};

// The outputs of the whole list in `folder`, in list order, named apart from each other and
// from every source of the list.
std::vector<BatchTarget> PlanBatchTargets(const std::vector<std::filesystem::path>& sources,
                                          const std::filesystem::path& folder,
                                          const BatchNames& names);

}  // namespace obramka
