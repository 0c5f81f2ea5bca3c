/*
 * Pins the pixel sizes that the layout functions return for plain numbers: a DPI and, where
 * needed, text, font or system measures. The first test compares them with one shared table; the
 * other two bring their own cases. The notice test passes NoticeLayoutAt's result on to
 * NoticeSize, so a wrong margin or sign size shows there too.
 */
#include "script/layout.h"

#include <gtest/gtest.h>

namespace {

// The measures at the four usual scales: 100 %, 125 %, 150 % and 200 %.
struct DpiCase {
  int dpi;
  NoticeLayout notice;
  TipLayout tip;
  int compactExtra;  // added to the system's smallest window width
  int paneExtraWidth, paneExtraHeight;
};

// Rows fill the nested structs by position, so reordering their members shifts the expected
// values. Halves round up: a margin of 10 at 120 DPI is 12.5, hence 13.
const DpiCase kDpiCases[] = {
    {96, {10, 32, 14, 480}, {320, 20}, 27, 12, 4},
    {120, {13, 40, 18, 600}, {400, 25}, 34, 15, 5},
    {144, {15, 48, 21, 720}, {480, 30}, 41, 18, 6},
    {192, {20, 64, 28, 960}, {640, 40}, 54, 24, 8},
};

TEST(Layout, TheProgramsOwnMeasuresGrowWithTheDpi) {
  for (const DpiCase& c : kDpiCases) {
    const NoticeLayout notice = NoticeLayoutAt(c.dpi);
    EXPECT_EQ(notice.margin, c.notice.margin) << c.dpi;
    EXPECT_EQ(notice.iconSize, c.notice.iconSize) << c.dpi;
    EXPECT_EQ(notice.corner, c.notice.corner) << c.dpi;
    EXPECT_EQ(notice.maxTextWidth, c.notice.maxTextWidth) << c.dpi;
    const TipLayout tip = TipLayoutAt(c.dpi);
    EXPECT_EQ(tip.maxWidth, c.tip.maxWidth) << c.dpi;
    EXPECT_EQ(tip.belowPointer, c.tip.belowPointer) << c.dpi;
    const Size32 compact = CompactTimerLayout(100, 30, c.dpi);
    EXPECT_EQ(compact.width, 100 + c.compactExtra) << c.dpi;
    EXPECT_EQ(compact.height, 30) << c.dpi << ": the caption's own height";
    // Twelve lines of a 15-pixel font, a 17-pixel scroll bar, a 39-pixel tracking height.
    const Size32 pane = PaneLayout(15, 17, 39, c.dpi);
    // Font, scroll bar and tracking height go in as pixels already, so only the extra grows with
    // the DPI: 17 + 360 + 12 = 389 wide at 96.
    EXPECT_EQ(pane.width, 17 + 360 + c.paneExtraWidth) << c.dpi;
    EXPECT_EQ(pane.height, 39 + 180 + c.paneExtraHeight) << c.dpi;
  }
}

// The text decides the notice's size once it is taller than the sign; the sign otherwise.
TEST(Layout, TheNoticeHoldsItsTextAndItsSignAtEveryDpi) {
  struct Case {
    int dpi, textWidth, textHeight;
    Size32 expected;
  };
  // Width is text, sign and three margins; height is the taller of text and sign plus two. The
  // margin is rounded before it is multiplied: at 120 DPI three make 39, not 37.5 rounded.
  const Case cases[] = {
      {96, 200, 13, {200 + 32 + 30, 32 + 20}},
      {144, 300, 20, {300 + 48 + 45, 48 + 30}},
      {192, 400, 80, {400 + 64 + 60, 80 + 40}},
      {120, 250, 16, {250 + 40 + 39, 40 + 26}},
  };
  for (const Case& c : cases) {
    const Size32 size = NoticeSize(NoticeLayoutAt(c.dpi), c.textWidth, c.textHeight);
    EXPECT_EQ(size.width, c.expected.width) << c.dpi;
    EXPECT_EQ(size.height, c.expected.height) << c.dpi;
  }
}

TEST(Layout, AFontFollowsFromTheSystemsDpiToTheWindows) {
  struct Case {
    int height, systemDpi, dpi, expected;
  };
  // The height is scaled by dpi / systemDpi with halves rounded away from zero, whatever the sign:
  // -11 * 144 / 96 = -16.5 gives -17, and 19.5 gives 20. A system DPI of 0 leaves the height
  // unchanged.
  const Case cases[] = {
      {-11, 96, 96, -11}, {-11, 96, 120, -14}, {-11, 96, 144, -17}, {-11, 96, 192, -22},
      {-17, 144, 96, -11}, {-17, 144, 192, -23}, {13, 96, 144, 20}, {-11, 0, 144, -11},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FontHeightAt(c.height, c.systemDpi, c.dpi), c.expected) << c.height << " " << c.systemDpi << " " << c.dpi;
  }
}

}  // namespace
