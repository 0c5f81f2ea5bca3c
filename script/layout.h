// The sizes the program lays out itself, at the DPI of the monitor its window is on: what is
// drawn at 96 DPI in n pixels takes n * dpi / 96. The system's own metrics and fonts, already
// at that DPI, come in as they are.
#pragma once
#include <cstdint>

constexpr int kBaseDpi = 96;

struct Size32 {
  std::int32_t width;
  std::int32_t height;
};

// pixelsAt96 at dpi, rounded to the nearest pixel.
int ScaleToDpi(int pixelsAt96, int dpi);

// The compact timer window: the system's smallest window (SM_CXMIN, SM_CYMIN at dpi), widened
// so that the caption's time fits beside the buttons.
Size32 CompactTimerLayout(int minWidth, int minHeight, int dpi);

// The expanded window: twelve lines of the pane's font (fontHeight pixels) high and two
// dozen wide, besides the scroll bar and the window's smallest tracking height.
Size32 PaneLayout(int fontHeight, int scrollBarWidth, int minTrackHeight, int dpi);

// The warning notice's drawing measures.
struct NoticeLayout {
  int margin;        // around the icon and the text
  int iconSize;      // the warning sign's width and height
  int corner;        // the diameter of the rounded corners
  int maxTextWidth;  // a longer text is measured to this width
};
NoticeLayout NoticeLayoutAt(int dpi);

// The notice's size around a text of textWidth by textHeight: the sign, then the text.
Size32 NoticeSize(const NoticeLayout& layout, int textWidth, int textHeight);

// The hover tip: its widest line and its distance below the pointer.
struct TipLayout {
  int maxWidth;
  int belowPointer;
};
TipLayout TipLayoutAt(int dpi);

// The height of the pane's and the notice's font at dpi, from its height at systemDpi (the
// DPI the stock font was made for).
int FontHeightAt(int heightAtSystemDpi, int systemDpi, int dpi);
