// A few minutes of use: reports every 7 seconds answered as they come, the menu opened and
// closed, the pane opened and a script applied now and then, a watched window that stays. The
// program must keep counting, stay alive and keep its memory flat.
//
// VANTOREL_SOAK_SECONDS sets the length (default 120, at least 90: the first minute is the
// warm-up that the memory is measured against).
#include <windows.h>

#include <gtest/gtest.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "tests/e2e/debug_output.h"
#include "tests/e2e/driver.h"
#include "resources/resource.h"
#include "tests/e2e/menu_driver.h"

namespace e2e {
namespace {

constexpr ULONGLONG kWarmUpMs = 60000;
constexpr ULONGLONG kActionEveryMs = 10000;  // the menu and the pane take turns: each every 20 s
// What comes once (fonts, dialog and menu classes, the edit control) is in place after the
// warm-up; from then on the program allocates only the script buffer of each apply, so its
// commit charge stays where it was (8 kB more after two minutes under Wine). The bound leaves
// room for a few of the heap's growth steps, and is still passed by a leak of some 20 kB per
// report, menu or apply within two minutes, and by smaller ones in a longer soak.
constexpr SIZE_T kMemoryGrowthLimit = 256 * 1024;

ULONGLONG SoakMilliseconds() {
  const char* text = std::getenv("VANTOREL_SOAK_SECONDS");
  unsigned long seconds = text != nullptr ? std::strtoul(text, nullptr, 10) : 120;
  if (seconds < 90) seconds = 90;
  return static_cast<ULONGLONG>(seconds) * 1000;
}

// The program's commit charge: the private memory committed for it. PagefileUsage rather
// than PrivateUsage, which holds the same on Windows but stays 0 for another process under Wine.
SIZE_T CommitCharge(DWORD processId) {
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
  if (process == nullptr) return 0;
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  BOOL ok = GetProcessMemoryInfo(process, &counters, sizeof counters);
  CloseHandle(process);
  return ok ? counters.PagefileUsage : 0;
}

std::string SoakScript(int x) {
  return ScriptText({":位置:" + std::to_string(x) + ",60", ":警告:7", ":監視:VtlSoakWatched"});
}

constexpr DWORD kStepWaitMs = 3000;
// A menu whose keys the program has not taken in time is closed by Choose, the entry not
// picked: the step is tried again, once the state it aims at is seen not to hold.
constexpr int kStepTries = 3;

TEST(Soak, KeepsCountingAndItsMemoryStaysFlat) {
  const ULONGLONG soakMs = SoakMilliseconds();
  Process watched(FixturePath(), "class=VtlSoakWatched title=watched");
  ASSERT_TRUE(WaitUntil([] { return !TopLevelWindows("VtlSoakWatched").empty(); }));
  TempFolder folder;
  const std::string script = folder.File("soak.VTL");
  WriteFileBytes(script, SoakScript(100));
  ASSERT_TRUE(ListenToDebugOutput());
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  const ULONGLONG start = GetTickCount64();

  int reports = 0;
  int menus = 0;
  int applies = 0;
  const char* doing = "starting";
  // What the soak was doing and, once the program is gone, the path by which it ended.
  auto situation = [&] {
    std::string text = "after " + std::to_string((GetTickCount64() - start) / 1000) + " s, " +
                       std::to_string(reports) + " reports, " + std::to_string(menus) + " menus, " +
                       std::to_string(applies) + " applies, while " + doing;
    if (program.process.WaitExit(1000)) {
      text += "; the program ended with exit code " + std::to_string(program.process.ExitCode()) + ", saying \"" +
              WaitForDebugLine(program.process.Id(), "Vantorel ends: ") + "\"";
    }
    text += TopLevelWindows("VtlSoakWatched").empty() ? "; the watched window is gone" : "; the watched window is there";
    return text;
  };
  auto answerReports = [&] {
    for (HWND box : OwnedBoxes(program.timer)) {
      if (BoxText(box).find(" 経過。") == std::string::npos) continue;
      PressOk(box);
      WaitUntil([&] { return !IsWindow(box); }, kStepWaitMs);
      ++reports;
    }
  };
  // Runs step until done() holds, again (after answering reports) when it did not take.
  auto retried = [&](const std::function<void()>& step, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < kStepTries; ++attempt) {
      answerReports();
      if (done()) return true;
      step();
      if (WaitUntil(done, kStepWaitMs)) return true;
    }
    return false;
  };

  SIZE_T warmedUp = 0;
  ULONGLONG nextAction = start + kActionEveryMs;
  for (ULONGLONG now = start; now - start < soakMs; now = GetTickCount64()) {
    doing = "waiting";
    ASSERT_TRUE(program.process.Running()) << situation();
    answerReports();
    if (warmedUp == 0 && now - start >= kWarmUpMs) warmedUp = CommitCharge(program.process.Id());
    if (now >= nextAction) {
      nextAction += kActionEveryMs;
      if ((menus + applies) % 2 == 0) {
        doing = "opening the menu";
        HWND menu = OpenMenu(program.timer);
        ASSERT_NE(menu, nullptr) << situation();
        doing = "moving through the menu and closing it";
        PressKeys(menu, {VK_DOWN, VK_DOWN, VK_ESCAPE});
        ASSERT_TRUE(WaitUntil([&] { return VisibleMenu(program.process.Id()) == nullptr; })) << situation();
        ++menus;
      } else {
        doing = "opening the pane";
        ASSERT_TRUE(retried([&] { Choose(program.timer, Entry(IDM_EDITOR)); }, [&] { return PaneOpen(program.timer); }))
            << situation();
        HWND editor = Editor(program.timer);
        ASSERT_NE(editor, nullptr) << situation();
        doing = "typing into the pane";
        const int x = applies % 2 == 0 ? 140 : 100;
        SetEditorText(editor, SoakScript(x));
        ASSERT_TRUE(TypeAtEnd(editor, ';')) << situation();
        doing = "applying";
        ASSERT_TRUE(retried([&] { Choose(program.timer, Entry(IDM_APPLY)); },
                            [&] { return WaitForPosition(program.timer, x, 60, 0); }))
            << situation();
        // With the pane closed, the same command is the exit command.
        doing = "closing the pane";
        ASSERT_TRUE(PaneOpen(program.timer)) << situation();
        PostMessageA(program.timer, WM_SYSCOMMAND, SC_CLOSE, 0);
        ASSERT_TRUE(WaitUntil([&] { return !PaneOpen(program.timer); })) << situation();
        ++applies;
      }
    }
    Sleep(100);
  }

  const double wallSeconds = static_cast<double>(GetTickCount64() - start) / 1000.0;
  const long counted = CaptionSeconds(program.timer);
  const SIZE_T finalBytes = CommitCharge(program.process.Id());
  std::printf("soak: %.0f s, caption %ld s, %d reports, %d menus, %d applies, commit charge %zu -> %zu bytes\n",
              wallSeconds, counted, reports, menus, applies, static_cast<std::size_t>(warmedUp),
              static_cast<std::size_t>(finalBytes));
  // Ticks are lost only while the thread is held: 0.7 s by each report's close attempts at
  // most, and moments of the apply. Every report is answered, so at most every 7th second.
  EXPECT_GE(counted, static_cast<long>(wallSeconds * 0.9) - 3);
  EXPECT_LE(counted, static_cast<long>(wallSeconds) + 2);
  EXPECT_GE(reports, static_cast<int>(wallSeconds / 7 / 2)) << "reports fell due and were answered";
  ASSERT_NE(warmedUp, 0u);
  ASSERT_NE(finalBytes, 0u);
  EXPECT_LE(finalBytes, warmedUp + kMemoryGrowthLimit);

  EXPECT_TRUE(program.process.Running());
  PostMessageA(program.timer, WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.process.WaitExit());
  EXPECT_EQ(program.process.ExitCode(), 0u);
  program.timer = nullptr;
}

}  // namespace
}  // namespace e2e
