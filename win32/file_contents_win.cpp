#include "win32/file_contents_win.h"

#include <cstring>

#include "script/paths.h"

namespace {

constexpr char kTemporaryPrefix[] = "~vt";
// The longest folder GetTempFileNameA takes: room for the prefix, four hex digits and ".TMP".
constexpr std::size_t kTemporaryFolderLimit = MAX_PATH - 14;

enum class Replaced { kDone, kUntouched, kFailed };

// Up to the last backslash that is one: the second byte of 表 or 予 is 0x5C too.
std::size_t FolderLength(const char* path) { return static_cast<std::size_t>(FileNamePart(path) - path); }

bool WriteAll(HANDLE file, const char* bytes, DWORD size) {
  if (size == 0) return true;
  DWORD written = 0;
  return WriteFile(file, bytes, size, &written, nullptr) && written == size;
}

// From the start of the file: the bytes, the end of the file behind them, and on the disk.
bool WriteFromStart(HANDLE file, const char* bytes, DWORD size) {
  return SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 && WriteAll(file, bytes, size) &&
         SetEndOfFile(file) && FlushFileBuffers(file);
}

// The path with the name as the folder holds it: the replacement then keeps the name's letter
// case where the system would take the case of the path it is given.
bool PathAsStored(const char* path, char* stored) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(path, &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  const std::size_t folder = FolderLength(path);
  const std::size_t name = std::strlen(entry.cFileName);
  if (folder + name >= MAX_PATH) return false;
  std::memcpy(stored, path, folder);
  std::memcpy(stored + folder, entry.cFileName, name + 1);
  return true;
}

bool WriteTemporary(const char* temporary, const char* bytes, DWORD size) {
  HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool written = WriteAll(file, bytes, size) && FlushFileBuffers(file);
  return CloseHandle(file) && written;
}

Replaced ReplaceThroughTemporary(const char* path, const char* bytes, DWORD size) {
  char stored[MAX_PATH];
  const std::size_t folderLength = FolderLength(path);
  if (folderLength == 0 || folderLength > kTemporaryFolderLimit || !PathAsStored(path, stored)) {
    return Replaced::kUntouched;
  }
  char folder[MAX_PATH];
  std::memcpy(folder, path, folderLength);
  folder[folderLength] = '\0';
  char temporary[MAX_PATH];
  // A unique name that no file has, tried number after number: a leftover never blocks.
  if (GetTempFileNameA(folder, kTemporaryPrefix, 0, temporary) == 0) return Replaced::kUntouched;
  if (!WriteTemporary(temporary, bytes, size)) {
    DeleteFileA(temporary);
    return Replaced::kFailed;
  }
  // Where the system does not carry the attributes over itself, the temporary brings them.
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(temporary, attributes);
  if (ReplaceFileA(stored, temporary, nullptr, 0, nullptr, nullptr)) return Replaced::kDone;
  if (GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
    // The old file is gone already and the temporary holds the whole new text: it takes the
    // name, or stays where it is as the only copy.
    return MoveFileExA(temporary, stored, MOVEFILE_WRITE_THROUGH) ? Replaced::kDone : Replaced::kFailed;
  }
  DeleteFileA(temporary);
  return Replaced::kUntouched;
}

bool WriteInPlace(const char* path, const char* bytes, DWORD size) {
  HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD oldSize = GetFileSize(file, &high);
  char* old = nullptr;
  bool held = oldSize != INVALID_FILE_SIZE && high == 0;
  if (held && oldSize > 0) {
    old = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, oldSize));
    DWORD read = 0;
    held = old != nullptr && ReadFile(file, old, oldSize, &read, nullptr) && read == oldSize;
  }
  bool written = false;
  if (held) {
    written = WriteFromStart(file, bytes, size);
    if (!written) WriteFromStart(file, old, oldSize);
  }
  if (old != nullptr) HeapFree(GetProcessHeap(), 0, old);
  return CloseHandle(file) && written;
}

}  // namespace

bool ReplaceFileContents(const char* path, const char* bytes, DWORD size) {
  switch (ReplaceThroughTemporary(path, bytes, size)) {
    case Replaced::kDone: return true;
    case Replaced::kFailed: return false;
    case Replaced::kUntouched: break;
  }
  return WriteInPlace(path, bytes, size);
}

bool WriteNewFile(const char* path, const char* bytes, DWORD size) {
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool written = WriteAll(file, bytes, size) && FlushFileBuffers(file);
  if (CloseHandle(file) && written) return true;
  DeleteFileA(path);
  SetLastError(ERROR_WRITE_FAULT);
  return false;
}
