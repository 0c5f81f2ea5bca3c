#include "window/log_page_view.h"

#include <windows.h>

#include "resources/resource.h"
#include "script/app_state.h"
#include "script/paths.h"
#include "script/session_log_file.h"
#include "script/text.h"
#include "win32/win_util.h"
#include "window/string_message.h"

namespace {

constexpr UINT kLogBoxType = MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL | MB_SETFOREGROUND | MB_TOPMOST;
constexpr char kCheckerName[] = "vtlcheck.exe";
// The box for each failing exit code of the checker's log command, from its first, 3 (the log
// unreadable), then 4 (the page unwritten) and 5 (the page written, no browser opened it).
constexpr DWORD kFirstFailure = 3;
constexpr UINT kFailureBoxes[] = {IDS_LOG_UNREADABLE, IDS_LOG_PAGE_UNWRITTEN, IDS_LOG_PAGE_UNOPENED};

// The timer window goes on meanwhile (ticks, reports); an end of the program while the checker
// runs leaves the checker to finish by itself.
bool WaitWithMessages(HANDLE process, DWORD* exitCode) {
  for (;;) {
    const DWORD woken = MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_ALLINPUT);
    if (woken == WAIT_OBJECT_0) return GetExitCodeProcess(process, exitCode) != 0;
    if (woken != WAIT_OBJECT_0 + 1) return false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return false;
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
}

void SayFile(const char* path, UINT stringId) {
  CopyPathBeforeString(g_app.messageBuffer, path, stringId);
  ShowStringMessage(stringId, kLogBoxType);
}

}  // namespace

void ShowLogPage() {
  char logPath[kPathSize];
  char checker[kPathSize];
  if (g_app.settings.logSpec == nullptr) return;
  if (!CurrentLogPath(logPath)) {
    // A value that names no path (too long for one) has no page either: the box names it.
    const char* value = g_app.settings.logSpec;
    char line[kPathSize];
    ReadScriptLine(&value, line, sizeof line);
    SayFile(line, IDS_LOG_UNREADABLE);
    return;
  }
  if (!PathBesideProgram(kCheckerName, checker)) {
    SayFile(kCheckerName, IDS_CHECKER_MISSING);
    return;
  }
  // "CHECKER" --log "LOG" --open
  char commandLine[3 * kPathSize];
  char* end = CopyString(commandLine, "\"");
  end = CopyString(end, checker);
  end = CopyString(end, "\" --log \"");
  end = CopyString(end, logPath);
  CopyString(end, "\" --open");
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // No console at all: alone on one of its own, even a hidden one, the checker would wait for a
  // key nobody can press, and its answer would never come.
  if (!CreateProcessA(checker, commandLine, nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                      &process)) {
    SayFile(checker, IDS_CHECKER_MISSING);
    return;
  }
  CloseHandle(process.hThread);
  DWORD exitCode = 0;
  const bool ended = WaitWithMessages(process.hProcess, &exitCode);
  CloseHandle(process.hProcess);
  if (!ended) return;
  const DWORD failure = exitCode - kFirstFailure;  // wraps for 0, 1 and 2
  if (failure < sizeof kFailureBoxes / sizeof kFailureBoxes[0]) SayFile(logPath, kFailureBoxes[failure]);
}
