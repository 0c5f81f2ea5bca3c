// A mouse move to (x, y) as SendInput takes it, on a screen of width by height pixels.
#pragma once
#include <windows.h>

inline INPUT AbsoluteMouseMove(long x, long y, int width, int height) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = static_cast<LONG>((x * 65536LL + width / 2) / width);
  input.mi.dy = static_cast<LONG>((y * 65536LL + height / 2) / height);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return input;
}
