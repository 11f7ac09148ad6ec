/*
 * Reads, appends to and deletes from each frame family's preset list, and keeps the numbered
 * preview pictures in the family folder in step with the records. Each change reads the whole
 * list, parses it to count or edit records, and writes it back through WriteFileAtomically.
 * AppendPreset and DeletePreset hold a FolderLock on the preview folder across that
 * read-modify-write. A damaged list, a missing record, or a failed folder creation, open or rename
 * throws Error with a Russian message naming the file.
 */
#include "engine/presets/preset_files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/error.h"
#include "engine/files/codecs/codecs.h"

namespace obramka {

namespace fs = std::filesystem;

namespace {

// Longest record number a preview name may hold: more digits would not fit an int.
constexpr std::size_t kMaxIndexDigits = 9;

// create_directories reports no error when the folder already exists, so only real failures throw.
void CreateFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    throw Error(
        fmt::format("Не удалось создать папку «{}»: {}", folder.string(), SystemReason(ec)));
  }
}

// The list's bytes; a missing list is created empty first.
Bytes ReadListBytes(const fs::path& list) {
  std::error_code ec;
  if (!fs::exists(list, ec)) {
    CreateFolder(list.parent_path());
    // Writing an empty file here gives CheckWritable a file to open with r+b, which fails on a
    // missing one.
    WriteFileAtomically(list, ByteSpan{});
    return {};
  }
  return ReadFileBytes(list);
}

std::vector<PresetRecord> ParseList(const fs::path& list, const Bytes& bytes) {
  try {
    return ParsePresetList(bytes);
  } catch (const Error& e) {
    // Adds the list's path to the parser's message, so the user learns which list is damaged.
    throw Error(fmt::format("{} Файл: «{}».", e.what(), list.string()));
  }
}

// A list that exists but cannot be written (read-only, or a folder) is refused before
// anything else is written.
void CheckWritable(const fs::path& list) {
  // Mode r+b opens for reading and writing without truncating or creating, so it tests writability
  // and leaves the list unchanged.
  std::FILE* file = std::fopen(list.c_str(), "r+b");
  if (file == nullptr) {
    throw Error(fmt::format("Не удалось открыть для записи файл «{}»: {}", list.string(),
                            SystemReason(errno)));
  }
  std::fclose(file);
}

[[noreturn]] void NoSuchRecord(const fs::path& list, int index, std::size_t count) {
  throw Error(fmt::format("В файле «{}» нет набора параметров № {} (наборов в нём: {}).",
                          list.string(), index, count));
}

void WriteList(const fs::path& list, const std::vector<PresetRecord>& records) {
  Bytes bytes;
  bytes.reserve(records.size() * kPresetRecordSize);
  for (const PresetRecord& r : records) EncodePresetRecord(r, bytes);
  WriteFileAtomically(list, bytes);
}

}  // namespace

const std::vector<PresetFamily>& PresetFamilies() {
  static const std::vector<PresetFamily> kFamilies = {
      {FrameKind::kClassic, "Presets.lst", "Pre_data/Frames", "classic"},
      {FrameKind::kOval, "P_Oval.lst", "Pre_data/Ovals", "oval"},
      {FrameKind::kMask, "Pre_mask.lst", "Pre_data/Mask", "mask"},
      {FrameKind::kBorder, "PreBor.lst", "Pre_data/Borders", "border"},
      {FrameKind::kComplex, "Complex.lst", "Pre_data/Complex", "complex"},
  };
  return kFamilies;
}

const PresetFamily& PresetFamilyOf(FrameKind kind) {
  // Indexes by the enum's value, so kFamilies must list the families in FrameKind's order and kind
  // must be below the table's size.
  return PresetFamilies()[static_cast<std::size_t>(kind)];
}

namespace {

// A list is read, grown and written again as a whole; two programs doing it at once would each
// write the list they read and one preset would be lost. The family's preview folder is held
// locked (an advisory lock, released with the descriptor) from the reading to the writing.
class FolderLock {
 public:
  explicit FolderLock(const fs::path& folder)
      : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;  // no lock to be had: as before, unguarded
    // Retries while flock is interrupted by a signal; any other failure leaves the folder unlocked
    // and the caller goes on.
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  // Negative when the folder could not be opened; then nothing is locked or closed.
  int fd_;
};

}  // namespace

fs::path PresetListFile(const fs::path& app_folder, FrameKind kind) {
  return app_folder / PresetFamilyOf(kind).list_file;
}

fs::path PresetPreviewFolder(const fs::path& app_folder, FrameKind kind) {
  return app_folder / PresetFamilyOf(kind).preview_folder;
}

std::string PresetPreviewName(int index) {
  return fmt::format("{}{}.bmp", index < 10 ? "0" : "", index);
}

std::optional<int> PresetPreviewIndex(const fs::path& file) {
  const std::string name = file.filename().string();
  // The shortest accepted name is "00.bmp" (6 characters); the longest is kMaxIndexDigits digits
  // plus ".bmp".
  if (name.size() < 6 || name.size() > kMaxIndexDigits + 4) return std::nullopt;
  const std::string stem = name.substr(0, name.size() - 4);
  std::string ext = name.substr(name.size() - 4);
  // Lower-cases only ASCII letters, so ".BMP" and ".Bmp" match.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  if (ext != ".bmp") return std::nullopt;
  if (!std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // The stem is all digits and between 2 and 9 long, so stoi can neither throw nor overflow.
  const int index = std::stoi(stem);
  // "7.bmp" or "007.bmp" would be a second name for record 7.
  if (PresetPreviewName(index) != stem + ".bmp") return std::nullopt;
  return index;
}

std::vector<PresetPreview> ListPresetPreviews(const fs::path& app_folder, FrameKind kind) {
  const fs::path folder = PresetPreviewFolder(app_folder, kind);
  // A missing folder gives an empty listing rather than an error.
  CreateFolder(folder);
  std::vector<PresetPreview> previews;
  std::error_code ec;
  // An error while iterating ends the loop quietly, and the previews found so far are returned.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Subfolders and entries whose type cannot be read are skipped.
    if (!it->is_regular_file(ec)) continue;
    if (std::optional<int> index = PresetPreviewIndex(it->path())) {
      previews.push_back({*index, it->path()});
    }
  }
  // Sorts by number, not by name: as text, "100.bmp" would come before "11.bmp".
  std::sort(previews.begin(), previews.end(),
            [](const PresetPreview& a, const PresetPreview& b) { return a.index < b.index; });
  return previews;
}

std::vector<PresetRecord> ReadPresetList(const fs::path& app_folder, FrameKind kind) {
  const fs::path list = PresetListFile(app_folder, kind);
  return ParseList(list, ReadListBytes(list));
}

PresetRecord ReadPreset(const fs::path& app_folder, FrameKind kind, int index) {
  const std::vector<PresetRecord> records = ReadPresetList(app_folder, kind);
  if (index < 0 || static_cast<std::size_t>(index) >= records.size()) {
    NoSuchRecord(PresetListFile(app_folder, kind), index, records.size());
  }
  return records[static_cast<std::size_t>(index)];
}

int AppendPreset(const fs::path& app_folder, FrameKind kind, const PresetRecord& record,
                 const Bitmap32& preview) {
  const fs::path list = PresetListFile(app_folder, kind);
  const fs::path folder = PresetPreviewFolder(app_folder, kind);
  CreateFolder(folder);
  // Taken after the folder exists, since opening needs it, and before the list is read, so two
  // appends cannot count the same records.
  const FolderLock lock(folder);
  Bytes bytes = ReadListBytes(list);
  // The parse only validates and counts; the raw bytes are kept and the new record is added to
  // them, so existing records are written back byte for byte.
  const std::size_t count = ParseList(list, bytes).size();
  // Checked before the preview is written, so an unwritable list leaves no stray preview.
  CheckWritable(list);
  EncodePresetRecord(record, bytes);  // a string too long throws before any write
  // The new index is the old count: a list of 3 records gives index 3 and preview "03.bmp".
  const int index = static_cast<int>(count);

  // The preview first: a list never gets a record whose preview could not be written.
  Bytes bmp;
  EncodeBmp(preview, 24, bmp);
  const fs::path preview_file = folder / PresetPreviewName(index);
  WriteFileAtomically(preview_file, bmp);
  try {
    WriteFileAtomically(list, bytes);
  } catch (...) {
    // Removes the new preview so that it never stands without its record; a failed removal is
    // ignored and the original exception is rethrown.
    std::error_code ec;
    fs::remove(preview_file, ec);
    throw;
  }
  return index;
}

void DeletePreset(const fs::path& app_folder, FrameKind kind, int index) {
  const fs::path list = PresetListFile(app_folder, kind);
  // Unlike AppendPreset, the preview folder is not created first, so a missing folder means no
  // lock.
  const FolderLock lock(PresetPreviewFolder(app_folder, kind));
  std::vector<PresetRecord> records = ParseList(list, ReadListBytes(list));
  if (index < 0 || static_cast<std::size_t>(index) >= records.size()) {
    NoSuchRecord(list, index, records.size());
  }
  CheckWritable(list);
  // The count before erasing bounds the renaming loop below.
  const int count = static_cast<int>(records.size());
  records.erase(records.begin() + index);
  // The list is written before any preview moves, so a failed rename leaves the records right and
  // only the pictures out of step.
  WriteList(list, records);

  const fs::path folder = PresetPreviewFolder(app_folder, kind);
  std::error_code ec;
  // The deleted record's preview may be missing; that error is ignored.
  fs::remove(folder / PresetPreviewName(index), ec);
  // Moves each later preview down one number in rising order, so each target name is already free:
  // deleting 2 of 5 moves 03 to 02, then 04 to 03.
  for (int k = index + 1; k < count; ++k) {
    const fs::path from = folder / PresetPreviewName(k);
    // A missing preview is skipped, leaving a gap at its number rather than stopping the renaming.
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, folder / PresetPreviewName(k - 1), ec);
    if (ec) {
      throw Error(
          fmt::format("Не удалось переименовать файл «{}»: {}", from.string(), SystemReason(ec)));
    }
  }
}

}  // namespace obramka
