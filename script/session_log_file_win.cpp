#include "script/session_log_file.h"

#include <windows.h>

#include <cstring>

#include "script/app_state.h"
#include "script/paths.h"
#include "script/session_log.h"
#include "win32/late_bound_win.h"
#include "win32/app_data_win.h"
#include "win32/clock_win.h"
#include "win32/file_contents_win.h"
#include "win32/file_replace_ops_win.h"

namespace {

constexpr int kLockTries = 40;     // with kLockPause: at most about a second before the fallback
constexpr DWORD kLockPause = 25;   // milliseconds
// The writers' turn is waited for longer: a room's PCs that end at one clock time take it one
// after another, each for a few network round trips.
constexpr int kTurnTries = 200;    // with kLockPause: about five seconds
// Writers lock one byte far past any log's end: the lines themselves stay readable meanwhile.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

constexpr char kFallbackLog[] = "fallback.log.csv";
constexpr char kFallbackMark[] = "fallback.log.pending";

HANDLE OpenForAppend(const char* path) {
  // Another writer or a spreadsheet holding the file for a moment: a few short retries.
  for (int attempt = 0;; ++attempt) {
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    const DWORD error = GetLastError();
    if ((error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) || attempt + 1 >= kLockTries) {
      return INVALID_HANDLE_VALUE;
    }
    Sleep(kLockPause);
  }
}

bool LockWriters(HANDLE file, OVERLAPPED* region) {
  *region = OVERLAPPED{};
  region->Offset = 0xFFFFFFFF;
  region->OffsetHigh = kLockOffsetHigh;
  for (int attempt = 0; attempt < kTurnTries; ++attempt) {
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, region)) return true;
    Sleep(kLockPause);
  }
  return false;
}

bool ReadAt(HANDLE file, LONGLONG offset, char* out, DWORD count) {
  LARGE_INTEGER at;
  at.QuadPart = offset;
  DWORD read = 0;
  return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ReadFile(file, out, count, &read, nullptr) &&
         read == count;
}

// The file's last byte ends a line; an empty file ends none.
bool EndsWithLineEnd(HANDLE file, LARGE_INTEGER size) {
  char byte = 0;
  return ReadAt(file, size.QuadPart - 1, &byte, 1) && byte == '\n';
}

// The file holds the byte-order mark alone: a log emptied in an editor that keeps its encoding.
bool OnlyByteOrderMark(HANDLE file, LARGE_INTEGER size) {
  char mark[3];
  return size.QuadPart == 3 && ReadAt(file, 0, mark, 3) && std::memcmp(mark, kSessionLogHeader, 3) == 0;
}

// Under the lock: the header when the file is empty, a line end when a writer that died left
// its line unended (so that this line stays a line of its own), then the line at the end, on
// the disk. A write that fails is cut off again, so that no half line is left for the next
// writer.
bool AppendLocked(const FileReplaceOps& ops, HANDLE file, const char* bytes, std::size_t length) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) return false;
  const bool marked = OnlyByteOrderMark(file, size);
  const char* header = marked ? kSessionLogHeader + 3 : size.QuadPart == 0 ? kSessionLogHeader : nullptr;
  const bool unended = header == nullptr && !EndsWithLineEnd(file, size);
  LARGE_INTEGER zero{};
  if (!SetFilePointerEx(file, zero, nullptr, FILE_END)) return false;
  if ((header == nullptr || WriteAll(ops, file, header, std::strlen(header)) == ERROR_SUCCESS) &&
      (!unended || WriteAll(ops, file, "\r\n", 2) == ERROR_SUCCESS) &&
      WriteAll(ops, file, bytes, static_cast<DWORD>(length)) == ERROR_SUCCESS && ops.flushFileBuffers(file)) {
    return true;
  }
  SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
  SetEndOfFile(file);
  return false;
}

void KeepInFallback(const char* bytes, std::size_t length) {
  char path[kPathSize];
  if (!ProgramDataPath(kFallbackLog, path, true) || !AppendLogLine(path, bytes, length)) return;
  if (!ProgramDataPath(kFallbackMark, path, true)) return;
  HANDLE mark = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (mark != INVALID_HANDLE_VALUE) CloseHandle(mark);
}

// The key's value up to its line end, environment variables expanded. A value too long to
// hold is no path: cut, it would name another file.
bool ExpandedLogValue(const char* value, char* out) {
  std::size_t length = 0;
  while (value[length] != '\0' && value[length] != '\r' && value[length] != '\n') ++length;
  while (length > 0 && (value[length - 1] == ' ' || value[length - 1] == '\t')) --length;
  char raw[kPathSize];
  if (length >= sizeof raw) return false;
  std::memcpy(raw, value, length);
  raw[length] = '\0';
  const DWORD needed = ExpandEnvironmentStringsA(raw, out, kPathSize);
  return needed != 0 && needed <= kPathSize;
}

}  // namespace

bool AppendLogLine(const char* path, const char* bytes, std::size_t length, const FileReplaceOps& ops) {
  HANDLE file = OpenForAppend(path);
  if (file == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED region;
  bool written = false;
  if (LockWriters(file, &region)) {
    written = AppendLocked(ops, file, bytes, length);
    UnlockFileEx(file, 0, 1, 0, &region);
  }
  CloseHandle(file);
  return written;
}

bool AppendLogLine(const char* path, const char* bytes, std::size_t length) {
  return AppendLogLine(path, bytes, length, SystemFileReplaceOps());
}

void StartSessionTally(AppState* app) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  app->tally.startUtc = Milliseconds(now);
  app->tally.startOffset = LocalOffsetMinutes(now);
}

bool CurrentLogPath(char* out) {
  if (g_app.settings.logSpec == nullptr || g_app.currentScriptPath[0] == '\0') return false;
  char value[kPathSize];
  return ExpandedLogValue(g_app.settings.logSpec, value) &&
         SessionLogPath(g_app.currentScriptPath, value, out, kPathSize);
}

void WriteSessionLog() {
  if (g_app.settings.logSpec == nullptr || g_app.currentScriptPath[0] == '\0') return;
  char logPath[kPathSize];
  const bool located = CurrentLogPath(logPath);

  char computer[MAX_COMPUTERNAME_LENGTH + 1] = "";
  DWORD computerSize = sizeof computer;
  if (!GetComputerNameA(computer, &computerSize)) computer[0] = '\0';
  char user[257] = "";
  DWORD userSize = sizeof user;
  // advapi32 is bound here, at the one place that needs it, not at every start.
  auto userName = LateBound<BOOL(WINAPI*)(LPSTR, LPDWORD)>("advapi32.dll", "GetUserNameA");
  if (userName == nullptr || !userName(user, &userSize)) user[0] = '\0';

  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const SessionTally& tally = g_app.tally;
  const SupervisionRun& supervision = g_app.supervision;
  SessionLogLine line{computer, user, g_app.currentScriptPath, tally.startUtc, tally.startOffset,
                      Milliseconds(now), LocalOffsetMinutes(now), g_app.elapsedSeconds, tally.scriptLimit,
                      g_app.endReason, supervision.extensionsUsed, tally.reports, supervision.refusedPasswords,
                      tally.countedBefore, tally.usedBeforeRestart};
  char bytes[4096];
  const std::ptrdiff_t length = FormatSessionLogLine(line, bytes, sizeof bytes);
  if (length <= 0) return;
  if (located && AppendLogLine(logPath, bytes, static_cast<std::size_t>(length))) return;
  KeepInFallback(bytes, static_cast<std::size_t>(length));
}

bool TakeLogFallbackNotice(char* out) {
  char mark[kPathSize];
  if (!ProgramDataPath(kFallbackMark, mark, false) || GetFileAttributesA(mark) == INVALID_FILE_ATTRIBUTES) return false;
  DeleteFileA(mark);
  return ProgramDataPath(kFallbackLog, out, false);
}
