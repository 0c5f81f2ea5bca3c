#include "window/password_box.h"

#include <windows.h>

#include <cstring>

#include "resources/program_names.h"
#include "resources/resource.h"
#include "resources/string_table.h"
#include "script/app_state.h"
#include "script/password.h"
#include "window/guarded_entries.h"
#include "window/string_message.h"
#include "win32/code_page_path_win.h"
#include "win32/win32_handles.h"
#include "win32/win_util.h"

namespace {

constexpr int kTypedSize = 128;  // the longest password taken, NUL included
constexpr UINT_PTR kRefusalTimerId = 1;
constexpr UINT kNoticeBoxType = MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND | MB_TOPMOST;

struct PasswordAsk {
  UINT prompt;   // the string above the box when it opens
  bool check;    // checked against the applied script's line; otherwise handed back in typed
  char* typed;   // kTypedSize bytes, for the unchecked text
};

void SetPrompt(HWND box, UINT stringId) {
  char text[kStringTextSize];
  LoadTableString(stringId, text);
  SetWindowTextA(GetDlgItem(box, IDC_PASSWORD_PROMPT), text);
}

// The prompt, and the field ready for the password.
void Prompt(HWND box, UINT stringId) {
  SetPrompt(box, stringId);
  SetFocus(GetDlgItem(box, IDC_PASSWORD_EDIT));
}

// The box takes a password again once the refusal is over, and refuses until then.
void ShowRefusal(HWND box, std::uint64_t left) {
  const bool refusing = left != 0;
  EnableWindow(GetDlgItem(box, IDC_PASSWORD_EDIT), !refusing);
  EnableWindow(GetDlgItem(box, IDOK), !refusing);
  if (refusing) {
    SetPrompt(box, IDS_PASSWORD_REFUSED);
    SetTimer(box, kRefusalTimerId, static_cast<UINT>(left), nullptr);
  } else {
    KillTimer(box, kRefusalTimerId);
    Prompt(box, IDS_PASSWORD_ASK);
  }
}

// The control's own copy is overwritten with as many bytes before it is emptied, so the text
// does not linger in the control's memory either.
void WipeTyped(HWND box, char* typed) {
  const std::size_t length = std::strlen(typed);
  std::memset(typed, '*', length);
  HWND edit = GetDlgItem(box, IDC_PASSWORD_EDIT);
  SetWindowTextA(edit, typed);
  SetWindowTextA(edit, "");
  SecureZeroMemory(typed, kTypedSize);
}

void Place(HWND box) {
  SetWindowTextA(box, kProgramTitle);
  PlaceBox(FromHwnd(box));
}

void CheckTyped(HWND box, const PasswordAsk& ask) {
  // OK sent by another program arrives though the button is disabled: no guess while refusing.
  if (ask.check && PasswordRefusalLeft(g_app.supervision, GetTickCount64()) != 0) return;
  char typed[kTypedSize];
  HWND edit = GetDlgItem(box, IDC_PASSWORD_EDIT);
  if (!ask.check) {
    // Taken as the field holds it: '?' for what the code page lacks, or a cut at 127 bytes,
    // would make a line that other text passes too.
    WCHAR wide[kTypedSize];
    SendToClassProcW(edit, WM_GETTEXT, kTypedSize, reinterpret_cast<LPARAM>(wide));
    const bool whole = TextInCodePage(wide, typed, kTypedSize);
    SecureZeroMemory(wide, sizeof wide);
    if (whole) std::memcpy(ask.typed, typed, kTypedSize);
    WipeTyped(box, typed);
    if (whole) {
      EndDialog(box, IDOK);
    } else {
      Prompt(box, IDS_PASSWORD_UNENCODABLE);
    }
    return;
  }
  GetWindowTextA(edit, typed, kTypedSize);
  HCURSOR old = SetCursor(SystemCursor(IDC_WAIT));
  const PasswordVerdict verdict = CheckPassword(g_app.settings.supervision.password, typed, std::strlen(typed));
  SetCursor(old);
  WipeTyped(box, typed);
  // Nothing typed can pass such a line: it is no wrong password, and no refusal follows it.
  if (verdict == PasswordVerdict::kUnusableLine) {
    Prompt(box, IDS_PASSWORD_UNUSABLE);
    return;
  }
  const bool right = verdict == PasswordVerdict::kRight;
  const std::uint64_t now = GetTickCount64();
  NotePasswordResult(&g_app.supervision, right, now);
  if (right) {
    EndDialog(box, IDOK);
    return;
  }
  const std::uint64_t left = PasswordRefusalLeft(g_app.supervision, now);
  if (left != 0) {
    ShowRefusal(box, left);
  } else {
    Prompt(box, IDS_PASSWORD_WRONG);
  }
}

INT_PTR CALLBACK PasswordProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(box, DWLP_USER, lParam);
      const PasswordAsk& ask = *reinterpret_cast<const PasswordAsk*>(lParam);
      SendMessageA(GetDlgItem(box, IDC_PASSWORD_EDIT), EM_LIMITTEXT, kTypedSize - 1, 0);
      Place(box);
      Prompt(box, ask.prompt);
      if (ask.check) ShowRefusal(box, PasswordRefusalLeft(g_app.supervision, GetTickCount64()));
      return FALSE;  // the focus is set
    }
    case WM_TIMER:
      ShowRefusal(box, PasswordRefusalLeft(g_app.supervision, GetTickCount64()));
      return TRUE;
    case WM_COMMAND: {
      const auto* ask = reinterpret_cast<const PasswordAsk*>(GetWindowLongPtrA(box, DWLP_USER));
      if (LOWORD(wParam) == IDOK && ask != nullptr) {
        CheckTyped(box, *ask);
      } else if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(box, IDCANCEL);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// The box owned by the timer window; anything but OK (a cancel, or the box destroyed with a
// timer window an automatic end took away) counts as no. A report that falls due meanwhile
// waits for the answer: closed, the box would refuse the entry and drop what was typed.
bool RunPasswordBox(PasswordAsk* ask) {
  HWND owner = ToHwnd(g_app.mainWindow);
  ++g_app.answerBoxesOpen;
  const INT_PTR answer = DialogBoxParamA(static_cast<HINSTANCE>(g_app.instance), MAKEINTRESOURCEA(IDD_PASSWORD),
                                         owner, PasswordProc, reinterpret_cast<LPARAM>(ask));
  --g_app.answerBoxesOpen;
  return answer == IDOK;
}

}  // namespace

bool AskSessionPassword() {
  PasswordAsk ask{IDS_PASSWORD_ASK, true, nullptr};
  return RunPasswordBox(&ask);
}

bool AskNewPasswordLine(char* line) {
  char first[kTypedSize];
  char second[kTypedSize];
  first[0] = second[0] = '\0';
  PasswordAsk ask{IDS_PASSWORD_NEW, false, first};
  bool made = false;
  if (RunPasswordBox(&ask)) {
    ask = PasswordAsk{IDS_PASSWORD_AGAIN, false, second};
    if (RunPasswordBox(&ask)) {
      UINT refusal = 0;
      if (std::strcmp(first, second) != 0) {
        refusal = IDS_PASSWORD_MISMATCH;
      } else if (first[0] == '\0') {
        refusal = IDS_PASSWORD_EMPTY;
      } else {
        made = MakeNewPasswordLine(first, std::strlen(first), line);
        if (!made) refusal = IDS_PASSWORD_FAILED;
      }
      if (refusal != 0) ShowStringMessage(refusal, kNoticeBoxType);
    }
  }
  SecureZeroMemory(first, sizeof first);
  SecureZeroMemory(second, sizeof second);
  return made;
}
