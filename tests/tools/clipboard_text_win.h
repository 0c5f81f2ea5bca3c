// Text put on the clipboard as a user's copy leaves it there: UTF-16, so that a paste into an
// edit control takes every character as it is.
#pragma once
#include <windows.h>

#include <cstring>
#include <string>

// False when the clipboard stayed held by another program for a few seconds, or took nothing.
inline bool PutTextOnClipboard(HWND owner, const std::wstring& text) {
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (block == nullptr) return false;
  std::memcpy(GlobalLock(block), text.c_str(), bytes);
  GlobalUnlock(block);
  bool opened = false;
  for (int tried = 0; tried < 250 && !(opened = OpenClipboard(owner) != FALSE); ++tried) Sleep(20);
  bool placed = false;
  if (opened) {
    EmptyClipboard();
    placed = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    CloseClipboard();
  }
  if (!placed) GlobalFree(block);
  return placed;
}
