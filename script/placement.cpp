/*
 * Tries the preferred spots in order and takes the first that fits. FitSpan settles one axis at a
 * time, also as the last resort when no spot has room.
 */
#include "script/placement.h"

namespace {

// low if the span from it fits below limit, else moved back as far as the span needs but
// never before first.
std::int32_t FitSpan(std::int32_t low, std::int32_t span, std::int32_t first, std::int32_t limit) {
  if (low > limit - span) low = limit - span;
  // Comes last so that the left or top edge wins: a span of 500 in 0 to 400 gives -100, then 0.
  if (low < first) low = first;
  return low;
}

}  // namespace

Point32 FitInArea(Point32 topLeft, std::int32_t width, std::int32_t height, const Rect32& area) {
  return {FitSpan(topLeft.x, width, area.left, area.right), FitSpan(topLeft.y, height, area.top, area.bottom)};
}

Point32 PopupPlacement(Point32 timer, std::int32_t timerBottom, std::int32_t width, std::int32_t height,
                       const Rect32& area) {
  std::int32_t y = timerBottom;
  if (y + height > area.bottom) {
    std::int32_t above = timer.y - height;
    // Area 0 to 600, window 100 to 130, height 500: 630 and -400 both miss, so the box covers the
    // window from 100.
    y = above >= area.top ? above : FitSpan(y, height, area.top, area.bottom);
  }
  return {FitSpan(timer.x, width, area.left, area.right), y};
}

Point32 BesideBox(const Rect32& box, std::int32_t width, std::int32_t height, const Rect32& area) {
  if (box.right + width <= area.right) return {box.right, FitSpan(box.top, height, area.top, area.bottom)};
  if (box.left - width >= area.left) return {box.left - width, FitSpan(box.top, height, area.top, area.bottom)};
  const std::int32_t x = FitSpan(box.left, width, area.left, area.right);
  if (box.bottom + height <= area.bottom) return {x, box.bottom};
  return {x, FitSpan(box.top - height, height, area.top, area.bottom)};
}
