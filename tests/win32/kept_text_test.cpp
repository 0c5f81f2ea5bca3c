// Kept pane text on real files: each keep takes a name of its own beside the script, whatever
// is there already stays, and the newest is the one the next start names.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "script/kept_text.h"
#include "tests/win32/script_file_fixture.h"

namespace {

using KeptTextTest = ScriptFileTest;

void SetWriteTime(const std::string& path, int daysAgo) {
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  SYSTEMTIME now;
  GetSystemTime(&now);
  FILETIME time;
  SystemTimeToFileTime(&now, &time);
  ULARGE_INTEGER value{{time.dwLowDateTime, time.dwHighDateTime}};
  value.QuadPart -= static_cast<ULONGLONG>(daysAgo) * 24 * 3600 * 10000000ull;
  time = {value.LowPart, value.HighPart};
  EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
  CloseHandle(file);
}

TEST_F(KeptTextTest, EachKeepTakesTheNextFreeNameAndTheNewestIsFound) {
  const std::string script = folder_ / "予定表.VTL";
  std::strcpy(g_app.currentScriptPath, script.c_str());
  const std::string first = folder_ / "予定表.unsaved.VTL";
  char found[kPathSize];
  bool beside = false;
  EXPECT_EQ(NewestKeptText(found, &beside), nullptr) << "nothing kept yet";

  ASSERT_TRUE(WriteWholeFile(first, "kept by an earlier run"));
  // Neither a folder of the next name nor files of other scripts are taken for kept texts.
  ASSERT_TRUE(CreateDirectoryA((folder_ / "予定表.unsaved-2.VTL").c_str(), nullptr));
  ASSERT_TRUE(WriteWholeFile(folder_ / "予定表予定表.unsaved-9.VTL", "another script's"));
  SetWriteTime(first, 2);
  EXPECT_EQ(KeepUnsavedText("Vantorel\r\nfirst\r\n"), 17);
  EXPECT_EQ(KeepUnsavedText("Vantorel\r\nsecond\r\n"), 18);
  EXPECT_EQ(ReadWholeFile(first), "kept by an earlier run");
  EXPECT_EQ(ReadWholeFile(folder_ / "予定表.unsaved-3.VTL"), "Vantorel\r\nfirst\r\n");
  EXPECT_EQ(ReadWholeFile(folder_ / "予定表.unsaved-4.VTL"), "Vantorel\r\nsecond\r\n");
  SetWriteTime(folder_ / "予定表.unsaved-3.VTL", 1);

  ASSERT_NE(NewestKeptText(found, &beside), nullptr);
  EXPECT_EQ(std::string(found), folder_ / "予定表.unsaved-4.VTL");
  EXPECT_TRUE(beside);
  // The newest by its time, not by its number: a name freed and taken again can be newer.
  SetWriteTime(folder_ / "予定表.unsaved-4.VTL", 3);
  ASSERT_NE(NewestKeptText(found, &beside), nullptr);
  EXPECT_EQ(std::string(found), folder_ / "予定表.unsaved-3.VTL");
  EXPECT_EQ(KeepUnsavedText(""), 0) << "an empty text keeps nothing";
}

// A script on a share nobody may write to, with a name that leaves the application data no room
// for its kept texts' names: the text still goes there, and the next start finds it.
TEST_F(KeptTextTest, AScriptNameTooLongForTheApplicationDataStillKeepsItsText) {
  std::string name = "能力表";
  while (name.size() < 224) name += "ソ";
  const std::string script = "C:\\書けない予定表\\" + name + ".VTL";
  ASSERT_LT(script.size(), kPathSize);
  std::strcpy(g_app.currentScriptPath, script.c_str());
  EXPECT_EQ(KeepUnsavedText("；kept\r\n"), 8);
  char found[kPathSize];
  bool beside = true;
  ASSERT_NE(NewestKeptText(found, &beside), nullptr) << "nothing kept, nothing found";
  EXPECT_FALSE(beside);
  EXPECT_EQ(ReadWholeFile(found), "；kept\r\n");
  EXPECT_TRUE(DeleteFileA(found));
}

// Two scripts of one name in folders nobody may write to (two classes' shares) keep their texts
// apart in the application data: neither start names the other's text as its own. A text an
// earlier version kept there under the script's name alone is still named.
TEST_F(KeptTextTest, ScriptsOfOneNameInUnwritableFoldersKeepTheirTextsApart) {
  const std::string name = "予定表" + std::to_string(GetCurrentProcessId());  // apart from other runs
  const std::string first = "C:\\書けない組ソ\\" + name + ".VTL";
  const std::string second = "C:\\書けない組能\\" + name + ".VTL";
  char found[kPathSize];
  bool beside = true;
  std::strcpy(g_app.currentScriptPath, first.c_str());
  EXPECT_EQ(KeepUnsavedText("；first class\r\n"), 15);
  ASSERT_NE(NewestKeptText(found, &beside), nullptr);
  const std::string kept = found;
  EXPECT_FALSE(beside);
  EXPECT_EQ(ReadWholeFile(kept), "；first class\r\n");

  std::strcpy(g_app.currentScriptPath, second.c_str());
  EXPECT_EQ(NewestKeptText(found, &beside), nullptr) << "the other script's text: " << found;

  char appData[MAX_PATH] = "";
  ASSERT_NE(GetEnvironmentVariableA("LOCALAPPDATA", appData, MAX_PATH), 0u);
  const std::string earlier = std::string(appData) + "\\Vantorel\\" + name + ".unsaved.VTL";
  ASSERT_TRUE(WriteWholeFile(earlier, "kept by an earlier version"));
  ASSERT_NE(NewestKeptText(found, &beside), nullptr);
  EXPECT_EQ(std::string(found), earlier);
  EXPECT_TRUE(DeleteFileA(earlier.c_str()));
  EXPECT_TRUE(DeleteFileA(kept.c_str()));
}

}  // namespace
