// Whole-file reads and writes that never leave a half-written file behind.

#include <fcntl.h>
#include <fmt/format.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "engine/error.h"
#include "engine/files/codecs/codecs.h"
#include "engine/image/memory_limit.h"

namespace obramka {

namespace {

[[noreturn]] void WriteFailed(const std::filesystem::path& target, const std::string& reason) {
  throw Error(fmt::format("Не удалось записать файл «{}»: {}", target.string(), reason));
}

// ---- Temporary files that a signal does not leave behind -----------------------------------
//
// A named temporary file exists on disk from its creation to its rename. Its name sits in one
// of these slots meanwhile, and SIGINT, SIGTERM and SIGHUP remove every file named there before
// the process ends as the signal wants. Only signals whose disposition is still the default are
// taken over: a program that handles one itself, or ignores it, keeps running after it.

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct CleanupSlot {
  std::atomic<bool> used{false};
  char path[PATH_MAX]{};
};
// Constant-initialised (zeros in .bss): a dynamic initialiser would touch all 64 pages at start.
constinit std::array<CleanupSlot, 64> cleanup_slots{};
std::mutex cleanup_mutex;  // guards the choice of a free slot
struct sigaction previous_actions[std::size(kSignals)];

void RemoveTemporariesAndEnd(int signal) {
  for (CleanupSlot& slot : cleanup_slots) {
    if (slot.used.load(std::memory_order_acquire)) unlink(slot.path);
  }
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (kSignals[i] == signal) sigaction(signal, &previous_actions[i], nullptr);
  }
  raise(signal);  // delivered with the default action once this handler returns
}

void TakeOverSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
      struct sigaction current {};
      if (sigaction(kSignals[i], nullptr, &current) != 0) continue;
      const bool by_default = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL;
      if (!by_default) continue;
      previous_actions[i] = current;
      struct sigaction ours {};
      ours.sa_handler = RemoveTemporariesAndEnd;
      sigemptyset(&ours.sa_mask);
      sigaction(kSignals[i], &ours, nullptr);
    }
  });
}

// Holds a temporary file's name in a cleanup slot until the file is renamed or removed.
class CleanupEntry {
 public:
  CleanupEntry() = default;
  CleanupEntry(const CleanupEntry&) = delete;
  CleanupEntry& operator=(const CleanupEntry&) = delete;
  ~CleanupEntry() { Release(); }

  void Hold(const std::string& path) {
    TakeOverSignals();
    if (path.size() >= PATH_MAX) return;
    std::lock_guard lock(cleanup_mutex);
    for (CleanupSlot& slot : cleanup_slots) {
      if (slot.used.load(std::memory_order_relaxed)) continue;
      std::memcpy(slot.path, path.c_str(), path.size() + 1);
      slot.used.store(true, std::memory_order_release);
      slot_ = &slot;
      return;
    }
  }
  void Release() {
    if (slot_ != nullptr) slot_->used.store(false, std::memory_order_release);
    slot_ = nullptr;
  }

 private:
  CleanupSlot* slot_ = nullptr;
};

std::atomic<bool> named_temporaries_only{false};

// A name of fixed length in `folder`, whatever the length of the name it will replace, so that a
// file whose name is as long as the file system allows can still be saved.
std::string TemporaryName(const std::filesystem::path& folder) {
  static std::atomic<unsigned> counter{0};
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  auto seed =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  seed ^= static_cast<std::uint64_t>(getpid()) << 32;
  seed += 0x9E3779B97F4A7C15ull * ++counter;
  std::string suffix;
  for (int i = 0; i < 10; ++i, seed /= 36) suffix += kLetters[seed % 36];
  return (folder / (".obramka-" + suffix + ".tmp")).string();
}

// The file being written before it takes the target's name. Where the file system allows, it
// has no name at all until it is complete (O_TMPFILE), so nothing is left however the process
// ends; elsewhere it is a named file beside the target, removed on failure and on the usual
// signals.
class TemporaryFile {
 public:
  TemporaryFile(const std::filesystem::path& folder, mode_t mode) : folder_(folder) {
    if (!named_temporaries_only.load() && access("/proc/self/fd", X_OK) == 0) {
      fd_ = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
      if (fd_ >= 0) return;
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
      name_ = TemporaryName(folder);
      cleanup_.Hold(name_);
      fd_ = open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (fd_ >= 0 || errno != EEXIST) break;
      cleanup_.Release();
    }
    if (fd_ < 0) {
      const int error = errno;
      cleanup_.Release();
      name_.clear();
      errno = error;
    }
  }
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!name_.empty()) unlink(name_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  // The stream now owns the descriptor.
  void HandOver() { fd_ = -1; }

  // Gives the complete file its final name, replacing any file of that name in one step.
  // Returns 0 or the errno of the failure. `open_fd` is the still open descriptor of the file
  // (needed to name a file that has none yet).
  int MoveTo(const std::filesystem::path& file, int open_fd) {
    if (name_.empty()) {
      const std::string proc = "/proc/self/fd/" + std::to_string(open_fd);
      for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TemporaryName(folder_);
        cleanup_.Hold(name);
        if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
          name_ = std::move(name);
          break;
        }
        cleanup_.Release();
        if (errno != EEXIST) return errno;
      }
      if (name_.empty()) return EEXIST;
    }
    if (rename(name_.c_str(), file.c_str()) != 0) return errno;
    name_.clear();
    cleanup_.Release();
    return 0;
  }

 private:
  std::filesystem::path folder_;
  std::string name_;  // empty while the file has no name
  int fd_ = -1;
  CleanupEntry cleanup_;
};

// The file a name finally stands for: a symbolic link (or a chain of them) is followed to the
// file it points at, which need not exist yet, so that saving through a link changes the
// linked file and keeps the link. A loop of links is left to the rename to report.
std::filesystem::path FollowLinks(const std::filesystem::path& target) {
  std::filesystem::path file = target;
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) return file;
    const std::filesystem::path next = std::filesystem::read_symlink(file, ec);
    if (ec) return file;
    file = next.is_absolute() ? next : file.parent_path() / next;
  }
  return file;
}

// A replaced file keeps its permission bits and, where the user may set them, its owner and
// group (only the superuser may give a file away; a group the user belongs to is allowed).
// Returns false when the permissions could not be kept.
bool KeepOwnerAndMode(int fd, const struct stat& old) {
  if (fchown(fd, old.st_uid, old.st_gid) != 0) {
    [[maybe_unused]] const int ignored = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  // After the owner: changing the owner clears the set-id bits.
  return fchmod(fd, old.st_mode & 07777) == 0;
}

// The replaced file's extended attributes go to the new one: its access control list, its
// security label, tags other programs keep there. Each is copied as far as the user may set it;
// one that cannot be (a name space reserved to the superuser, say) is passed over.
void KeepExtendedAttributes(const std::filesystem::path& old_file, int fd) {
  std::vector<char> names;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const ssize_t size = listxattr(old_file.c_str(), nullptr, 0);
    if (size <= 0) return;
    names.resize(static_cast<std::size_t>(size));
    const ssize_t got = listxattr(old_file.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return;
    names.clear();  // the list grew in between: ask again
  }
  std::vector<char> value;
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.data() + at;
    at += std::strlen(name) + 1;
    const ssize_t size = getxattr(old_file.c_str(), name, nullptr, 0);
    if (size < 0) continue;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = getxattr(old_file.c_str(), name, value.data(), value.size());
    if (got < 0) continue;
    [[maybe_unused]] const int ignored =
        fsetxattr(fd, name, value.data(), static_cast<std::size_t>(got), 0);
  }
}

// Flushes the file's data to the disk. A file system that cannot (EINVAL, EROFS) is no failure.
bool SyncToDisk(int fd) { return fsync(fd) == 0 || errno == EINVAL || errno == EROFS; }

// The folder's entry of a renamed file reaches the disk too; its failure is not the save's.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  [[maybe_unused]] const int ignored = fsync(fd);
  close(fd);
}

// Closes the stream on every path.
struct FileCloser {
  std::FILE* file;
  ~FileCloser() {
    if (file != nullptr) std::fclose(file);
  }
};

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// An existing file the user may not write is not replaced, as cp does not: a rename over it
// would succeed, since it asks only for the folder's permission.
void CheckWritable(const std::filesystem::path& target, const std::filesystem::path& file) {
  if (faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0) return;
  if (errno == EACCES || errno == EPERM) {
    WriteFailed(target, "файл защищён от записи, его нельзя заменить");
  }
  if (errno == EROFS) WriteFailed(target, SystemReason(errno));
}

}  // namespace

void UseNamedTemporaryFilesOnly(bool named_only) { named_temporaries_only = named_only; }

Bytes ReadFileBytes(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    throw Error(
        fmt::format("Не удалось открыть файл «{}»: {}", path.string(), SystemReason(errno)));
  }
  FileCloser closer{file};
  // A device or a pipe has no end to read up to, a folder no bytes.
  struct stat st {};
  if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
    throw Error(fmt::format("Не удалось открыть файл «{}»: это не обычный файл", path.string()));
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size > PixelMemoryLimit()) {
    throw Error(fmt::format("Файл «{}» слишком велик ({} МБ): для него не хватит памяти.",
                            path.string(), size >> 20));
  }
  Bytes bytes;
  bytes.reserve(static_cast<std::size_t>(size));
  std::uint8_t chunk[1 << 16];
  for (;;) {
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, file);
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (bytes.size() > PixelMemoryLimit()) {  // the file grew while it was read
      throw Error(
          fmt::format("Файл «{}» слишком велик: для него не хватит памяти.", path.string()));
    }
    if (n < sizeof chunk) break;
  }
  if (std::ferror(file)) {
    throw Error(
        fmt::format("Не удалось прочитать файл «{}»: {}", path.string(), SystemReason(errno)));
  }
  return bytes;
}

Bytes ReadFileStart(const std::filesystem::path& path, std::size_t count) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    throw Error(
        fmt::format("Не удалось открыть файл «{}»: {}", path.string(), SystemReason(errno)));
  }
  FileCloser closer{file};
  struct stat st {};
  if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
    throw Error(fmt::format("Не удалось открыть файл «{}»: это не обычный файл", path.string()));
  }
  Bytes bytes(count);
  bytes.resize(std::fread(bytes.data(), 1, count, file));
  if (std::ferror(file)) {
    throw Error(
        fmt::format("Не удалось прочитать файл «{}»: {}", path.string(), SystemReason(errno)));
  }
  return bytes;
}

// A file that is replaced keeps its permissions (and its owner and group where the user may set
// them) and its extended attributes; a symbolic link is followed, so the file it points at is
// replaced and the link stays. The data reaches the disk before the file takes the target's
// name, and the name before the save is reported done, so that a power loss leaves the old file
// or the new one, never an empty one.
void WriteFileAtomically(const std::filesystem::path& target,
                         const std::function<void(std::FILE*)>& write, LinkAtTarget links) {
  if (links == LinkAtTarget::kRefuse) {
    std::error_code ec;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec))) {
      WriteFailed(target, "на месте файла стоит символическая ссылка, через неё не записываю");
    }
  }
  // Messages name the file as the user named it; the bytes go to the file a link points at.
  const std::filesystem::path file_path =
      links == LinkAtTarget::kFollow ? FollowLinks(target) : target;
  struct stat old {};
  const bool replacing = stat(file_path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (replacing) CheckWritable(target, file_path);
  // The temporary file sits in the folder of the file it replaces, so that the final rename
  // stays on one file system. A private file stays private from the first byte on.
  const std::filesystem::path folder = FolderOf(file_path);
  TemporaryFile temp(folder, replacing ? (old.st_mode & 0777) : 0666);
  if (temp.fd() < 0) WriteFailed(target, SystemReason(errno));
  if (replacing && !KeepOwnerAndMode(temp.fd(), old)) WriteFailed(target, SystemReason(errno));
  // After the mode: an access list sets the group bits from its mask, as the old file had them.
  if (replacing) KeepExtendedAttributes(file_path, temp.fd());
  const int fd = temp.fd();
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) WriteFailed(target, SystemReason(errno));
  temp.HandOver();
  FileCloser closer{file};

  std::string failure;
  try {
    write(file);
    if (std::fflush(file) != 0 || std::ferror(file)) failure = SystemReason(errno);
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "неизвестная ошибка";
  }
  if (failure.empty() && !SyncToDisk(fd)) failure = SystemReason(errno);
  if (failure.empty()) {
    if (const int error = temp.MoveTo(file_path, fd); error != 0) failure = SystemReason(error);
  }
  if (!failure.empty()) WriteFailed(target, failure);
  SyncFolder(folder);
}

void WriteFileAtomically(const std::filesystem::path& target, ByteSpan bytes, LinkAtTarget links) {
  WriteFileAtomically(
      target,
      [&](std::FILE* file) {
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
          throw Error(SystemReason(errno));
        }
      },
      links);
}

}  // namespace obramka
