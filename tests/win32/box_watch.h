// Watching the test thread's message boxes from a helper thread, which presses them.
#pragma once
#include <windows.h>

#include <cstring>
#include <string>
#include <thread>

namespace box_watch {

// What a box of the program showed before the watcher pressed its OK button.
struct BoxVisit {
  bool opened = false;
  std::string title;
  std::string text;
};

inline BOOL CALLBACK FindVisibleBox(HWND window, LPARAM found) {
  char className[16] = "";
  GetClassNameA(window, className, sizeof className);
  if (std::strcmp(className, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Watches the thread for a box for up to timeoutMs; notes the first one and presses its OK.
inline std::thread WatchForBox(DWORD threadId, BoxVisit* visit, DWORD timeoutMs) {
  return std::thread([=] {
    for (DWORD waited = 0; waited < timeoutMs; waited += 20) {
      HWND box = nullptr;
      EnumThreadWindows(threadId, FindVisibleBox, reinterpret_cast<LPARAM>(&box));
      if (box != nullptr) {
        visit->opened = true;
        char text[600] = "";
        GetWindowTextA(box, text, sizeof text);
        visit->title = text;
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        visit->text = text;
        PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        return;
      }
      Sleep(20);
    }
  });
}

}  // namespace box_watch
