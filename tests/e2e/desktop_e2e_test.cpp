// The program on any desktop: its own windows laid out for the DPI of the monitor and kept
// clear of one another, read by a screen reader, worked from the keyboard alone, and woken
// from sleep or given a new clock time with its clock-time end already passed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "tests/e2e/debug_output.h"
#include "tests/e2e/driver.h"
#include "tests/e2e/menu_driver.h"

namespace e2e {
namespace {

constexpr UINT kPowerBroadcast = 0x0218;
constexpr WPARAM kResumeAutomatic = 0x12;
constexpr UINT kTimeChange = 0x001E;

int DpiOf(HWND window) {
  auto dpiOf = User32Call<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
  return dpiOf != nullptr ? static_cast<int>(dpiOf(window)) : 96;
}

// The width of text in font, in pixels.
int TextWidth(HFONT font, const std::string& text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

// The caption's time in the caption font of the window's DPI fits between the icon and the
// close box, and the pane opened from the menu holds its twelve lines of its font.
TEST(DesktopE2e, TheCaptionsTimeAndThePanesLinesFitAtTheMonitorsDpi) {
  ASSERT_TRUE(DriverDpiAware());
  TempFolder folder;
  const std::string script = folder.File("dpi.VTL");
  WriteFileBytes(script, ScriptText({":位置:200,120"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  ASSERT_TRUE(WaitForCaption(program.timer, "  0：00：01"));
  const int dpi = DpiOf(program.timer);
  auto contextOf = User32Call<HANDLE(WINAPI*)(HWND)>("GetWindowDpiAwarenessContext");
  auto awareness = User32Call<int(WINAPI*)(HANDLE)>("GetAwarenessFromDpiAwarenessContext");
  ASSERT_TRUE(contextOf != nullptr && awareness != nullptr);
  EXPECT_EQ(awareness(contextOf(program.timer)), 2) << "the manifest makes the program aware of each monitor's DPI";
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  HFONT captionFont = CreateFontIndirectA(&metrics.lfCaptionFont);
  const int text = TextWidth(captionFont, WindowText(program.timer));
  DeleteObject(captionFont);
  const RECT rect = WindowRect(program.timer);
  const int frame = GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
  const int needed = 2 * frame + GetSystemMetrics(SM_CXSMICON) + text + GetSystemMetrics(SM_CXSIZE);
  EXPECT_GE(rect.right - rect.left, needed) << "at " << dpi << " DPI the time is cut off";
  EXPECT_FALSE(PaneOpen(program.timer)) << "the compact window keeps no client area";
  SaveScreenshot("timer-at-dpi");

  HWND editor = OpenPane(program.timer);
  ASSERT_NE(editor, nullptr);
  // One monitor: its DPI is the system's, the stock font's size the pane's (a font handle
  // cannot be read from another process).
  LOGFONTA stock{};
  ASSERT_NE(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof stock, &stock), 0);
  const int lineHeight = stock.lfHeight < 0 ? -stock.lfHeight : stock.lfHeight;
  RECT client{};
  GetClientRect(editor, &client);
  EXPECT_GE(client.bottom, 12 * lineHeight) << "the pane's lines are cut off at " << dpi << " DPI";
  EXPECT_GE(client.right, 24 * lineHeight);
  SaveScreenshot("pane-at-dpi");
}

// The notice is named by what it shows, once: the name does not change while it stays.
TEST(DesktopE2e, TheNoticeIsNamedByItsTextWhichKeepsStillAndEverythingFitsInside) {
  TempFolder folder;
  const std::string script = folder.File("named.VTL");
  WriteFileBytes(script, ScriptText({":位置:120,80", ":時限:1:00:30", ":予告:1:00:25"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  MoveCursorAwayFrom(program.timer);
  std::vector<HWND> shown;
  ASSERT_TRUE(WaitUntil([&] { return !(shown = OwnedNotices(program.timer)).empty(); }));
  HWND notice = shown.front();
  const std::string name = WindowText(notice);
  EXPECT_EQ(name.rfind("あと 1 時間 0 分 2", 0) == 0 || name.rfind("あと 1 時間 2", 0) == 0, true) << name;
  EXPECT_NE(name.find("で終了します（"), std::string::npos) << name;
  const int at = CaptionSeconds(program.timer);
  ASSERT_TRUE(WaitUntil([&] { return CaptionSeconds(program.timer) >= at + 2; }));
  EXPECT_EQ(WindowText(notice), name) << "the text is set once, not every second";
  // The text and the sign fit the notice at its DPI: measured in the font it is drawn with.
  const RECT rect = WindowRect(notice);
  const int dpi = DpiOf(notice);
  const int text = TextWidth(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), name);
  EXPECT_GE(rect.right - rect.left, text + MulDiv(32 + 30, dpi, 96)) << "the text is cut off at " << dpi;
  EXPECT_GE(rect.bottom - rect.top, MulDiv(32 + 20, dpi, 96)) << "the sign and its margins fit at " << dpi;
  EXPECT_FALSE(Overlap(rect, WindowRect(program.timer)));
  SaveScreenshot("notice-named");
}

// A report box is open when the warning falls due: the notice shows beside it, and the tip
// the pointer left over the caption goes as the box opens.
TEST(DesktopE2e, TheNoticeOpensBesideAnOpenReportBoxAndTheTipGoesWhenTheBoxOpens) {
  TempFolder folder;
  const std::string script = folder.File("beside.VTL");
  WriteFileBytes(script, ScriptText({":位置:120,80", ":警告:6", ":時限:30", ":予告:22"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  ASSERT_TRUE(WaitForCaption(program.timer, "  0：00：02"));
  MoveCursorOnto(program.timer);
  ASSERT_TRUE(WaitUntil([&] { return VisibleTip(program.process.Id()) != nullptr; }));
  HWND box = WaitForOwnedBox(program.timer);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return VisibleTip(program.process.Id()) == nullptr; })) << "the tip stays over the box";
  std::vector<HWND> shown;
  ASSERT_TRUE(WaitUntil([&] { return !(shown = OwnedNotices(program.timer)).empty(); }));
  // The box may still be on its way to its place when the notice comes: both settle.
  EXPECT_TRUE(WaitUntil([&] { return !Overlap(WindowRect(shown.front()), WindowRect(box)); }))
      << "the notice hides the box's text";
  EXPECT_FALSE(Overlap(WindowRect(shown.front()), WindowRect(program.timer)));
  EXPECT_EQ(VisibleTip(program.process.Id()), nullptr) << "no tip over the notice";
  MoveCursorAwayFrom(program.timer);
  SaveScreenshot("notice-beside-box");
  PressOk(box);
}

// The pane, the menu and the question box, with nothing but keys: F10 opens the program's
// menu from the pane, the arrows and Enter pick its entries, Esc in the question stays,
// Enter on it applies and saves.
TEST(DesktopE2e, TheMenuThePaneAndTheExitQuestionWorkFromTheKeyboardAlone) {
  TempFolder folder;
  const std::string script = folder.File("keys.VTL");
  WriteFileBytes(script, ScriptText({":位置:200,120"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  SetForegroundWindow(program.timer);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == program.timer; }));
  const DWORD id = program.process.Id();
  {
    ShiftDown shift;
    ASSERT_TRUE(shift.Held());
    TapKey(VK_F10);
  }
  ASSERT_TRUE(ReleaseModifiers());
  ASSERT_TRUE(WaitUntil([&] { return VisibleMenu(id) != nullptr; }));
  for (WPARAM key : Entry(IDM_EDITOR)) TapKey(static_cast<int>(key));
  // The window has its client area a moment before the edit control is made in it.
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return PaneOpen(program.timer) && (editor = Editor(program.timer)) != nullptr; }));
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(program.timer) == editor; }));
  TapKey(VK_END);
  TapKey('7');
  ASSERT_TRUE(WaitUntil([&] { return WindowText(editor).rfind("Vantorel7\r\n", 0) == 0; }));

  // F10 from the pane: the program's menu at the caption's bottom-left corner; its exit entry.
  TapKey(VK_F10);
  HWND menu = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (menu = VisibleMenu(id)) != nullptr; }));
  const RECT timer = WindowRect(program.timer);
  EXPECT_EQ(WindowRect(menu).left, timer.left);
  EXPECT_LT(WindowRect(menu).top, timer.bottom) << "opened at the caption, inside the expanded window";
  for (WPARAM key : Entry(IDM_EXIT)) TapKey(static_cast<int>(key));
  HWND question = WaitForOwnedBox(program.timer);
  ASSERT_NE(question, nullptr) << "the edited text is asked about";
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == question; }));
  SaveScreenshot("keyboard-question");
  TapKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(question); }));
  EXPECT_TRUE(program.process.Running()) << "Esc stays";

  ASSERT_TRUE(WaitUntil([&] { return FocusOf(program.timer) == editor; })) << "the focus is back in the pane";
  TapKey(VK_F10);
  ASSERT_TRUE(WaitUntil([&] { return VisibleMenu(id) != nullptr; }));
  for (WPARAM key : Entry(IDM_EXIT)) TapKey(static_cast<int>(key));
  question = WaitForOwnedBox(program.timer);
  ASSERT_NE(question, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == question; }));
  TapKey(VK_RETURN);  // the first button: apply and save
  ASSERT_TRUE(program.process.WaitExit());
  EXPECT_EQ(ReadFileBytes(script).rfind("Vantorel7\r\n", 0), 0u) << "applied and saved";
}

// The thread of window stopped while it lives: input meant for it waits in its queue.
class ThreadStopped {
 public:
  explicit ThreadStopped(HWND window)
      : thread_(OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(window, nullptr))) {
    stopped_ = thread_ != nullptr && SuspendThread(thread_) != static_cast<DWORD>(-1);
  }
  ~ThreadStopped() {
    if (stopped_) ResumeThread(thread_);
    if (thread_ != nullptr) CloseHandle(thread_);
  }
  ThreadStopped(const ThreadStopped&) = delete;
  ThreadStopped& operator=(const ThreadStopped&) = delete;
  bool Stopped() const { return stopped_; }

 private:
  HANDLE thread_;
  bool stopped_ = false;
};

struct PaneKeyCase {
  const char* name;
  WORD key;
  bool saves;
  bool busy;  // Ctrl is let go before the program reads the key
};

class PaneKeys : public ::testing::TestWithParam<PaneKeyCase> {};

// Ctrl+S applies and saves, Ctrl+Enter applies only; neither types anything into the text.
// A program busy while the keys go takes them as they were typed.
TEST_P(PaneKeys, ApplyTheTextAndSaveItAsTheirEntriesDo) {
  TempFolder folder;
  const std::string script = folder.File("pane.VTL");
  WriteFileBytes(script, ScriptText({":位置:200,120"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  HWND editor = OpenPane(program.timer);
  ASSERT_NE(editor, nullptr);
  SetForegroundWindow(program.timer);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == program.timer && FocusOf(program.timer) == editor; }));
  const std::string text = "Vantorel\r\n:位置:260,140\r\n";
  SetEditorText(editor, text);
  ASSERT_TRUE(TypeAtEnd(editor, ' '));
  {
    std::unique_ptr<ThreadStopped> busy;
    if (GetParam().busy) {
      busy = std::make_unique<ThreadStopped>(program.timer);
      ASSERT_TRUE(busy->Stopped());
    }
    {
      ControlDown control;
      ASSERT_TRUE(control.Held());
      TapKey(GetParam().key);
    }
    ASSERT_TRUE(ReleaseModifiers());
  }
  ASSERT_TRUE(WaitForPosition(program.timer, 260, 140)) << "the text was applied";
  EXPECT_EQ(WindowText(editor), text + " ") << "the key typed nothing";
  if (GetParam().saves) {
    EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(script).find(":位置:260,140") != std::string::npos; }));
  }
  // Applied, the text is no longer asked about: the exit entry ends at once, saving nothing.
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_EXIT)));
  ASSERT_TRUE(program.process.WaitExit());
  EXPECT_EQ(ReadFileBytes(script).find(":位置:260,140") != std::string::npos, GetParam().saves);
}

INSTANTIATE_TEST_SUITE_P(DesktopE2e, PaneKeys,
                         ::testing::Values(PaneKeyCase{"CtrlS", 'S', true, false},
                                           PaneKeyCase{"CtrlEnter", VK_RETURN, false, false},
                                           PaneKeyCase{"CtrlSWhileBusy", 'S', true, true},
                                           PaneKeyCase{"CtrlEnterWhileBusy", VK_RETURN, false, true}),
                         [](const ::testing::TestParamInfo<PaneKeyCase>& info) { return std::string(info.param.name); });

struct WakeCase {
  const char* name;
  UINT message;
  WPARAM wParam;
};

class EndPassedMeanwhile : public ::testing::TestWithParam<WakeCase> {};

// The start section holds the thread past the clock-time end, as a sleep would hold the
// ticks; the resume or the clock change comes meanwhile and is handled first when it ends.
// The end that has passed ends the program through the quit section, with no late warning.
TEST_P(EndPassedMeanwhile, EndsTheProgramThroughTheQuitSectionWithoutAWarning) {
  TempFolder folder;
  std::string marker;
  ASSERT_TRUE(ListenToDebugOutput());
  ClockEndStart start = StartBeforeClockEnd(5, [&](const std::string& end, int ahead, int attempt) {
    const std::string script = folder.File("woke" + std::to_string(attempt) + ".VTL");
    marker = folder.File("quit" + std::to_string(attempt) + ".txt");
    WriteFileBytes(script, ScriptText({":定刻:" + end, ":予告:3", ":起動:", HoldLines(ahead + 4), "", ":終了:",
                                       FixtureLine(marker)}));
    return script;
  });
  if (start.pastMidnight) GTEST_SKIP() << "the end would fall after midnight";
  ASSERT_NE(start.program, nullptr);
  Program& program = *start.program;
  ASSERT_NE(program.timer, nullptr);
  HWND timer = program.timer;
  // Once the end has passed, while the thread is still held.
  const ULONGLONG pastEnd = static_cast<ULONGLONG>(start.ahead) * 1000 + 1500;
  ASSERT_TRUE(WaitUntil([&] { return GetTickCount64() - start.written > pastEnd; }, pastEnd + 10000));
  PostMessageA(timer, GetParam().message, GetParam().wParam, 0);
  bool noticeSeen = false;
  ASSERT_TRUE(WaitUntil([&] {
    if (!IsWindow(timer)) return true;
    noticeSeen = noticeSeen || !OwnedNotices(timer).empty();
    return false;
  }, 30000));
  ASSERT_TRUE(program.process.WaitExit());
  EXPECT_FALSE(noticeSeen) << "a warning came after the end";
  EXPECT_TRUE(Appears(marker)) << "the quit section ran";
  EXPECT_EQ(WaitForDebugLine(program.process.Id(), "Vantorel ends: "), "end clock time");
}

INSTANTIATE_TEST_SUITE_P(DesktopE2e, EndPassedMeanwhile,
                         ::testing::Values(WakeCase{"Resume", kPowerBroadcast, kResumeAutomatic},
                                           WakeCase{"TimeChange", kTimeChange, 0}),
                         [](const ::testing::TestParamInfo<WakeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
