// Start and end of the program: the start and quit sections, Shift, close requests, the
// single-instance rule and a failed launch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/debug_output.h"
#include "tests/e2e/driver.h"
#include "resources/resource.h"
#include "tests/e2e/menu_driver.h"

namespace e2e {
namespace {

enum class Ending {
  kCloseMessage,
  kCloseMessageWithPaneOpen,
  kEndSession,
  kEndSessionWithMenuOpen,
  kEndSessionWithWindowMenuOpen,
  kEndSessionWithPaneMenuOpen,
  kTimeLimit,
  kCloseCommand,
  kExitEntry
};

// The line the program leaves on the debug output for each way it ends.
const char* EndLine(Ending ending) {
  switch (ending) {
    case Ending::kCloseMessage:
    case Ending::kCloseMessageWithPaneOpen: return "WM_CLOSE";
    case Ending::kEndSession:
    case Ending::kEndSessionWithMenuOpen:
    case Ending::kEndSessionWithWindowMenuOpen:
    case Ending::kEndSessionWithPaneMenuOpen: return "end of session";
    case Ending::kTimeLimit: return "time limit";
    case Ending::kCloseCommand: return "close command";
    case Ending::kExitEntry: return "exit entry";
  }
  return "";
}

// Opens the menu an end is to come through: the program's menu, the window menu (Alt+Space)
// or the pane's own; the menu, or null.
HWND OpenMenuOf(Ending ending, HWND timer) {
  if (ending == Ending::kEndSessionWithMenuOpen) return OpenMenu(timer);
  if (ending == Ending::kEndSessionWithWindowMenuOpen) {
    PostMessageA(timer, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  } else {
    HWND editor = OpenPane(timer);
    if (editor == nullptr) return nullptr;
    const RECT rect = WindowRect(editor);
    PostMessageA(editor, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(editor), MAKELPARAM(rect.left + 20, rect.top + 20));
  }
  HWND menu = nullptr;
  WaitUntil([&] { return (menu = VisibleMenu(ProcessOf(timer))) != nullptr; });
  return menu;
}

class QuitSection : public ::testing::TestWithParam<Ending> {};

TEST_P(QuitSection, RunsAfterTheWindowIsGoneAndTheExitCodeIsZero) {
  TempFolder folder;
  const std::string script = folder.File("quit.VTL");
  const std::string marker = folder.File("quit-ran.txt");
  WriteFileBytes(script, ScriptText({":時限:7", ":終了:", FixtureLine(marker)}));
  ASSERT_TRUE(ListenToDebugOutput());
  Process program(ProgramPath(), script);
  HWND timer = WaitForTimerWindow(program.Id());
  ASSERT_NE(timer, nullptr);
  ASSERT_TRUE(WaitForCaption(timer, "  0：00：02"));
  EXPECT_FALSE(FileExists(marker));

  switch (GetParam()) {
    case Ending::kCloseMessage:
      PostMessageA(timer, WM_CLOSE, 0, 0);
      break;
    case Ending::kCloseMessageWithPaneOpen:  // unlike the close command, not a pane toggle
      ASSERT_NE(OpenPane(timer), nullptr);
      PostMessageA(timer, WM_CLOSE, 0, 0);
      break;
    case Ending::kEndSessionWithMenuOpen:
    case Ending::kEndSessionWithWindowMenuOpen:
    case Ending::kEndSessionWithPaneMenuOpen:  // a menu's loop must not keep the end to itself
      ASSERT_NE(OpenMenuOf(GetParam(), timer), nullptr);
      [[fallthrough]];
    case Ending::kEndSession: {
      DWORD_PTR answer = 0;
      ASSERT_TRUE(SendMessageTimeoutA(timer, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer));
      EXPECT_NE(answer, 0u);  // the logoff may go on
      break;
    }
    case Ending::kTimeLimit:
      break;
    case Ending::kCloseCommand:  // the pane is not open
      PostMessageA(timer, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case Ending::kExitEntry:
      ASSERT_TRUE(Choose(timer, Entry(IDM_EXIT)));
      break;
  }
  ASSERT_TRUE(program.WaitExit());
  EXPECT_EQ(program.ExitCode(), 0u);
  EXPECT_TRUE(Appears(marker));
  EXPECT_EQ(WaitForDebugLine(program.Id(), "Vantorel ends: "), EndLine(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(E2e, QuitSection,
                         ::testing::Values(Ending::kCloseMessage, Ending::kCloseMessageWithPaneOpen,
                                           Ending::kEndSession, Ending::kEndSessionWithMenuOpen,
                                           Ending::kEndSessionWithWindowMenuOpen, Ending::kEndSessionWithPaneMenuOpen,
                                           Ending::kTimeLimit, Ending::kCloseCommand, Ending::kExitEntry));

// The time limit falls due while the start section shows a box: the box goes with the window,
// the section runs to its end, then the quit section; the exit code is 0.
TEST(TimeLimit, ReachedWhileASectionShowsABoxLetsTheSectionEndThenRunsTheQuitSection) {
  TempFolder folder;
  const std::string script = folder.File("limit.VTL");
  const std::string rest = folder.File("rest-of-start.txt");
  const std::string quit = folder.File("quit.txt");
  WriteFileBytes(script, ScriptText({":時限:6", ":起動:", "nothing_here.exe", FixtureLine(rest), "", ":終了:",
                                     FixtureLine(quit)}));
  ASSERT_TRUE(ListenToDebugOutput());
  Process program(ProgramPath(), script);
  HWND timer = WaitForTimerWindow(program.Id());
  ASSERT_NE(timer, nullptr);
  HWND box = WaitForOwnedBox(timer);
  ASSERT_NE(box, nullptr) << "the failed launch shows its box";
  EXPECT_FALSE(FileExists(rest));
  ASSERT_TRUE(program.WaitExit(15000)) << "the limit ended the program with the box open";
  EXPECT_EQ(program.ExitCode(), 0u);
  EXPECT_TRUE(Appears(rest)) << "the section went on after its box";
  EXPECT_TRUE(Appears(quit));
  EXPECT_EQ(WaitForDebugLine(program.Id(), "Vantorel ends: "), "time limit");
}

// The limit falls due while the start section asks: the question goes with the window
// unanswered, which is no Yes; its branch of No and the lines after its block run, then the
// quit section.
TEST(TimeLimit, ReachedWhileTheStartSectionAsksTakesTheUnansweredQuestionAsNo) {
  TempFolder folder;
  const std::string script = folder.File("ask.VTL");
  const std::string yes = folder.File("yes.txt");
  const std::string no = folder.File("no.txt");
  const std::string rest = folder.File("rest-of-start.txt");
  const std::string quit = folder.File("quit.txt");
  WriteFileBytes(script, ScriptText({":時限:4", ":起動:", "/?予定表のソフトを始めますか?", FixtureLine(yes), "/-",
                                     FixtureLine(no), "/.", FixtureLine(rest), "", ":終了:", FixtureLine(quit)}));
  Process program(ProgramPath(), script);
  ASSERT_NE(WaitForTimerWindow(program.Id()), nullptr);
  ASSERT_NE(WaitForUnownedBox(program.Id()), nullptr) << "the question is asked";
  ASSERT_TRUE(program.WaitExit(15000)) << "the limit ended the program with the question open";
  EXPECT_EQ(program.ExitCode(), 0u);
  EXPECT_TRUE(Appears(no)) << "the unanswered question did not take the branch of No";
  EXPECT_TRUE(Appears(rest)) << "the section went on after its block";
  EXPECT_TRUE(Appears(quit));
  EXPECT_FALSE(Appears(yes, kQuietMs)) << "the unanswered question counted as a Yes";
}

TEST(Shift, HeldAtStartSkipsTheStartSectionButNotTheQuitSection) {
  TempFolder folder;
  const std::string script = folder.File("shift.VTL");
  const std::string started = folder.File("start-ran.txt");
  const std::string quitted = folder.File("quit-ran.txt");
  WriteFileBytes(script, ScriptText({":起動:", FixtureLine(started), "", ":終了:", FixtureLine(quitted)}));
  {
    auto shift = std::make_unique<ShiftDown>();
    ASSERT_TRUE(shift->Held());
    Process program(ProgramPath(), script);
    HWND timer = WaitForTimerWindow(program.Id());
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(WaitForCaption(timer, "  0：00：01"));
    shift.reset();
    ASSERT_TRUE(WaitForCaption(timer, "  0：00：03"));  // releasing Shift changes nothing
    EXPECT_FALSE(FileExists(started));
    PostMessageA(timer, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitExit());
    EXPECT_TRUE(Appears(quitted));
  }

  // The same script without Shift runs its start section.
  Process program(ProgramPath(), script);
  HWND timer = WaitForTimerWindow(program.Id());
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(Appears(started));
  PostMessageA(timer, WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.WaitExit());
}

TEST(Shift, HeldWhenTheWindowClosesSkipsTheQuitSection) {
  TempFolder folder;
  const std::string script = folder.File("shift-quit.VTL");
  const std::string quitted = folder.File("quit-ran.txt");
  WriteFileBytes(script, ScriptText({":終了:", FixtureLine(quitted)}));
  Process program(ProgramPath(), script);
  HWND timer = WaitForTimerWindow(program.Id());
  ASSERT_NE(timer, nullptr);
  ASSERT_TRUE(WaitForCaption(timer, "  0：00：01"));
  {
    ShiftDown shift;
    ASSERT_TRUE(shift.Held());
    PostMessageA(timer, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitExit());
  }
  EXPECT_EQ(program.ExitCode(), 0u);
  Sleep(1500);  // what a quit section would need to start the fixture
  EXPECT_FALSE(FileExists(quitted));
}

TEST(SingleInstance, SecondStartOnTheSameScriptIsRefusedAnotherScriptRuns) {
  TempFolder folder;
  const std::string script = folder.File("same.VTL");
  const std::string other = folder.File("other.VTL");
  WriteFileBytes(script, ScriptText({":位置:100,100"}));
  WriteFileBytes(other, ScriptText({":位置:100,200"}));
  Process first(ProgramPath(), script);
  HWND firstTimer = WaitForTimerWindow(first.Id());
  ASSERT_NE(firstTimer, nullptr);

  Process second(ProgramPath(), script);
  HWND refusal = WaitForUnownedBox(second.Id());
  ASSERT_NE(refusal, nullptr);
  SaveScreenshot("second-instance-refused");
  EXPECT_EQ(BoxText(refusal), "同一 VTL での二重起動は\r\n出来ません。");
  EXPECT_TRUE(TopLevelWindows("　Vantorel", second.Id()).empty());
  PressOk(refusal);
  ASSERT_TRUE(second.WaitExit());
  EXPECT_EQ(second.ExitCode(), 0u);

  // The first goes on counting.
  const std::string before = WindowText(firstTimer);
  EXPECT_TRUE(WaitUntil([&] { return WindowText(firstTimer) != before; }, 3000));
  EXPECT_TRUE(first.Running());

  Process third(ProgramPath(), other);
  HWND thirdTimer = WaitForTimerWindow(third.Id());
  ASSERT_NE(thirdTimer, nullptr);
  EXPECT_TRUE(WaitForCaption(thirdTimer, "  0：00：01"));
  PostMessageA(firstTimer, WM_CLOSE, 0, 0);
  PostMessageA(thirdTimer, WM_CLOSE, 0, 0);
  EXPECT_TRUE(first.WaitExit());
  EXPECT_TRUE(third.WaitExit());
}

// The separators after the drive (its "C:\" stays) turned into slashes; the second byte of
// a character such as 表 is 0x5C too and stays.
std::string WithSlashesAfterTheDrive(const std::string& path) {
  std::string out = path;
  for (std::size_t i = 3; i < out.size(); ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(out[i]))) {
      ++i;
    } else if (out[i] == '\\') {
      out[i] = '/';
    }
  }
  return out;
}

TEST(SingleInstance, AnotherSpellingOfTheSamePathIsRefusedToo) {
  TempFolder folder;
  const std::string script = folder.File("same.VTL");
  WriteFileBytes(script, ScriptText({":位置:100,100"}));
  const std::string spare = folder.File("予備");
  ASSERT_TRUE(CreateDirectoryA(spare.c_str(), nullptr));
  const std::string shortName = ShortPath(script);
  ASSERT_FALSE(shortName.empty());
  ASSERT_NE(script, shortName) << "the temporary folder's name has a short form of its own";
  const std::string otherDrive = OnTheRootDrive(script);
  ASSERT_NE(GetFileAttributesA(otherDrive.c_str()), INVALID_FILE_ATTRIBUTES) << otherDrive;
  struct Case {
    const char* name;
    std::string first;
    std::string second;
  } cases[] = {
      {"a folder and back", script, spare + "\\..\\same.VTL"},
      {"the folder itself", script, folder.Path() + "\\.\\same"},
      {"slashes after the drive", script, WithSlashesAfterTheDrive(script)},
      {"the plain path second", spare + "\\..\\same.VTL", script},
      {"the short name", script, shortName},
      {"the short name first", shortName, script},
      {"the long-path prefix", script, "\\\\?\\" + script},
      {"another drive letter onto the folder", script, otherDrive},
      {"the other drive letter first", otherDrive, script},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Process first(ProgramPath(), c.first);
    HWND firstTimer = WaitForTimerWindow(first.Id());
    ASSERT_NE(firstTimer, nullptr);
    Process second(ProgramPath(), c.second);
    HWND refusal = WaitForUnownedBox(second.Id());
    ASSERT_NE(refusal, nullptr) << "no refusal for " << c.second;
    EXPECT_EQ(BoxText(refusal), "同一 VTL での二重起動は\r\n出来ません。");
    EXPECT_TRUE(TopLevelWindows("　Vantorel", second.Id()).empty());
    PressOk(refusal);
    EXPECT_TRUE(second.WaitExit());
    PostMessageA(firstTimer, WM_CLOSE, 0, 0);
    EXPECT_TRUE(first.WaitExit());
  }
  RemoveDirectoryA(spare.c_str());
}

// Started at one moment (a double click taken twice, a list of programs started together),
// the same script runs once: each start either shows its timer window or is refused.
TEST(SingleInstance, StartsAtTheSameMomentRunTheScriptOnce) {
  TempFolder folder;
  const std::string script = folder.File("予定表ソ.VTL");
  WriteFileBytes(script, ScriptText({":位置:100,100"}));
  constexpr int kRounds = 4;
  constexpr int kStarts = 3;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::unique_ptr<Process>> starts;
    for (int i = 0; i < kStarts; ++i) starts.push_back(std::make_unique<Process>(ProgramPath(), script));
    std::vector<HWND> timers;
    std::vector<HWND> refusals;
    const bool decided = WaitUntil([&] {
      timers.clear();
      refusals.clear();
      for (const auto& start : starts) {
        const std::vector<HWND> own = TopLevelWindows("　Vantorel", start->Id());
        if (!own.empty()) {
          timers.push_back(own.front());
        } else if (HWND box = WaitForUnownedBox(start->Id(), 0)) {
          refusals.push_back(box);
        }
      }
      return timers.size() + refusals.size() == starts.size();
    });
    EXPECT_TRUE(decided);
    EXPECT_EQ(timers.size(), 1u);
    for (HWND refusal : refusals) {
      EXPECT_EQ(BoxText(refusal), "同一 VTL での二重起動は\r\n出来ません。");
      PressOk(refusal);
    }
    for (HWND timer : timers) PostMessageA(timer, WM_CLOSE, 0, 0);
    for (const auto& start : starts) EXPECT_TRUE(start->WaitExit());
  }
}

TEST(FailedLaunch, ShowsTheFileNameAndTheReasonInABoxOfTheTimerWindow) {
  TempFolder folder;
  const std::string script = folder.File("launch.VTL");
  WriteFileBytes(script, ScriptText({":起動:", "nothing_here.exe"}));
  Process program(ProgramPath(), script);
  HWND timer = WaitForTimerWindow(program.Id());
  ASSERT_NE(timer, nullptr);
  HWND box = WaitForOwnedBox(timer);
  ASSERT_NE(box, nullptr);
  SaveScreenshot("failed-launch");
  EXPECT_EQ(BoxText(box), "nothing_here.exe は\r\n準備できていないか有りません。");
  EXPECT_EQ(WindowText(box), "　Vantorel");
  PressOk(box);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  PostMessageA(timer, WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.WaitExit());
  EXPECT_EQ(program.ExitCode(), 0u);
}

// A launch line of 2,000 characters is more than the 259 bytes the program reads of a line: the
// program is not started with what was read, the box names it and asks to check the command,
// and the next line runs after OK.
TEST(FailedLaunch, ALineTooLongToReadWholeIsNotLaunchedCut) {
  TempFolder folder;
  const std::string script = folder.File("long-line.VTL");
  const std::string cutStart = folder.File("cut-started.txt");
  const std::string next = folder.File("next-line.txt");
  const std::string longLine = FixturePath() + "\tstart-marker=" + cutStart + " exit-after=300 title=\"" +
                               std::string(2000, 'x') + "\"";
  WriteFileBytes(script, ScriptText({":起動:", longLine, FixtureLine(next)}));
  Process program(ProgramPath(), script);
  HWND timer = WaitForTimerWindow(program.Id());
  ASSERT_NE(timer, nullptr);
  HWND box = WaitForOwnedBox(timer, kStartWaitMs);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(BoxText(box), FixturePath() + "\r\nコマンドを確かめて下さい。");
  PressOk(box);
  EXPECT_TRUE(Appears(next));
  EXPECT_FALSE(FileExists(cutStart)) << "the cut line started the program";
  PostMessageA(timer, WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.WaitExit());
  EXPECT_EQ(program.ExitCode(), 0u);
}

}  // namespace
}  // namespace e2e
