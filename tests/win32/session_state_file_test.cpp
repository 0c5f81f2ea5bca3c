// The kept session's state file on real files: written new, replaced whole on every later
// write, and a write that cannot be made says so and leaves the record that was there.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "script/session_state.h"
#include "script/session_state_file.h"
#include "tests/win32/desktop_test_support.h"

namespace {

class SessionStateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script_ = folder_ / "表ソ能予.VTL";
    char path[MAX_PATH];
    ASSERT_TRUE(SessionStateFilePath(script_.c_str(), path));
    stateFile_ = path;
    DeleteFileA(path);
  }

  void TearDown() override { DeleteFileA(stateFile_.c_str()); }

  SessionState StateCounting(std::uint32_t counted) const {
    SessionState state{};
    std::memcpy(state.mark, kSessionStateMark, sizeof state.mark);
    state.counted = counted;
    state.timeLimit = 3600;
    std::strcpy(state.scriptPath, script_.c_str());
    return state;
  }

  std::uint32_t CountedOnFile() const {
    SessionState read{};
    return ReadSessionStateFile(script_.c_str(), &read) ? read.counted : 0;
  }

  ScratchFolder folder_;
  std::string script_;
  std::string stateFile_;
};

TEST_F(SessionStateFileTest, TheFirstWriteMakesTheFileAndEachLaterOneReplacesIt) {
  ASSERT_TRUE(WriteSessionStateFile(StateCounting(60)));
  EXPECT_EQ(CountedOnFile(), 60u);
  EXPECT_TRUE(WriteSessionStateFile(StateCounting(120))) << "a file that is there already is replaced";
  EXPECT_EQ(CountedOnFile(), 120u);
  EXPECT_TRUE(WriteSessionStateFile(StateCounting(180)));
  EXPECT_EQ(CountedOnFile(), 180u);
}

TEST_F(SessionStateFileTest, AFileAnotherProgramHoldsIsNotWrittenAndTheWriteSaysSo) {
  ASSERT_TRUE(WriteSessionStateFile(StateCounting(60)));
  HANDLE held = CreateFileA(stateFile_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteSessionStateFile(StateCounting(120)));
  CloseHandle(held);
  EXPECT_EQ(CountedOnFile(), 60u) << "the record that was there stays";
}

// The application data folder moved, for one test, to a fresh folder of the given name.
class AppDataMoved {
 public:
  AppDataMoved(const std::wstring& name, const std::string& script) : script_(script) {
    WCHAR temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + name + L"-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder_.c_str(), nullptr);
    GetEnvironmentVariableW(L"LOCALAPPDATA", before_, MAX_PATH);
    SetEnvironmentVariableW(L"LOCALAPPDATA", folder_.c_str());
  }
  ~AppDataMoved() {
    char state[MAX_PATH];
    if (SessionStateFilePath(script_.c_str(), state)) DeleteFileA(state);
    SetEnvironmentVariableW(L"LOCALAPPDATA", before_);
    RemoveDirectoryW((folder_ + L"\\Vantorel").c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  bool Moved() const { return before_[0] != L'\0'; }
  // The names in the folder, one "name;" each, in the order the disk lists them.
  std::wstring Listed() const {
    std::wstring names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      if (found.cFileName[0] != L'.') names += std::wstring(found.cFileName) + L";";
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return names;
  }

 private:
  std::string script_;
  std::wstring folder_;
  WCHAR before_[MAX_PATH] = L"";
};

// A start reads the kept state before it writes one: the read leaves the disk as it is, the
// write makes the folder it needs.
TEST_F(SessionStateFileTest, OnlyTheWriteMakesTheProgramsFolder) {
  AppDataMoved moved(L"state-folder", script_);
  ASSERT_TRUE(moved.Moved());
  ASSERT_EQ(moved.Listed(), L"");

  SessionState read{};
  EXPECT_FALSE(ReadSessionStateFile(script_.c_str(), &read));
  EXPECT_EQ(moved.Listed(), L"");
  ASSERT_TRUE(WriteSessionStateFile(StateCounting(60)));
  EXPECT_EQ(moved.Listed(), L"Vantorel;");
  EXPECT_EQ(CountedOnFile(), 60u);
}

// A profile whose name the code page lacks (C:\Users\Zoë): the state is kept in that profile's
// folder, not in a look-alike one beside it, nor nowhere.
TEST_F(SessionStateFileTest, AProfileTheCodePageLacksKeepsTheStateInItsOwnFolder) {
  AppDataMoved lookAlike(L"state-Zoe", script_);
  AppDataMoved moved(L"state-Zo\u00eb", script_);
  ASSERT_TRUE(moved.Moved());

  ASSERT_TRUE(WriteSessionStateFile(StateCounting(60)));
  EXPECT_EQ(moved.Listed(), L"Vantorel;");
  EXPECT_EQ(lookAlike.Listed(), L"") << "nothing in the look-alike's folder";
  EXPECT_EQ(CountedOnFile(), 60u);
}

}  // namespace
