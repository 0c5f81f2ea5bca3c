// ApplyScript against the real popup menu, real windows and a real edit control.
#include <windows.h>

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <string>

#include "resources/resource.h"
#include "script/apply.h"
#include "script/script_buffer.h"
#include "win32/clock_win.h"
#include "window/commands.h"
#include "window/script_view.h"
#include "tests/win32/scoped_app_state.h"
#include "win32/win32_handles.h"

namespace {

// GetMenuState returns other bits too. Under this mask an enabled, unchecked entry reads as 0,
// which is MF_ENABLED.
constexpr UINT kShownFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED;

// Copies the text with its NUL, one byte more than the length asked for, so AllocScriptText has to
// leave room for it. ApplyScript takes the block over: it keeps it as the script buffer or frees
// it, and the tests never free one themselves.
char* ScriptBlock(const char* text) {
  std::size_t length = std::strlen(text);
  char* block = AllocScriptText(length);
  std::memcpy(block, text, length + 1);
  return block;
}

// A block still allocated from the heap, as opposed to one already freed.
bool IsLiveBlock(const char* block) {
  // Script blocks come from the C library's heap.
  return HeapValidate(reinterpret_cast<HANDLE>(_get_heap_handle()), 0, block) != FALSE;
}

// A point outside every monitor still gives the nearest one's work area. cbSize must be set before
// the call, or GetMonitorInfoA fails.
RECT WorkAreaAt(int x, int y) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  GetMonitorInfoA(MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcWork;
}

// Gives every test a freshly loaded menu and points g_app at its first popup. appState_ is a
// member, so it is constructed before SetUp and destroyed after TearDown, which can therefore
// still work on g_app.
class ApplyScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_app.instance = GetModuleHandleA(nullptr);
    menu_ = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAIN_MENU));
    ASSERT_NE(menu_, nullptr);
    popup_ = GetSubMenu(menu_, 0);
    g_app.popupMenu = popup_;
  }

  void TearDown() override {
    ReleaseScriptBuffers(&g_app);
    // Both handles stay null unless the test created the window.
    for (HWND window : {timer_, editor_}) {
      if (window != nullptr) DestroyWindow(window);
    }
    // Destroys the popup along with the menu, so popup_ needs no call of its own.
    DestroyMenu(menu_);
  }

  // Looks the entry up by its id and not by its place. An id the popup lacks leaves the text
  // empty.
  std::string Text(UINT id) const {
    char text[64] = "";
    GetMenuStringA(popup_, id, text, sizeof text, MF_BYCOMMAND);
    return text;
  }
  // For a missing entry GetMenuState returns -1, which leaves all three flags set under the mask.
  // No test expects that combination, so a lost entry fails.
  UINT State(UINT id) const { return GetMenuState(popup_, id, MF_BYCOMMAND) & kShownFlags; }

  // Storing the handle in g_app.mainWindow is what lets ApplyScript move this window. TearDown
  // destroys it.
  HWND CreateTimerWindow(int x, int y) {
    timer_ = CreateWindowExA(0, "STATIC", "timer", WS_POPUP | WS_VISIBLE, x, y, 160, 27, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    g_app.mainWindow = FromHwnd(timer_);
    return timer_;
  }

  ScopedAppState appState_;
  HMENU menu_ = nullptr;
  HMENU popup_ = nullptr;
  HWND timer_ = nullptr;
  HWND editor_ = nullptr;
};

TEST_F(ApplyScriptTest, TemplateFromTheStringTableGraysEverythingButSaveAs) {
  char templateText[120];
  // LoadStringA returns the length without the NUL, so 68 shows that the template was found and
  // not cut to the buffer.
  ASSERT_EQ(LoadStringA(GetModuleHandleA(nullptr), IDS_TEMPLATE, templateText, sizeof templateText),
            68);
  char* block = ScriptBlock(templateText);
  ASSERT_EQ(ApplyScript(block), 1);
  // The very block passed in becomes the script buffer; no copy is made.
  EXPECT_EQ(g_app.scriptBuffer, block);
  EXPECT_EQ(g_app.uiMode, -20);
  EXPECT_EQ(Text(IDM_REPORT_ITEM), "  0：00：00 毎に報告");
  EXPECT_EQ(Text(IDM_LIMIT_ITEM), "  0：00：00 後に終了");
  EXPECT_EQ(State(IDM_REPORT_ITEM), UINT(MF_GRAYED));
  EXPECT_EQ(State(IDM_LIMIT_ITEM), UINT(MF_GRAYED));
  EXPECT_EQ(State(IDM_MONITOR_ITEM), UINT(MF_GRAYED));
  EXPECT_EQ(State(IDM_TEST_START), UINT(MF_GRAYED));
  EXPECT_EQ(State(IDM_TEST_QUIT), UINT(MF_GRAYED));
  EXPECT_EQ(State(IDM_SAVE_AS), UINT(MF_ENABLED));  // grayed in the resource
  EXPECT_EQ(State(IDM_SAVE), UINT(MF_GRAYED));       // not this call's business
}

TEST_F(ApplyScriptTest, ScriptDependentEntriesFollowEachApply) {
  struct Case {
    const char* script;
    const char* report;
    const char* limit;
    UINT timeState;  // of both time entries
    UINT scriptState;  // of the monitor and test entries
    UINT monitorCheck;
  } cases[] = {
      {"Vantorel\r\n:警告:10:00\r\n:時限:1:00:00\r\n:監視:Notepad\r\n:起動:\r\nA\r\n:終了:\r\nB\r\n",
       "  0：10：00 毎に報告", "  1：00：00 後に終了", MF_CHECKED, MF_ENABLED, MF_CHECKED},
      // Applying again resets whatever the new text does not set.
      {"Vantorel\r\n", "  0：00：00 毎に報告", "  0：00：00 後に終了", MF_GRAYED, MF_GRAYED, 0},
      {"Vantorel\r\n:警告:1193046:28:15\r\n:時限:45\r\n", "1193046：28：15 毎に報告",
       "  0：00：45 後に終了", MF_CHECKED, MF_GRAYED, 0},
  };
  // The rows run in order on one menu, and the second only proves a reset because the first has
  // set everything. In the third, 1193046:28:15 is 4294967295 seconds, the largest 32-bit count,
  // and its seven hour digits outgrow the padding to three. A lone 45 is read as seconds.
  for (const Case& c : cases) {
    ASSERT_EQ(ApplyScript(ScriptBlock(c.script)), 1) << c.script;
    EXPECT_EQ(Text(IDM_REPORT_ITEM), c.report) << c.script;
    EXPECT_EQ(Text(IDM_LIMIT_ITEM), c.limit) << c.script;
    EXPECT_EQ(State(IDM_REPORT_ITEM), c.timeState) << c.script;
    EXPECT_EQ(State(IDM_LIMIT_ITEM), c.timeState) << c.script;
    EXPECT_EQ(State(IDM_TEST_START), c.scriptState) << c.script;
    EXPECT_EQ(State(IDM_TEST_QUIT), c.scriptState) << c.script;
    EXPECT_EQ(State(IDM_MONITOR_ITEM), c.scriptState | c.monitorCheck) << c.script;
    // Positions count from 0. Rewriting an entry's text must leave its id in place, or the later
    // lookups by id would miss it.
    EXPECT_EQ(GetMenuItemID(popup_, 3), UINT(IDM_REPORT_ITEM));  // the entries keep their ids
    EXPECT_EQ(GetMenuItemID(popup_, 4), UINT(IDM_LIMIT_ITEM));
  }
}

// The time-limit entry with the session keys: the step it adds, and the time left to a clock-time
// end, read afresh when the menu is brought up to date.
TEST_F(ApplyScriptTest, TimeLimitEntryExtendsByTheStepAndShowsTheTimeLeftToAClockEnd) {
  ASSERT_EQ(ApplyScript(ScriptBlock("Vantorel\r\n:時限:1:00:00\r\n:延長:15:00\r\n")), 1);
  // One hour plus the step of 15 minutes: 3600 + 900 = 4500 seconds.
  DoCommand(IDM_LIMIT_ITEM);
  EXPECT_EQ(Text(IDM_LIMIT_ITEM), "  1：15：00 後に終了");
  EXPECT_EQ(g_app.settings.timeLimit, 4500u);

  ASSERT_EQ(ApplyScript(ScriptBlock("Vantorel\r\n:時限:1:00:00\r\n")), 1);
  DoCommand(IDM_LIMIT_ITEM);  // without a step the entry does nothing
  EXPECT_EQ(Text(IDM_LIMIT_ITEM), "  1：00：00 後に終了");
  EXPECT_EQ(g_app.settings.timeLimit, 3600u);

  SYSTEMTIME now;
  GetLocalTime(&now);
  // At 23:10 this gives 1:10, which has to be taken as tomorrow's for two hours to be left.
  const int hour = (now.wHour + 2) % 24;
  const std::string script =
      "Vantorel\r\n:定刻:" + std::to_string(hour) + ":" + (now.wMinute < 10 ? "0" : "") +
      std::to_string(now.wMinute) + "\r\n:延長:30:00\r\n";
  ASSERT_EQ(ApplyScript(ScriptBlock(script.c_str())), 1);
  // Two hours less the seconds of the present minute (and perhaps one more second by now).
  auto withinAMinuteOf = [](const std::string& text, const std::string& minuteBefore, const std::string& whole) {
    // At 14:05:20 the end is 16:05:00 and 1:59:40 is left, which the prefix accepts. The whole
    // text fits only when the minute has just begun.
    return text == whole || text.compare(0, minuteBefore.size(), minuteBefore) == 0;
  };
  EXPECT_TRUE(withinAMinuteOf(Text(IDM_LIMIT_ITEM), "  1：59：", "  2：00：00 後に終了")) << Text(IDM_LIMIT_ITEM);
  // An end by the clock checks the entry just as a time limit does.
  EXPECT_EQ(State(IDM_LIMIT_ITEM), UINT(MF_CHECKED));
  DoCommand(IDM_LIMIT_ITEM);
  EXPECT_TRUE(withinAMinuteOf(Text(IDM_LIMIT_ITEM), "  2：29：", "  2：30：00 後に終了")) << Text(IDM_LIMIT_ITEM);
}

// A clock-time end that came while the pane or the menu held the checks off: the entry still
// offers the extension, which gives the whole step from now.
TEST_F(ApplyScriptTest, TimeLimitEntryStaysAvailableOnceAClockEndHasPassed) {
  ASSERT_EQ(ApplyScript(ScriptBlock("Vantorel\r\n:定刻:12:00\r\n:延長:10:00\r\n")), 1);
  // The 12:00 in the script only sets up an end by the clock. Its distance from now depends on
  // when the test runs, so the end is overwritten, in milliseconds.
  g_app.session.endLocal = ReadClockNow().local - 60000;  // a minute ago
  // The entry's text still comes from the apply above and has to be refreshed after the end was
  // changed by hand.
  UpdateTimeMenuItems();
  EXPECT_EQ(Text(IDM_LIMIT_ITEM), "  0：00：00 後に終了");
  EXPECT_EQ(State(IDM_LIMIT_ITEM), UINT(MF_CHECKED)) << "an end that is due is no missing end";
  DoCommand(IDM_LIMIT_ITEM);
  // Adding the step to the old end would leave about 9:00. Counted from now it is 10:00, or 9:59
  // if a second has gone by.
  const std::string text = Text(IDM_LIMIT_ITEM);
  EXPECT_TRUE(text == "  0：10：00 後に終了" || text == "  0：09：59 後に終了") << text;
  EXPECT_EQ(State(IDM_LIMIT_ITEM), UINT(MF_CHECKED));
}

TEST_F(ApplyScriptTest, ResetsTheWatchedWindowButKeepsCountBindingAndPath) {
  // Arbitrary values, each different, so that a field reset or mixed up with another is noticed.
  // The script sets no position, so the one given here has to survive.
  g_app.elapsedSeconds = 77;
  g_app.closeWithWindow = 0x1234;
  g_app.lastForeground = 0x5678;
  g_app.monitoredWindow = 0x9ABC;
  g_app.settings.position = {30, 40};
  std::strcpy(g_app.currentScriptPath, "C:\\work.VTL");
  ASSERT_EQ(ApplyScript(ScriptBlock("Vantorel\r\n:回避:ON\r\n")), 1);
  EXPECT_EQ(g_app.monitoredWindow, kNoWindow);
  EXPECT_EQ(g_app.elapsedSeconds, 77u);
  EXPECT_EQ(g_app.closeWithWindow, WindowHandle(0x1234));
  EXPECT_EQ(g_app.lastForeground, WindowHandle(0x5678));
  EXPECT_EQ(g_app.settings.position.x, 30);
  EXPECT_EQ(g_app.settings.position.y, 40);
  EXPECT_EQ(g_app.settings.avoidState, kAvoidOn);
  EXPECT_STREQ(g_app.currentScriptPath, "C:\\work.VTL");
}

TEST_F(ApplyScriptTest, GracePeriodKeepsTheEditorAndMenuBits) {
  struct Case {
    std::int32_t before, after;
  } cases[] = {{0, -20}, {1, -19}, {2, -18}, {3, -17}, {-16, -4}, {-8, -4}, {-4, -4}};
  // Each expected value is the old one OR -20. From 1 that is -19, so the low two bits survive;
  // from -16 it is -4, because the bits already set stay set.
  for (const Case& c : cases) {
    g_app.uiMode = c.before;
    ASSERT_EQ(ApplyScript(ScriptBlock("Vantorel")), 1);
    EXPECT_EQ(g_app.uiMode, c.after) << "from " << c.before;
  }
}

TEST_F(ApplyScriptTest, TextWithoutHeaderIsFreedAndChangesNothing) {
  char* applied = ScriptBlock("Vantorel\r\n:時限:30\r\n:起動:\r\nA\r\n");
  ASSERT_EQ(ApplyScript(applied), 1);
  const Settings before = g_app.settings;
  // The successful apply left -20 here, and OR-ing -20 in again would change nothing. Starting
  // from 0 makes a wrong change visible.
  g_app.uiMode = 0;
  for (const char* text : {"vantorel\r\n:時限:5\r\n", "Vantore", ""}) {
    char* rejected = ScriptBlock(text);
    // Shows that the probe reports a live block as live, so that the same check after the call
    // means the block was freed.
    ASSERT_TRUE(IsLiveBlock(rejected));
    EXPECT_EQ(ApplyScript(rejected), -1) << text;
    EXPECT_FALSE(IsLiveBlock(rejected)) << text;
    EXPECT_EQ(g_app.scriptBuffer, applied);
    EXPECT_TRUE(IsLiveBlock(applied));
    // Settings holds pointers into the applied block, so the bytes must match and that block must
    // also still be allocated.
    EXPECT_EQ(std::memcmp(&g_app.settings, &before, sizeof before), 0) << text;
    EXPECT_EQ(g_app.uiMode, 0);
    EXPECT_EQ(Text(IDM_LIMIT_ITEM), "  0：00：30 後に終了");
    EXPECT_EQ(State(IDM_TEST_START), UINT(MF_ENABLED));
  }
}

TEST_F(ApplyScriptTest, MovesTheWindowToThePositionKeptOnItsMonitor) {
  HWND timer = CreateTimerWindow(300, 300);
  ASSERT_NE(timer, nullptr);
  // The limits are measured in caption heights. With a caption of 23 the window may go 46 beyond
  // the left edge and 11 above the top, as 23 / 2 rounds down.
  const int cap = GetSystemMetrics(SM_CYCAPTION);
  const RECT work = WorkAreaAt(0, 0);
  struct Case {
    const char* script;
    int x, y;
  } cases[] = {
      {"Vantorel\n:位置:123,45\n", 123, 45},
      {"Vantorel\n:位置:-5000,-5000\n", int(work.left - 2 * cap), int(work.top - cap / 2)},
      {"Vantorel\n:位置:40000,100\n", int(work.left - 2 * cap), 100},  // x wraps to -25536
      {"Vantorel\n:警告:5\n", int(work.left - 2 * cap), 100},         // no position: stays
      {"Vantorel\n:位置:\n", 0, 0},
  };
  // The rows build on each other: the one without a position expects the place the row before it
  // left. 40000 is cut to 16 bits, 40000 - 65536 = -25536, and so ends at the left limit. An empty
  // position value means 0,0.
  for (const Case& c : cases) {
    ASSERT_EQ(ApplyScript(ScriptBlock(c.script)), 1) << c.script;
    EXPECT_EQ(g_app.settings.position.x, c.x) << c.script;
    EXPECT_EQ(g_app.settings.position.y, c.y) << c.script;
    RECT rect;
    GetWindowRect(timer, &rect);
    EXPECT_EQ(rect.left, c.x) << c.script;
    EXPECT_EQ(rect.top, c.y) << c.script;
    // Only the place may change; the size stays as created.
    EXPECT_EQ(rect.right - rect.left, 160) << c.script;
    EXPECT_EQ(rect.bottom - rect.top, 27) << c.script;
  }
}

// The result has a bit for each limit applied: 1 and 2 together for the left and top, 4 and 8 for
// the right and bottom, 0 for a point left as it was. The last case starts one pixel past both far
// limits and comes back by exactly one.
TEST_F(ApplyScriptTest, ClampToWorkAreaReportsTheLimitsApplied) {
  const RECT work = WorkAreaAt(0, 0);
  const int cap = GetSystemMetrics(SM_CYCAPTION);
  struct Case {
    Point32 in;
    int applied;
    Point32 out;
  } cases[] = {
      {{int(work.left) + 10, int(work.top) + 10}, 0, {int(work.left) + 10, int(work.top) + 10}},
      {{-5000, -5000}, 1 | 2, {int(work.left - 2 * cap), int(work.top - cap / 2)}},
      {{int(work.right) - 4 * cap + 1, int(work.bottom) - cap + 1}, 4 | 8,
       {int(work.right) - 4 * cap, int(work.bottom) - cap}},
  };
  for (const Case& c : cases) {
    // The clamp changes the point in place, so it works on a copy and the messages can still show
    // the input.
    Point32 point = c.in;
    EXPECT_EQ(ClampToWorkArea(&point), c.applied) << c.in.x << "," << c.in.y;
    EXPECT_EQ(point.x, c.out.x) << c.in.x << "," << c.in.y;
    EXPECT_EQ(point.y, c.out.y) << c.in.x << "," << c.in.y;
  }
}

// A null argument means the text is taken from the window in g_app.editor. No editor and an empty
// one both give 0 and leave the buffer and uiMode untouched; text without the header gives -1 and
// keeps the script applied before.
TEST_F(ApplyScriptTest, TakesTheTextOfTheEditorPane) {
  editor_ = CreateWindowExA(0, "EDIT", "", WS_POPUP | ES_MULTILINE, 0, 0, 300, 200, nullptr,
                            nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(editor_, nullptr);
  EXPECT_EQ(ApplyScript(nullptr), 0);  // no editor yet
  g_app.editor = FromHwnd(editor_);
  EXPECT_EQ(ApplyScript(nullptr), 0);  // empty editor
  EXPECT_EQ(g_app.scriptBuffer, nullptr);
  EXPECT_EQ(g_app.uiMode, 0);

  const std::string text = "Vantorel\r\n:監視:Notepad,*メモ帳\r\n:起動:\r\nnotepad.exe\r\n";
  SendMessageA(editor_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  ASSERT_EQ(ApplyScript(nullptr), 1);
  ASSERT_NE(g_app.scriptBuffer, nullptr);
  EXPECT_EQ(std::string(g_app.scriptBuffer), text);
  // The settings point into the script buffer and hold no copies, so they are valid only as long
  // as that buffer. The monitor spec starts right behind its key, the start section on the line
  // below its key.
  EXPECT_EQ(g_app.settings.monitorSpec, g_app.scriptBuffer + text.find("Notepad"));
  EXPECT_EQ(g_app.settings.startSection, g_app.scriptBuffer + text.find("notepad.exe"));
  EXPECT_EQ(State(IDM_MONITOR_ITEM), UINT(MF_ENABLED | MF_CHECKED));

  char* applied = g_app.scriptBuffer;
  SendMessageA(editor_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Not a script"));
  EXPECT_EQ(ApplyScript(nullptr), -1) << "refused, not empty";
  EXPECT_EQ(g_app.scriptBuffer, applied);
}

}  // namespace
