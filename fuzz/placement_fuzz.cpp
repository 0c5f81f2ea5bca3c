// The placement rules over any rectangles the screen can give: a window fitted into a work
// area, and a box placed by the timer window.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "script/placement.h"

namespace {

// Far beyond any virtual screen, small enough that no sum of two coordinates overflows.
constexpr std::int32_t kReach = 1 << 28;

std::int32_t Coordinate(FuzzedDataProvider* input) { return input->ConsumeIntegralInRange<std::int32_t>(-kReach, kReach); }

// The span from low fits inside [first, limit) where it can, else starts at first.
void CheckSpan(std::int32_t low, std::int32_t span, std::int32_t first, std::int32_t limit) {
  if (span <= limit - first) {
    FUZZ_CHECK(low >= first && low + span <= limit);
  } else {
    FUZZ_CHECK(low == first);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  Rect32 area;
  area.left = Coordinate(&input);
  area.top = Coordinate(&input);
  area.right = area.left + input.ConsumeIntegralInRange<std::int32_t>(1, kReach);
  area.bottom = area.top + input.ConsumeIntegralInRange<std::int32_t>(1, kReach);
  const Point32 corner{Coordinate(&input), Coordinate(&input)};
  const std::int32_t width = input.ConsumeIntegralInRange<std::int32_t>(0, kReach);
  const std::int32_t height = input.ConsumeIntegralInRange<std::int32_t>(0, kReach);

  const Point32 fitted = FitInArea(corner, width, height, area);
  CheckSpan(fitted.x, width, area.left, area.right);
  CheckSpan(fitted.y, height, area.top, area.bottom);
  // A window already inside stays where it is.
  if (corner.x >= area.left && corner.x + width <= area.right && corner.y >= area.top &&
      corner.y + height <= area.bottom) {
    FUZZ_CHECK(fitted.x == corner.x && fitted.y == corner.y);
  }
  // Fitting twice moves nothing more.
  const Point32 again = FitInArea(fitted, width, height, area);
  FUZZ_CHECK(again.x == fitted.x && again.y == fitted.y);

  const std::int32_t timerBottom = corner.y + input.ConsumeIntegralInRange<std::int32_t>(0, 4096);
  const Point32 box = PopupPlacement(corner, timerBottom, width, height, area);
  CheckSpan(box.x, width, area.left, area.right);
  // For a window inside the area: the box too, below the window where it fits there, else
  // above it where it fits there.
  if (corner.y >= area.top && timerBottom <= area.bottom) {
    CheckSpan(box.y, height, area.top, area.bottom);
    if (timerBottom + height <= area.bottom) {
      FUZZ_CHECK(box.y == timerBottom);
    } else if (corner.y - height >= area.top) {
      FUZZ_CHECK(box.y + height <= corner.y);
    }
  }
  return 0;
}
