// Watching the test thread's message boxes from a helper thread, which presses them.
#pragma once
#include <windows.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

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

// Watches the thread for boxes one after the other, up to timeoutMs for each, and presses
// answers[i] in the i-th; visits gets what each showed. Ends after the last answer or a wait
// that saw no box.
inline std::thread AnswerBoxes(DWORD threadId, std::vector<int> answers, std::vector<BoxVisit>* visits,
                               DWORD timeoutMs) {
  return std::thread([=] {
    HWND previous = nullptr;
    for (int answer : answers) {
      HWND box = nullptr;
      for (DWORD waited = 0; waited < timeoutMs && box == nullptr; waited += 20) {
        EnumThreadWindows(threadId, FindVisibleBox, reinterpret_cast<LPARAM>(&box));
        if (box == previous && IsWindow(box)) box = nullptr;  // the last one, still closing
        if (box == nullptr) Sleep(20);
      }
      if (box == nullptr) return;
      BoxVisit visit;
      visit.opened = true;
      char text[600] = "";
      GetWindowTextA(box, text, sizeof text);
      visit.title = text;
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      visit.text = text;
      visits->push_back(visit);
      PostMessageA(GetDlgItem(box, answer), BM_CLICK, 0, 0);
      previous = box;
    }
  });
}

}  // namespace box_watch
