// Faults the real program must ride out: watched windows that vanish around the checks, a
// section box left open while other scripts are applied and loaded, a report box left open
// across several reports, a program that hangs under a section's window command, and script
// paths on the command line that need care.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/driver.h"
#include "resources/resource.h"
#include "tests/e2e/menu_driver.h"

namespace e2e {
namespace {

const char kReportEnd[] = " 経過。　　";

TEST(Faults, WatchedWindowsVanishingAroundTheFirstChecksEndTheProgramWithTheLast) {
  // Each fixture ends by itself; started just before the program, they go one by one around
  // its ticks 5 to 7, the first check among them.
  const char kClass[] = "VtlVanishing";
  std::vector<std::unique_ptr<Process>> fixtures;
  for (int exitAfter : {4800, 5300, 5800, 6500, 7400}) {
    fixtures.push_back(std::make_unique<Process>(
        FixturePath(), std::string("class=") + kClass + " exit-after=" + std::to_string(exitAfter)));
  }
  ASSERT_TRUE(WaitUntil([&] { return TopLevelWindows(kClass).size() == fixtures.size(); }));
  TempFolder folder;
  const std::string script = folder.File("vanishing.VTL");
  WriteFileBytes(script, ScriptText({std::string(":監視:") + kClass}));
  Process program(ProgramPath(), script);
  ASSERT_NE(WaitForTimerWindow(program.Id()), nullptr);

  ULONGLONG lastGoneAt = 0;
  ULONGLONG endedAt = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const bool running = program.Running();
        const std::size_t left = TopLevelWindows(kClass).size();
        const ULONGLONG now = GetTickCount64();
        if (left == 0 && lastGoneAt == 0) lastGoneAt = now;
        if (!running) {
          endedAt = now;
          EXPECT_EQ(left, 0u) << "the program ended while a watched window was still there";
        }
        return !running;
      },
      15000));
  ASSERT_NE(lastGoneAt, 0u);
  // The tick after the last window went ends the program: a second, and the polls' slack.
  EXPECT_LE(endedAt - lastGoneAt, 2000u);
  EXPECT_EQ(program.ExitCode(), 0u);
  for (const auto& fixture : fixtures) {
    ASSERT_TRUE(fixture->WaitExit());
    EXPECT_EQ(fixture->ExitCode(), 0u);
  }
}

// Two scripts of the same length and layout: had the first one's text been freed under the
// running section, the block would most likely be reused for the second, and the section's
// next line would read the second script's launch instead of its own.
TEST(Faults, SectionBoxOpenWhileScriptsAreAppliedAndLoadedGoesOnWithItsOwnScript) {
  TempFolder folder;
  const std::string first = folder.File("first.VTL");
  const std::string second = folder.File("other.VTL");
  const std::string ownLine = folder.File("own-ran.txt");
  const std::string otherLine = folder.File("bad-ran.txt");
  WriteFileBytes(first, ScriptText({":位置:100,050", ":起動:", "/Mwaiting", FixtureLine(ownLine)}));
  WriteFileBytes(second, ScriptText({":位置:320,240", ":起動:", "/Mwaiting", FixtureLine(otherLine)}));
  ASSERT_EQ(ReadFileBytes(first).size(), ReadFileBytes(second).size());
  Program program(first);
  ASSERT_NE(program.timer, nullptr);
  HWND box = WaitForUnownedBox(program.process.Id());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(BoxText(box), "waiting");

  HWND editor = OpenPane(program.timer);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(TypeAndApply(program.timer, editor, ScriptText({":位置:300,200", "；applied while the section waits"})));
  ASSERT_TRUE(WaitForPosition(program.timer, 300, 200));
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_OPEN)));
  ASSERT_TRUE(FillFileDialog(program.timer, " VTL ファイルの読み込み", second));
  ASSERT_TRUE(WaitForPosition(program.timer, 320, 240));
  SaveScreenshot("faults-section-box-after-load");

  ASSERT_TRUE(IsWindow(box) && IsWindowVisible(box)) << "the section's box stays open meanwhile";
  PressOk(box);
  EXPECT_TRUE(Appears(ownLine)) << "the section's own next line";
  Sleep(1000);
  EXPECT_FALSE(FileExists(otherLine));
  EXPECT_TRUE(program.process.Running());
  PostMessageA(program.timer, WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.process.WaitExit());
  EXPECT_EQ(program.process.ExitCode(), 0u);
}

// The shallowest stack pointer of the thread over a few samples: where it waits for messages.
// The build is 64-bit, so the stack pointer is Rsp.
DWORD64 WaitingStackPointer(DWORD threadId) {
  HANDLE thread = OpenThread(THREAD_GET_CONTEXT | THREAD_SUSPEND_RESUME, FALSE, threadId);
  if (thread == nullptr) return 0;
  DWORD64 shallowest = 0;
  for (int sample = 0; sample < 15; ++sample) {
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL;
    if (SuspendThread(thread) != static_cast<DWORD>(-1)) {
      if (GetThreadContext(thread, &context) && context.Rsp > shallowest) shallowest = context.Rsp;
      ResumeThread(thread);
    }
    Sleep(20);
  }
  CloseHandle(thread);
  return shallowest;
}

TEST(Faults, ReportBoxLeftOpenAcrossSeveralReportsStaysOneBoxAndTheCountGoesOn) {
  TempFolder folder;
  const std::string script = folder.File("unanswered.VTL");
  WriteFileBytes(script, ScriptText({":位置:200,100", ":警告:3"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  const DWORD thread = GetWindowThreadProcessId(program.timer, nullptr);
  HWND first = WaitForOwnedBox(program.timer, 9000);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(BoxText(first), std::string("  0：00：06") + kReportEnd);
  ASSERT_TRUE(WaitForCaption(program.timer, "  0：00：07"));
  const DWORD64 stackWithOneReport = WaitingStackPointer(thread);
  ASSERT_NE(stackWithOneReport, 0u);

  // Reports at 9, 12 and 15 fall due with the box unanswered.
  ASSERT_TRUE(WaitForCaption(program.timer, "  0：00：16", 12000));
  std::vector<HWND> boxes = OwnedBoxes(program.timer);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(BoxText(boxes[0]), std::string("  0：00：15") + kReportEnd);
  EXPECT_NE(boxes[0], first);
  SaveScreenshot("faults-report-box-unanswered");
  // Each report replaces the box instead of opening inside the one before: a box left open
  // all night must not pile up a level of stack per report.
  EXPECT_GE(WaitingStackPointer(thread) + 512, stackWithOneReport);
  ASSERT_TRUE(WaitForCaption(program.timer, "  0：00：17")) << "the count goes on";

  PressOk(boxes[0]);
  EXPECT_TRUE(WaitUntil([&] { return TopLevelWindows("#32770", program.process.Id()).empty(); }, 3000))
      << "every earlier box is gone once the last is answered";
  ASSERT_TRUE(WaitForCaption(program.timer, "  0：00：19"));
  EXPECT_TRUE(program.process.Running());
  PostMessageA(program.timer, WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.process.WaitExit());
  EXPECT_EQ(program.process.ExitCode(), 0u);
}

// A program that handles no messages must not stop the section, nor with it the count and
// every end of the timer window; it is raised once it answers again.
TEST(Faults, TopmostCommandOnAHungProgramGoesOnAndRaisesItOnceItAnswers) {
  TempFolder folder;
  const std::string started = folder.File("busy-started.txt");
  const std::string release = folder.File("busy-release.txt");
  const std::string after = folder.File("after-topmost.txt");
  Process busy(FixturePath(), "class=VtlBusy start-marker=" + started + " busy-until=" + release);
  ASSERT_TRUE(Appears(started));
  std::vector<HWND> busyWindows = TopLevelWindows("VtlBusy", busy.Id());
  ASSERT_EQ(busyWindows.size(), 1u);
  HWND hung = busyWindows[0];
  ASSERT_FALSE(IsTopmost(hung));
  const std::string script = folder.File("topmost.VTL");
  WriteFileBytes(script, ScriptText({":起動:", "/TVtlBusy", FixtureLine(after)}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);

  EXPECT_TRUE(Appears(after)) << "the line after the command runs while the program hangs";
  DWORD_PTR answer = 0;
  EXPECT_EQ(SendMessageTimeoutA(hung, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 200, &answer), 0)
      << "the program still hung meanwhile";
  const long seconds = CaptionSeconds(program.timer);
  EXPECT_TRUE(WaitUntil([&] { return CaptionSeconds(program.timer) > seconds; })) << "the count goes on";

  WriteFileBytes(release, "go");
  EXPECT_TRUE(WaitUntil([&] { return IsTopmost(hung); }));
  PostMessageA(hung, WM_CLOSE, 0, 0);
  EXPECT_TRUE(busy.WaitExit());
  PostMessageA(program.timer, WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.process.WaitExit());
  EXPECT_EQ(program.process.ExitCode(), 0u);
}

// Japanese titles are matched by characters: カード (83 4A ...) in a close command closes the
// window it names, not one titled ニード (83 6A ...), whose second bytes differ only in bit 0x20.
TEST(Faults, CloseCommandClosesTheJapaneseTitleItNamesAndNoLookAlike) {
  TempFolder folder;
  const std::string cardsUp = folder.File("cards-up.txt");
  const std::string needsUp = folder.File("needs-up.txt");
  const std::string needsClosed = folder.File("needs-closed.txt");
  const std::string after = folder.File("after-close.txt");
  Process cards(FixturePath(), "class=VtlCards title=\"カード一覧 - 予定表\" start-marker=" + cardsUp);
  Process needs(FixturePath(), "class=VtlCards title=\"ニード一覧 - 予定表\" start-marker=" + needsUp +
                                   " close-marker=" + needsClosed);
  ASSERT_TRUE(Appears(cardsUp));
  ASSERT_TRUE(Appears(needsUp));
  const std::string script = folder.File("cards.VTL");
  WriteFileBytes(script, ScriptText({":起動:", "/0VtlCards,カード", FixtureLine(after)}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  EXPECT_TRUE(cards.WaitExit(kStartWaitMs));
  ASSERT_TRUE(Appears(after)) << "the line after the close command ran";
  EXPECT_FALSE(FileExists(needsClosed)) << "the look-alike title was asked to close too";
  const std::vector<HWND> left = TopLevelWindows("VtlCards", needs.Id());
  ASSERT_EQ(left.size(), 1u);
  PostMessageA(left[0], WM_CLOSE, 0, 0);
  EXPECT_TRUE(needs.WaitExit());
}

TEST(Faults, ScriptPathsOnTheCommandLine) {
  TempFolder folder;
  const std::string spaced = folder.File("My Scripts");
  ASSERT_TRUE(CreateDirectoryA(spaced.c_str(), nullptr));
  const std::string script = spaced + "\\pos.VTL";
  WriteFileBytes(script, ScriptText({":位置:260,180"}));
  struct Case {
    const char* name;
    std::string arguments;
    bool loads;
  } cases[] = {
      {"quoted, a space in the folder", "\"" + script + "\"", true},
      {"quoted, no extension", "\"" + spaced + "\\pos\"", true},
      {"unquoted, a space in the folder", script, true},
      {"a 300-byte path", "C:\\" + std::string(297, 'p'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Process program(ProgramPath(), c.arguments);
    HWND timer = WaitForTimerWindow(program.Id());
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(WaitForCaption(timer, "  0：00：01")) << "the program runs";
    RECT rect = WindowRect(timer);
    EXPECT_EQ(rect.left == 260 && rect.top == 180, c.loads) << rect.left << "," << rect.top;
    PostMessageA(timer, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitExit());
    EXPECT_EQ(program.ExitCode(), 0u);
  }
  DeleteFileA(script.c_str());
  RemoveDirectoryA(spaced.c_str());
}

}  // namespace
}  // namespace e2e
