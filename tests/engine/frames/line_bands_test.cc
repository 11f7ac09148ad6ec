/*
 * Checks how BalancedRowBands cuts rows 0 to height into bands that hold about the same number of
 * points, one band per core, and how CountPointRow tallies a point into its row.
 */
#include "engine/frames/line_bands.h"

#include <gtest/gtest.h>

#include <vector>

namespace obramka {
namespace {

TEST(LineBands, BandsHoldAboutTheSameNumberOfPoints) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> rows;
    int count;
    std::vector<Rect> bands;
  };
  const Case cases[] = {
      {"even", std::vector<std::int64_t>(100, 1000), 2, {{0, 0, 7, 50}, {0, 50, 7, 100}}},
      {"three",
       std::vector<std::int64_t>(90, 1000),
       3,
       {{0, 0, 7, 30}, {0, 30, 7, 60}, {0, 60, 7, 100}}},
      // All the points on the first rows: the first band is short, the last takes the rest.
      {"crowded top", {60000, 60000, 0, 0}, 2, {{0, 0, 7, 1}, {0, 1, 7, 100}}},
      {"too few to share", std::vector<std::int64_t>(100, 10), 2, {{0, 0, 7, 100}}},
      {"one core", std::vector<std::int64_t>(100, 1000), 1, {{0, 0, 7, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Bands are Rects 7 wide, and the last one ends at row 100.
    EXPECT_EQ(BalancedRowBands(c.rows, 7, 100, c.count), c.bands);
  }
}

TEST(LineBands, PointsCountForTheirRow) {
  std::vector<std::int64_t> rows(4);
  // Rows go by the whole part of y, clamped to the vector: -3 and 0.5 count for row 0, 2.9 for row
  // 2, and 3.0 and 17 for row 3.
  for (float y : {-3.0f, 0.5f, 2.9f, 3.0f, 17.0f}) CountPointRow(rows, y);
  EXPECT_EQ(rows, (std::vector<std::int64_t>{2, 0, 1, 2}));
}

}  // namespace
}  // namespace obramka
