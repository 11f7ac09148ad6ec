// The data generator writes the same bytes every time, and the committed catalogs are its
// output. The quick run writes the settings files, the first picture of every catalog folder
// and the help's pages (the starter presets need the whole catalogs, so it leaves them out);
// tools/generate_data.sh compares full runs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "support/test_support.h"

namespace obramka {
namespace {

using testing::TempDir;

std::map<std::string, std::string> FilesBelow(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    files[std::filesystem::relative(entry.path(), folder).generic_string()] =
        testing::ReadFileBytes(entry.path());
  }
  return files;
}

bool RunGenerator(const std::filesystem::path& out) {
  const std::string command =
      std::string("\"") + OBRAMKA_DATAGEN + "\" \"" + out.string() + "\" --quick > /dev/null";
  return std::system(command.c_str()) == 0;
}

TEST(GeneratorTest, TwoRunsWriteTheSameBytesAsTheCommittedData) {
  TempDir first;
  TempDir second;
  ASSERT_TRUE(RunGenerator(first.path()));
  ASSERT_TRUE(RunGenerator(second.path()));
  const auto a = FilesBelow(first.path());
  const auto b = FilesBelow(second.path());
  ASSERT_GE(a.size(), 20u);
  ASSERT_EQ(a.size(), b.size());
  const std::filesystem::path committed = std::filesystem::path(OBRAMKA_SOURCE_DIR) / "data";
  for (const auto& [name, bytes] : a) {
    SCOPED_TRACE(name);
    ASSERT_EQ(b.count(name), 1u);
    EXPECT_TRUE(bytes == b.at(name)) << "differs between two runs";
    EXPECT_TRUE(bytes == testing::ReadFileBytes(committed / name))
        << "data/ is out of date: run tools/generate_data.sh";
  }
}

}  // namespace
}  // namespace obramka
