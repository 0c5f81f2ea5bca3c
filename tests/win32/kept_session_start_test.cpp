// A start that goes on with the session :継続: kept, on a real state file and the real popup
// menu: the time-limit entry shows the limit the session heads for, and a start soon after the
// machine woke goes on however long it slept.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "resources/resource.h"
#include "script/apply.h"
#include "script/script_buffer.h"
#include "script/session_state.h"
#include "script/session_state_file.h"
#include "tests/win32/desktop_test_support.h"
#include "tests/win32/scoped_app_state.h"
#include "win32/clock_win.h"
#include "win32/win32_handles.h"
#include "window/program_entry_win.h"
#include "window/tick_win.h"

namespace {

class KeptSessionStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    menu_ = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAIN_MENU));
    ASSERT_NE(menu_, nullptr);
    g_app.popupMenu = GetSubMenu(menu_, 0);
    script_ = folder_ / "続き表.VTL";
    std::strcpy(g_app.currentScriptPath, script_.c_str());
    char path[MAX_PATH];
    ASSERT_TRUE(SessionStateFilePath(script_.c_str(), path));
    stateFile_ = path;
  }

  void TearDown() override {
    DeleteFileA(stateFile_.c_str());
    ReleaseScriptBuffers(&g_app);
    DestroyMenu(menu_);
  }

  // The state an earlier run of the script left, msAgo milliseconds ago.
  void KeepEarlierRun(std::uint32_t counted, std::uint32_t extensions, std::uint64_t msAgo = 0) const {
    SessionState state{};
    std::memcpy(state.mark, kSessionStateMark, sizeof state.mark);
    state.counted = counted;
    state.extensionsUsed = extensions;
    state.writtenLocal = ReadClockNow().local - msAgo;
    std::strcpy(state.scriptPath, script_.c_str());
    ASSERT_TRUE(WriteSessionStateFile(state));
  }

  void Apply(const char* text) const {
    const std::size_t length = std::strlen(text);
    char* block = AllocScriptText(length);
    std::memcpy(block, text, length + 1);
    ASSERT_EQ(ApplyScript(block), 1);
  }

  std::string LimitEntryText() const {
    char text[64] = "";
    GetMenuStringA(static_cast<HMENU>(g_app.popupMenu), IDM_LIMIT_ITEM, text, sizeof text, MF_BYCOMMAND);
    return text;
  }

  ScopedAppState appState_;
  ScratchFolder folder_;
  HMENU menu_ = nullptr;
  std::string script_;
  std::string stateFile_;
};

TEST_F(KeptSessionStartTest, TheLimitEntryShowsTheLimitWithTheExtensionsTaken) {
  KeepEarlierRun(700, 2);
  Apply("Vantorel\r\n:時限:10:00\r\n:延長:5:00\r\n:継続:1:00:00\r\n");
  ASSERT_EQ(LimitEntryText(), "  0：10：00 後に終了");
  EXPECT_FALSE(ContinueKeptSession());
  EXPECT_EQ(g_app.elapsedSeconds, 700u);
  EXPECT_EQ(g_app.settings.timeLimit, 1200u);
  EXPECT_EQ(LimitEntryText(), "  0：20：00 後に終了") << "the limit the session ends at";
}

// The last minute's write came before an hour asleep; the program ends right after the wake
// and is started again at once, well within the ten minutes.
TEST_F(KeptSessionStartTest, AStartSoonAfterAWakeFromALongSleepGoesOn) {
  const char* script = "Vantorel\r\n:時限:1:00:00\r\n:継続:10:00\r\n";
  Apply(script);
  g_app.elapsedSeconds = 1500;
  KeepEarlierRun(1500, 0, 3600 * 1000);
  HWND timer = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(timer, nullptr);
  g_app.mainWindow = FromHwnd(timer);
  OnPowerBroadcast(timer, PBT_APMRESUMEAUTOMATIC);
  DestroyWindow(timer);

  g_app.elapsedSeconds = 0;
  Apply(script);
  EXPECT_FALSE(ContinueKeptSession());
  EXPECT_EQ(g_app.elapsedSeconds, 1500u) << "the count the session had when the machine woke";
}

}  // namespace
