// The session log's line on a real file when the disk refuses it part way: a write cut short,
// or a flush that a full share answers with an error after the bytes went. The line does not
// count as logged (so it goes to the fallback), and the log keeps its earlier lines only.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "script/session_log_file.h"
#include "tests/win32/desktop_test_support.h"
#include "win32/file_replace_ops_win.h"

namespace {

constexpr char kEarlier[] = "\xEF\xBB\xBF" "header\r\nPC-01,表ソ,earlier\r\n";
constexpr char kLine[] = "PC-02,能予,this run\r\n";

// Half the bytes taken and success answered, as a full disk does under Wine.
BOOL WINAPI WriteHalf(HANDLE file, LPCVOID bytes, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
  return WriteFile(file, bytes, size / 2, written, overlapped);
}

BOOL WINAPI FlushRefused(HANDLE) {
  SetLastError(ERROR_DISK_FULL);
  return FALSE;
}

TEST(SessionLogFile, ALineTheDiskRefusesPartWayIsNotLoggedAndTheLogKeepsItsEarlierLines) {
  struct Case {
    const char* name;
    decltype(&::WriteFile) write;
    decltype(&::FlushFileBuffers) flush;
    bool logged;
  } cases[] = {
      {"room for it", WriteFile, FlushFileBuffers, true},
      {"a write cut short", WriteHalf, FlushFileBuffers, false},
      {"a flush refused after the bytes went", WriteFile, FlushRefused, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const std::string log = folder / "予定表.log.csv";
    ASSERT_TRUE(WriteWholeFile(log, kEarlier));
    FileReplaceOps ops = SystemFileReplaceOps();
    ops.writeFile = c.write;
    ops.flushFileBuffers = c.flush;
    EXPECT_EQ(AppendLogLine(log.c_str(), kLine, std::strlen(kLine), ops), c.logged);
    EXPECT_EQ(ReadWholeFile(log), c.logged ? std::string(kEarlier) + kLine : std::string(kEarlier));
  }
}

}  // namespace
