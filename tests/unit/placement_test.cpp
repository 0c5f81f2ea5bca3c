/*
 * Checks the arithmetic that puts popups, notices and a pane inside a work area, with plain
 * numbers and no window involved. Each table row makes one call, then compares x and y separately
 * under the row's name. The expected values are literals, so a change to kWorkArea or to a size in
 * a call means working them out again.
 */
#include "script/placement.h"

#include <gtest/gtest.h>

namespace {

const Rect32 kWorkArea = {0, 0, 1024, 740};  // a taskbar of 28 pixels under a 768-pixel screen

// The limit is 740: 593 + 27 + 120 just fits below, while 594 gives 741, so the popup goes above
// at 594 - 120 = 474. With neither side free it sits at 740 - 600 = 140; for a height of 900 that
// would be -160, and the top edge wins.
TEST(PopupPlacement, BelowWhereItFitsAboveWhereNotAndInsideAtTheEdges) {
  struct Case {
    const char* name;
    Point32 timer;
    std::int32_t width;
    std::int32_t height;
    Point32 expected;
  };
  // The compact timer window is 27 pixels high.
  const Case cases[] = {
      {"room below", {100, 50}, 300, 120, {100, 77}},
      {"exactly fits below", {100, 593}, 300, 120, {100, 620}},
      {"one pixel too low: above", {100, 594}, 300, 120, {100, 474}},
      {"at the bottom edge", {100, 727}, 300, 120, {100, 607}},
      {"right edge: shifted left", {900, 50}, 300, 120, {724, 77}},
      {"left of the area: shifted right", {-40, 50}, 300, 120, {0, 77}},
      {"bottom-right corner", {960, 727}, 300, 120, {724, 607}},
      {"room neither below nor above: as low as it fits", {100, 300}, 300, 600, {100, 140}},
      {"taller than the area: at its top", {100, 300}, 300, 900, {100, 0}},
      {"wider than the area: at its left", {100, 50}, 1200, 120, {0, 77}},
  };
  for (const Case& c : cases) {
    Point32 at = PopupPlacement(c.timer, c.timer.y + 27, c.width, c.height, kWorkArea);
    EXPECT_EQ(at.x, c.expected.x) << c.name;
    EXPECT_EQ(at.y, c.expected.y) << c.name;
  }
}

TEST(PopupPlacement, OnAMonitorLeftOfAndAboveThePrimaryOne) {
  // Negative edges show up a clamp against 0: x must be 0 - 300 and y must be -67 - 120.
  const Rect32 area = {-1280, -1024, 0, -40};
  Point32 at = PopupPlacement({-100, -67}, -40, 300, 120, area);
  EXPECT_EQ(at.x, -300);
  EXPECT_EQ(at.y, -187);
}

// A box ending at 724 leaves exactly 300 on the right; one ending at 900 does not, so the notice
// goes to 600 - 300.
TEST(BesideBox, RightElseLeftElseBelowElseAboveInsideTheArea) {
  struct Case {
    const char* name;
    Rect32 box;
    Point32 expected;
  };
  // A 300 by 60 notice beside a box.
  const Case cases[] = {
      {"room on the right", {100, 77, 400, 200}, {400, 77}},
      {"right edge: on the left", {600, 77, 900, 200}, {300, 77}},
      {"exactly fits on the right", {424, 77, 724, 200}, {724, 77}},
      {"near the bottom: raised inside", {100, 700, 400, 740}, {400, 680}},
      {"wide box: below it", {100, 77, 1000, 200}, {100, 200}},
      {"wide box at the bottom: above it", {100, 600, 1000, 720}, {100, 540}},
      {"wide box filling the area: at the area's top", {0, 0, 1024, 740}, {0, 0}},
  };
  for (const Case& c : cases) {
    Point32 at = BesideBox(c.box, 300, 60, kWorkArea);
    EXPECT_EQ(at.x, c.expected.x) << c.name;
    EXPECT_EQ(at.y, c.expected.y) << c.name;
  }
}

TEST(FitInArea, MovesTheRectangleInsideAsLittleAsNeeded) {
  struct Case {
    const char* name;
    Point32 topLeft;
    Point32 expected;
  };
  // A 317 by 200 window: the expanded pane.
  const Case cases[] = {
      {"inside: stays", {100, 100}, {100, 100}},
      {"bottom-right corner", {960, 727}, {707, 540}},
      {"above and left of the area", {-60, -13}, {0, 0}},
      {"right edge only", {800, 100}, {707, 100}},
  };
  for (const Case& c : cases) {
    Point32 at = FitInArea(c.topLeft, 317, 200, kWorkArea);
    EXPECT_EQ(at.x, c.expected.x) << c.name;
    EXPECT_EQ(at.y, c.expected.y) << c.name;
  }
  // Aligning the far edges would give 1024 - 2000 = -976, so the near edges must be applied last.
  Point32 big = FitInArea({50, 50}, 2000, 1000, kWorkArea);
  EXPECT_EQ(big.x, 0) << "too wide: the left edge on the area's";
  EXPECT_EQ(big.y, 0) << "too high: the top edge on the area's";
}

}  // namespace
