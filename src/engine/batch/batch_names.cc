/*
 * Plans the output paths of a batch. BatchFileName builds each name from the chosen rule, and
 * PlanBatchTargets passes every name through one NameBook, built once from the run's sources, in
 * list order. The book remembers each name it has handed out as an absolute, case-folded key, so
 * the first file to ask for a name keeps it. A later duplicate, a name that is a source file under
 * another spelling, or a symbolic link gets numbered instead. An ordinary existing file at a name
 * is left to be overwritten.
 */
#include "engine/batch/batch_names.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <set>
#include <system_error>
#include <unordered_set>

#include "engine/error.h"

namespace obramka {

namespace {

// One spelling per file, so that two ways of naming it ("./a.jpg", "dir/../a.jpg", a linked
// folder) count as the same file.
std::string FileKey(const std::filesystem::path& path) {
  std::error_code error;
  // When the absolute path or the canonical form cannot be built, the next weaker spelling is used
  // instead, so a key is always produced. Links may then stay unresolved in that key.
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
  if (error) canonical = absolute.lexically_normal();
  return canonical.string();
}

// Upper-case Latin and Cyrillic letters of UTF-8 text in lower case, as a file system that
// ignores letter case compares names.
std::string FoldCase(std::string text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes are examined as unsigned so that the UTF-8 lead and continuation bytes compare against
    // the hexadecimal ranges.
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 'A' && c <= 'Z') {
      text[i] = static_cast<char>(c - 'A' + 'a');
    } else if (c == 0xD0 && i + 1 < text.size()) {
      auto& next = reinterpret_cast<unsigned char&>(text[i + 1]);
      if (next >= 0x90 && next <= 0x9F) {  // А..П
        next = static_cast<unsigned char>(next + 0x20);
      } else if (next >= 0xA0 && next <= 0xAF) {  // Р..Я
        // For these letters the lower-case form has a different lead byte, so both bytes are
        // rewritten.
        text[i] = static_cast<char>(0xD1);
        next = static_cast<unsigned char>(next - 0x20);
      } else if (next >= 0x80 && next <= 0x8F) {  // Ѐ..Џ, Ё among them
        text[i] = static_cast<char>(0xD1);
        next = static_cast<unsigned char>(next + 0x10);
      }
      // Skips the continuation byte so it is not examined again as a character of its own.
      ++i;
    }
  }
  return text;
}

// Identifies a file by device and inode; operator< orders by device first, so it can be a std::set
// key.
struct FileId {
  dev_t device;
  ino_t inode;
  friend bool operator<(const FileId& a, const FileId& b) {
    return a.device != b.device ? a.device < b.device : a.inode < b.inode;
  }
};

// The names of a run's results in one folder, each checked against the names already given,
// the photos of the run and what the folder holds.
class NameBook {
 public:
  NameBook(const std::vector<std::filesystem::path>& sources, const std::filesystem::path& folder)
      : folder_(folder), folder_key_(FileKey(folder)) {
    // Each source is recorded both by its key and, when stat succeeds, by its device and inode. A
    // source that cannot be stat'ed is matched only by its spelling.
    for (const std::filesystem::path& source : sources) {
      taken_.insert(FoldCase(FileKey(source)));
      struct stat st {};
      if (stat(source.c_str(), &st) == 0) sources_.insert({st.st_dev, st.st_ino});
    }
  }

  // Takes `name` when it is free; otherwise says why not.
  RenameReason Take(const std::string& name) {
    // The key is recorded even when a later check rejects the name, so a refused name is never
    // offered again in this run.
    if (!taken_.insert(FoldCase((folder_key_ / name).string())).second) {
      return RenameReason::kTaken;
    }
    const std::filesystem::path path = folder_ / name;
    struct stat st {};
    // lstat, not stat, so that a symbolic link itself is seen rather than its target. Failure
    // means nothing stands there, so the name is free.
    if (lstat(path.c_str(), &st) != 0) return RenameReason::kNone;
    if (S_ISLNK(st.st_mode)) return RenameReason::kLink;
    // An existing file that is one of the run's sources under a different spelling, such as
    // another letter case on a case-insensitive volume.
    if (sources_.count({st.st_dev, st.st_ino}) != 0) return RenameReason::kTaken;
    return RenameReason::kNone;
  }

 private:
  std::filesystem::path folder_;
  std::filesystem::path folder_key_;
  std::unordered_set<std::string> taken_;
  std::set<FileId> sources_;
};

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
  // Reached only for a value outside the enumerators.
  return ".bmp";
}

std::string BatchFileName(const std::filesystem::path& source, std::size_t index,
                          const BatchNames& names) {
  const char* extension = BatchExtension(names.format);
  if (names.naming == BatchNaming::kSequence) {
    // For example, with first_number 1, index 2 and the JPEG type, the name is the word, a blank
    // and "3.jpg".
    return fmt::format("{} {}{}", names.word, names.first_number + static_cast<long long>(index),
                       extension);
  }
  std::filesystem::path name = source.filename();
  // replace_extension also appends the extension when the name has none, so "a" becomes "a.png".
  name.replace_extension(extension);
  if (names.naming == BatchNaming::kPrefix) return kBatchPrefix + name.string();
  return name.string();
}

void CheckBatchWord(const BatchNames& names) {
  if (names.naming != BatchNaming::kSequence) return;
  // An embedded NUL is refused as well, since it would cut the name short at the system call.
  if (names.word.find_first_of("/\\") != std::string::npos ||
      names.word.find('\0') != std::string::npos) {
    throw Error(fmt::format(
        "Слово «{}» содержит знак / или \\: названия файлов не могут его содержать.", names.word));
  }
}

std::vector<BatchTarget> PlanBatchTargets(const std::vector<std::filesystem::path>& sources,
                                          const std::filesystem::path& folder,
                                          const BatchNames& names) {
  NameBook book(sources, folder);
  std::vector<BatchTarget> targets;
  targets.reserve(sources.size());
  // Targets are planned in list order, so when two sources map to the same name, the earlier one
  // keeps it.
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const std::filesystem::path name = BatchFileName(sources[i], i, names);
    BatchTarget target;
    target.output = folder / name;
    target.reason = book.Take(name.string());
    if (target.reason != RenameReason::kNone) {
      // intended is set only here, which is what makes renamed() true.
      target.intended = target.output;
      const std::string stem = name.stem().string();
      const std::string extension = name.extension().string();
      // Each numbered candidate also goes through Take, so numbers already handed out are skipped.
      // For example, "a.jpg" taken twice yields "a (2).jpg", then "a (3).jpg".
      for (int n = 2;; ++n) {
        const std::string numbered = fmt::format("{} ({}){}", stem, n, extension);
        if (book.Take(numbered) == RenameReason::kNone) {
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
