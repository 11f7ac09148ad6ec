#include "engine/settings/recent_files.h"

#include <gtest/gtest.h>

namespace obramka {
namespace {

using Lines = std::vector<std::string>;

TEST(RecentFiles, StartUpRulesForTheListFile) {
  struct Case {
    Lines lines;
    Lines items;
  };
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
    list.Mark(3);
    list.AddRecentFile("new");
    EXPECT_EQ(list.items(), c.after);
    EXPECT_EQ(list.marked(), 0);
  }
}

TEST(RecentFiles, SixFilesLeaveTheFiveNewestNewestFirst) {
  RecentFiles list;
  for (const char* name : {"1", "2", "3", "4", "5", "6"}) {
    if (list.IsNewRecentFile(name)) list.AddRecentFile(name);
  }
  EXPECT_EQ(list.items(), (Lines{"6", "5", "4", "3", "2"}));
  EXPECT_FALSE(list.IsNewRecentFile("4"));
  EXPECT_TRUE(list.IsNewRecentFile("1"));
  EXPECT_TRUE(list.IsNewRecentFile("6 "));  // exact comparison
}

TEST(RecentFiles, ThePlaceholderIsKnown) {
  RecentFiles list;
  EXPECT_TRUE(list.IsPlaceholder(0));
  list.AddRecentFile("a");
  EXPECT_FALSE(list.IsPlaceholder(0));
  EXPECT_FALSE(list.IsPlaceholder(7));
}

}  // namespace
}  // namespace obramka
