/*
 * Tests for WriteFileAtomically and ReadFileBytes, run against real files in a temporary folder.
 * They check that a write replaces the old contents while keeping its permission bits, extended
 * attributes, access list and owner. Writing through a symbolic link must update the file it
 * points to and leave the link in place. A writer that throws must leave the old file untouched,
 * and failures must give messages that name the path. FilesIn counts folder entries so a test can
 * tell that no temporary file was left behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "dib_builder.h"
#include "engine/error.h"
#include "engine/image/codecs/codecs.h"
#include "support/test_support.h"

namespace obramka {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Counts every entry, files and folders alike, without descending into subfolders; a count of 1
// after a write means nothing remains beside the target.
std::size_t FilesIn(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(FileIo, WritesAndReadsBackAndReplacesAnOldFile) {
  TempDir dir;
  const fs::path target = dir / "picture.bmp";
  const Bytes first{1, 2, 3};
  WriteFileAtomically(target, first);
  EXPECT_EQ(ReadFileBytes(target), first);
  // Different length and contents from the first write, so reading it back proves the file was
  // fully replaced.
  const Bytes second(200000, 7);
  WriteFileAtomically(target, second);
  EXPECT_EQ(ReadFileBytes(target), second);
  EXPECT_EQ(FilesIn(dir.path()), 1u);
}

TEST(FileIo, NewFileGetsTheUsualPermissions) {
  TempDir dir;
  // The mask is fixed so the expected mode does not depend on the mask the tests run under; it is
  // restored straight after the write.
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
  // 0444 is read-only even for the owner and 0755 has execute bits; masking with 07777 also
  // compares the setuid, setgid and sticky bits.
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
    // Removed each round so the next mode starts from a freshly created file.
    fs::remove(target);
  }
  umask(old_mask);
}

// The attribute's value, or "(none)".
std::string Attribute(const fs::path& file, const char* name) {
  char value[256];
  // getxattr returns the value's length, or -1 when the attribute is missing or longer than the
  // 256-byte buffer; both cases read as "(none)".
  const ssize_t n = getxattr(file.c_str(), name, value, sizeof value);
  return n < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(n));
}

// An access ACL as the kernel stores it: version 2, then tag, permissions and id of each entry.
std::string AccessAcl(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
  // The version takes 4 bytes, then each entry adds 8: a 2-byte tag, 2-byte permissions and a
  // 4-byte id.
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
    // Some file systems refuse user attributes, and then there is nothing to test.
    GTEST_SKIP() << "no extended attributes here: " << std::strerror(errno);
  }
  // Owner rw, user 12345 r, group r, mask r, others nothing.
  const std::string acl = AccessAcl({{0x01, 6, 0xFFFFFFFF},
                                     {0x02, 4, 12345},
                                     {0x04, 4, 0xFFFFFFFF},
                                     {0x10, 4, 0xFFFFFFFF},
                                     {0x20, 0, 0xFFFFFFFF}});
  // Setting an access list may be refused where it is unsupported, so its check below runs only if
  // the set succeeded.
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
  // Handing a file to another user and group needs superuser rights.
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
  // The chain target "abs.bmp" is relative to the links folder, so it resolves through the
  // absolute link to the real file.
  const Case cases[] = {
      {"absolute link", dir / "links" / "abs.bmp", real},
      {"relative link", dir / "links" / "rel.bmp", fs::path("..") / "real" / "picture.bmp"},
      {"link to a link", dir / "links" / "chain.bmp", "abs.bmp"},
  };
  // Each case writes a different byte, so the read-back shows that this write landed in the real
  // file.
  char value = 'a';
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_symlink(c.points_to, c.link);
    WriteFileAtomically(c.link, Bytes{static_cast<std::uint8_t>(value)});
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(c.link)));
    // The link's target is unchanged, so the link itself was neither rewritten nor replaced by a
    // regular file.
    EXPECT_EQ(fs::read_symlink(c.link), c.points_to);
    EXPECT_EQ(testing::ReadFileBytes(real), std::string(1, value));
    struct stat st {};
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The temporary file was made and renamed in the linked file's folder.
    EXPECT_EQ(FilesIn(dir / "real"), 1u);
    ++value;
  }
  // Only the three links are left in their folder; nothing was written beside them.
  EXPECT_EQ(FilesIn(dir / "links"), 3u);
}

TEST(FileIo, ALinkToAFileNotYetThereCreatesIt) {
  TempDir dir;
  const fs::path link = dir / "new.bmp";
  // A dangling relative link; the write must create the file it names in the same folder.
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
  // The writer's own message is kept, wrapped in one that names the target path.
  EXPECT_EQ(message, "Не удалось записать файл «" + target.string() + "»: кодер отказал");
  EXPECT_EQ(testing::ReadFileBytes(target), "old contents");
  // The single file left is the original, so the partly written temporary was removed.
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
            "Не удалось открыть файл «" + missing.string() + "»: No such file or directory");
  // Neither the failed write nor the failed read left any file in the folder.
  EXPECT_EQ(FilesIn(dir.path()), 0u);
}

}  // namespace
}  // namespace obramka
