// Whole-file reads and writes that never leave a half-written file behind.

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/error.h"
#include "engine/image/codecs/codecs.h"

namespace obramka {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

[[noreturn]] void WriteFailed(const std::filesystem::path& target, const std::string& reason) {
  throw Error(fmt::format("Не удалось записать файл «{}»: {}", target.string(), reason));
}

// Creates "<target>.tmp-XXXXXX" with a name no other file has, with `mode` less the user's umask
// (mkstemp would make it private to the owner).
int CreateTemporary(const std::filesystem::path& target, mode_t mode, std::string& name) {
  static std::atomic<unsigned> counter{0};
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    seed ^= static_cast<std::uint64_t>(getpid()) << 32;
    seed += 0x9E3779B97F4A7C15ull * ++counter;
    std::string suffix;
    for (int i = 0; i < 6; ++i, seed /= 36) suffix += kLetters[seed % 36];
    name = target.string() + ".tmp-" + suffix;
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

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

// Closes the stream on every path.
struct FileCloser {
  std::FILE* file;
  ~FileCloser() {
    if (file != nullptr) std::fclose(file);
  }
};

}  // namespace

Bytes ReadFileBytes(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    throw Error(
        fmt::format("Не удалось открыть файл «{}»: {}", path.string(), SystemReason(errno)));
  }
  FileCloser closer{file};
  Bytes bytes;
  std::uint8_t chunk[1 << 16];
  for (;;) {
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, file);
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (n < sizeof chunk) break;
  }
  if (std::ferror(file)) {
    throw Error(
        fmt::format("Не удалось прочитать файл «{}»: {}", path.string(), SystemReason(errno)));
  }
  return bytes;
}

// A file that is replaced keeps its permissions (and its owner and group where the user may set
// them) and its extended attributes; a symbolic link is followed, so the file it points at is
// replaced and the link stays.
void WriteFileAtomically(const std::filesystem::path& target,
                         const std::function<void(std::FILE*)>& write) {
  // Messages name the file as the user named it; the bytes go to the file a link points at.
  const std::filesystem::path file_path = FollowLinks(target);
  // The temporary file sits beside the file it replaces so that the final rename stays on one
  // file system.
  struct stat old {};
  const bool replacing = stat(file_path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  // A private file stays private from the first byte on.
  std::string temp_name;
  const int fd = CreateTemporary(file_path, replacing ? (old.st_mode & 0777) : 0666, temp_name);
  if (fd < 0) WriteFailed(target, SystemReason(errno));
  if (replacing && !KeepOwnerAndMode(fd, old)) {
    const int error = errno;
    close(fd);
    unlink(temp_name.c_str());
    WriteFailed(target, SystemReason(error));
  }
  // After the mode: an access list sets the group bits from its mask, as the old file had them.
  if (replacing) KeepExtendedAttributes(file_path, fd);
  const std::filesystem::path temp_path(temp_name);
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    close(fd);
    unlink(temp_name.c_str());
    WriteFailed(target, SystemReason(error));
  }

  std::string failure;
  try {
    write(file);
    if (std::fflush(file) != 0 || std::ferror(file)) failure = SystemReason(errno);
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "неизвестная ошибка";
  }
  if (std::fclose(file) != 0 && failure.empty()) failure = SystemReason(errno);
  if (failure.empty()) {
    std::error_code ec;
    std::filesystem::rename(temp_path, file_path, ec);
    if (!ec) return;
    failure = ec.message();
  }
  std::error_code ignored;
  std::filesystem::remove(temp_path, ignored);
  WriteFailed(target, failure);
}

void WriteFileAtomically(const std::filesystem::path& target, ByteSpan bytes) {
  WriteFileAtomically(target, [&](std::FILE* file) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
      throw Error(SystemReason(errno));
    }
  });
}

}  // namespace obramka
