// A console made for this process alone lists one process; a command prompt's lists two
// or more. Without a console the list is empty.
#include <windows.h>

#include <cstdio>

#include "vtlcheck/console_hold.h"

namespace {

// Shift-JIS, like the report. The title says the same where the window's text has scrolled.
const char kPrompt[] = "\n何かキーを押すと、この窓を閉じます。(Press any key to close.)\n";
const char kTitle[] = "vtlcheck - 何かキーを押すと閉じます";

bool AloneOnConsole() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

// On the console's screen itself, whatever its code page.
void WritePromptOnScreen() {
  HANDLE screen = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (screen == INVALID_HANDLE_VALUE) return;
  wchar_t text[96];
  int length = MultiByteToWideChar(932, 0, kPrompt, -1, text, 96);
  DWORD written = 0;
  if (length > 1) WriteConsoleW(screen, text, static_cast<DWORD>(length - 1), &written, nullptr);
  CloseHandle(screen);
  if (MultiByteToWideChar(932, 0, kTitle, -1, text, 96) > 0) SetConsoleTitleW(text);
}

}  // namespace

void HoldOwnConsoleForAKey() {
  if (!AloneOnConsole()) return;
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) return;  // nobody to press a key
  std::fflush(stdout);
  std::fflush(stderr);
  // Keys pressed while the report was written do not count; one pressed once the prompt
  // shows must.
  FlushConsoleInputBuffer(input);
  WritePromptOnScreen();
  for (;;) {
    INPUT_RECORD record;
    DWORD read = 0;
    if (!ReadConsoleInputA(input, &record, 1, &read) || read == 0) return;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
  }
}
