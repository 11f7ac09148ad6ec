/*
 * Fits a stored window rectangle to the screens' available areas. The stored values are clamped
 * first. The rectangle keeps its place when its title band shows on an area, is wide enough to
 * grab and is not above that area's top. Otherwise it goes to the area it overlaps most, shrunk to
 * fit and centred there.
 */
#include "ui/window/window_placement.h"

#include <algorithm>
#include <cstdint>

namespace obramka {

namespace {

// The band along the top of the window that holds its title bar.
constexpr int kTitleHeight = 24;

// Empty rectangles count as 0, so a rectangle that meets no area compares as zero overlap.
std::int64_t Area(const QRect& r) { return r.isEmpty() ? 0 : std::int64_t{r.width()} * r.height(); }

// Only the size shrinks; the top-left stays, so the result can still run past the area's edge.
QRect ShrunkTo(const QRect& r, const QRect& area) {
  return QRect(r.topLeft(),
               QSize(std::min(r.width(), area.width()), std::min(r.height(), area.height())));
}

}  // namespace

QRect PlaceOnScreens(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                     const QList<QRect>& areas) {
  // Far beyond any screen, yet far from overflowing a QRect's edges.
  constexpr std::int32_t kFar = 1 << 24;
  // The width and height are at least 1, so a stored width of -5 becomes 1 and the rectangle is
  // never empty.
  const QRect stored(std::clamp(left, -kFar, kFar), std::clamp(top, -kFar, kFar),
                     std::clamp(width, 1, kFar), std::clamp(height, 1, kFar));
  if (areas.isEmpty()) return stored;
  const QRect title(stored.left(), stored.top(), stored.width(),
                    std::min(stored.height(), kTitleHeight));
  const int grab = std::min(stored.width(), kGrabWidth);
  for (const QRect& area : areas) {
    const QRect shown = title.intersected(area);
    if (!shown.isEmpty() && shown.width() >= grab && title.top() >= area.top()) {
      return ShrunkTo(stored, area);
    }
  }
  // The comparisons are strict, so ties, including no overlap at all, keep the earliest area.
  const QRect* best = &areas.front();
  for (const QRect& area : areas) {
    if (Area(stored.intersected(area)) > Area(stored.intersected(*best))) best = &area;
  }
  QRect placed = ShrunkTo(stored, *best);
  placed.moveCenter(best->center());
  return placed;
}

}  // namespace obramka
