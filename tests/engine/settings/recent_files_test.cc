/*
 * Checks RecentFiles, a list of at most five picture names, newest first. A list file that is
 * empty or starts with 'Clear' loads as the 'Empty' placeholder, and more than five lines are cut
 * to five. Adding puts a name on top and resets the mark, and duplicates are found by exact
 * comparison. Only names that Windows-1251 holds without loss reach the stored lines.
 * AbsoluteFileName makes names absolute without resolving '..'.
 */
#include "engine/settings/recent_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace obramka {
namespace {

using Lines = std::vector<std::string>;

TEST(RecentFiles, StartUpRulesForTheListFile) {
  struct Case {
    Lines lines;
    Lines items;
  };
  // Each case pairs the file's lines with the items shown after loading; a 'Clear' first line
  // discards everything after it.
  const Case cases[] = {
      {{}, {"Empty"}},
      {{"Clear", "a"}, {"Empty"}},
      {{"Empty"}, {"Empty"}},
      {{"a", "b", "c", "d", "e"}, {"a", "b", "c", "d", "e"}},
      {{"a", "b", "c", "d", "e", "f", "g"}, {"a", "b", "c", "d", "e"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.lines));
    RecentFiles list;
    list.LoadLines(c.lines);
    EXPECT_EQ(list.items(), c.items);
  }
}

TEST(RecentFiles, OnlyNamesTheFileHoldsWithoutLossAreStored) {
  RecentFiles list;
  for (const char* name :
       {"/фото/a.bmp", "/写真/b.bmp", "/x\ny.bmp", "/café/c.png", "/€/d.gif", "/ok/e.jpg"}) {
    // Each add goes to the top, so after six adds the oldest, '/фото/a.bmp', has fallen off the
    // five items.
    list.AddRecentFile(name);
  }
  // The session keeps every name; the file gets those Windows-1251 holds, in order.
  EXPECT_EQ(list.items(),
            (Lines{"/ok/e.jpg", "/€/d.gif", "/café/c.png", "/x\ny.bmp", "/写真/b.bmp"}));
  // The CJK and 'é' names cannot be encoded, and the name with a newline would split a line of the
  // file, so only two of the five are stored.
  EXPECT_EQ(list.StoredLines(), (Lines{"/ok/e.jpg", "/€/d.gif"}));
  RecentFiles placeholder;
  // An empty list is saved as the single placeholder line.
  EXPECT_EQ(placeholder.StoredLines(), (Lines{"Empty"}));
}

TEST(RecentFiles, NamesAreKeptAbsolute) {
  // Relative names are resolved against the current directory, which is read the same way here.
  const std::string here = std::filesystem::current_path().string();
  struct Case {
    std::string name;
    std::string listed;
  };
  // '.' segments are dropped but '..' is kept, and an empty name stays empty rather than becoming
  // the current directory.
  const Case cases[] = {
      {"/p/a.bmp", "/p/a.bmp"},
      {"a.bmp", here + "/a.bmp"},
      {"./sub/./a.bmp", here + "/sub/a.bmp"},
      {"../a.bmp", here + "/../a.bmp"},  // ".." may follow a link, so it stays
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AbsoluteFileName(c.name), c.listed);
  }
}

TEST(RecentFiles, AddingPutsTheNameOnTopAndKeepsFive) {
  struct Case {
    Lines before;
    Lines after;  // after adding "new"
  };
  const Case cases[] = {
      {{"Empty"}, {"new"}},
      {{"a"}, {"new", "a"}},
      {{"a", "b"}, {"new", "a", "b"}},
      {{"a", "b", "c", "d"}, {"new", "a", "b", "c", "d"}},
      {{"a", "b", "c", "d", "e"}, {"new", "a", "b", "c", "d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before));
    RecentFiles list;
    list.LoadLines(c.before);
    // Marks item 3 even when the list has only one or two items, to show that adding resets the
    // mark to 0 whatever it was.
    list.Mark(3);
    list.AddRecentFile("new");
    EXPECT_EQ(list.items(), c.after);
    EXPECT_EQ(list.marked(), 0);
  }
}

TEST(RecentFiles, SixFilesLeaveTheFiveNewestNewestFirst) {
  RecentFiles list;
  for (const char* name : {"1", "2", "3", "4", "5", "6"}) {
    // Only names not already listed are added, so the sixth add pushes out '1', the oldest.
    if (list.IsNewRecentFile(name)) list.AddRecentFile(name);
  }
  EXPECT_EQ(list.items(), (Lines{"6", "5", "4", "3", "2"}));
  EXPECT_FALSE(list.IsNewRecentFile("4"));
  EXPECT_TRUE(list.IsNewRecentFile("1"));
  // A trailing space makes a different name; no trimming is applied.
  EXPECT_TRUE(list.IsNewRecentFile("6 "));  // exact comparison
}

TEST(RecentFiles, ThePlaceholderIsKnown) {
  RecentFiles list;
  EXPECT_TRUE(list.IsPlaceholder(0));
  list.AddRecentFile("a");
  EXPECT_FALSE(list.IsPlaceholder(0));
  // Index 7 is past the one-item list and reports false rather than failing.
  EXPECT_FALSE(list.IsPlaceholder(7));
}

}  // namespace
}  // namespace obramka
