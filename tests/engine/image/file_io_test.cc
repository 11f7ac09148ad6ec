#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/error.h"
#include "engine/image/codecs/codecs.h"
#include "support/test_support.h"

namespace obramka {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::size_t FilesIn(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

std::string ErrorText(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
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
  const std::string message = ErrorText([&] {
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
  EXPECT_EQ(ErrorText([&] {
              WriteFileAtomically(nowhere, Bytes{1});
            }).rfind("Не удалось записать файл «" + nowhere.string() + "»: ", 0),
            0u);
  const fs::path missing = dir / "missing.bmp";
  EXPECT_EQ(ErrorText([&] { ReadFileBytes(missing); }),
            "Не удалось открыть файл «" + missing.string() + "»: No such file or directory");
  EXPECT_EQ(FilesIn(dir.path()), 0u);
}

}  // namespace
}  // namespace obramka
