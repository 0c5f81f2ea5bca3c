// The checker opens a script as the program loads it: a script another program holds open,
// even one that lets others read, is refused by both, a name without the script extension is
// one the program never opens, and a folder is named a folder, also where its name ends in a
// character whose second byte is 0x5C.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "tests/e2e/driver.h"
#include "vtlcheck/check.h"
#include "vtlcheck/report.h"

namespace e2e {
namespace {

// The codes of the checker's findings on the file, space-separated.
std::string CheckerCodes(const std::string& path, int* exitStatus) {
  Report report;
  CheckScriptFile(path.c_str(), &report);
  *exitStatus = ExitStatus(report);
  std::string codes;
  for (const Finding& finding : report.findings) codes += std::string(codes.empty() ? "" : " ") + finding.code;
  return codes;
}

TEST(CheckerFileAccess, AScriptAnotherProgramHoldsIsRefusedByTheCheckerAndTheProgram) {
  TempFolder folder;
  const std::string script = folder.File("使用中の能力表.VTL");
  WriteFileBytes(script, ScriptText({":時限:1:00:00"}));
  // A viewer that reads the script and lets others read it too, or write it as well.
  for (DWORD share : {DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
    SCOPED_TRACE(share);
    HANDLE holder = CreateFileA(script.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    int status = 0;
    EXPECT_EQ(CheckerCodes(script, &status), "unreadable");
    EXPECT_EQ(status, 2);

    Process program(ProgramPath(), script);
    HWND timer = WaitForTimerWindow(program.Id());
    ASSERT_NE(timer, nullptr);
    HWND box = WaitForOwnedBox(timer);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(BoxText(box), script + " を\r\n開けません（使用中か、読む権限が有りません）。");
    PressOk(box);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    PostMessageA(timer, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitExit());
    CloseHandle(holder);
  }
  int status = 0;
  const std::string codes = CheckerCodes(script, &status);
  EXPECT_NE(codes.find("limit"), std::string::npos) << "let go, it is read: " << codes;
  EXPECT_EQ(status, 0) << codes;
}

// Notepad saves "予定表.VTL" as "予定表.VTL.txt", and Explorer hides the ".txt": the program,
// given that name, looks for "予定表.VTL.txt.VTL". The checker says so, and still reads the text.
TEST(CheckerFileAccess, ANameWithoutTheScriptExtensionIsOneTheProgramDoesNotLoad) {
  TempFolder folder;
  const struct {
    const char* name;
    bool loads;
  } cases[] = {{"予定表.VTL.txt", false}, {"能力表", false}, {"予定表.vtl", true}, {"ソ.Vtl", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string script = folder.File(c.name);
    WriteFileBytes(script, ScriptText({":位置:123,45", ":時限:1:00:00"}));
    int status = 0;
    const std::string codes = CheckerCodes(script, &status);
    EXPECT_EQ(codes.find("not-script-name") != std::string::npos, !c.loads) << codes;
    EXPECT_NE(codes.find("limit"), std::string::npos) << codes;
    EXPECT_EQ(status, c.loads ? 0 : 2) << codes;

    Process program(ProgramPath(), script);
    HWND timer = WaitForTimerWindow(program.Id());
    ASSERT_NE(timer, nullptr);
    if (!c.loads) {
      HWND box = WaitForOwnedBox(timer);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(BoxText(box), script + ".VTL が\r\n見つかりません。");
      PressOk(box);
      EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    } else {
      EXPECT_TRUE(WaitUntil([&] {
        const RECT at = WindowRect(timer);
        return at.left == 123 && at.top == 45;
      })) << "the script's position is taken";
      EXPECT_TRUE(OwnedBoxes(timer).empty());
    }
    PostMessageA(timer, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitExit());
    DeleteFileA(script.c_str());
  }
}

TEST(CheckerFileAccess, AFolderIsNamedAFolder) {
  TempFolder folder;
  for (const char* name : {"予定表", "ソ", "能", "予定"}) {
    SCOPED_TRACE(name);
    const std::string path = folder.File(name);
    ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
    for (const std::string& given : {path, path + "\\"}) {
      int status = 0;
      EXPECT_EQ(CheckerCodes(given, &status), "directory") << given;
      EXPECT_EQ(status, 2);
    }
    RemoveDirectoryA(path.c_str());
  }
}

}  // namespace
}  // namespace e2e
