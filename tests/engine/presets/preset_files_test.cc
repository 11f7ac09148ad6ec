// The preset lists and previews in the application folder.

#include "engine/presets/preset_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/files/codecs/codecs.h"
#include "support/test_support.h"

namespace obramka {
namespace {

namespace fs = std::filesystem;

using testing::SolidBitmap;
using testing::TempDir;

// A record told apart from others only by its size field, which the tests use as its number.
PresetRecord Numbered(int n) {
  PresetRecord r;
  r.size = n;
  return r;
}

// A preview whose pixel tells which record it was saved for.
Bitmap32 PreviewOf(int n) { return SolidBitmap(2, 1, Argb(255, n, 0, 0)); }

// Reads the saved preview back from disk and returns its red channel, the number PreviewOf put
// there.
int PreviewNumber(const fs::path& file) {
  const Bytes bytes = ReadFileBytes(file);
  return RedOf(ReadBmp(bytes).Pixel(0, 0));
}

// Appends count records in order and requires each to land at the next index, starting at 0 in an
// empty folder.
void AppendNumbered(const fs::path& app, FrameKind kind, int count) {
  for (int n = 0; n < count; ++n) {
    ASSERT_EQ(AppendPreset(app, kind, Numbered(n), PreviewOf(n)), n);
  }
}

TEST(PresetFilesTest, PreviewNamesHoldTheRecordNumber) {
  const struct {
    int index;
    const char* name;
  } names[] = {{0, "00.bmp"},  {9, "09.bmp"},    {10, "10.bmp"},
               {99, "99.bmp"}, {100, "100.bmp"}, {1234, "1234.bmp"}};
  // Names use at least two digits and grow past that, and parsing accepts only that spelling back.
  for (const auto& n : names) {
    EXPECT_EQ(PresetPreviewName(n.index), n.name);
    EXPECT_EQ(PresetPreviewIndex(n.name), n.index);
  }
  // The folder part and the case of the extension do not matter.
  EXPECT_EQ(PresetPreviewIndex("dir/05.BMP"), 5);
  // Other spellings of a number would be a second preview of the same record.
  for (const char* other : {"5.bmp", "007.bmp", "010.bmp", "00.jpg", "ab.bmp", "-1.bmp", ".bmp",
                            "1e3.bmp", "99999999999.bmp", "05.bmp.bak"}) {
    EXPECT_FALSE(PresetPreviewIndex(other).has_value()) << other;
  }
}

TEST(PresetFilesTest, AMissingListAndPreviewFolderAreCreated) {
  TempDir app;
  for (const PresetFamily& f : PresetFamilies()) {
    SCOPED_TRACE(f.list_file);
    // Reading an absent list gives no records and leaves an empty list file behind; listing
    // previews likewise creates their folder.
    EXPECT_TRUE(ReadPresetList(app.path(), f.kind).empty());
    EXPECT_TRUE(fs::is_regular_file(app / f.list_file));
    EXPECT_TRUE(ListPresetPreviews(app.path(), f.kind).empty());
    EXPECT_TRUE(fs::is_directory(app.path() / f.preview_folder));
  }
  // A fresh folder takes a first preset: record 0, preview 00.bmp.
  TempDir fresh;
  EXPECT_EQ(AppendPreset(fresh.path(), FrameKind::kMask, Numbered(0), PreviewOf(0)), 0);
  // One preset makes the list exactly one record long.
  EXPECT_EQ(fs::file_size(fresh / "Pre_mask.lst"), kPresetRecordSize);
  EXPECT_TRUE(fs::exists(fresh.path() / "Pre_data/Mask/00.bmp"));
}

TEST(PresetFilesTest, FromTheHundredthPresetOnEachPreviewStillNamesItsRecord) {
  TempDir app;
  AppendNumbered(app.path(), FrameKind::kClassic, 102);
  const std::vector<PresetPreview> previews = ListPresetPreviews(app.path(), FrameKind::kClassic);
  ASSERT_EQ(previews.size(), 102u);
  // Previews come back ordered by the number in their name, not by the text of the name, so entry
  // n holds record n.
  for (int n = 0; n < 102; ++n) {
    const PresetPreview& p = previews[static_cast<std::size_t>(n)];
    EXPECT_EQ(p.index, n);
    EXPECT_EQ(PreviewNumber(p.file), n);
    EXPECT_EQ(ReadPreset(app.path(), FrameKind::kClassic, p.index).size, n);
  }
  // Sorted by name, 100.bmp would come between 10.bmp and 11.bmp.
  EXPECT_EQ(previews[100].file.filename(), "100.bmp");
}

TEST(PresetFilesTest, AMissingPreviewShiftsNoOtherPreset) {
  TempDir app;
  AppendNumbered(app.path(), FrameKind::kOval, 4);
  // Removing preview 01 leaves 00, 02 and 03, each still paired with its own record, so the second
  // listed preview has index 2.
  fs::remove(app.path() / "Pre_data/Ovals/01.bmp");
  // A picture that is no preview is not listed either.
  testing::WriteFileBytes(app.path() / "Pre_data/Ovals/notes.bmp", "x");
  const std::vector<PresetPreview> previews = ListPresetPreviews(app.path(), FrameKind::kOval);
  ASSERT_EQ(previews.size(), 3u);
  for (const PresetPreview& p : previews) {
    EXPECT_EQ(ReadPreset(app.path(), FrameKind::kOval, p.index).size, PreviewNumber(p.file));
  }
  EXPECT_EQ(previews[1].index, 2);
}

TEST(PresetFilesTest, ARecordBeyondTheListIsAnError) {
  TempDir app;
  AppendNumbered(app.path(), FrameKind::kBorder, 2);
  EXPECT_EQ(ReadPreset(app.path(), FrameKind::kBorder, 1).size, 1);
  // Index 2 is one past the last record; negative and far indices are refused the same way.
  for (int index : {2, -1, 1000})
    EXPECT_THROW(ReadPreset(app.path(), FrameKind::kBorder, index), Error);
}

TEST(PresetFilesTest, ADamagedListIsRefusedAndLeftAsItWas) {
  TempDir app;
  // Five bytes over one record, so the length is not a whole number of records.
  const std::string damaged(kPresetRecordSize + 5, '\x01');
  testing::WriteFileBytes(app / "Complex.lst", damaged);
  try {
    ReadPresetList(app.path(), FrameKind::kComplex);
    ADD_FAILURE() << "a damaged list was read";
  } catch (const Error& e) {
    const std::string message = e.what();
    // The message must contain the word for damaged and the list's file name.
    EXPECT_NE(message.find("повреждён"), std::string::npos) << message;
    EXPECT_NE(message.find("Complex.lst"), std::string::npos) << message;
  }
  EXPECT_THROW(AppendPreset(app.path(), FrameKind::kComplex, Numbered(0), PreviewOf(0)), Error);
  EXPECT_THROW(DeletePreset(app.path(), FrameKind::kComplex, 0), Error);
  // The failed append and delete leave the damaged bytes as they were and write no preview.
  EXPECT_EQ(testing::ReadFileBytes(app / "Complex.lst"), damaged);
  EXPECT_FALSE(fs::exists(app.path() / "Pre_data/Complex/00.bmp"));
}

TEST(PresetFilesTest, APreviewThatCannotBeWrittenAppendsNothing) {
  TempDir app;
  AppendNumbered(app.path(), FrameKind::kClassic, 1);
  // Where preview 01.bmp would go there is a folder.
  fs::create_directories(app.path() / "Pre_data/Frames/01.bmp/x");
  // A preview cannot be written where a non-empty folder stands, and the append must then leave
  // the list at one record.
  EXPECT_THROW(AppendPreset(app.path(), FrameKind::kClassic, Numbered(1), PreviewOf(1)), Error);
  EXPECT_EQ(ReadPresetList(app.path(), FrameKind::kClassic).size(), 1u);
}

TEST(PresetFilesTest, DeletingAPresetRenumbersTheLaterPreviews) {
  TempDir app;
  AppendNumbered(app.path(), FrameKind::kMask, 12);
  // Deleting record 1 of 12 moves the later records down by one and renames their previews to
  // match, so the name 11.bmp disappears.
  DeletePreset(app.path(), FrameKind::kMask, 1);
  const std::vector<PresetRecord> records = ReadPresetList(app.path(), FrameKind::kMask);
  ASSERT_EQ(records.size(), 11u);
  const std::vector<PresetPreview> previews = ListPresetPreviews(app.path(), FrameKind::kMask);
  ASSERT_EQ(previews.size(), 11u);
  for (std::size_t i = 0; i < previews.size(); ++i) {
    EXPECT_EQ(previews[i].index, static_cast<int>(i));
    EXPECT_EQ(PreviewNumber(previews[i].file), records[i].size);
    // Each record after the first now holds number i + 1, since number 1 was removed.
    EXPECT_EQ(records[i].size, i == 0 ? 0 : static_cast<int>(i) + 1);
  }
  EXPECT_FALSE(fs::exists(app.path() / "Pre_data/Mask/11.bmp"));
  // Only 11 records remain, so index 11 is past the end.
  EXPECT_THROW(DeletePreset(app.path(), FrameKind::kMask, 11), Error);
}

}  // namespace
}  // namespace obramka

namespace obramka {
namespace {

// Two programs saving presets at once: each saving reads, grows and writes the whole list, and
// none of them is lost.
TEST(PresetFilesTest, ProgramsSavingAtOnceLoseNoPreset) {
  testing::TempDir app;
  constexpr int kPrograms = 4;
  constexpr int kEach = 15;
  std::vector<pid_t> children;
  for (int p = 0; p < kPrograms; ++p) {
    // Each child process appends the numbers p * 100 + n, which never collide between processes
    // because n stays below 100.
    const pid_t pid = fork();
    if (pid == 0) {
      for (int n = 0; n < kEach; ++n) {
        PresetRecord r;
        r.size = p * 100 + n;
        AppendPreset(app.path(), FrameKind::kBorder, r, testing::SolidBitmap(2, 1, kBlack32));
      }
      // _exit ends the child without running the exit handlers it inherited from the test process.
      _exit(0);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child whose append threw would end abnormally instead of reaching _exit(0), and fails
    // here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::vector<PresetRecord> records = ReadPresetList(app.path(), FrameKind::kBorder);
  // Every append of every process must show up once: 60 records with distinct numbers and 60
  // previews.
  ASSERT_EQ(records.size(), std::size_t{kPrograms * kEach});
  std::vector<int> seen;
  for (const PresetRecord& r : records) seen.push_back(r.size);
  std::sort(seen.begin(), seen.end());
  // After sorting, unique returning the end means no number appears twice.
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(ListPresetPreviews(app.path(), FrameKind::kBorder).size(),
            std::size_t{kPrograms * kEach});
}

}  // namespace
}  // namespace obramka
