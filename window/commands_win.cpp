#include "window/commands.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>

#include "resources/resource.h"
#include "runner/section_runner.h"
#include "runner/win32_desktop.h"
#include "script/apply.h"
#include "script/app_state.h"
#include "script/paths.h"
#include "script/script_buffer.h"
#include "script/script_file.h"
#include "script/session.h"
#include "script/session_state_file.h"
#include "script/settings.h"
#include "win32/clock_win.h"
#include "window/editor_pane.h"
#include "window/guarded_entries.h"
#include "window/help.h"
#include "window/key_write_back.h"
#include "window/password_box.h"
#include "script/password.h"
#include "window/log_page_view.h"
#include "resources/program_names.h"
#include "window/string_message.h"
#include "win32/win32_handles.h"
#include "win32/win_util.h"
#include "window/script_view.h"

namespace {

constexpr UINT kQuestionBoxType = MB_YESNOCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND | MB_TOPMOST;

// A refused text is explained in a box: a beep goes unheard on a machine without sound.
bool ApplyEditorText() {
  if (!PaneTextHasCodePageForm()) {
    ShowStringMessage(IDS_APPLY_UNENCODABLE, kRefusalBoxType);
    return false;
  }
  const int applied = ApplyScript(nullptr);
  if (applied < 0) ShowStringMessage(IDS_APPLY_REFUSED, kRefusalBoxType);
  if (applied <= 0) return false;
  g_app.syncFlags = kSyncEditorCurrent;
  SendMessageA(ToHwnd(g_app.editor), EM_SETMODIFY, FALSE, 0);
  return true;
}

// A pasted character the code page lacks reads as its stand-in: the pane then differs all the same.
bool PaneHoldsAppliedText() {
  char* text = TakeEditorText();
  if (text == nullptr) return false;
  const bool same =
      g_app.scriptBuffer != nullptr && std::strcmp(text, g_app.scriptBuffer) == 0 && PaneTextHasCodePageForm();
  FreeScriptText(text);
  return same;
}

// The applied script saved to path (every save goes through OpenScript, whose box tells a
// failure); true once it is written. A pane that holds the very text saved has nothing left
// to ask about; text applied from the pane that the save refused is in no file, so it is
// asked about at the exit and kept by an end that nobody answers, one that comes while the
// failure's box is open included.
bool SaveAppliedTo(const char* path) {
  const int edited = g_app.paneEdited;
  if (!NothingApplied(g_app)) g_app.paneEdited = 1;
  if (OpenScript(path, kOpenSave) <= 0) return false;
  g_app.paneEdited = edited != 0 && !PaneHoldsAppliedText() ? 1 : 0;
  return true;
}

// Over the current file, or where the user chooses when none is known.
bool SaveApplied() {
  if (g_app.currentScriptPath[0] != '\0') return SaveAppliedTo(g_app.currentScriptPath);
  return ChooseScriptFile(kOpenSave) && SaveAppliedTo(g_app.messageBuffer);
}

// Asked before pane text that was never applied would be dropped: true to go on, the text
// applied and saved or to be discarded; false to stay (also when the apply or the save fails).
bool MayDropPaneText() {
  if (g_app.paneEdited == 0) return true;
  switch (ShowAnswerBox(IDS_UNAPPLIED_QUESTION, kQuestionBoxType, kProgramTitle)) {
    case IDYES: return ApplyAndSave();
    case IDNO: return true;
    default: return false;
  }
}

}  // namespace

// The Yes of the question and Ctrl+S. A save that fails or is cancelled leaves the text applied
// but in no file; so does an end while its dialog is open.
bool ApplyAndSave() {
  if (!ApplyEditorText()) return false;
  g_app.paneEdited = 1;
  return SaveApplied();
}

// By hand; an automatic end keeps unapplied pane text in a file instead of asking.
void ExitByHand(const char* reason) {
  if (!MayDropPaneText()) return;
  g_app.paneEdited = 0;
  NoteEndReason(&g_app, reason);
  DestroyWindow(ToHwnd(g_app.mainWindow));
}

namespace {

// The window last in front may have gone since it was noted (a box answered, a program ended);
// bound, it would end the program at the next check.
void ToggleBinding() {
  if (g_app.closeWithWindow != kNoWindow) {
    g_app.closeWithWindow = kNoWindow;
  } else if (IsWindow(ToHwnd(g_app.lastForeground))) {
    g_app.closeWithWindow = g_app.lastForeground;
  }
}

// The z-order stays as it is. The avoid line follows at once in an open pane, as the
// position line follows a move, so that the next apply keeps the choice; a closed pane's
// line is written when it next opens.
void ToggleAvoidance() {
  g_app.settings.avoidState = AvoidanceOn(g_app.settings) ? kAvoidOff : kAvoidOn;
  g_app.syncFlags = (g_app.syncFlags & ~kSyncEditorCurrent) | kSyncAvoidPending;
  WriteBackKey(kKeyAvoid);
}

void SaveAs() {
  if (ChooseScriptFile(kOpenSave)) SaveAppliedTo(g_app.messageBuffer);
}

// A failed load leaves position as it was, so the window then returns to where it was.
void OpenChosenScript() {
  if (!ChooseScriptFile(kOpenLoad)) return;
  char path[kPathSize];
  CopyString(path, g_app.messageBuffer);  // the question's text goes through the same buffer
  if (!MayDropPaneText()) return;
  OpenScript(path, kOpenLoad);
  PlaceTimerWindow();
}

// Shift held restarts the count; otherwise the About box, titled with the version.
void ShowVersion(bool shiftHeld) {
  if (shiftHeld) {
    // More time given, not time unused: the log still counts what this run used so far.
    SessionTally& tally = g_app.tally;
    const std::uint32_t counted = g_app.elapsedSeconds;
    if (counted > tally.countedBefore) tally.usedBeforeRestart += counted - tally.countedBefore;
    g_app.elapsedSeconds = 0;
    tally.countedBefore = 0;
    // Kept now: an end without WM_DESTROY before the next minute would go on from the old count.
    KeepSessionState();
    return;
  }
  char title[sizeof kProgramTitle + 1 + sizeof kVersionText];
  char* end = CopyString(title, kProgramTitle);
  *end++ = ' ';
  CopyString(end, kVersionText);
  ShowStringMessageTitled(IDS_ABOUT, kAboutBoxType, title);
}

// The time-limit entry adds the extension step, with the script's :延長: key only.
void ExtendTimeLimit() {
  if (!ExtendSession(&g_app, ReadClockNow())) return;
  KeepSessionState();
  UpdateTimeMenuItems();
}

void MinimizeOrRestore() {
  HWND timer = ToHwnd(g_app.mainWindow);
  ShowWindow(timer, IsIconic(timer) ? SW_RESTORE : SW_MINIMIZE);
}

// A new password's line goes into the pane, opened for it, as an edit to apply and save.
void WritePasswordLine() {
  char line[kPasswordLineSize];
  if (!AskNewPasswordLine(line)) return;
  if (!EditorOpen(g_app)) LayoutEditor(0);
  if (WriteKeyLine(kKeyPassword, line)) {
    SendMessageA(ToHwnd(g_app.editor), EM_SETMODIFY, TRUE, 0);
    g_app.paneEdited = 1;
  }
}

bool MayRunWithShift(std::uint32_t command, bool shiftHeld) {
  if (!PasswordHeld(g_app.settings)) return true;
  const CommandContext context{EditorOpen(g_app), IsIconic(ToHwnd(g_app.mainWindow)) != FALSE, shiftHeld};
  return !CommandAsksPassword(command, context) || AskSessionPassword();
}

}  // namespace

void RunScriptSection(const char* section, SessionEndRule sessionEnds) {
  RunSection(&g_app, Win32Desktop(), Win32StringMessages(), section, sessionEnds);
}

bool MayRunCommand(std::uint32_t command) { return MayRunWithShift(command, KeyHeldForInput(VK_SHIFT)); }

void DoCommand(std::uint32_t command) {
  // Read once, before a password is asked: the key may be let go to type it.
  const bool shiftHeld = KeyHeldForInput(VK_SHIFT);
  if (!MayRunWithShift(command, shiftHeld)) return;
  switch (command) {
    case IDM_APPLY: ApplyEditorText(); break;
    case IDM_EDITOR: LayoutEditor(0); break;
    case IDM_LIMIT_ITEM: ExtendTimeLimit(); break;
    case IDM_CLOSE_WITH: ToggleBinding(); break;
    case IDM_AVOID: ToggleAvoidance(); break;
    case IDM_TEST_START: RunScriptSection(g_app.settings.startSection, SessionEndRule::kAskFirst); break;
    case IDM_TEST_QUIT: RunScriptSection(g_app.settings.quitSection, SessionEndRule::kAskFirst); break;
    case IDM_SAVE_AS: SaveAs(); break;
    case IDM_SAVE: SaveAppliedTo(g_app.currentScriptPath); break;
    case IDM_OPEN: OpenChosenScript(); break;
    case IDM_USAGE: OpenHelp(); break;
    case IDM_VERSION: ShowVersion(shiftHeld); break;
    case IDM_PASSWORD: WritePasswordLine(); break;
    case IDM_LOG_PAGE: ShowLogPage(); break;
    case IDM_MINIMIZE: MinimizeOrRestore(); break;
    case IDM_EXIT: ExitByHand("exit entry"); break;
    default: break;
  }
}
