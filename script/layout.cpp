/*
 * Computes window, notice and tip sizes by integer arithmetic, asking the system for nothing.
 * Constants meant for 96 DPI are scaled; measures passed in are added as they are, except the font
 * height, which is scaled from the DPI it was made for.
 */
#include "script/layout.h"

namespace {

int ScaleBetween(int value, int from, int to) {
  if (from <= 0) return value;
  // Widened so that the product cannot overflow an int.
  const long long scaled = static_cast<long long>(value) * to;
  const long long half = from / 2;
  // Half the divisor is added away from zero because division truncates: 27 from 96 to 120 DPI is
  // 33.75 and gives 34, and -27 gives -34.
  return static_cast<int>(scaled >= 0 ? (scaled + half) / from : (scaled - half) / from);
}

}  // namespace

int ScaleToDpi(int pixelsAt96, int dpi) { return ScaleBetween(pixelsAt96, kBaseDpi, dpi); }

Size32 CompactTimerLayout(int minWidth, int minHeight, int dpi) {
  return {minWidth + ScaleToDpi(27, dpi), minHeight};
}

Size32 PaneLayout(int fontHeight, int scrollBarWidth, int minTrackHeight, int dpi) {
  const int lines = 12 * fontHeight;
  return {scrollBarWidth + 2 * lines + ScaleToDpi(12, dpi), minTrackHeight + lines + ScaleToDpi(4, dpi)};
}

NoticeLayout NoticeLayoutAt(int dpi) {
  return {ScaleToDpi(10, dpi), ScaleToDpi(32, dpi), ScaleToDpi(14, dpi), ScaleToDpi(480, dpi)};
}

Size32 NoticeSize(const NoticeLayout& layout, int textWidth, int textHeight) {
  const int inner = textHeight > layout.iconSize ? textHeight : layout.iconSize;
  // Three margins across: left of the sign, between sign and text, and right of the text. At 96
  // DPI a text of 100 by 20 gives 162 by 52.
  return {textWidth + layout.iconSize + 3 * layout.margin, inner + 2 * layout.margin};
}

TipLayout TipLayoutAt(int dpi) { return {ScaleToDpi(320, dpi), ScaleToDpi(20, dpi)}; }

int FontHeightAt(int heightAtSystemDpi, int systemDpi, int dpi) {
  return ScaleBetween(heightAtSystemDpi, systemDpi, dpi);
}
