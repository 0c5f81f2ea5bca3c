#include "win32/file_contents_win.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "script/paths.h"

namespace {

constexpr char kTemporaryPrefix[] = "~vt";
// The longest folder GetTempFileNameA takes: room for the prefix, four hex digits and ".TMP".
constexpr std::size_t kTemporaryFolderLimit = MAX_PATH - 14;
// A virus scanner or an indexer that opens a new file lets it go again within moments.
constexpr int kAttempts = 5;
constexpr DWORD kRetryWaitMs = 100;

// kUntouched: the file was not changed, and a write in place may still be tried.
enum class Replaced { kDone, kUntouched, kFailed };

struct Outcome {
  Replaced replaced;
  DWORD error;  // ERROR_SUCCESS when done
};

// The error of a call that failed; a failure never reads as success, even without an error set.
DWORD LastError() {
  const DWORD error = GetLastError();
  return error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
}

DWORD ErrorOf(BOOL succeeded) { return succeeded ? ERROR_SUCCESS : LastError(); }

bool HeldForAMoment(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

// attempt() (an error, ERROR_SUCCESS once it went through) up to kAttempts times with a wait
// between them: after any failure when always is set, else only while the file is held.
template <typename Attempt>
DWORD Retried(const FileReplaceOps& ops, bool always, Attempt attempt) {
  DWORD error = ERROR_SUCCESS;
  for (int tried = 0; tried < kAttempts; ++tried) {
    if (tried > 0) ops.sleep(kRetryWaitMs);
    error = attempt();
    if (error == ERROR_SUCCESS || (!always && !HeldForAMoment(error))) break;
  }
  return error;
}

// Up to the last backslash that is one: the second byte of 表 or 予 is 0x5C too.
std::size_t FolderLength(const char* path) { return static_cast<std::size_t>(FileNamePart(path) - path); }

// All the bytes into a file just opened, on the disk, and the handle closed.
DWORD WriteAndClose(const FileReplaceOps& ops, HANDLE file, const char* bytes, DWORD size) {
  DWORD error = WriteAll(ops, file, bytes, size);
  if (error == ERROR_SUCCESS) error = ErrorOf(ops.flushFileBuffers(file));
  const DWORD closed = ErrorOf(CloseHandle(file));
  return error != ERROR_SUCCESS ? error : closed;
}

// From the start of the file: the bytes, the end of the file behind them, and on the disk.
DWORD WriteFromStart(const FileReplaceOps& ops, HANDLE file, const char* bytes, DWORD size) {
  if (!SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN)) return LastError();
  DWORD error = WriteAll(ops, file, bytes, size);
  if (error == ERROR_SUCCESS) error = ErrorOf(SetEndOfFile(file));
  if (error == ERROR_SUCCESS) error = ErrorOf(ops.flushFileBuffers(file));
  return error;
}

bool FoundEntry(const char* path, WIN32_FIND_DATAA* entry) {
  HANDLE search = FindFirstFileA(path, entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// The path with the name as the folder holds it: the replacement then keeps the name's letter
// case where the system would take the case of the path it is given. A name the code page
// lacks comes as a look-alike (café as cafe), which may be another file's: the name is taken
// only where it finds the same entry again.
bool PathAsStored(const char* path, char* stored) {
  WIN32_FIND_DATAA entry;
  WIN32_FIND_DATAA again;
  if (!FoundEntry(path, &entry)) return false;
  const std::size_t folder = FolderLength(path);
  const std::size_t name = std::strlen(entry.cFileName);
  if (folder + name >= MAX_PATH) return false;
  std::memcpy(stored, path, folder);
  std::memcpy(stored + folder, entry.cFileName, name + 1);
  return FoundEntry(stored, &again) && std::memcmp(&entry, &again, offsetof(WIN32_FIND_DATAA, dwReserved0)) == 0 &&
         std::strcmp(entry.cAlternateFileName, again.cAlternateFileName) == 0;
}

// Opening it is retried while something holds it; a temporary that stays held is left to a
// write in place, one that cannot take the bytes fails the save.
Outcome WriteTemporary(const FileReplaceOps& ops, const char* temporary, const char* bytes, DWORD size) {
  HANDLE file = INVALID_HANDLE_VALUE;
  const DWORD opened = Retried(ops, false, [&] {
    file = ops.createFile(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file != INVALID_HANDLE_VALUE ? ERROR_SUCCESS : LastError();
  });
  if (opened != ERROR_SUCCESS) return {Replaced::kUntouched, opened};
  const DWORD error = WriteAndClose(ops, file, bytes, size);
  return {error == ERROR_SUCCESS ? Replaced::kDone : Replaced::kFailed, error};
}

// A temporary that stays held is left behind: it never has the script's name.
void RemoveTemporary(const FileReplaceOps& ops, const char* temporary) {
  Retried(ops, false, [&] { return ErrorOf(ops.deleteFile(temporary)); });
}

// A write cut short (a full disk) leaves no file: part of a script would load as the whole.
DWORD WriteAfresh(const FileReplaceOps& ops, const char* path, const char* bytes, DWORD size) {
  HANDLE file = ops.createFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastError();
  const DWORD error = WriteAndClose(ops, file, bytes, size);
  if (error != ERROR_SUCCESS) ops.deleteFile(path);
  return error;
}

// The replacement took the old file away from its name and left the temporary, which holds
// the whole new text, where it was: the temporary takes the name, or the name gets the bytes
// afresh. Where neither goes through the temporary stays, the only copy of the text, and the
// name has no file.
DWORD RestoreName(const FileReplaceOps& ops, const char* stored, const char* temporary, const char* bytes,
                  DWORD size) {
  DWORD error = Retried(ops, true, [&] {
    return ErrorOf(ops.moveFile(temporary, stored, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  });
  if (error == ERROR_SUCCESS) return error;
  error = Retried(ops, true, [&] { return WriteAfresh(ops, stored, bytes, size); });
  if (error == ERROR_SUCCESS) RemoveTemporary(ops, temporary);
  return error;
}

Outcome ReplaceThroughTemporary(const FileReplaceOps& ops, const char* path, const char* bytes, DWORD size) {
  char stored[MAX_PATH];
  const std::size_t folderLength = FolderLength(path);
  if (folderLength == 0 || folderLength > kTemporaryFolderLimit || !PathAsStored(path, stored)) {
    return {Replaced::kUntouched, ERROR_SUCCESS};
  }
  char folder[MAX_PATH];
  std::memcpy(folder, path, folderLength);
  folder[folderLength] = '\0';
  char temporary[MAX_PATH];
  // A unique name that no file has, tried number after number: a leftover never blocks.
  if (ops.getTempFileName(folder, kTemporaryPrefix, 0, temporary) == 0) return {Replaced::kUntouched, LastError()};
  const Outcome written = WriteTemporary(ops, temporary, bytes, size);
  if (written.replaced != Replaced::kDone) {
    RemoveTemporary(ops, temporary);
    return written;
  }
  // Where the system does not carry the attributes over itself, the temporary brings them.
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(temporary, attributes);
  DWORD error = Retried(ops, false, [&] {
    return ErrorOf(ops.replaceFile(stored, temporary, nullptr, 0, nullptr, nullptr));
  });
  if (error == ERROR_SUCCESS) return {Replaced::kDone, error};
  if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
    error = RestoreName(ops, stored, temporary, bytes, size);
    return {error == ERROR_SUCCESS ? Replaced::kDone : Replaced::kFailed, error};
  }
  RemoveTemporary(ops, temporary);
  return {Replaced::kUntouched, error};
}

DWORD WriteInPlace(const FileReplaceOps& ops, const char* path, const char* bytes, DWORD size) {
  HANDLE file = OpenFileRetried(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, ops);
  if (file == INVALID_HANDLE_VALUE) return LastError();
  LARGE_INTEGER whole{};
  const bool fits = GetFileSizeEx(file, &whole) && whole.QuadPart < static_cast<LONGLONG>(INVALID_FILE_SIZE);
  const DWORD oldSize = fits ? static_cast<DWORD>(whole.QuadPart) : 0;
  char* old = nullptr;
  DWORD error = fits ? ERROR_SUCCESS : ERROR_FILE_TOO_LARGE;
  if (error == ERROR_SUCCESS && oldSize > 0) {
    old = static_cast<char*>(std::malloc(oldSize));
    DWORD read = 0;
    if (old == nullptr) {
      error = ERROR_NOT_ENOUGH_MEMORY;
    } else if (!ReadFile(file, old, oldSize, &read, nullptr) || read != oldSize) {
      error = LastError();
    }
  }
  // The old contents are held before the first byte is written, and written back on failure.
  if (error == ERROR_SUCCESS) {
    error = WriteFromStart(ops, file, bytes, size);
    if (error != ERROR_SUCCESS) WriteFromStart(ops, file, old, oldSize);
  }
  std::free(old);
  const DWORD closed = ErrorOf(CloseHandle(file));
  return error != ERROR_SUCCESS ? error : closed;
}

}  // namespace

DWORD WriteAll(const FileReplaceOps& ops, HANDLE file, const char* bytes, DWORD size) {
  if (size == 0) return ERROR_SUCCESS;
  DWORD written = 0;
  if (!ops.writeFile(file, bytes, size, &written, nullptr)) return LastError();
  return written == size ? ERROR_SUCCESS : ERROR_DISK_FULL;  // a write cut short: no room left
}

HANDLE OpenFileRetried(const char* path, DWORD access, DWORD share, DWORD disposition, const FileReplaceOps& ops) {
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD lastError = ERROR_SUCCESS;
  const DWORD opened = Retried(ops, false, [&] {
    file = ops.createFile(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    lastError = GetLastError();
    return file != INVALID_HANDLE_VALUE ? ERROR_SUCCESS : LastError();
  });
  SetLastError(opened != ERROR_SUCCESS ? opened : lastError);
  return file;
}

DWORD ReplaceFileContents(const char* path, const char* bytes, DWORD size, const FileReplaceOps& ops) {
  const Outcome outcome = ReplaceThroughTemporary(ops, path, bytes, size);
  if (outcome.replaced != Replaced::kUntouched) return outcome.error;
  return WriteInPlace(ops, path, bytes, size);
}

bool WriteNewFile(const char* path, const char* bytes, DWORD size) {
  const FileReplaceOps& ops = SystemFileReplaceOps();
  HANDLE file = ops.createFile(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  if (WriteAndClose(ops, file, bytes, size) == ERROR_SUCCESS) return true;
  DeleteFileA(path);
  SetLastError(ERROR_WRITE_FAULT);
  return false;
}
