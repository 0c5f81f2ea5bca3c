// The popup menu and the commands on a stand-in timer window with the real menu resource:
// what the entries show before each showing, the highlight posts, the close box, and the
// commands that change the program state.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "resources/program_names.h"
#include "resources/resource.h"
#include "script/app_state.h"
#include "script/script_buffer.h"
#include "script/script_file.h"
#include "tests/win32/desktop_test_support.h"
#include "tests/win32/box_watch.h"
#include "tests/win32/editor_host_window.h"
#include "tests/tools/clipboard_text_win.h"
#include "window/commands.h"
#include "window/editor_pane.h"
#include "window/main_window_win.h"
#include "window/program_entry_win.h"
#include "window/private_messages.h"
#include "window/popup_menu.h"
#include "win32/win32_handles.h"

namespace {

using box_watch::BoxVisit;
using box_watch::WatchForBox;
using editor_host::HostWindow;
using editor_host::PumpMessages;

constexpr UINT kShownFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED;
constexpr UINT kWmTaskbarMenu = 0x0313;

// What the menu's modal loop does once it is idle: the test's part of a user at the menu.
struct MenuVisit {
  std::vector<WPARAM> keys;  // pressed in the menu, in order
  bool opened = false;
  std::int32_t uiModeInside = 0;
  bool rightButtonDownInside = false;
  RECT menuRect = {};
};
MenuVisit* g_visit = nullptr;

void OnMenuIdle(HWND menuWindow) {
  if (g_visit == nullptr || g_visit->opened) return;
  g_visit->opened = true;
  g_visit->uiModeInside = g_app.uiMode;
  g_visit->rightButtonDownInside = (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0;
  GetWindowRect(menuWindow, &g_visit->menuRect);
  for (WPARAM key : g_visit->keys) {
    PostMessageA(menuWindow, WM_KEYDOWN, key, 0);
    PostMessageA(menuWindow, WM_KEYUP, key, 0xC0000000);
  }
}

// The timer window's handlers for the menu's messages, the host's procedure for the rest.
LRESULT CALLBACK MenuHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCRBUTTONDOWN:
    case kWmTaskbarMenu: return OnPopupMenuRequest(FromHwnd(window), lParam);
    case WM_INITMENUPOPUP: return OnInitMenuPopup(FromHwnd(window), reinterpret_cast<HMENU>(wParam));
    case WM_MENUSELECT: return OnMenuSelect(wParam);
    case WM_SYSCOMMAND: return OnSysCommand(FromHwnd(window), wParam, lParam);
    case WM_HELP: return OnHelp();
    case WM_ENTERIDLE:
      if (wParam == MSGF_MENU) OnMenuIdle(reinterpret_cast<HWND>(lParam));
      return 0;
  }
  return editor_host::HostWindowProc(window, message, wParam, lParam);
}

// A window that records the WM_NCACTIVATE posts it receives.
std::vector<std::pair<HWND, WPARAM>> g_activations;

LRESULT CALLBACK ObserverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCACTIVATE) g_activations.emplace_back(window, wParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateObserver(const char* title) {
  static const char* className = [] {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ObserverProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "VantorelMenuObserver";
    RegisterClassA(&windowClass);
    return windowClass.lpszClassName;
  }();
  return CreateWindowExA(0, className, title, WS_OVERLAPPEDWINDOW, 500, 400, 200, 100, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

class PopupMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetWindowLongPtrA(host_.window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MenuHostProc));
    menu_ = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAIN_MENU));
    ASSERT_NE(menu_, nullptr);
    popup_ = GetSubMenu(menu_, 0);
    g_app.popupMenu = popup_;
    g_app.currentScriptPath[0] = '\0';
    g_app.closeWithWindow = kNoWindow;
    g_app.monitoredWindow = kNoWindow;
    g_app.elapsedSeconds = 0;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    script_ = std::string(temp) + "vantorel-menu-test-" + std::to_string(GetCurrentProcessId()) + ".VTL";
  }

  void TearDown() override {
    ReleaseScriptBuffers(&g_app);
    DestroyMenu(menu_);
    DeleteFileA(script_.c_str());
  }

  // The window procedure's preparation of the whole popup menu, as before a showing.
  void Prepare() { SendMessageA(host_.window(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup_), 0); }
  std::string Text(UINT id) const {
    char text[128] = "";
    GetMenuStringA(popup_, id, text, sizeof text, MF_BYCOMMAND);
    return text;
  }
  UINT State(UINT id) const { return GetMenuState(popup_, id, MF_BYCOMMAND) & kShownFlags; }

  void WriteScript(const std::string& text) {
    HANDLE file = CreateFileA(script_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
  }
  std::string ReadScript() const {
    std::string text(4096, '\0');
    HANDLE file = CreateFileA(script_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD read = 0;
    ReadFile(file, &text[0], static_cast<DWORD>(text.size()), &read, nullptr);
    CloseHandle(file);
    text.resize(read);
    return text;
  }
  // Types text into the open editor pane the way a user's edit marks it modified.
  void EditText(const char* text) {
    SendMessageA(host_.editor(), EM_SETSEL, 0, -1);
    SendMessageA(host_.editor(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
  }

  // Text the user pastes at the end of the open pane's text.
  bool PasteAtEnd(const wchar_t* text) {
    if (!PutTextOnClipboard(host_.window(), text)) return false;
    SendMessageA(host_.editor(), EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
    SendMessageA(host_.editor(), WM_PASTE, 0, 0);
    return true;
  }

  // Opens the menu through the window procedure as the message would, presses keys in it
  // once it is idle, and returns what was seen inside.
  MenuVisit OpenMenu(UINT message, LPARAM point, std::vector<WPARAM> keys) {
    MenuVisit visit;
    visit.keys = std::move(keys);
    g_visit = &visit;
    SendMessageA(host_.window(), message, HTCAPTION, point);
    g_visit = nullptr;
    PumpMessages();
    return visit;
  }

  HostWindow host_;
  HMENU menu_ = nullptr;
  HMENU popup_ = nullptr;
  std::string script_;
};

TEST_F(PopupMenuTest, EntriesAtStartShowTheClosedPaneAndNothingToSaveOrApply) {
  Prepare();
  EXPECT_EQ(Text(IDM_EDITOR), "起動設定の編集(&E)");
  EXPECT_EQ(Text(IDM_EDITOR).size(), 18u) << "Shift-JIS bytes of string 3";
  EXPECT_EQ(Text(IDM_MINIMIZE), "＿ 最小化 (&N)");
  EXPECT_EQ(Text(IDM_MINIMIZE).substr(0, 2), "\x81\x51") << "full-width low line";
  EXPECT_EQ(State(IDM_EDITOR), UINT(MF_ENABLED));
  EXPECT_EQ(State(IDM_MINIMIZE), UINT(MF_ENABLED));
  EXPECT_EQ(State(IDM_SAVE), UINT(MF_GRAYED)) << "no script path";
  EXPECT_EQ(State(IDM_APPLY), UINT(MF_GRAYED)) << "no editor yet";
  EXPECT_EQ(State(IDM_AVOID), UINT(MF_UNCHECKED));
  EXPECT_EQ(State(IDM_CLOSE_WITH), UINT(MF_UNCHECKED));
  EXPECT_EQ(GetMenuItemID(popup_, 1), UINT(IDM_EDITOR)) << "the entry keeps its id";
  EXPECT_EQ(GetMenuItemID(popup_, 12), UINT(IDM_MINIMIZE));
}

TEST_F(PopupMenuTest, SaveAndApplyFollowLoadEditApplyAndSave) {
  const std::string loaded = "Vantorel\r\n:時限:30\r\n";
  WriteScript(loaded);
  host_.Toggle();
  ASSERT_NE(host_.editor(), nullptr);
  ASSERT_GT(OpenScript(script_.c_str(), kOpenLoad), 0);
  Prepare();
  EXPECT_EQ(Text(IDM_EDITOR), "テキストを閉じる(&E)");
  EXPECT_EQ(Text(IDM_EDITOR).size(), 20u);
  EXPECT_EQ(State(IDM_SAVE), UINT(MF_GRAYED)) << "right after a load";
  EXPECT_EQ(State(IDM_APPLY), UINT(MF_GRAYED)) << "text as loaded";

  EditText("Vantorel\r\n:時限:45\r\n");
  Prepare();
  EXPECT_EQ(State(IDM_APPLY), UINT(MF_ENABLED)) << "edited";
  EXPECT_EQ(State(IDM_SAVE), UINT(MF_GRAYED)) << "edited but not applied";

  DoCommand(IDM_APPLY);
  EXPECT_EQ(g_app.settings.timeLimit, 45u);
  EXPECT_EQ(g_app.syncFlags, kSyncEditorCurrent);
  EXPECT_EQ(SendMessageA(host_.editor(), EM_GETMODIFY, 0, 0), 0);
  Prepare();
  EXPECT_EQ(State(IDM_APPLY), UINT(MF_GRAYED)) << "just applied";
  EXPECT_EQ(State(IDM_SAVE), UINT(MF_ENABLED)) << "applied, path known";

  EditText("Vantorel\r\n:時限:99\r\n");  // not applied: not what gets saved
  DoCommand(IDM_SAVE);
  EXPECT_EQ(ReadScript(), "Vantorel\r\n:時限:45\r\n");
  Prepare();
  EXPECT_EQ(State(IDM_SAVE), UINT(MF_GRAYED)) << "right after a save";
  EXPECT_EQ(State(IDM_APPLY), UINT(MF_GRAYED)) << "a save clears the modified flag";
}

// The Yes of the exit question over a script that cannot be saved: the box says why, the
// program stays, and the pane's text, applied but in no file, is still asked about (and an
// end nobody answers keeps it) until a save writes it.
TEST_F(PopupMenuTest, AnExitWhoseSaveFailsStaysAndAsksAgainUntilASaveWritesTheText) {
  ScratchFolder folder;
  const std::string script = folder / "予定表.VTL";
  const std::string loaded = "Vantorel\r\n:時限:30\r\n";
  ASSERT_TRUE(WriteWholeFile(script, loaded));
  host_.Toggle();
  ASSERT_GT(OpenScript(script.c_str(), kOpenLoad), 0);
  ASSERT_TRUE(SetFileAttributesA(script.c_str(), FILE_ATTRIBUTE_READONLY));
  EditText("Vantorel\r\n:時限:45\r\n");
  g_app.paneEdited = 1;  // as the pane's change notice marks an edit of the user's

  std::vector<BoxVisit> boxes;
  std::thread watcher = box_watch::AnswerBoxes(GetCurrentThreadId(), {IDYES, IDOK}, &boxes, 5000);
  DoCommand(IDM_EXIT);
  watcher.join();
  PumpMessages();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].text.find("有効にされていません"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(boxes[1].text, script + " は\r\n読み取り専用なので保存できませんでした。");
  EXPECT_TRUE(IsWindow(host_.window())) << "the program stays";
  EXPECT_EQ(g_app.paneEdited, 1);
  EXPECT_EQ(g_app.settings.timeLimit, 45u) << "the Yes applied the text";
  EXPECT_EQ(editor_host::WindowText(host_.editor()), "Vantorel\r\n:時限:45\r\n");
  EXPECT_EQ(ReadWholeFile(script), loaded);

  // Once the file takes it, the save entry writes the text, and the exit has nothing to ask.
  ASSERT_TRUE(SetFileAttributesA(script.c_str(), FILE_ATTRIBUTE_NORMAL));
  DoCommand(IDM_SAVE);
  EXPECT_EQ(ReadWholeFile(script), "Vantorel\r\n:時限:45\r\n");
  EXPECT_EQ(g_app.paneEdited, 0);
  DoCommand(IDM_EXIT);
  EXPECT_FALSE(IsWindow(host_.window())) << "ended without a question";
}

TEST_F(PopupMenuTest, ApplyRefusedLeavesFlagsAndModifiedMark) {
  host_.Toggle();
  EditText("no header");
  g_app.syncFlags = kSyncEditorCurrent | kSyncNothingApplied;
  char refusal[120];
  ASSERT_GT(LoadStringA(GetModuleHandleA(nullptr), IDS_APPLY_REFUSED, refusal, sizeof refusal), 0);
  BoxVisit box;
  std::thread watcher = WatchForBox(GetCurrentThreadId(), &box, 5000);
  DoCommand(IDM_APPLY);
  watcher.join();
  EXPECT_TRUE(box.opened) << "a refused apply says why";
  EXPECT_EQ(box.text, refusal);
  EXPECT_EQ(g_app.scriptBuffer, nullptr);
  EXPECT_EQ(g_app.syncFlags, kSyncEditorCurrent | kSyncNothingApplied);
  EXPECT_EQ(SendMessageA(host_.editor(), EM_GETMODIFY, 0, 0), 1);
}

// Text pasted into the pane keeps its own characters in the control, while the text an apply
// takes is the control's Shift-JIS form: a character without one would be applied and saved
// as "?" or a look-alike (a yen sign as the path separator) with nothing said.
TEST_F(PopupMenuTest, CtrlSWithPastedCharactersShiftJisLacksAppliesAndSavesNothing) {
  ScratchFolder folder;
  const std::string script = folder / "予定表.VTL";
  const std::string loaded = "Vantorel\r\n:時限:30\r\n";
  char refusal[120];
  ASSERT_GT(LoadStringA(GetModuleHandleA(nullptr), IDS_APPLY_UNENCODABLE, refusal, sizeof refusal), 0);
  host_.Toggle();
  struct Case {
    const char* name;
    const wchar_t* pasted;
    const char* saved;  // the bytes of the pasted line in the file; null: refused
  };
  const Case cases[] = {
      {"emoji", L"\U0001F600", nullptr},
      {"character outside the BMP", L"\U00020BB7", nullptr},
      {"Hangul", L"\uD55C", nullptr},
      {"accented letter", L"\u00E9", nullptr},
      {"combining mark", L"e\u0301", nullptr},
      {"yen sign", L"\u00A5", nullptr},
      {"characters of the NEC and IBM rows, half-width kana, a question mark",
       L"\u3231\u9AD9\u2460\uFF5E\uFF71?", "\x87\x8A\xFB\xFC\x87\x40\x81\x60\xB1?"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteWholeFile(script, loaded)) << c.name;
    ASSERT_GT(OpenScript(script.c_str(), kOpenLoad), 0) << c.name;
    const std::wstring line = std::wstring(L"\uFF1B") + c.pasted + L"\r\n";
    ASSERT_TRUE(PasteAtEnd(line.c_str())) << c.name;
    g_app.paneEdited = 1;  // as the pane's change notice marks an edit of the user's

    BoxVisit box;
    std::thread watcher = WatchForBox(GetCurrentThreadId(), &box, 5000);
    const bool saved = ApplyAndSave();
    watcher.join();
    PumpMessages();
    if (c.saved == nullptr) {
      EXPECT_FALSE(saved) << c.name;
      EXPECT_TRUE(box.opened) << c.name << ": refused without a word";
      EXPECT_EQ(box.text, refusal) << c.name;
      EXPECT_EQ(ReadWholeFile(script), loaded) << c.name;
      EXPECT_STREQ(g_app.scriptBuffer, loaded.c_str()) << c.name << ": nothing applied";
      EXPECT_EQ(g_app.paneEdited, 1) << c.name << ": the text is still to be asked about";
    } else {
      EXPECT_TRUE(saved) << c.name;
      EXPECT_FALSE(box.opened) << c.name << ": " << box.text;
      EXPECT_EQ(ReadWholeFile(script), loaded + "\x81\x47" + c.saved + "\r\n") << c.name;
    }
  }
}

// The pane's text pasted again with a look-alike of one letter: its Shift-JIS form is the text
// applied, but the pane shows another character, so a save leaves it to be asked about.
TEST_F(PopupMenuTest, ASaveLeavesAPastedLookAlikeToBeAskedAboutAtTheExit) {
  ScratchFolder folder;
  const std::string script = folder / "表ソ.VTL";
  const std::string loaded = "Vantorel\r\n\x81\x47" "cafe\r\n";
  ASSERT_TRUE(WriteWholeFile(script, loaded));
  host_.Toggle();
  ASSERT_GT(OpenScript(script.c_str(), kOpenLoad), 0);
  SendMessageA(host_.editor(), EM_SETSEL, 0, -1);
  SendMessageA(host_.editor(), WM_CLEAR, 0, 0);
  ASSERT_TRUE(PasteAtEnd(L"Vantorel\r\n\uFF1B" L"caf\u00E9\r\n"));
  g_app.paneEdited = 1;  // as the pane's change notice marks an edit of the user's

  DoCommand(IDM_SAVE);
  EXPECT_EQ(ReadWholeFile(script), loaded) << "the applied text is saved";
  EXPECT_EQ(g_app.paneEdited, 1) << "the pasted letter is in no file";
  std::vector<BoxVisit> boxes;
  std::thread watcher = box_watch::AnswerBoxes(GetCurrentThreadId(), {IDCANCEL}, &boxes, 5000);
  DoCommand(IDM_EXIT);
  watcher.join();
  PumpMessages();
  ASSERT_EQ(boxes.size(), 1u) << "the exit ended without a question";
  EXPECT_NE(boxes[0].text.find("有効にされていません"), std::string::npos) << boxes[0].text;
  EXPECT_TRUE(IsWindow(host_.window()));
}

TEST_F(PopupMenuTest, MinimisedGraysTheEditorEntryAndOffersRestore) {
  ShowWindow(host_.window(), SW_MINIMIZE);
  PumpMessages();
  ASSERT_TRUE(IsIconic(host_.window()));
  Prepare();
  EXPECT_EQ(Text(IDM_MINIMIZE), "□ 元に戻す (&B)");
  EXPECT_EQ(Text(IDM_MINIMIZE).size(), 16u);
  EXPECT_EQ(State(IDM_MINIMIZE), UINT(MF_ENABLED));
  EXPECT_EQ(State(IDM_EDITOR), UINT(MF_GRAYED));

  DoCommand(IDM_MINIMIZE);
  PumpMessages();
  EXPECT_FALSE(IsIconic(host_.window()));
  Prepare();
  EXPECT_EQ(Text(IDM_MINIMIZE), "＿ 最小化 (&N)");
  EXPECT_EQ(State(IDM_EDITOR), UINT(MF_ENABLED));
  DoCommand(IDM_MINIMIZE);
  PumpMessages();
  EXPECT_TRUE(IsIconic(host_.window()));
}

TEST_F(PopupMenuTest, ASubmenuGetsOnlyItsOwnEntriesUpdated) {
  HMENU file = GetSubMenu(popup_, IDM_FILE_SUBMENU_POSITION);
  ASSERT_NE(file, nullptr);
  std::strcpy(g_app.currentScriptPath, "C:\\work.VTL");
  g_app.syncFlags = kSyncEditorCurrent;
  SendMessageA(host_.window(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
  EXPECT_EQ(GetMenuState(file, IDM_SAVE, MF_BYCOMMAND) & kShownFlags, UINT(MF_ENABLED));
  EXPECT_EQ(Text(IDM_EDITOR), "E") << "the placeholder of the top level stays";
  EXPECT_EQ(GetMenuItemCount(file), 6);
}

TEST_F(PopupMenuTest, AvoidCommandFlipsAvoidanceAndAsksForTheAvoidLine) {
  struct Case {
    std::int32_t before, after;
    UINT checkBefore;
  } cases[] = {{kAvoidOff, kAvoidOn, MF_UNCHECKED}, {kAvoidOn, kAvoidOff, MF_CHECKED},
               {kAvoidSunk, kAvoidOff, MF_CHECKED}};
  for (const Case& c : cases) {
    g_app.settings.avoidState = c.before;
    g_app.syncFlags = kSyncEditorCurrent | kSyncNothingApplied;
    Prepare();
    EXPECT_EQ(State(IDM_AVOID), c.checkBefore) << c.before;
    DoCommand(IDM_AVOID);
    EXPECT_EQ(g_app.settings.avoidState, c.after) << c.before;
    EXPECT_EQ(g_app.syncFlags, kSyncNothingApplied | kSyncAvoidPending) << c.before;
  }
}

// An apply reads the pane's text: a choice from the menu that the text did not show would
// be undone by it.
TEST_F(PopupMenuTest, AvoidCommandWithThePaneOpenRewritesTheAvoidLineAtOnce) {
  char applied[] = "Vantorel\r\n:位置:200,150\r\n；日本語の説明\r\n:回避:\r\n";
  g_app.scriptBuffer = applied;
  host_.Toggle();
  ASSERT_TRUE(EditorOpen(g_app));
  g_app.paneEdited = 1;  // typed work elsewhere in the text
  const struct {
    std::int32_t after;
    const char* text;
  } steps[] = {{kAvoidOn, "Vantorel\r\n:位置:200,150\r\n；日本語の説明\r\n:回避:ON\r\n"},
               {kAvoidOff, "Vantorel\r\n:位置:200,150\r\n；日本語の説明\r\n:回避:\r\n"}};
  for (const auto& step : steps) {
    DoCommand(IDM_AVOID);
    EXPECT_EQ(g_app.settings.avoidState, step.after);
    EXPECT_EQ(editor_host::WindowText(host_.editor()), step.text) << "before any message is handled";
    EXPECT_EQ(g_app.paneEdited, 1) << "the rewrite is the program's, not the user's";
  }
  g_app.scriptBuffer = nullptr;
}

TEST_F(PopupMenuTest, BindTwiceBindsTheLastForegroundWindowThenUnbinds) {
  DoCommand(IDM_CLOSE_WITH);  // nothing recorded yet: nothing to bind
  EXPECT_EQ(g_app.closeWithWindow, kNoWindow);
  Prepare();
  EXPECT_EQ(State(IDM_CLOSE_WITH), UINT(MF_UNCHECKED));

  const WindowHandle first = FromHwnd(CreateObserver("first"));
  g_app.lastForeground = first;
  DoCommand(IDM_CLOSE_WITH);
  EXPECT_EQ(g_app.closeWithWindow, first);
  Prepare();
  EXPECT_EQ(State(IDM_CLOSE_WITH), UINT(MF_CHECKED));

  g_app.lastForeground = FromHwnd(CreateObserver("second"));
  DoCommand(IDM_CLOSE_WITH);
  EXPECT_EQ(g_app.closeWithWindow, kNoWindow);
  Prepare();
  EXPECT_EQ(State(IDM_CLOSE_WITH), UINT(MF_UNCHECKED));
}

// The window last in front may have closed since (a report box answered, a program ended): bound,
// it would end the program at the next second.
TEST_F(PopupMenuTest, BindLeavesAWindowThatHasGoneUnbound) {
  HWND gone = CreateObserver("gone");
  g_app.lastForeground = FromHwnd(gone);
  DestroyWindow(gone);
  DoCommand(IDM_CLOSE_WITH);
  EXPECT_EQ(g_app.closeWithWindow, kNoWindow) << "bound to a window that is gone";
}

TEST_F(PopupMenuTest, HighlightLightsTheWindowOfTheEntryUnderTheCursor) {
  HWND watched = CreateObserver("watched");
  HWND foreground = CreateObserver("foreground");
  HWND bound = CreateObserver("bound");
  PumpMessages();
  g_app.monitoredWindow = FromHwnd(watched);
  g_app.lastForeground = FromHwnd(foreground);
  struct Case {
    WindowHandle bind;
    UINT entry;
    std::vector<std::pair<HWND, WPARAM>> posts;
  } cases[] = {
      {kNoWindow, IDM_MONITOR_ITEM, {{watched, 1}, {foreground, 0}}},
      {kNoWindow, IDM_CLOSE_WITH, {{watched, 0}, {foreground, 1}}},
      {kNoWindow, IDM_EXIT, {{watched, 0}, {foreground, 0}}},
      {FromHwnd(bound), IDM_CLOSE_WITH, {{watched, 0}, {bound, 1}}},
      {FromHwnd(bound), 0, {{watched, 0}, {bound, 0}}},  // the menu closing
  };
  for (const Case& c : cases) {
    g_app.closeWithWindow = c.bind;
    g_activations.clear();
    SendMessageA(host_.window(), WM_MENUSELECT, MAKEWPARAM(c.entry, MF_HILITE), reinterpret_cast<LPARAM>(popup_));
    PumpMessages();
    EXPECT_EQ(g_activations, c.posts) << "entry " << c.entry;
  }
  // The watched window was also the last one in front: one post, lit under either entry.
  g_app.closeWithWindow = kNoWindow;
  g_app.lastForeground = FromHwnd(watched);
  for (UINT entry : {IDM_MONITOR_ITEM, IDM_CLOSE_WITH, IDM_EXIT}) {
    g_activations.clear();
    SendMessageA(host_.window(), WM_MENUSELECT, MAKEWPARAM(entry, MF_HILITE), reinterpret_cast<LPARAM>(popup_));
    PumpMessages();
    const std::vector<std::pair<HWND, WPARAM>> once = {{watched, entry != IDM_EXIT ? 1u : 0u}};
    EXPECT_EQ(g_activations, once) << "entry " << entry;
  }
  g_app.monitoredWindow = kNoWindow;  // no window, no post
  g_app.closeWithWindow = kNoWindow;
  g_app.lastForeground = kNoWindow;
  g_activations.clear();
  SendMessageA(host_.window(), WM_MENUSELECT, MAKEWPARAM(IDM_MONITOR_ITEM, MF_HILITE), 0);
  PumpMessages();
  EXPECT_TRUE(g_activations.empty());
  for (HWND window : {watched, foreground, bound}) DestroyWindow(window);
}

// The timer window's own class and procedure, not the test host's copy of them: the menu selection
// lights the watched window, the focus goes on to the open pane's editor, and the delayed
// start runs the start section on the fifth delivery of its message, each one through the
// message loop.
TEST_F(PopupMenuTest, TheTimerWindowProcedureRoutesMenuSelectionFocusAndTheDelayedStart) {
  g_app.icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_MAIN));
  RegisterTimerClass(GetModuleHandleA(nullptr));
  WNDCLASSA registered = {};
  ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), kProgramTitle, &registered));
  EXPECT_EQ(registered.style, static_cast<UINT>(CS_VREDRAW | CS_HREDRAW | CS_OWNDC));
  EXPECT_EQ(registered.lpfnWndProc, &MainWndProc);
  EXPECT_EQ(registered.hIcon, ToIcon(g_app.icon));
  EXPECT_NE(registered.hIcon, nullptr);
  EXPECT_EQ(registered.hbrBackground, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1)));
  EXPECT_EQ(registered.hCursor, nullptr);
  HWND timer = CreateWindowExA(WS_EX_TOPMOST, kProgramTitle, "timer", 0x92CC0000, 200, 150,
                               GetSystemMetrics(SM_CXMIN) + 27, GetSystemMetrics(SM_CYMIN), nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(timer, nullptr);
  g_app.mainWindow = FromHwnd(timer);
  HWND watched = CreateObserver("watched");
  PumpMessages();

  g_app.monitoredWindow = FromHwnd(watched);
  g_activations.clear();
  SendMessageA(timer, WM_MENUSELECT, MAKEWPARAM(IDM_MONITOR_ITEM, MF_HILITE), reinterpret_cast<LPARAM>(popup_));
  PumpMessages();
  EXPECT_EQ(g_activations, (std::vector<std::pair<HWND, WPARAM>>{{watched, 1}}));

  LayoutEditor(0);  // the WM_SIZE that follows, handled by the procedure, opens the pane
  PumpMessages();
  ASSERT_NE(g_app.editor, kNoWindow);
  SetFocus(watched);
  SendMessageA(timer, WM_SETFOCUS, 0, 0);
  EXPECT_EQ(GetFocus(), ToHwnd(g_app.editor));

  g_app.settings.startSection = "nothing_here.exe\r\n";  // its failed launch shows a box
  BoxVisit box;
  std::thread watcher = WatchForBox(GetCurrentThreadId(), &box, 5000);
  PostMessageA(timer, MSG_DELAYED_START, 0, 4);
  std::vector<LPARAM> deliveries;
  LPARAM boxDuring = -1;
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == MSG_DELAYED_START && message.hwnd == timer) deliveries.push_back(message.lParam);
    DispatchMessageA(&message);
    if (box.opened && boxDuring < 0) boxDuring = deliveries.back();
  }
  watcher.join();
  EXPECT_EQ(deliveries, (std::vector<LPARAM>{4, 3, 2, 1, 0}));
  EXPECT_TRUE(box.opened);
  EXPECT_EQ(boxDuring, 0) << "the section ran on the fifth delivery, not before";

  g_app.settings.startSection = nullptr;
  SetWindowLongPtrA(timer, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA));  // no quit message
  DestroyWindow(timer);
  DestroyWindow(watched);
  g_app.editor = kNoWindow;
  UnregisterClassA(kProgramTitle, GetModuleHandleA(nullptr));
}

TEST_F(PopupMenuTest, CloseBoxClosesTheOpenPaneFirstThenEndsTheProgram) {
  host_.Toggle();
  ASSERT_EQ(g_app.uiMode & kUiEditorOpen, kUiEditorOpen);
  EXPECT_EQ(SendMessageA(host_.window(), WM_SYSCOMMAND, SC_CLOSE, 0), 0);
  PumpMessages();
  EXPECT_TRUE(IsWindow(host_.window()));
  EXPECT_EQ(g_app.uiMode & kUiEditorOpen, 0);

  SendMessageA(host_.window(), WM_SYSCOMMAND, SC_MINIMIZE, 0);  // others: the default handling
  PumpMessages();
  EXPECT_TRUE(IsIconic(host_.window()));
  EXPECT_TRUE(IsWindow(host_.window()));

  EXPECT_EQ(SendMessageA(host_.window(), WM_SYSCOMMAND, SC_CLOSE, 0), 0);
  EXPECT_FALSE(IsWindow(host_.window()));
}

TEST_F(PopupMenuTest, VersionWithShiftRestartsTheCountWithoutABox) {
  g_app.elapsedSeconds = 77;
  SetForegroundWindow(host_.window());  // keys go to the foreground window's thread
  PumpMessages();
  ASSERT_TRUE(SendKeyAndWait(VK_SHIFT, true));
  BoxVisit box;
  std::thread watcher = WatchForBox(GetCurrentThreadId(), &box, 1500);
  DoCommand(IDM_VERSION);
  watcher.join();
  ASSERT_TRUE(SendKeyAndWait(VK_SHIFT, false));
  EXPECT_EQ(g_app.elapsedSeconds, 0u);
  EXPECT_FALSE(box.opened);
}

TEST_F(PopupMenuTest, VersionWithoutShiftShowsTheAboutBoxWithTheVersionInItsTitle) {
  g_app.elapsedSeconds = 77;
  std::strcpy(g_app.messageBuffer, "left over");
  char about[120];
  ASSERT_GT(LoadStringA(GetModuleHandleA(nullptr), IDS_ABOUT, about, sizeof about), 0);
  BoxVisit box;
  std::thread watcher = WatchForBox(GetCurrentThreadId(), &box, 5000);
  DoCommand(IDM_VERSION);
  watcher.join();
  ASSERT_TRUE(box.opened);
  EXPECT_EQ(box.title, "\x81\x40Vantorel 1.500");
  EXPECT_EQ(box.text, about) << "the About text replaces the buffer's";
  EXPECT_EQ(g_app.elapsedSeconds, 77u);
}

TEST_F(PopupMenuTest, OpensAtThePointOnceTheRightButtonIsUpAndMarksTheMenuOpen) {
  struct Case {
    UINT message;
    int x, y;
  } cases[] = {{WM_NCRBUTTONDOWN, 300, 200}, {kWmTaskbarMenu, 120, 90}};
  for (const Case& c : cases) {
    MenuVisit visit = OpenMenu(c.message, MAKELPARAM(c.x, c.y), {VK_ESCAPE});
    ASSERT_TRUE(visit.opened) << c.message;
    EXPECT_EQ(visit.uiModeInside & kUiMenuOpen, kUiMenuOpen) << c.message;
    EXPECT_EQ(visit.menuRect.left, c.x) << c.message;
    EXPECT_EQ(visit.menuRect.top, c.y) << c.message;
    EXPECT_EQ(g_app.uiMode & kUiMenuOpen, 0) << c.message;
  }
}

TEST_F(PopupMenuTest, PointLeftOfAndAboveTheScreenIsReadAsSigned) {
  // The screen keeps the menu on it: a signed -8 lands at the left edge, where an unsigned
  // 65528 would have been pushed to the right edge.
  MenuVisit visit = OpenMenu(WM_NCRBUTTONDOWN, MAKELPARAM(-8, -8), {VK_ESCAPE});
  ASSERT_TRUE(visit.opened);
  EXPECT_LE(visit.menuRect.left, 0);
  EXPECT_LE(visit.menuRect.top, 0);
}

TEST_F(PopupMenuTest, ChoiceGoesToTheCommandAndEscapeChangesNothing) {
  const WindowHandle foreground = FromHwnd(CreateObserver("foreground"));
  g_app.lastForeground = foreground;
  g_app.syncFlags = kSyncEditorCurrent | kSyncNothingApplied;
  MenuVisit visit = OpenMenu(WM_NCRBUTTONDOWN, MAKELPARAM(300, 200), {VK_ESCAPE});
  ASSERT_TRUE(visit.opened);
  EXPECT_EQ(g_app.closeWithWindow, kNoWindow);
  EXPECT_EQ(g_app.settings.avoidState, kAvoidOff);
  EXPECT_EQ(g_app.syncFlags, kSyncEditorCurrent | kSyncNothingApplied);
  EXPECT_TRUE(IsWindow(host_.window()));

  visit = OpenMenu(WM_NCRBUTTONDOWN, MAKELPARAM(300, 200), {'Z'});  // "此の終了で閉じる (&Z)"
  ASSERT_TRUE(visit.opened);
  EXPECT_EQ(g_app.closeWithWindow, foreground);
  EXPECT_EQ(g_app.uiMode & kUiMenuOpen, 0);
}

TEST_F(PopupMenuTest, WaitsForTheRightButtonToBeReleased) {
  POINT before;
  GetCursorPos(&before);
  RECT rect;
  GetWindowRect(host_.window(), &rect);
  SetCursorPos(rect.left + 20, rect.top + 5);
  INPUT press = {};
  press.type = INPUT_MOUSE;
  press.mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
  SendInput(1, &press, sizeof press);
  for (int i = 0; i < 100 && (GetAsyncKeyState(VK_RBUTTON) & 0x8000) == 0; ++i) Sleep(10);
  ASSERT_NE(GetAsyncKeyState(VK_RBUTTON) & 0x8000, 0);
  std::thread release([] {
    Sleep(300);
    INPUT up = {};
    up.type = INPUT_MOUSE;
    up.mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    SendInput(1, &up, sizeof up);
  });
  MenuVisit visit = OpenMenu(WM_NCRBUTTONDOWN, MAKELPARAM(300, 200), {VK_ESCAPE});
  release.join();
  PumpMessages();
  SetCursorPos(before.x, before.y);
  ASSERT_TRUE(visit.opened);
  EXPECT_FALSE(visit.rightButtonDownInside);
}

}  // namespace
