// A script named on the command line that cannot be loaded: a box of the timer window names
// the file and the reason, below the window like every other box, and the timer runs on.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/driver.h"

namespace e2e {
namespace {

enum class Setup { kNoFile, kBytes, kHuge, kHeld };

struct LoadCase {
  const char* name;
  const char* file;
  Setup setup;
  std::string bytes;  // the file's, for kBytes and kHeld
  const char* reason;
};

// A file of 5 GB that takes no room: its end is set far out, nothing is written.
bool MakeHugeFile(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER end;
  end.QuadPart = 5LL << 30;
  bool ok = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  CloseHandle(file);
  return ok;
}

TEST(FailedLoad, NamesTheFileAndTheReasonThenTheTimerRunsOn) {
  TempFolder folder;
  const LoadCase cases[] = {
      {"not found", "missing.VTL", Setup::kNoFile, "", " が\r\n見つかりません。"},
      {"empty", "empty.VTL", Setup::kBytes, "", " は\r\n空のファイルです。"},
      {"too large", "huge.VTL", Setup::kHuge, "", " は\r\n大き過ぎて読み込めません。"},
      {"no header", "header.VTL", Setup::kBytes, "vantorel\r\n:位置:300,200\r\n",
       " は\r\n先頭が「Vantorel」でないので読み込めません。"},
      {"not decodable", "cafe.VTL", Setup::kBytes, u8"Vantorel\r\n:起動:\r\n/Mcafé\r\n",
       " は\r\nShift-JIS に無い文字を含むので読み込めません。"},
      {"held by another program", "held.VTL", Setup::kHeld, "Vantorel\r\n",
       " を\r\n開けません（使用中か、読む権限が有りません）。"},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File(c.file);
    HANDLE holder = INVALID_HANDLE_VALUE;
    if (c.setup == Setup::kHuge) {
      ASSERT_TRUE(MakeHugeFile(path));
    }
    if (c.setup == Setup::kBytes || c.setup == Setup::kHeld) WriteFileBytes(path, c.bytes);
    if (c.setup == Setup::kHeld) {
      // No sharing: the program cannot open it while the driver holds it.
      holder = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    }
    Process program(ProgramPath(), path);
    HWND timer = WaitForTimerWindow(program.Id());
    ASSERT_NE(timer, nullptr);
    HWND box = WaitForOwnedBox(timer);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(BoxText(box), path + c.reason);
    EXPECT_EQ(WindowText(box), "　Vantorel");
    const RECT timerRect = WindowRect(timer);
    EXPECT_TRUE(WaitUntil([&] {
      RECT boxRect = WindowRect(box);
      return boxRect.left == timerRect.left && boxRect.top == timerRect.top + GetSystemMetrics(SM_CYMIN);
    })) << "the box sits below the timer window";
    if (&c == &cases[0] && WaitForCaption(timer, "  0：00：01")) SaveScreenshot("failed-load");
    PressOk(box);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    EXPECT_TRUE(WaitForCaption(timer, "  0：00：02")) << "the empty timer runs on";
    EXPECT_TRUE(OwnedBoxes(timer).empty());
    if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
    PostMessageA(timer, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitExit());
    EXPECT_EQ(program.ExitCode(), 0u);
    DeleteFileA(path.c_str());
  }
}

// Started with nothing and with no default script beside it, the program is a plain timer and
// says nothing.
TEST(FailedLoad, NoArgumentAndNoDefaultScriptStaysQuiet) {
  ASSERT_FALSE(FileExists(BuildFolder() + "\\Vantorel.VTL")) << "this case needs no default script";
  Process program(ProgramPath());
  HWND timer = WaitForTimerWindow(program.Id());
  ASSERT_NE(timer, nullptr);
  ASSERT_TRUE(WaitForCaption(timer, "  0：00：02"));
  EXPECT_TRUE(OwnedBoxes(timer).empty());
  PostMessageA(timer, WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.WaitExit());
  EXPECT_EQ(program.ExitCode(), 0u);
}

}  // namespace
}  // namespace e2e
