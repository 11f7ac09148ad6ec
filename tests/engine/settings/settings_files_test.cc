/*
 * Tests the settings files kept between runs. The 56-byte window record CForm.kdt is read into
 * WindowSettings and written back with every byte it does not set left as it was. Text lists are
 * stored in Windows-1251 with CRLF line ends, and the program options use key=value lines.
 * Rewriting the view, window and recent-file files through a symlink must keep both the link and
 * the target's 0600 mode.
 */
#include "engine/settings/settings_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "support/test_support.h"

namespace obramka {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// A record as another run of the program could have left it: maximised, bounds, the text
// "Yes" at offset 20, "Left" at 31 with leftovers of a longer text behind it, odd padding.
std::string StoredRecord() {
  // Record layout, as the reads below show: byte 0 is the window state, and bytes 4..19 hold four
  // little-endian 32-bit bounds. A length-prefixed flag text starts at 20 and a length-prefixed
  // panel text at 31; the rest is padding up to byte 55.
  std::string r(56, '\0');
  r[0] = 2;
  r[1] = 'p';
  r[2] = 'a';
  r[3] = 'd';
  const std::int32_t bounds[] = {-8, 12, 1024, 700};
  for (int i = 0; i < 4; ++i) {
    for (int b = 0; b < 4; ++b) {
      // Little-endian split: -8 as uint32 is 0xFFFFFFF8, so bytes 4..7 become F8 FF FF FF.
      r[4 + 4 * i + b] = static_cast<char>((static_cast<std::uint32_t>(bounds[i]) >> (8 * b)));
    }
  }
  // Length byte 3, then the text, over four of the zeros.
  r.replace(20, 4, "\x03Yes");
  // The length 4 covers only 'Left'; the extra 't' at byte 36 is a leftover that must not become
  // part of the text read.
  r.replace(31, 6, "\x04Leftt");
  r[55] = 'Z';
  return r;
}

TEST(WindowSettings, ReadsTheRecordAndWritesBackEveryByteItDoesNotSet) {
  TempDir dir;
  WriteFileBytes(dir / "CForm.kdt", StoredRecord());
  WindowSettings s = ReadWindowSettings(dir / "CForm.kdt");
  EXPECT_TRUE(s.from_file());
  EXPECT_EQ(s.state(), WindowState::kMaximized);
  EXPECT_EQ(s.left(), -8);
  EXPECT_EQ(s.top(), 12);
  EXPECT_EQ(s.width(), 1024);
  EXPECT_EQ(s.height(), 700);
  EXPECT_EQ(s.flag_text(), "Yes");
  EXPECT_EQ(s.side_panel(), "Left");

  // State, bounds and panel change but the flag text does not, so the written file may differ from
  // the stored one only in bytes 0, 4..19 and 31..36.
  s.set_state(WindowState::kNormal);
  s.set_bounds(10, 20, 900, 650);
  s.set_side_panel("Right");
  WriteWindowSettings(dir / "CForm.kdt", s);

  std::string expected = StoredRecord();
  // The normal state is stored as 0; the stored record used 2 for maximised.
  expected[0] = 0;
  const std::int32_t bounds[] = {10, 20, 900, 650};
  for (int i = 0; i < 4; ++i) {
    for (int b = 0; b < 4; ++b) {
      expected[4 + 4 * i + b] = static_cast<char>(static_cast<std::uint32_t>(bounds[i]) >> (8 * b));
    }
  }
  // "\x05Right" spans bytes 31..36, exactly where the old length, text and leftover byte were.
  expected.replace(31, 6, "\x05Right");
  EXPECT_EQ(ReadFileBytes(dir / "CForm.kdt"), expected);
}

TEST(WindowSettings, MissingOrShortFilesGiveTheDefaults) {
  TempDir dir;
  // 55 bytes is one short of a whole record, so this file gives the defaults just as a missing one
  // does.
  WriteFileBytes(dir / "short.kdt", std::string(55, '\x02'));
  for (const char* name : {"missing.kdt", "short.kdt"}) {
    SCOPED_TRACE(name);
    WindowSettings s = ReadWindowSettings(dir / name);
    EXPECT_FALSE(s.from_file());
    EXPECT_EQ(s.state(), WindowState::kNormal);
    EXPECT_EQ(s.side_panel(), "Right");
  }
  // Written at shutdown all the same: the next start finds a whole record.
  WriteWindowSettings(dir / "missing.kdt", ReadWindowSettings(dir / "missing.kdt"));
  EXPECT_EQ(ReadFileBytes(dir / "missing.kdt").size(), 56u);
}

TEST(TextLines, SingleByteTextWithCrLf) {
  TempDir dir;
  const std::vector<std::string> lines = {"C:\\Фото\\a.jpg", "/home/u/b c.png", "Empty"};
  // The Cyrillic in the first line is written as single-byte Windows-1251, and every line, the
  // last included, ends with CRLF.
  WriteTextLines(dir / "Dirs.lst", lines);
  EXPECT_EQ(ReadFileBytes(dir / "Dirs.lst"),
            "C:\\\xD4\xEE\xF2\xEE\\a.jpg\r\n/home/u/b c.png\r\nEmpty\r\n");
  EXPECT_EQ(ReadTextLines(dir / "Dirs.lst"), lines);
}

TEST(TextLines, ToleratesLoneLineEndsAndMissingFiles) {
  TempDir dir;
  // A bare LF, a CRLF and a missing final line end all split the same way.
  WriteFileBytes(dir / "x.lst", "a\nb\r\nc");
  EXPECT_EQ(ReadTextLines(dir / "x.lst"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(ReadTextLines(dir / "none.lst").empty());
}

// The settings files rewritten at shutdown keep a private mode and a link the user made (say,
// to a shared settings folder).
TEST(SettingsFiles, RewritingKeepsPermissionsAndLinks) {
  TempDir dir;
  std::filesystem::create_directories(dir / "shared");
  struct Case {
    const char* file;
    std::function<void(const std::filesystem::path&)> write;
  };
  // One writer per settings file; each case rewrites a path that is a link into the shared folder.
  const Case cases[] = {
      {kViewSettingsFile, [](const auto& f) { WriteViewSettings(f); }},
      {kWindowSettingsFile, [](const auto& f) { WriteWindowSettings(f, WindowSettings()); }},
      {kRecentFilesFile, [](const auto& f) { WriteTextLines(f, {"/a.bmp"}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::filesystem::path real = dir / "shared" / c.file;
    // The real file lives in the shared folder, starts as "old" with mode 0600, and is reached
    // through a link in dir.
    WriteFileBytes(real, "old");
    ASSERT_EQ(chmod(real.c_str(), 0600), 0);
    std::filesystem::create_symlink(real, dir / c.file);
    c.write(dir / c.file);
    // If a writer put a new file in place of the path, the link would become a regular file; the
    // link must stay and its target's content must change.
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(dir / c.file)));
    EXPECT_NE(ReadFileBytes(real), "old");
    struct stat st {};
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    // Only the permission bits are compared; the file-type bits are masked off.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
}

TEST(ViewSettings, Rewritten) {
  TempDir dir;
  WriteViewSettings(dir / "View.kdt");
  // Only that something was written is checked, not what.
  EXPECT_FALSE(ReadFileBytes(dir / "View.kdt").empty());
}

TEST(ProgramOptions, ReadWhatIsUnderstoodAndKeepTheDefaultsForTheRest) {
  struct Case {
    const char* text;
    ProgramOptions expected;
  };
  for (const Case& c : {
           // Each case pairs a file text with the options it yields. Only the exact lower-case
           // keys with a value of 0 or 1 change anything, and a later duplicate overrides an
           // earlier one.
           Case{"", {.exif_orientation = true, .live_preview = false}},
           Case{"exif_orientation=0\nlive_preview=1\n", {false, true}},
           Case{"live_preview=1\r\nexif_orientation=0", {false, true}},
           Case{"exif_orientation=2\nlive_preview=yes\nother=0\n=1\n\n", {true, false}},
           Case{"exif_orientation =0\nEXIF_ORIENTATION=0\n", {true, false}},
           Case{"exif_orientation=0\nexif_orientation=1\n", {true, false}},
           Case{"colour_managed_view=0\n", {true, false, false}},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseProgramOptions(c.text), c.expected);
  }
  TempDir dir;
  // A missing file gives the default options, not an error.
  EXPECT_EQ(ReadProgramOptions(dir / "none.ini"), ProgramOptions{});
  const ProgramOptions changed{
      .exif_orientation = false, .live_preview = true, .colour_managed_view = false};
  WriteProgramOptions(dir / "Obramka.ini", changed);
  // A round trip through the file must keep all three values as they were written.
  EXPECT_EQ(ReadProgramOptions(dir / "Obramka.ini"), changed);
}

}  // namespace
}  // namespace obramka
