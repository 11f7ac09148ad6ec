/*
 * Splits a canvas's rows into bands that each carry about an equal share of the line points, so
 * that drawing band by band spreads the work evenly over the cores.
 */
#include "engine/frames/line_bands.h"

#include <algorithm>
#include <numeric>

namespace obramka {

namespace {

// Fewer line points than this are drawn on one core: sharing them costs more than it saves.
constexpr std::int64_t kPointsWorthSharing = 50'000;

}  // namespace

std::vector<Rect> BalancedRowBands(const std::vector<std::int64_t>& points_per_row, int width,
                                   int height, int count) {
  const std::int64_t total =
      std::accumulate(points_per_row.begin(), points_per_row.end(), std::int64_t{0});
  // One band is returned with a single core, with fewer than 50 000 points, or with fewer than two
  // rows per band.
  if (count <= 1 || total < kPointsWorthSharing || height < 2 * count) {
    return {Rect{0, 0, width, height}};
  }
  std::vector<Rect> bands;
  int top = 0;
  std::int64_t so_far = 0;
  for (int y = 0; y < height && static_cast<int>(bands.size()) < count - 1; ++y) {
    if (static_cast<std::size_t>(y) < points_per_row.size()) so_far += points_per_row[y];
    // The k-th cut falls after the first row where the running count reaches k/count of the total:
    // with 90 000 points and count 3, that is at 30 000 and then at 60 000.
    const std::int64_t share = total * static_cast<std::int64_t>(bands.size() + 1) / count;
    if (so_far >= share && y + 1 > top) {
      bands.push_back(Rect{0, top, width, y + 1});
      top = y + 1;
    }
  }
  // The rows left over form the last band, so fewer than `count` bands come out when the loop runs
  // out of rows first.
  bands.push_back(Rect{0, top, width, height});
  return bands;
}

}  // namespace obramka
