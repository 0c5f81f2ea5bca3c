// A script that cannot be loaded, named on the command line or chosen from the menu: a box of
// the timer window names the file and the reason, below the window like every other box, and
// the timer runs on.
#include <gtest/gtest.h>

#include <string>

#include "resources/resource.h"
#include "tests/e2e/driver.h"
#include "tests/e2e/menu_driver.h"

namespace e2e {
namespace {

enum class Setup { kBytes, kHuge, kHeld };

struct LoadCase {
  const char* name;
  const char* file;
  Setup setup;
  std::string bytes;  // the file's, for kBytes and kHeld
  const char* named;  // the name given: on the command line, or chosen in the open dialog
  const char* reason;
};

// Each failure of a load, told in the same box whether the script was named at start or
// chosen from the menu. The names carry double-byte characters whose second byte is 0x5C.
const LoadCase kCases[] = {
    // The dialog offers only files that exist: "メモ.txt" gets the extension and is not found.
    {"not found", "メモ.txt", Setup::kBytes, "Vantorel\r\n", "メモ.txt", " が\r\n見つかりません。"},
    {"empty", "空の予定表.VTL", Setup::kBytes, "", "空の予定表.VTL", " は\r\n空のファイルです。"},
    {"too large", "大きな能力表.VTL", Setup::kHuge, "", "大きな能力表.VTL", " は\r\n大き過ぎて読み込めません。"},
    {"no header", "見出しの無いソフト.VTL", Setup::kBytes, "vantorel\r\n:位置:300,200\r\n", "見出しの無いソフト.VTL",
     " は\r\n先頭が「Vantorel」でないので読み込めません。"},
    {"not decodable", "カフェ予定.VTL", Setup::kBytes, u8"Vantorel\r\n:起動:\r\n/Mcafé\r\n", "カフェ予定.VTL",
     " は\r\nShift-JIS に無い文字を含むので読み込めません。"},
    // Notepad's "Unicode": the header is there, in 16-bit units.
    {"utf-16", "ユニコードの予定表.VTL", Setup::kBytes,
     std::string("\xFF\xFEV\0a\0n\0t\0o\0r\0e\0l\0\r\0\n\0", 22), "ユニコードの予定表.VTL",
     " は\r\nUTF-16 なので読み込めません（UTF-8 か Shift-JIS で保存して下さい）。"},
    {"held by another program", "使用中の表.VTL", Setup::kHeld, "Vantorel\r\n", "使用中の表.VTL",
     " を\r\n開けません（使用中か、読む権限が有りません）。"},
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

// The case's file in folder, held by this process for its lifetime where the case says so.
class CaseFile {
 public:
  CaseFile(const TempFolder& folder, const LoadCase& c) : path_(folder.File(c.file)) {
    if (c.setup == Setup::kHuge) {
      EXPECT_TRUE(MakeHugeFile(path_));
    } else {
      WriteFileBytes(path_, c.bytes);
    }
    if (c.setup == Setup::kHeld) {
      // No sharing: the program cannot open it while the driver holds it.
      holder_ = CreateFileA(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      EXPECT_NE(holder_, INVALID_HANDLE_VALUE);
    }
  }
  ~CaseFile() {
    if (holder_ != INVALID_HANDLE_VALUE) CloseHandle(holder_);
    DeleteFileA(path_.c_str());
  }
  CaseFile(const CaseFile&) = delete;
  CaseFile& operator=(const CaseFile&) = delete;

 private:
  std::string path_;
  HANDLE holder_ = INVALID_HANDLE_VALUE;
};

// The script the box names: the name given, with the extension a load adds.
std::string Shown(const TempFolder& folder, const LoadCase& c) {
  const std::string named = folder.File(c.named);
  return named.size() >= 4 && named.compare(named.size() - 4, 4, ".VTL") == 0 ? named : named + ".VTL";
}

TEST(FailedLoad, NamesTheFileAndTheReasonThenTheTimerRunsOn) {
  TempFolder folder;
  for (const LoadCase& c : kCases) {
    SCOPED_TRACE(c.name);
    CaseFile file(folder, c);
    Process program(ProgramPath(), folder.File(c.named));
    HWND timer = WaitForTimerWindow(program.Id());
    ASSERT_NE(timer, nullptr);
    HWND box = WaitForOwnedBox(timer);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(BoxText(box), Shown(folder, c) + c.reason);
    EXPECT_EQ(WindowText(box), "　Vantorel");
    const RECT timerRect = WindowRect(timer);
    EXPECT_TRUE(WaitUntil([&] {
      RECT boxRect = WindowRect(box);
      return boxRect.left == timerRect.left && boxRect.top == timerRect.top + GetSystemMetrics(SM_CYMIN);
    })) << "the box sits below the timer window";
    if (&c == &kCases[0] && WaitForCaption(timer, "  0：00：01")) SaveScreenshot("failed-load");
    PressOk(box);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    EXPECT_TRUE(WaitForCaption(timer, "  0：00：02")) << "the empty timer runs on";
    EXPECT_TRUE(OwnedBoxes(timer).empty());
    PostMessageA(timer, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitExit());
    EXPECT_EQ(program.ExitCode(), 0u);
  }
}

// Chosen in the open dialog, the same files get the same box; the script that was there
// stays, and the window stays where it was.
TEST(FailedLoad, FromTheMenuSaysWhyInTheSameBox) {
  TempFolder folder;
  const std::string current = folder.File("今の予定表.VTL");
  WriteFileBytes(current, ScriptText({":位置:200,150", ":時限:1:00:00"}));
  Program program(current);
  ASSERT_NE(program.timer, nullptr);
  for (const LoadCase& c : kCases) {
    SCOPED_TRACE(c.name);
    CaseFile file(folder, c);
    ASSERT_TRUE(Choose(program.timer, Entry(IDM_OPEN)));
    ASSERT_TRUE(FillFileDialog(program.timer, " VTL ファイルの読み込み", folder.File(c.named)));
    HWND box = WaitForOwnedBoxSaying(program.timer, c.reason);
    ASSERT_NE(box, nullptr) << "the user is told";
    EXPECT_EQ(BoxText(box), Shown(folder, c) + c.reason);
    EXPECT_EQ(WindowText(box), "　Vantorel");
    if (c.setup == Setup::kHuge) SaveScreenshot("failed-load-from-the-menu");
    PressOk(box);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    EXPECT_TRUE(WaitForPosition(program.timer, 200, 150));
    EXPECT_TRUE(program.process.Running());
  }
  // The program still holds the script it had: a start on it is refused as a second instance.
  Process refused(ProgramPath(), current);
  HWND refusal = WaitForUnownedBox(refused.Id());
  ASSERT_NE(refusal, nullptr);
  EXPECT_EQ(BoxText(refusal), "同一 VTL での二重起動は\r\n出来ません。");
  PressOk(refusal);
  EXPECT_TRUE(refused.WaitExit());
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
