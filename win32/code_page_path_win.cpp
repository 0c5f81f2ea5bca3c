#include "win32/code_page_path_win.h"

bool TextInCodePage(const WCHAR* text, char* out, int room) {
  BOOL lost = FALSE;
  // The UTF-8 code page (a setting of newer Windows) takes neither the flag nor the question,
  // and holds every character: the second call is for it.
  if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, out, room, nullptr, &lost) > 0 ||
      WideCharToMultiByte(CP_ACP, 0, text, -1, out, room, nullptr, nullptr) > 0) {
    return !lost;
  }
  out[0] = '\0';
  return false;
}

bool PathInCodePage(const WCHAR* path, char* out) {
  WCHAR shortName[MAX_PATH];
  return TextInCodePage(path, out, MAX_PATH) ||
         (GetShortPathNameW(path, shortName, MAX_PATH) - 1 < MAX_PATH - 1 && TextInCodePage(shortName, out, MAX_PATH));
}
