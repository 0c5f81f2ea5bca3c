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

// A start reads the kept state before it writes one: the read leaves the disk as it is, the
// write makes the folder it needs.
TEST_F(SessionStateFileTest, OnlyTheWriteMakesTheProgramsFolder) {
  // The application data folder moved to a fresh one, of an ASCII name: Wine's
  // GetEnvironmentVariableA cuts a value short by a byte for each double-byte character.
  struct AppDataMoved {
    char before[MAX_PATH] = "";
    std::string folder;
    std::string script;
    explicit AppDataMoved(const std::string& kept) : script(kept) {
      char temp[MAX_PATH] = "";
      GetTempPathA(MAX_PATH, temp);
      folder = std::string(temp) + "state-folder-" + std::to_string(GetCurrentProcessId());
      CreateDirectoryA(folder.c_str(), nullptr);
      GetEnvironmentVariableA("LOCALAPPDATA", before, MAX_PATH);
      SetEnvironmentVariableA("LOCALAPPDATA", folder.c_str());
    }
    ~AppDataMoved() {
      char state[MAX_PATH];
      if (SessionStateFilePath(script.c_str(), state)) DeleteFileA(state);
      SetEnvironmentVariableA("LOCALAPPDATA", before);
      RemoveDirectoryA((folder + "\\Vantorel").c_str());
      RemoveDirectoryA(folder.c_str());
    }
  } moved(script_);
  ASSERT_NE(moved.before[0], '\0');
  ASSERT_EQ(ListFolder(moved.folder + "\\"), "");

  SessionState read{};
  EXPECT_FALSE(ReadSessionStateFile(script_.c_str(), &read));
  EXPECT_EQ(ListFolder(moved.folder + "\\"), "");
  ASSERT_TRUE(WriteSessionStateFile(StateCounting(60)));
  EXPECT_EQ(ListFolder(moved.folder + "\\"), "Vantorel");
  EXPECT_EQ(CountedOnFile(), 60u);
}

}  // namespace
