#include "window/commands.h"

#include <windows.h>
#include <shellapi.h>

#include "resources/resource.h"
#include "runner/section_runner.h"
#include "runner/win32_desktop.h"
#include "script/apply.h"
#include "script/app_state.h"
#include "script/paths.h"
#include "script/script_file.h"
#include "window/editor_pane.h"
#include "window/help.h"
#include "resources/program_names.h"
#include "window/string_message.h"
#include "win32/win32_handles.h"
#include "win32/win_util.h"

namespace {


void ApplyEditorText() {
  if (!ApplyScript(nullptr)) return;
  g_app.syncFlags = kSyncEditorCurrent;
  SendMessageA(ToHwnd(g_app.editor), EM_SETMODIFY, FALSE, 0);
}

void ToggleBinding() {
  g_app.closeWithWindow = g_app.closeWithWindow != kNoWindow ? kNoWindow : g_app.lastForeground;
}

// The z-order stays as it is; the avoid line follows when the pane next opens.
void ToggleAvoidance() {
  g_app.settings.avoidState = AvoidanceOn(g_app.settings) ? kAvoidOff : kAvoidOn;
  g_app.syncFlags = (g_app.syncFlags & ~kSyncEditorCurrent) | kSyncAvoidPending;
}

void SaveAs() {
  if (ChooseScriptFile(kOpenSave)) OpenScript(g_app.messageBuffer, kOpenSave);
}

// A failed load leaves position as it was, so the window then returns to where it was.
void OpenChosenScript() {
  if (!ChooseScriptFile(kOpenLoad)) return;
  OpenScript(g_app.messageBuffer, kOpenLoad);
  SetWindowPos(ToHwnd(g_app.mainWindow), nullptr, g_app.settings.position.x, g_app.settings.position.y, 0,
               0, kMoveOnly);
}

// Shift held restarts the count; otherwise the About box, titled with the version.
void ShowVersion() {
  if (KeyHeld(VK_SHIFT)) {
    g_app.elapsedSeconds = 0;
    return;
  }
  char title[sizeof kProgramTitle + 1 + sizeof kVersionText];
  char* end = CopyString(title, kProgramTitle);
  *end++ = ' ';
  CopyString(end, kVersionText);
  ShowStringMessageTitled(IDS_ABOUT, kAboutBoxType, title);
}

void MinimizeOrRestore() {
  HWND timer = ToHwnd(g_app.mainWindow);
  ShowWindow(timer, IsIconic(timer) ? SW_RESTORE : SW_MINIMIZE);
}

}  // namespace

void RunScriptSection(const char* section) {
  RunSection(&g_app, Win32Desktop(), Win32StringMessages(), section);
}

void DoCommand(std::uint32_t command) {
  switch (command) {
    case IDM_APPLY: ApplyEditorText(); break;
    case IDM_EDITOR: LayoutEditor(0); break;
    case IDM_CLOSE_WITH: ToggleBinding(); break;
    case IDM_AVOID: ToggleAvoidance(); break;
    case IDM_TEST_START: RunScriptSection(g_app.settings.startSection); break;
    case IDM_TEST_QUIT: RunScriptSection(g_app.settings.quitSection); break;
    case IDM_SAVE_AS: SaveAs(); break;
    case IDM_SAVE: OpenScript(g_app.currentScriptPath, kOpenSave); break;
    case IDM_OPEN: OpenChosenScript(); break;
    case IDM_USAGE: OpenHelp(); break;
    case IDM_VERSION: ShowVersion(); break;
    case IDM_MINIMIZE: MinimizeOrRestore(); break;
    case IDM_EXIT:
      NoteEndReason(&g_app, "exit entry");
      DestroyWindow(ToHwnd(g_app.mainWindow));
      break;
    default: break;
  }
}
