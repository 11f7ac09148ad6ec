#include <fcntl.h>
#include <fmt/format.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "dib_builder.h"
#include "engine/error.h"
#include "engine/files/codecs/codecs.h"
#include "engine/image/memory_limit.h"
#include "support/test_support.h"

namespace obramka {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::size_t FilesIn(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(FileIo, WritesAndReadsBackAndReplacesAnOldFile) {
  TempDir dir;
  const fs::path target = dir / "picture.bmp";
  const Bytes first{1, 2, 3};
  WriteFileAtomically(target, first);
  EXPECT_EQ(ReadFileBytes(target), first);
  const Bytes second(200000, 7);
  WriteFileAtomically(target, second);
  EXPECT_EQ(ReadFileBytes(target), second);
  EXPECT_EQ(FilesIn(dir.path()), 1u);
}

TEST(FileIo, NewFileGetsTheUsualPermissions) {
  TempDir dir;
  const mode_t old_mask = umask(022);
  WriteFileAtomically(dir / "a.bin", Bytes{1});
  umask(old_mask);
  struct stat st {};
  ASSERT_EQ(stat((dir / "a.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(FileIo, ReplacedFileKeepsItsPermissions) {
  TempDir dir;
  const mode_t old_mask = umask(022);
  for (const mode_t mode : {0600u, 0640u, 0755u, 0444u}) {
    SCOPED_TRACE(mode);
    // Only the superuser replaces a file without write permission (as cp does); an ordinary
    // user is refused (see below).
    if (mode == 0444u && geteuid() != 0) continue;
    const fs::path target = dir / "private.bin";
    testing::WriteFileBytes(target, "old");
    ASSERT_EQ(chmod(target.c_str(), mode), 0);
    WriteFileAtomically(target, Bytes{1, 2});
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(testing::ReadFileBytes(target), std::string("\x01\x02"));
    fs::remove(target);
  }
  umask(old_mask);
}

// The attribute's value, or "(none)".
std::string Attribute(const fs::path& file, const char* name) {
  char value[256];
  const ssize_t n = getxattr(file.c_str(), name, value, sizeof value);
  return n < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(n));
}

// An access ACL as the kernel stores it: version 2, then tag, permissions and id of each entry.
std::string AccessAcl(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
  Bytes b;
  testing::Put32(b, 2);
  for (const auto& [tag, perm, id] : entries) {
    testing::Put16(b, tag);
    testing::Put16(b, perm);
    testing::Put32(b, id);
  }
  return std::string(b.begin(), b.end());
}

// Extended attributes, the access control list among them, stay with the file it replaces.
TEST(FileIo, ReplacedFileKeepsItsExtendedAttributesAndAccessList) {
  TempDir dir;
  const fs::path target = dir / "shared.bin";
  testing::WriteFileBytes(target, "old");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  const std::string note = "framed for the exhibition";
  if (setxattr(target.c_str(), "user.obramka.note", note.data(), note.size(), 0) != 0) {
    GTEST_SKIP() << "no extended attributes here: " << std::strerror(errno);
  }
  // Owner rw, user 12345 r, group r, mask r, others nothing.
  const std::string acl = AccessAcl({{0x01, 6, 0xFFFFFFFF},
                                     {0x02, 4, 12345},
                                     {0x04, 4, 0xFFFFFFFF},
                                     {0x10, 4, 0xFFFFFFFF},
                                     {0x20, 0, 0xFFFFFFFF}});
  const bool has_acl =
      setxattr(target.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;

  WriteFileAtomically(target, Bytes{1, 2});
  EXPECT_EQ(testing::ReadFileBytes(target), std::string("\x01\x02"));
  EXPECT_EQ(Attribute(target, "user.obramka.note"), note);
  if (has_acl) {
    EXPECT_EQ(Attribute(target, "system.posix_acl_access"), acl);
  }
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(FileIo, ReplacedFileKeepsItsOwnerWhereAllowed) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file to another owner";
  TempDir dir;
  const fs::path target = dir / "theirs.bin";
  testing::WriteFileBytes(target, "old");
  ASSERT_EQ(chown(target.c_str(), 4321, 8765), 0);
  WriteFileAtomically(target, Bytes{7});
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 8765u);
}

TEST(FileIo, SavingThroughALinkReplacesTheLinkedFileAndKeepsTheLink) {
  TempDir dir;
  fs::create_directories(dir / "real");
  fs::create_directories(dir / "links");
  const fs::path real = dir / "real" / "picture.bmp";
  testing::WriteFileBytes(real, "old");
  ASSERT_EQ(chmod(real.c_str(), 0600), 0);
  struct Case {
    const char* what;
    fs::path link;
    fs::path points_to;
  };
  const Case cases[] = {
      {"absolute link", dir / "links" / "abs.bmp", real},
      {"relative link", dir / "links" / "rel.bmp", fs::path("..") / "real" / "picture.bmp"},
      {"link to a link", dir / "links" / "chain.bmp", "abs.bmp"},
  };
  char value = 'a';
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_symlink(c.points_to, c.link);
    WriteFileAtomically(c.link, Bytes{static_cast<std::uint8_t>(value)});
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(c.link)));
    EXPECT_EQ(fs::read_symlink(c.link), c.points_to);
    EXPECT_EQ(testing::ReadFileBytes(real), std::string(1, value));
    struct stat st {};
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The temporary file was made and renamed in the linked file's folder.
    EXPECT_EQ(FilesIn(dir / "real"), 1u);
    ++value;
  }
  EXPECT_EQ(FilesIn(dir / "links"), 3u);
}

TEST(FileIo, ALinkToAFileNotYetThereCreatesIt) {
  TempDir dir;
  const fs::path link = dir / "new.bmp";
  fs::create_symlink("made.bmp", link);
  WriteFileAtomically(link, Bytes{5});
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(testing::ReadFileBytes(dir / "made.bmp"), std::string("\x05"));
}

TEST(FileIo, FailingWriterKeepsTheOldFileAndLeavesNoTemporary) {
  TempDir dir;
  const fs::path target = dir / "keep.bin";
  testing::WriteFileBytes(target, "old contents");
  const std::string message = testing::ErrorText([&] {
    WriteFileAtomically(target, [](std::FILE* file) {
      std::fputs("partial", file);
      throw Error("кодер отказал");
    });
  });
  EXPECT_EQ(message, "Не удалось записать файл «" + target.string() + "»: кодер отказал");
  EXPECT_EQ(testing::ReadFileBytes(target), "old contents");
  EXPECT_EQ(FilesIn(dir.path()), 1u);
}

TEST(FileIo, MissingFolderAndMissingFileAreErrors) {
  TempDir dir;
  const fs::path nowhere = dir / "no-such-folder" / "x.bmp";
  EXPECT_EQ(testing::ErrorText([&] {
              WriteFileAtomically(nowhere, Bytes{1});
            }).rfind("Не удалось записать файл «" + nowhere.string() + "»: ", 0),
            0u);
  const fs::path missing = dir / "missing.bmp";
  EXPECT_EQ(testing::ErrorText([&] { ReadFileBytes(missing); }),
            "Не удалось открыть файл «" + missing.string() + "»: нет такого файла или папки");
  EXPECT_EQ(FilesIn(dir.path()), 0u);
}

}  // namespace
}  // namespace obramka

namespace obramka {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// The names in a folder, sorted.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `body` in a child process and returns how it ended: its exit status, or 1000 + the
// signal that ended it.
int InChildProcess(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

constexpr uid_t kOrdinaryUser = 65534;  // "nobody"

// An ordinary user's view of the files: the superuser passes every permission check, so in a
// child process it becomes "nobody" first.
bool BecomeOrdinaryUser() {
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 && setgid(kOrdinaryUser) == 0 && setuid(kOrdinaryUser) == 0;
}

// Names as long as a folder entry may be (255 bytes) are saved: the temporary file's name does
// not grow with the target's.
TEST(FileIo, NamesOfTheLongestLengthAreSaved) {
  TempDir dir;
  std::string cyrillic;
  for (int i = 0; i < 125; ++i) cyrillic += "ф";
  const std::string names[] = {std::string(251, 'a') + ".jpg", cyrillic + ".jpg"};
  for (const bool named : {false, true}) {
    UseNamedTemporaryFilesOnly(named);
    for (const std::string& name : names) {
      SCOPED_TRACE(name.size());
      ASSERT_LE(name.size(), 255u);
      WriteFileAtomically(dir / name, Bytes{1, 2, 3});
      WriteFileAtomically(dir / name, Bytes{4, 5});  // and replaced
      EXPECT_EQ(testing::ReadFileBytes(dir / name), std::string("\x04\x05"));
      fs::remove(dir / name);
    }
  }
  UseNamedTemporaryFilesOnly(false);
  EXPECT_TRUE(NamesIn(dir.path()).empty());
}

// A rename over a file asks only for the folder's permission; a file the user made read-only, or
// one of another user in a shared folder, is still not replaced, as cp does not replace it.
TEST(FileIo, AFileTheUserMayNotWriteIsNotReplaced) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  const fs::path own = dir / "own.jpg";
  const fs::path theirs = dir / "theirs.jpg";
  testing::WriteFileBytes(own, "own photo");
  testing::WriteFileBytes(theirs, "their photo");
  ASSERT_EQ(chmod(own.c_str(), 0444), 0);
  ASSERT_EQ(chmod(theirs.c_str(), 0644), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(own.c_str(), kOrdinaryUser, kOrdinaryUser), 0);
    ASSERT_EQ(chown(theirs.c_str(), 4321, 4321), 0);
  }
  struct Case {
    fs::path file;
    bool possible;
  };
  // Without the superuser, this test cannot make a file of another user.
  for (const Case& c : {Case{own, true}, Case{theirs, root}}) {
    if (!c.possible) continue;
    SCOPED_TRACE(c.file.filename().string());
    const int result = InChildProcess([&] {
      if (!BecomeOrdinaryUser()) return 2;
      const std::string message =
          testing::ErrorText([&] { WriteFileAtomically(c.file, Bytes{9}); });
      return message == "Не удалось записать файл «" + c.file.string() +
                            "»: файл защищён от записи, его нельзя заменить"
                 ? 0
                 : 3;
    });
    EXPECT_EQ(result, 0);
  }
  EXPECT_EQ(testing::ReadFileBytes(own), "own photo");
  EXPECT_EQ(testing::ReadFileBytes(theirs), "their photo");
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"own.jpg", "theirs.jpg"}));
}

TEST(FileIo, ALinkAtANameTheProgramMadeUpIsNotWrittenThrough) {
  TempDir dir;
  const fs::path photo = dir / "photo.jpg";
  const fs::path link = dir / "result.jpg";
  testing::WriteFileBytes(photo, "photo");
  fs::create_symlink("photo.jpg", link);
  EXPECT_EQ(testing::ErrorText([&] { WriteFileAtomically(link, Bytes{1}, LinkAtTarget::kRefuse); }),
            "Не удалось записать файл «" + link.string() +
                "»: на месте файла стоит символическая ссылка, через неё не записываю");
  EXPECT_EQ(testing::ReadFileBytes(photo), "photo");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
}

// A process ended during a save leaves the old file whole and nothing else: the unnamed
// temporary file goes with the process whatever ends it; a named one (on file systems without
// unnamed files) is removed on SIGINT, SIGTERM and SIGHUP.
TEST(FileIo, ASaveEndedBySignalLeavesTheOldFileAndNoTemporary) {
  struct Case {
    bool named;
    int signal;
  };
  const Case cases[] = {{false, SIGKILL}, {false, SIGINT}, {false, SIGTERM},
                        {true, SIGINT},   {true, SIGTERM}, {true, SIGHUP}};
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} temporary, signal {}", c.named ? "named" : "unnamed", c.signal));
    TempDir dir;
    const fs::path target = dir / "photo.jpg";
    testing::WriteFileBytes(target, "the old photo");
    const int ended = InChildProcess([&] {
      UseNamedTemporaryFilesOnly(c.named);
      WriteFileAtomically(target, [&](std::FILE* file) {
        const std::string half(100000, 'x');
        std::fwrite(half.data(), 1, half.size(), file);
        std::fflush(file);
        raise(c.signal);
        std::fwrite(half.data(), 1, half.size(), file);
      });
      return 0;
    });
    EXPECT_EQ(ended, 1000 + c.signal);
    EXPECT_EQ(testing::ReadFileBytes(target), "the old photo");
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"photo.jpg"});
  }
}

TEST(FileIo, OnlyRegularFilesWithinThePixelMemoryAreRead) {
  TempDir dir;
  const fs::path fifo = dir / "pipe.jpg";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // O_NONBLOCK is not ours to set: the fifo gets a writer so that opening it does not wait.
  const int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  for (const fs::path& path : {fs::path("/dev/zero"), dir.path(), fifo}) {
    SCOPED_TRACE(path.string());
    EXPECT_EQ(testing::ErrorText([&] { ReadFileBytes(path); }),
              "Не удалось открыть файл «" + path.string() + "»: это не обычный файл");
  }
  close(writer);
  const fs::path big = dir / "big.bmp";
  testing::WriteFileBytes(big, std::string(3 << 20, 'B'));
  const std::size_t old_limit = SetPixelMemoryLimit(2 << 20);
  EXPECT_EQ(testing::ErrorText([&] { ReadFileBytes(big); }),
            "Файл «" + big.string() + "» слишком велик (3 МБ): для него не хватит памяти.");
  SetPixelMemoryLimit(old_limit);
  EXPECT_EQ(ReadFileBytes(big).size(), 3u << 20);
}

}  // namespace
}  // namespace obramka
