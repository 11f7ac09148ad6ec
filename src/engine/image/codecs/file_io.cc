// Whole-file reads and writes that never leave a half-written file behind.

#include <fcntl.h>
#include <fmt/format.h>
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

#include "engine/error.h"
#include "engine/image/codecs/codecs.h"

namespace obramka {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

[[noreturn]] void WriteFailed(const std::filesystem::path& target, const std::string& reason) {
  throw Error(fmt::format("Не удалось записать файл «{}»: {}", target.string(), reason));
}

// Creates "<target>.tmp-XXXXXX" with a name no other file has, with the permissions a new file
// gets from the user's umask (mkstemp would make it private to the owner).
int CreateTemporary(const std::filesystem::path& target, std::string& name) {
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
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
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

void WriteFileAtomically(const std::filesystem::path& target,
                         const std::function<void(std::FILE*)>& write) {
  // The temporary file sits beside the target so that the final rename stays on one file system.
  std::string temp_name;
  const int fd = CreateTemporary(target, temp_name);
  if (fd < 0) WriteFailed(target, SystemReason(errno));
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
    std::filesystem::rename(temp_path, target, ec);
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
