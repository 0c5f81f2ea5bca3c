// Replacing a script's contents while each call of the replacement fails in turn, through a
// table of calls that forwards to the system's until the planned fault: the script keeps its
// name, and holds either its old text or the new one whole (or, where the old file went and the
// name could take no whole text, the name has no file); a temporary left behind holds the new
// text.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/win32/desktop_test_support.h"
#include "win32/file_contents_win.h"

namespace {

constexpr char kOldText[] = "Vantorel\r\n:時限:1:00\r\n；古い予定表\r\n";
constexpr char kNewText[] = "Vantorel\r\n:時限:2:00\r\n；新しい予定表、能力とソフト\r\n";
constexpr char kScriptName[] = "予定表.VTL";
constexpr char kMovedAwaySuffix[] = ".moved";  // where the fault that moves the old file puts it
constexpr int kAlways = 1000;

enum class Call { kTempName, kCreate, kWrite, kFlush, kReplace, kMove, kDelete };

// The replacement's documented partial failures, and a write's, played on the real files.
enum class Partial {
  kNone,
  kLosesName,   // ERROR_UNABLE_TO_MOVE_REPLACEMENT: the old file is gone, the temporary stays
  kMovesAway,   // ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: the old file under another name
  kCutShort,    // a write on a full disk under Wine: half the bytes taken, success answered
};

struct Fault {
  Call call;
  int times;            // calls that fail before the system's call is made again
  DWORD error;
  DWORD disposition;    // kCreate only: the creation disposition that fails, 0 for any
  Partial partial;      // kReplace and kWrite only
  int passed = 0;       // calls that go through before the first that fails
};

std::vector<Fault> g_faults;
int g_waits = 0;

// True when this call is to fail: the fault's count goes down and its error is set.
bool Fails(Call call, DWORD disposition = 0) {
  for (Fault& fault : g_faults) {
    if (fault.call != call || fault.times == 0) continue;
    if (fault.disposition != 0 && fault.disposition != disposition) continue;
    if (fault.passed > 0) {
      --fault.passed;
      return false;
    }
    --fault.times;
    SetLastError(fault.error);
    return true;
  }
  return false;
}

const Fault* PartialOf(Call call) {
  for (const Fault& fault : g_faults) {
    if (fault.call == call && fault.partial != Partial::kNone) return &fault;
  }
  return nullptr;
}

UINT WINAPI TempName(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR name) {
  return Fails(Call::kTempName) ? 0 : GetTempFileNameA(folder, prefix, unique, name);
}

HANDLE WINAPI Create(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                     DWORD flags, HANDLE templateFile) {
  if (Fails(Call::kCreate, disposition)) return INVALID_HANDLE_VALUE;
  return CreateFileA(name, access, share, security, disposition, flags, templateFile);
}

BOOL WINAPI Write(HANDLE file, LPCVOID bytes, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
  const bool cut = PartialOf(Call::kWrite) != nullptr;
  if (!Fails(Call::kWrite)) return WriteFile(file, bytes, size, written, overlapped);
  return cut ? WriteFile(file, bytes, size / 2, written, overlapped) : FALSE;
}

BOOL WINAPI Flush(HANDLE file) { return Fails(Call::kFlush) ? FALSE : FlushFileBuffers(file); }

BOOL WINAPI Replace(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD flags, LPVOID exclude,
                    LPVOID reserved) {
  const Fault* partial = PartialOf(Call::kReplace);
  const bool partly = partial != nullptr && partial->times > 0;
  if (!Fails(Call::kReplace)) return ReplaceFileA(replaced, replacement, backup, flags, exclude, reserved);
  const DWORD error = GetLastError();
  if (partly && partial->partial == Partial::kLosesName) {
    EXPECT_TRUE(DeleteFileA(replaced));
  } else if (partly && partial->partial == Partial::kMovesAway) {
    EXPECT_TRUE(MoveFileA(replaced, (std::string(replaced) + kMovedAwaySuffix).c_str()));
  }
  SetLastError(error);
  return FALSE;
}

BOOL WINAPI Move(LPCSTR from, LPCSTR to, DWORD flags) {
  return Fails(Call::kMove) ? FALSE : MoveFileExA(from, to, flags);
}

BOOL WINAPI Delete(LPCSTR name) { return Fails(Call::kDelete) ? FALSE : DeleteFileA(name); }

void WINAPI Wait(DWORD) { ++g_waits; }  // the retries' waits cost no time here

const FileReplaceOps kFaultyOps = {TempName, Create, Write, Flush, Replace, Move, Delete, Wait};

// How the new text reached the file, as seen from outside. (A name given a new file after the
// old one went may get the old one's number back, so that case is not told by the number.)
// kNameLost: the old file went and the name could be given no whole new text; the temporary
// holds it.
enum class Outcome { kReplaced, kInPlace, kOldKept, kWrittenAfresh, kNameLost };

struct Case {
  const char* name;
  std::vector<Fault> faults;
  Outcome outcome;
  DWORD error;           // ReplaceFileContents' answer
  bool retried;          // waited between tries
  bool temporaryLeft;    // a temporary that could not be removed
};

Fault Failing(Call call, int times, DWORD error, DWORD disposition = 0) {
  return {call, times, error, disposition, Partial::kNone};
}

Fault ReplacePartly(Partial partial, DWORD error) { return {Call::kReplace, 1, error, 0, partial}; }

// Every write cut short after the first passed ones.
Fault WritesCutShortAfter(int passed) { return {Call::kWrite, kAlways, ERROR_SUCCESS, 0, Partial::kCutShort, passed}; }

// The file's identity: the same one after a write in place, a new one after a replacement.
std::string FileIdentity(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<none>";
  BY_HANDLE_FILE_INFORMATION info{};
  GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  return std::to_string(info.nFileIndexHigh) + ":" + std::to_string(info.nFileIndexLow);
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = entry.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &entry));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileReplace, EachCallFailingInTurnLeavesTheScriptWholeOrNotAtAll) {
  const Case cases[] = {
      {"nothing fails", {}, Outcome::kReplaced, ERROR_SUCCESS, false, false},
      {"no temporary name", {Failing(Call::kTempName, kAlways, ERROR_ACCESS_DENIED)}, Outcome::kInPlace,
       ERROR_SUCCESS, false, false},
      {"temporary held for a moment", {Failing(Call::kCreate, 2, ERROR_SHARING_VIOLATION, TRUNCATE_EXISTING)},
       Outcome::kReplaced, ERROR_SUCCESS, true, false},
      {"temporary held for good", {Failing(Call::kCreate, kAlways, ERROR_SHARING_VIOLATION, TRUNCATE_EXISTING)},
       Outcome::kInPlace, ERROR_SUCCESS, true, false},
      {"temporary refused", {Failing(Call::kCreate, 1, ERROR_ACCESS_DENIED, TRUNCATE_EXISTING)},
       Outcome::kInPlace, ERROR_SUCCESS, false, false},
      {"disk full", {Failing(Call::kWrite, kAlways, ERROR_DISK_FULL)}, Outcome::kOldKept, ERROR_DISK_FULL, false,
       false},
      {"flush refused after the bytes went", {Failing(Call::kFlush, kAlways, ERROR_DISK_FULL)}, Outcome::kOldKept,
       ERROR_DISK_FULL, false, false},
      {"write refused without an error code", {Failing(Call::kWrite, kAlways, ERROR_SUCCESS)}, Outcome::kOldKept,
       ERROR_GEN_FAILURE, false, false},
      {"replacement held for a moment", {Failing(Call::kReplace, 2, ERROR_SHARING_VIOLATION)}, Outcome::kReplaced,
       ERROR_SUCCESS, true, false},
      {"replacement held for good", {Failing(Call::kReplace, kAlways, ERROR_SHARING_VIOLATION)}, Outcome::kInPlace,
       ERROR_SUCCESS, true, false},
      {"old file cannot be removed", {Failing(Call::kReplace, kAlways, ERROR_UNABLE_TO_REMOVE_REPLACED)},
       Outcome::kInPlace, ERROR_SUCCESS, false, false},
      {"old file gone, temporary not moved", {ReplacePartly(Partial::kLosesName, ERROR_UNABLE_TO_MOVE_REPLACEMENT)},
       Outcome::kReplaced, ERROR_SUCCESS, false, false},
      {"old file gone, the move refused a while",
       {ReplacePartly(Partial::kLosesName, ERROR_UNABLE_TO_MOVE_REPLACEMENT),
        Failing(Call::kMove, 3, ERROR_ACCESS_DENIED)},
       Outcome::kReplaced, ERROR_SUCCESS, true, false},
      {"old file gone, the move refused for good",
       {ReplacePartly(Partial::kLosesName, ERROR_UNABLE_TO_MOVE_REPLACEMENT),
        Failing(Call::kMove, kAlways, ERROR_ACCESS_DENIED)},
       Outcome::kWrittenAfresh, ERROR_SUCCESS, true, false},
      {"old file gone, the move refused for good, the name's text cut short by a full disk",
       {ReplacePartly(Partial::kLosesName, ERROR_UNABLE_TO_MOVE_REPLACEMENT),
        Failing(Call::kMove, kAlways, ERROR_ACCESS_DENIED), WritesCutShortAfter(1)},
       Outcome::kNameLost, ERROR_DISK_FULL, true, true},
      {"old file moved away, temporary not moved",
       {ReplacePartly(Partial::kMovesAway, ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)}, Outcome::kReplaced, ERROR_SUCCESS,
       false, false},
      {"temporary held when removed for a moment",
       {Failing(Call::kReplace, kAlways, ERROR_UNABLE_TO_REMOVE_REPLACED),
        Failing(Call::kDelete, 2, ERROR_SHARING_VIOLATION)},
       Outcome::kInPlace, ERROR_SUCCESS, true, false},
      {"temporary held when removed for good",
       {Failing(Call::kReplace, kAlways, ERROR_UNABLE_TO_REMOVE_REPLACED),
        Failing(Call::kDelete, kAlways, ERROR_SHARING_VIOLATION)},
       Outcome::kInPlace, ERROR_SUCCESS, true, true},
      {"script held for a moment when written in place",
       {Failing(Call::kTempName, kAlways, ERROR_ACCESS_DENIED),
        Failing(Call::kCreate, 2, ERROR_SHARING_VIOLATION, OPEN_EXISTING)},
       Outcome::kInPlace, ERROR_SUCCESS, true, false},
      {"script held when written in place",
       {Failing(Call::kTempName, kAlways, ERROR_ACCESS_DENIED),
        Failing(Call::kCreate, kAlways, ERROR_SHARING_VIOLATION, OPEN_EXISTING)},
       Outcome::kOldKept, ERROR_SHARING_VIOLATION, true, false},
      {"disk full when written in place",
       {Failing(Call::kTempName, kAlways, ERROR_ACCESS_DENIED), Failing(Call::kWrite, 1, ERROR_DISK_FULL)},
       Outcome::kOldKept, ERROR_DISK_FULL, false, false},
      {"flush refused when written in place",
       {Failing(Call::kTempName, kAlways, ERROR_ACCESS_DENIED), Failing(Call::kFlush, 1, ERROR_DISK_FULL)},
       Outcome::kOldKept, ERROR_DISK_FULL, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const std::string script = folder / kScriptName;
    ASSERT_TRUE(WriteWholeFile(script, kOldText));
    const std::string before = FileIdentity(script);
    g_faults = c.faults;
    g_waits = 0;

    EXPECT_EQ(ReplaceFileContents(script.c_str(), kNewText, static_cast<DWORD>(std::strlen(kNewText)), kFaultyOps),
              c.error);
    g_faults.clear();

    if (c.outcome == Outcome::kNameLost) {
      EXPECT_EQ(ReadWholeFile(script), "<missing>") << "no part of a text under the script's name";
    } else {
      ASSERT_NE(GetFileAttributesA(script.c_str()), INVALID_FILE_ATTRIBUTES) << "the script lost its name";
      EXPECT_EQ(ReadWholeFile(script), c.outcome == Outcome::kOldKept ? kOldText : kNewText);
    }
    EXPECT_EQ(g_waits > 0, c.retried) << g_waits << " waits";
    if (c.outcome == Outcome::kReplaced) {
      EXPECT_NE(FileIdentity(script), before) << "replaced through a temporary";
    } else if (c.outcome != Outcome::kWrittenAfresh && c.outcome != Outcome::kNameLost) {
      EXPECT_EQ(FileIdentity(script), before) << "the same file, written in place or not at all";
    }

    // Besides the script: a temporary only where it could not be removed, holding the new
    // text, and the old file where the replacement moved it.
    std::vector<std::string> expected;
    if (c.outcome != Outcome::kNameLost) expected.push_back(kScriptName);
    const std::string moved = std::string(kScriptName) + kMovedAwaySuffix;
    if (GetFileAttributesA((folder / moved).c_str()) != INVALID_FILE_ATTRIBUTES) expected.push_back(moved);
    bool temporaryLeft = false;
    for (const std::string& name : Names(folder.path())) {
      if (name.rfind("~vt", 0) != 0) continue;
      temporaryLeft = true;
      EXPECT_EQ(ReadWholeFile(folder / name), kNewText) << name;
      expected.push_back(name);
    }
    EXPECT_EQ(temporaryLeft, c.temporaryLeft);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(folder.path()), expected);
  }
}

// The opens of a save, a load and the kept session: a hold of a moment is waited out, a longer
// one or a refusal is the answer, and the caller still learns whether the name was new.
TEST(FileReplace, OpeningAloneWaitsOutAHoldOfAMoment) {
  struct OpenCase {
    const char* name;
    bool exists;
    Fault fault;
    bool opened;
    DWORD error;  // GetLastError() after the open
    bool retried;
  };
  const OpenCase cases[] = {
      {"held for a moment", true, Failing(Call::kCreate, 2, ERROR_SHARING_VIOLATION), true, ERROR_ALREADY_EXISTS,
       true},
      {"new name, locked for a moment", false, Failing(Call::kCreate, 1, ERROR_LOCK_VIOLATION), true, ERROR_SUCCESS,
       true},
      {"held for good", true, Failing(Call::kCreate, kAlways, ERROR_SHARING_VIOLATION), false,
       ERROR_SHARING_VIOLATION, true},
      {"refused", true, Failing(Call::kCreate, kAlways, ERROR_ACCESS_DENIED), false, ERROR_ACCESS_DENIED, false},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const std::string script = folder / kScriptName;
    if (c.exists) {
      ASSERT_TRUE(WriteWholeFile(script, kOldText));
    }
    g_faults = {c.fault};
    g_waits = 0;
    HANDLE file = OpenFileRetried(script.c_str(), GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS, kFaultyOps);
    const DWORD error = GetLastError();
    g_faults.clear();
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opened);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(g_waits > 0, c.retried) << g_waits << " waits";
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
}

}  // namespace
