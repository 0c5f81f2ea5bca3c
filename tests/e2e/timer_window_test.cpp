// The timer window as the user sees it: where it sits, what it looks like, how it counts
// and when the time limit ends it.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/driver.h"
#include "resources/program_names.h"

namespace e2e {
namespace {

TEST(TimerWindow, OpensAtTheScriptPositionAsACaptionBarAndCounts) {
  TempFolder folder;
  const std::string script = folder.File("shape.VTL");
  WriteFileBytes(script, ScriptText({":位置:100,50"}));
  Process program(ProgramPath(), script);
  ASSERT_TRUE(program.Started());
  HWND timer = WaitForTimerWindow(program.Id());
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(WindowText(timer), "  0：00：00");
  ASSERT_TRUE(WaitForCaption(timer, "  0：00：01"));
  ASSERT_TRUE(WaitForCaption(timer, "  0：00：02"));
  SaveScreenshot("timer-window");

  char className[64] = {};
  GetClassNameA(timer, className, sizeof className);
  EXPECT_STREQ(className, kProgramTitle);
  // The system adds WS_CLIPSIBLINGS to every top-level window and WS_EX_WINDOWEDGE to framed ones.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(timer, GWL_STYLE)) & ~static_cast<DWORD>(WS_CLIPSIBLINGS),
            0x92CC0000u);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(timer, GWL_EXSTYLE)) & ~static_cast<DWORD>(WS_EX_WINDOWEDGE),
            0x40008u);
  RECT rect = WindowRect(timer);
  EXPECT_EQ(rect.left, 100);
  EXPECT_EQ(rect.top, 50);
  // The 27 pixels beside the smallest window width are the program's own: they grow with the DPI.
  auto dpiOf = User32Call<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
  const int dpi = dpiOf != nullptr ? static_cast<int>(dpiOf(timer)) : 96;
  EXPECT_EQ(rect.right - rect.left, GetSystemMetrics(SM_CXMIN) + MulDiv(27, dpi, 96));
  EXPECT_EQ(rect.bottom - rect.top, GetSystemMetrics(SM_CYMIN));

  PostMessageA(timer, WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.WaitExit());
  EXPECT_EQ(program.ExitCode(), 0u);
}

struct LimitCase {
  const char* limit;
  const char* lastCaption;  // the caption just before the tick that ends the program
  const char* endingCaption;
};

class TimeLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(TimeLimit, EndsTheProgramWithoutShowingTheEndingSecond) {
  TempFolder folder;
  const std::string script = folder.File("limit.VTL");
  WriteFileBytes(script, ScriptText({std::string(":時限:") + GetParam().limit}));
  Process program(ProgramPath(), script);
  HWND timer = WaitForTimerWindow(program.Id());
  ASSERT_NE(timer, nullptr);
  const ULONGLONG started = GetTickCount64();
  std::vector<std::string> captions = CaptionsUntilGone(timer, 20000);
  const ULONGLONG lasted = GetTickCount64() - started;

  ASSERT_FALSE(IsWindow(timer));
  ASSERT_FALSE(captions.empty());
  EXPECT_EQ(captions.back(), GetParam().lastCaption);
  EXPECT_EQ(std::find(captions.begin(), captions.end(), GetParam().endingCaption), captions.end());
  ASSERT_TRUE(program.WaitExit());
  EXPECT_EQ(program.ExitCode(), 0u);
  EXPECT_LT(lasted, 20000u);
}

INSTANTIATE_TEST_SUITE_P(E2e, TimeLimit,
                         ::testing::Values(LimitCase{"10", "  0：00：09", "  0：00：10"},
                                           LimitCase{"3", "  0：00：04", "  0：00：05"}));

}  // namespace
}  // namespace e2e
