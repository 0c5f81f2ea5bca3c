/*
 * Drives the script editor pane in a real host window and checks its size, text, focus and state
 * flags. Each test builds a HostWindow, which sets up g_app and restores it at the end, so changes
 * to g_app have to come after the host is built. Toggle opens or closes the pane through
 * LayoutEditor and then handles the queued messages, after which the window, the edit control and
 * g_app can be compared. Tests that expect a message box start a watcher thread first, because the
 * box blocks the test thread until its OK is pressed.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "resources/resource.h"
#include "script/apply.h"
#include "window/script_view.h"
#include "script/script_buffer.h"
#include "script/script_view.h"
#include "tests/win32/box_watch.h"
#include "tests/win32/editor_host_window.h"
#include "window/editor_pane.h"

namespace {

using box_watch::BoxVisit;
using box_watch::WatchForBox;

using editor_host::ClientRect;
using editor_host::HostWindow;
using editor_host::PumpMessages;
using editor_host::WindowText;

// The whole text expected in the pane when no script is applied. The texts expected after a move
// differ from it in the :位置: and :回避: lines alone.
const std::string kTemplate =
    "Vantorel\r\n:位置:\r\n:警告:\r\n:時限:\r\n:回避:\r\n:監視:\r\n:起動:\r\n\r\n:終了:\r\n";

// The outer size, borders included, in contrast to ClientRect.
SIZE WindowSize(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

TEST(EditorPane, TogglesBetweenTheCompactAndTheExpandedSize) {
  HostWindow host;
  EXPECT_EQ(ClientRect(host.window()).bottom, 0) << "the compact window is a caption bar only";

  LOGFONTA font;
  ASSERT_NE(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font), 0);
  // lfHeight is negative when it gives the character height, hence the abs. With -11, v is 132:
  // the expected width is the scroll bar's plus 276 and the expected height the minimum track
  // height plus 136.
  int v = 12 * std::abs(static_cast<int>(font.lfHeight));
  host.Toggle();
  SIZE expanded = WindowSize(host.window());
  EXPECT_EQ(expanded.cx, GetSystemMetrics(SM_CXVSCROLL) + 2 * v + 12);
  EXPECT_EQ(expanded.cy, GetSystemMetrics(SM_CYMINTRACK) + v + 4);
  // uiMode also carries a countdown in its other bits, so the flag is masked out before it is
  // compared.
  EXPECT_EQ(g_app.uiMode & kUiEditorOpen, kUiEditorOpen);
  ASSERT_NE(host.editor(), nullptr);
  EXPECT_EQ(GetFocus(), host.editor());
  RECT client = ClientRect(host.window());
  // The control's outer size has to equal the host's client area, so it fills the window with no
  // gap.
  EXPECT_EQ(WindowSize(host.editor()).cx, client.right);
  EXPECT_EQ(WindowSize(host.editor()).cy, client.bottom);

  host.Toggle();
  SIZE compact = WindowSize(host.window());
  EXPECT_EQ(compact.cx, GetSystemMetrics(SM_CXMIN) + 27);
  EXPECT_EQ(compact.cy, GetSystemMetrics(SM_CYMIN));
  EXPECT_EQ(g_app.uiMode & kUiEditorOpen, 0);
  EXPECT_TRUE(IsWindow(host.editor())) << "the edit control stays while the pane is closed";
}

TEST(EditorPane, CreatesTheEditControlOnceWithItsStylesAndId) {
  HostWindow host;
  host.Toggle();
  HWND editor = host.editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(SendMessageA(editor, EM_GETMODIFY, 0, 0), 0) << "the text it opens with is no edit";
  char className[16] = "";
  GetClassNameA(editor, className, sizeof className);
  EXPECT_STREQ(className, "Edit");
  // GetWindowLongA returns a signed value; the cast lets it be compared with the unsigned literal.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(editor, GWL_STYLE)), 0x502010C4u);
  EXPECT_NE(GetWindowLongA(editor, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  EXPECT_EQ(GetDlgCtrlID(editor), IDC_EDITOR);
  EXPECT_EQ(GetParent(editor), host.window());
  EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(editor, WM_GETFONT, 0, 0)),
            GetStockObject(DEFAULT_GUI_FONT));
  RECT outer = {};
  GetWindowRect(editor, &outer);
  POINT clientOrigin = {0, 0};
  // GetWindowRect gives screen coordinates, so the client origin is turned into screen coordinates
  // too before the corners are compared.
  ClientToScreen(host.window(), &clientOrigin);
  EXPECT_EQ(outer.left, clientOrigin.x);
  EXPECT_EQ(outer.top, clientOrigin.y);

  // The first toggle closes the pane and the second opens it again.
  host.Toggle();
  host.Toggle();
  EXPECT_EQ(host.editor(), editor) << "reopening reuses the control";
}

TEST(EditorPane, ShowsTheAppliedScriptOrTheTemplate) {
  char applied[] = "Vantorel\r\n:位置:1,1\r\n:起動:\r\nnotepad\r\n";
  struct Case {
    const char* name;
    char* scriptBuffer;
    std::string expected;
  };
  const Case cases[] = {{"nothing applied", nullptr, kTemplate}, {"applied", applied, applied}};
  for (const Case& c : cases) {
    // A new host for each case starts without an edit control, so the text is that of a first
    // opening. Its constructor clears scriptBuffer, which is why the case's script is set
    // afterwards.
    HostWindow host;
    g_app.scriptBuffer = c.scriptBuffer;
    host.Toggle();
    EXPECT_EQ(WindowText(host.editor()), c.expected) << c.name;
  }
}

TEST(EditorPane, WritesTheMovedPositionAndTheSwitchedAvoidanceAtOpening) {
  struct Case {
    const char* name;
    std::uint32_t syncFlags;
    std::string expected;
  };
  // All cases run with the same position and avoidance, so the flags alone decide what is written.
  // With kSyncEditorCurrent the template stays untouched; without it -40,77 goes into the position
  // line; with kSyncAvoidPending the avoidance line gets ON as well.
  const Case cases[] = {
      {"in step", kSyncEditorCurrent | kSyncNothingApplied, kTemplate},
      {"moved", kSyncNothingApplied,
       "Vantorel\r\n:位置:-40,77\r\n:警告:\r\n:時限:\r\n:回避:\r\n:監視:\r\n:起動:\r\n\r\n:終了:\r\n"},
      {"moved and avoidance switched", kSyncAvoidPending,
       "Vantorel\r\n:位置:-40,77\r\n:警告:\r\n:時限:\r\n:回避:ON\r\n:監視:\r\n:起動:\r\n\r\n:終了:\r\n"},
  };
  for (const Case& c : cases) {
    HostWindow host;
    g_app.settings.position = {-40, 77};  // what the text is compared with, not where the host is
    g_app.settings.avoidState = kAvoidOn;
    // Replaces the flags set by the host's constructor, and must come before the toggle that reads
    // them.
    g_app.syncFlags = c.syncFlags;
    host.Toggle();
    EXPECT_EQ(WindowText(host.editor()), c.expected) << c.name;
  }
}

TEST(EditorPane, KeepsUnappliedEditsWhenClosedAndReopened) {
  HostWindow host;
  char applied[] = "Vantorel\r\n:時限:10\r\n";
  g_app.scriptBuffer = applied;
  host.Toggle();
  // An empty selection at 0 makes EM_REPLACESEL insert at the very start and replace nothing. The
  // applied script in g_app stays as it was, so the expected text can come from the control alone.
  SendMessageA(host.editor(), EM_SETSEL, 0, 0);
  SendMessageA(host.editor(), EM_REPLACESEL, 1, reinterpret_cast<LPARAM>("；未適用の変更\r\n"));
  host.Toggle();
  host.Toggle();
  EXPECT_EQ(WindowText(host.editor()), "；未適用の変更\r\nVantorel\r\n:時限:10\r\n");
}

TEST(EditorPane, MinimiseClosesThePaneAndRestoreReopensItWithTheFocus) {
  HostWindow host;
  host.Toggle();
  g_app.uiMode |= -20;  // a grace countdown running while the pane is open
  ShowWindow(host.window(), SW_MINIMIZE);
  PumpMessages();
  ASSERT_TRUE(IsIconic(host.window()));
  // Compared as a whole and not masked, so that both the open flag and the countdown bits must be
  // gone.
  EXPECT_EQ(g_app.uiMode, 0) << "minimising closes the pane and ends the countdown";

  ShowWindow(host.window(), SW_RESTORE);
  PumpMessages();
  // The exact value shows that restoring brings back the pane but not the countdown.
  EXPECT_EQ(g_app.uiMode, kUiEditorOpen);
  EXPECT_EQ(GetFocus(), host.editor());
}

TEST(EditorPane, FocusGoesToTheEditorOnlyWhileThePaneIsOpen) {
  HostWindow host;
  host.Toggle();
  ASSERT_EQ(GetFocus(), host.editor());
  host.Toggle();  // closed again; the control remains, out of reach
  EXPECT_EQ(GetFocus(), host.window()) << "closing takes the focus back";
  EXPECT_FALSE(IsWindowVisible(host.editor()));
  // Even a direct SetFocus to the closed pane's control must not leave the focus there.
  SetFocus(host.editor());
  EXPECT_NE(GetFocus(), host.editor());
  const std::string before = WindowText(host.editor());
  // SendMessageA reaches the control without regard to the focus, so the focus checks above would
  // not catch these keys.
  SendMessageA(host.editor(), WM_CHAR, 'x', 0);
  SendMessageA(host.editor(), WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(WindowText(host.editor()), before) << "keys sent to the closed pane's control are dropped";
  host.Toggle();
  // The host gets the focus and its WM_SETFOCUS handler passes it on to the open pane's control.
  SetFocus(host.window());
  EXPECT_EQ(GetFocus(), host.editor());
  SendMessageA(host.editor(), WM_CHAR, 'x', 0);
  // The caret stands at the start of the text, so the character lands in front of it.
  EXPECT_EQ(WindowText(host.editor()), "x" + before);
}

TEST(EditorPane, AFailedCreationLeavesThePaneClosed) {
  HostWindow host;
  // Creating a window and destroying it at once yields a handle that is no longer valid, and a
  // child window cannot be created under it.
  HWND invalidParent = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(invalidParent);
  // The host destroys its window through its own handle and restores g_app, so this change does
  // not outlast the test.
  g_app.mainWindow = FromHwnd(invalidParent);  // the edit control then has no parent to live in
  EXPECT_EQ(LayoutEditor(MAKELONG(100, 50)), 0);
  // The pane is asked for in both ways, directly and through the size handler; each must return 0
  // and leave the state closed.
  EXPECT_EQ(OnSize(SIZE_RESTORED, MAKELONG(100, 50)), 0);
  EXPECT_EQ(g_app.editor, kNoWindow);
  EXPECT_EQ(g_app.uiMode & kUiEditorOpen, 0);
}

// Edit controls created while it lives keep no more than the first kKeptBytes bytes of a text
// given to them, as a control short of memory would.
class CuttingEditControls {
 public:
  // LongScript builds on this number too, so its text stays well above the limit if the number
  // changes.
  static constexpr int kKeptBytes = 1000;
  // A class procedure can be changed only through a window of that class, hence the probe. The
  // change applies to edit controls created later in this process; existing ones keep the
  // procedure they have.
  CuttingEditControls() {
    HWND probe = CreateWindowExA(0, "EDIT", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    original_ = reinterpret_cast<WNDPROC>(
        SetClassLongPtrA(probe, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(CuttingProc)));
    DestroyWindow(probe);
  }
  // Controls created in the meantime keep CuttingProc and go on calling original_, so original_ is
  // not cleared here.
  ~CuttingEditControls() {
    HWND probe = CreateWindowExA(0, "EDIT", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    SetClassLongPtrA(probe, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    DestroyWindow(probe);
  }
  CuttingEditControls(const CuttingEditControls&) = delete;
  CuttingEditControls& operator=(const CuttingEditControls&) = delete;

 private:
  static LRESULT CALLBACK CuttingProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
    // Cuts the text on WM_SETTEXT alone: 4000 bytes arrive as the first 1000, while 20 pass
    // unchanged. The copy has to live until the original procedure returns. All other messages go
    // through as they are.
    if (message == WM_SETTEXT && lParam != 0) {
      std::string kept(reinterpret_cast<const char*>(lParam));
      if (kept.size() > kKeptBytes) kept.resize(kKeptBytes);
      return CallWindowProcA(original_, editor, message, wParam, reinterpret_cast<LPARAM>(kept.c_str()));
    }
    return CallWindowProcA(original_, editor, message, wParam, lParam);
  }
  // Static because a window procedure has no object to reach it through. So one
  // CuttingEditControls may live at a time: a second would save CuttingProc as the original, and
  // it would then call itself.
  static WNDPROC original_;
};
WNDPROC CuttingEditControls::original_ = nullptr;

// Adds numbered lines until the text has at least 4000 bytes, four times what a cutting control
// keeps. That is also more than WindowText's 1024-byte buffer holds, so the tests read it back
// with TakeEditorText.
std::string LongScript() {
  std::string text = "Vantorel\r\n:時限:1:00:00\r\n";
  for (int line = 0; text.size() < 4 * CuttingEditControls::kKeptBytes; ++line) {
    text += "；予定表の説明 " + std::to_string(line) + "\r\n";
  }
  return text;
}

TEST(EditorPane, AControlThatCannotHoldTheWholeScriptOpensNoPaneAndSaysSo) {
  char expected[120];
  // The expected text comes from the program's own string resource, so the test follows changes of
  // wording.
  ASSERT_GT(LoadStringA(GetModuleHandleA(nullptr), IDS_PANE_CANNOT_HOLD, expected, sizeof expected), 0);
  HostWindow host;
  std::string script = LongScript();
  // g_app gets a pointer into script, so the string must not be changed or reallocated while it is
  // in use.
  g_app.scriptBuffer = &script[0];
  {
    // The block ends the cutting before the last toggle, which needs an ordinary control.
    CuttingEditControls cutting;
    BoxVisit box;
    std::thread watcher = WatchForBox(GetCurrentThreadId(), &box, 5000);
    host.Toggle();
    // box is written by the watcher thread, so it is read after the join. Without a box the
    // watcher gives up after about 5 seconds and opened stays false.
    watcher.join();
    PumpMessages();
    EXPECT_TRUE(box.opened) << "the user is told why no pane opened";
    EXPECT_EQ(box.text, expected);
  }
  EXPECT_EQ(g_app.editor, kNoWindow) << "no control with part of the script is left";
  // Looks for the control by its id among the host's children, which would also find one that
  // g_app no longer points to.
  EXPECT_EQ(GetDlgItem(host.window(), IDC_EDITOR), nullptr);
  EXPECT_EQ(g_app.uiMode & kUiEditorOpen, 0);
  EXPECT_EQ(ClientRect(host.window()).bottom, 0) << "back to the caption bar";
  EXPECT_EQ(ApplyScript(nullptr), 0) << "nothing to apply";
  // The refused pane must leave the applied script in place; the pointer is still the same.
  EXPECT_EQ(g_app.scriptBuffer, &script[0]);

  host.Toggle();  // a control that holds it all opens as ever
  ASSERT_NE(host.editor(), nullptr);
  EXPECT_EQ(g_app.uiMode & kUiEditorOpen, kUiEditorOpen);
  char* held = TakeEditorText();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(std::string(held), script);
  // The text taken from the editor belongs to the caller and is given back with FreeScriptText.
  FreeScriptText(held);
}

// A load into an open pane fills it the same way (FillEditor, through the script view): a
// control that cuts the text goes, and the open pane closes with the box.
TEST(EditorPane, ALoadIntoAControlThatCutsTheTextTakesThePaneAway) {
  HostWindow host;
  host.Toggle();
  ASSERT_NE(host.editor(), nullptr);
  const std::string script = LongScript();
  EXPECT_TRUE(FillEditor(script.c_str()));
  char* held = TakeEditorText();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(std::string(held), script);
  FreeScriptText(held);

  // The host's control exists already and is not affected; the one created next is the first to
  // cut.
  CuttingEditControls cutting;
  HWND cut = CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_MULTILINE, 0, 0, 10, 10, host.window(), nullptr,
                             nullptr, nullptr);
  ASSERT_NE(cut, nullptr);
  DestroyWindow(host.editor());
  // The cutting control takes the place of the real one, so FillEditor and the script view work on
  // it from here on.
  g_app.editor = FromHwnd(cut);
  // The short text goes through the same cutting control, which shows that the later refusal comes
  // from the length.
  EXPECT_TRUE(FillEditor("Vantorel\r\n:時限:10\r\n")) << "a short text fits";
  BoxVisit box;
  std::thread watcher = WatchForBox(GetCurrentThreadId(), &box, 5000);
  g_scriptView.showInPane(script.c_str());  // what a load does with the new script
  EXPECT_EQ(g_app.editor, kNoWindow);
  EXPECT_FALSE(IsWindow(cut));
  // Messages queued for the host are handled before the join; joining first would leave this
  // thread waiting with them undelivered.
  PumpMessages();
  watcher.join();
  EXPECT_TRUE(box.opened) << "the user is told why the pane closed";
  EXPECT_EQ(ClientRect(host.window()).bottom, 0);
  EXPECT_EQ(g_app.uiMode & kUiEditorOpen, 0);
}

// WM_DPICHANGED: the window goes where the system suggests. Closed, it keeps the compact size
// of the DPI (a suggested height a few pixels more would open the pane); open, it takes the
// suggested size, and the pane the font of the new DPI.
TEST(EditorPane, ANewDpiMovesTheWindowToTheSuggestedRectangle) {
  HostWindow host;
  RECT suggested = {300, 200, 300 + 250, 200 + 40};
  // Called directly, because the host's window procedure has no case for WM_DPICHANGED. The two
  // halves of wParam are the horizontal and vertical DPI.
  OnDpiChanged(MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
  PumpMessages();
  RECT rect = {};
  GetWindowRect(host.window(), &rect);
  EXPECT_EQ(rect.left, 300);
  EXPECT_EQ(rect.top, 200);
  const SIZE compact = CompactTimerSizeAt(96);
  // The position comes from the suggestion, but its size of 250 by 40 must be ignored while the
  // pane is closed.
  EXPECT_EQ(rect.right - rect.left, compact.cx);
  EXPECT_EQ(rect.bottom - rect.top, compact.cy);
  EXPECT_EQ(ClientRect(host.window()).bottom, 0) << "the pane stays closed";

  host.Toggle();
  ASSERT_EQ(g_app.uiMode & kUiEditorOpen, kUiEditorOpen);
  // At 500 by 360 from (120, 90), the right edge is expected at 620 and the bottom at 450.
  RECT open = {120, 90, 120 + 500, 90 + 360};
  OnDpiChanged(MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&open));
  PumpMessages();
  GetWindowRect(host.window(), &rect);
  EXPECT_EQ(rect.left, open.left);
  EXPECT_EQ(rect.top, open.top);
  EXPECT_EQ(rect.right, open.right);
  EXPECT_EQ(rect.bottom, open.bottom);
  EXPECT_EQ(WindowSize(host.editor()).cy, ClientRect(host.window()).bottom) << "the pane fills the window";
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(host.editor(), WM_GETFONT, 0, 0)), GuiFontAt(120));
  // Were both fonts the same, the check above could pass without the pane having been given a new
  // one.
  EXPECT_NE(GuiFontAt(120), static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))) << "a font of its own size";
}

}  // namespace
