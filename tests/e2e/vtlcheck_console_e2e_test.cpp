// vtlcheck.exe started as a Windows user starts it. A script dropped on it in Explorer (or a
// double click) gives it a console of its own that would close with it: the report must stay
// on screen until a key is pressed. Typed in a command prompt it ends by itself.
//
// The test reads the checker's console and types into it by attaching to that console.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/driver.h"

namespace e2e {
namespace {

constexpr char kPrompt[] = "何かキーを押すと、この窓を閉じます。";
// The console's title once the checker waits. Until then the test stays off its console:
// attached, the test would count as a second program on it, as a command prompt does.
constexpr char kWaitingTitle[] = "vtlcheck - 何かキーを押すと閉じます";
constexpr DWORD kConsoleWaitMs = 30000;  // a console and cmd.exe start slowly on a loaded machine

std::string CheckerPath() { return BuildFolder() + "\\vtlcheck\\vtlcheck.exe"; }

// Runs work with this process attached to the console of processId; false when it cannot be.
template <typename Work>
bool OnConsoleOf(DWORD processId, Work work) {
  FreeConsole();
  if (!AttachConsole(processId)) return false;
  work();
  FreeConsole();
  return true;
}

// The characters of the console's screen down to its cursor line, in Shift-JIS like the
// test's literals (read as UTF-16, whatever code page the console has). The rows follow each
// other without a break, as a long line wraps on screen.
std::string ConsoleText(DWORD processId) {
  std::wstring text;
  OnConsoleOf(processId, [&text] {
    HANDLE screen = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE) return;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(screen, &info)) {
      // Row by row: Wine reads nothing of a request that spans rows.
      std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
      for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen, &row[0], static_cast<DWORD>(row.size()), COORD{0, y}, &read);
        text.append(row, 0, read);
      }
    }
    CloseHandle(screen);
  });
  std::string sjis(text.size() * 2, '\0');
  int length = WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), &sjis[0],
                                   static_cast<int>(sjis.size()), nullptr, nullptr);
  sjis.resize(length > 0 ? length : 0);
  return sjis;
}

bool PressSpaceOnConsole(DWORD processId) {
  bool written = false;
  OnConsoleOf(processId, [&written] {
    HANDLE input = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) return;
    INPUT_RECORD keys[2]{};
    for (int i = 0; i < 2; ++i) {
      keys[i].EventType = KEY_EVENT;
      keys[i].Event.KeyEvent.bKeyDown = i == 0;
      keys[i].Event.KeyEvent.wRepeatCount = 1;
      keys[i].Event.KeyEvent.wVirtualKeyCode = VK_SPACE;
      keys[i].Event.KeyEvent.uChar.AsciiChar = ' ';
    }
    DWORD count = 0;
    written = WriteConsoleInputA(input, keys, 2, &count) && count == 2;
    CloseHandle(input);
  });
  return written;
}

struct ExplorerCase {
  const char* what;
  bool withScript;      // dropped on the program, else a double click with nothing
  const char* shown;    // a part of what the console shows before the prompt
  DWORD exitCode;
};

TEST(VtlcheckConsole, StartedFromExplorerItWaitsForAKeyWithTheReportOnScreen) {
  TempFolder folder;
  // A name with second bytes 0x5C, as Explorer passes it: the full path in quotes.
  std::string script = folder.File("表ソ能予.VTL");
  WriteFileBytes(script, ScriptText({":時限:30"}));
  const ExplorerCase cases[] = {
      {"script dropped", true, "[limit-short]", 1},
      {"double click", false, "vtlcheck", 2},
  };
  for (const ExplorerCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WaitUntil([] { return FindWindowA(nullptr, kWaitingTitle) == nullptr; }, kConsoleWaitMs))
        << "the console of the case before is still there";
    Process checker(CheckerPath(), c.withScript ? "\"" + script + "\"" : "", "", CREATE_NEW_CONSOLE);
    ASSERT_TRUE(checker.Started()) << CheckerPath();
    ASSERT_TRUE(WaitUntil([] { return FindWindowA(nullptr, kWaitingTitle) != nullptr; }, kConsoleWaitMs))
        << "no console waits for a key";
    std::string shown = ConsoleText(checker.Id());
    EXPECT_NE(shown.find(kPrompt), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    EXPECT_LT(shown.find(c.shown), shown.find(kPrompt)) << shown;
    EXPECT_TRUE(checker.Running()) << "ended without waiting for a key";
    EXPECT_TRUE(PressSpaceOnConsole(checker.Id()));
    ASSERT_TRUE(checker.WaitExit(kConsoleWaitMs)) << "still waiting after a key";
    EXPECT_EQ(checker.ExitCode(), c.exitCode);
  }
}

// In a command prompt the console is cmd.exe's too: the checker ends by itself, and cmd /c
// passes on its exit code (a clean script and one with a warning, so that a checker that
// never ran cannot pass).
TEST(VtlcheckConsole, InACommandPromptItEndsByItself) {
  TempFolder folder;
  char system[MAX_PATH];
  GetSystemDirectoryA(system, MAX_PATH);
  const struct {
    const char* keyLine;
    DWORD exitCode;
  } cases[] = {{":時限:1:00:00", 0}, {":時限:30", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyLine);
    std::string script = folder.File("表ソ能予.VTL");
    WriteFileBytes(script, ScriptText({c.keyLine}));
    Process prompt(std::string(system) + "\\cmd.exe", "/c \"\"" + CheckerPath() + "\" \"" + script + "\"\"", "",
                   CREATE_NEW_CONSOLE);
    ASSERT_TRUE(prompt.Started());
    ASSERT_TRUE(prompt.WaitExit(kConsoleWaitMs)) << "the checker waited in a command prompt";
    EXPECT_EQ(prompt.ExitCode(), c.exitCode);
  }
}

}  // namespace
}  // namespace e2e
