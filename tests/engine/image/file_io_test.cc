#include <gtest/gtest.h>
#include <sys/stat.h>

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
