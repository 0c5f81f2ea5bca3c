#include "script/script_file.h"

#include <windows.h>
#include <commdlg.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "resources/resource.h"
#include "win32/code_page_path_win.h"
#include "win32/file_contents_win.h"
#include "win32/late_bound_win.h"
#include "script/apply.h"
#include "script/app_state.h"
#include "script/paths.h"
#include "script/script_buffer.h"
#include "script/script_encoding.h"
#include "script/script_view.h"
#include "resources/string_table.h"
#include "win32/win32_handles.h"
#include "win32/win_util.h"

namespace {

constexpr UINT kFileFailureBoxType = MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL | MB_SETFOREGROUND | MB_TOPMOST;
constexpr std::size_t kExtensionLength = 4;       // ".VTL", the end of every resolved path
constexpr std::size_t kPropertyNameLimit = 255;   // property names are atoms
constexpr char kLongPathMarkerPrefix[] = "　Vantorel|";  // '|' never occurs in a path
static_assert(sizeof kLongPathMarkerPrefix + 16 <= kInstanceMarkerSize, "the marker's digits fit");
constexpr WCHAR kDialogFilter[] = L" VTL リスト\0*.VTL\0 全て\0*.*\0";

// A box that names the file at path, followed by string stringId, the reason, whole.
void ShowFileMessage(const char* path, std::uint32_t stringId) {
  CopyPathBeforeString(g_app.messageBuffer, path, stringId);
  g_scriptView.message(stringId, kFileFailureBoxType);
}

FileFailure OpenFailure(DWORD error) {
  // An invalid name: a '?' for a character the code page lacks, where no file is found.
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME
             ? FileFailure::kNotFound
             : FileFailure::kCannotOpen;
}

// The whole file as a fresh block with a NUL after it, or null with the reason. Refuses an
// empty file and any size the result cannot report, so the block's size + 1 always fits.
char* ReadWholeFile(HANDLE file, DWORD* size, FileFailure* failure) {
  LARGE_INTEGER whole{};
  const bool known = GetFileSizeEx(file, &whole) != 0;  // a size unknown is taken as too large
  if (known && whole.QuadPart == 0) {
    *failure = FileFailure::kEmpty;
    return nullptr;
  }
  *failure = FileFailure::kTooLarge;
  if (!known || whole.QuadPart > static_cast<LONGLONG>(kLargestScriptBytes)) return nullptr;
  const DWORD length = static_cast<DWORD>(whole.QuadPart);
  char* bytes = AllocScriptText(length);
  if (bytes == nullptr) return nullptr;
  DWORD read = 0;
  if (!ReadFile(file, bytes, length, &read, nullptr) || read != length) {
    FreeScriptText(bytes);
    *failure = FileFailure::kCannotOpen;
    return nullptr;
  }
  bytes[length] = '\0';
  *size = length;
  *failure = FileFailure::kNone;
  return bytes;
}

// The file's bytes as the program's code page 932 text (bytes is used up), its encoding in
// *encoding; null with the reason when the file is UTF-16 or a character has no code page 932
// form.
char* DecodedText(char* bytes, DWORD size, ScriptEncoding* encoding, FileFailure* failure) {
  // Read as code page 932 it would end at its first NUL and be refused for its header.
  if (IsUtf16File(bytes, size)) {
    FreeScriptText(bytes);
    *failure = FileFailure::kUtf16;
    return nullptr;
  }
  *encoding = DetectScriptEncoding(bytes, size);
  if (*encoding == ScriptEncoding::kCodePage932) return bytes;
  ConvertedScript text = DecodeScriptFile(bytes, size, *encoding);
  FreeScriptText(bytes);
  if (text.block == nullptr) *failure = text.unconvertible ? FileFailure::kUndecodable : FileFailure::kTooLarge;
  return text.block;
}

int LoadScript(const char* path, FileFailure* failure) {
  HANDLE file = OpenFileRetried(path, GENERIC_READ, 0, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) {
    *failure = OpenFailure(GetLastError());
    return 0;
  }
  DWORD size = 0;
  char* bytes = ReadWholeFile(file, &size, failure);
  CloseHandle(file);
  if (bytes == nullptr) return 0;
  ScriptEncoding encoding = ScriptEncoding::kCodePage932;
  char* text = DecodedText(bytes, size, &encoding, failure);
  if (text == nullptr) return 0;
  if (ApplyScript(text) <= 0) {
    *failure = FileFailure::kNoHeader;
    return 0;
  }
  g_app.scriptEncoding = encoding;
  g_scriptView.showInPane(g_app.scriptBuffer);
  g_app.paneEdited = 0;
  return static_cast<int>(size);
}

// What the user is told about a save that the system answered with error.
FileFailure SaveFailureOf(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS: return FileFailure::kNone;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return FileFailure::kHeld;
    case ERROR_ACCESS_DENIED: return FileFailure::kNoAccess;
    case ERROR_WRITE_PROTECT: return FileFailure::kReadOnly;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_DRIVE: return FileFailure::kNoFolder;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return FileFailure::kDiskFull;
    default: return FileFailure::kCannotSave;
  }
}

// The bytes replace the file's contents as a whole, or the old ones stay (ReplaceFileContents).
FileFailure WriteScriptBytes(const char* path, const char* bytes, std::size_t length) {
  // A read-only script stays as it is. Windows refuses to open it for writing, but where the
  // owner may write anyway (Wine run by root) the replacement would go through all the same.
  DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return FileFailure::kReadOnly;
  }
  // Opened alone first: a script another program has open is not touched, and a new name
  // becomes an empty file that the text then replaces.
  HANDLE script = OpenFileRetried(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS);
  if (script == INVALID_HANDLE_VALUE) return SaveFailureOf(GetLastError());
  const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
  CloseHandle(script);
  FileFailure failure = FileFailure::kCannotSave;
  if (length > 0 && length <= static_cast<std::size_t>(INT_MAX)) {
    failure = SaveFailureOf(ReplaceFileContents(path, bytes, static_cast<DWORD>(length)));
  }
  // A save that failed leaves no empty file under a new name, which would load as nothing.
  if (failure != FileFailure::kNone && created) DeleteFileA(path);
  return failure;
}

// Writes text to path in the encoding of the script it belongs to: every text the program
// writes goes through here. Returns the text's length, or 0 with the reason when nothing
// was written.
int WriteText(const char* path, const char* text, FileFailure* failure) {
  std::size_t length = text != nullptr ? std::strlen(text) : 0;
  // No bytes for a text that cannot be saved: the write refuses them with its reason.
  ConvertedScript bytes{nullptr, 0, false};
  if (length > 0 && length <= static_cast<std::size_t>(INT_MAX)) {
    bytes = EncodeScriptText(text, length, g_app.scriptEncoding);
    if (bytes.block == nullptr) {
      *failure = bytes.unconvertible ? FileFailure::kUnencodable : FileFailure::kCannotSave;
      return 0;
    }
  }
  *failure = WriteScriptBytes(path, bytes.block, bytes.length);
  FreeScriptText(bytes.block);
  return *failure == FileFailure::kNone ? static_cast<int>(length) : 0;
}

// After a load or save of the script at path (its plain form): the view (marker, file
// submenu, pane), the current path and the flags.
void RecordCurrentScript(const ResolvedScript& resolved, const char* path) {
  char caption[kPathSize];
  std::size_t length = std::strlen(resolved.caption) - kExtensionLength;
  std::memcpy(caption, resolved.caption, length);
  caption[length] = '\0';
  g_scriptView.madeCurrent(path, caption);
  CopyString(g_app.currentScriptPath, path);
  g_app.syncFlags = kSyncEditorCurrent | kSyncNothingApplied;
}

// The script a path names, or the one the command line or the program's own name gives.
bool ResolveGivenScript(const char* path, ResolvedScript* resolved) {
  return ResolveScriptPath(path, ProgramCommandLine(), ProgramFilePath(), resolved);
}

CommandLineParts ProgramCommandLineParts() { return SplitCommandLine(ProgramCommandLine(), ProgramFilePath()); }

}  // namespace

// FNV-1a over the upper-cased UTF-16 text: the same letters the atom table folds.
std::uint64_t CaseFoldedHash(const char* path) {
  WCHAR wide[kPathSize];
  int count = MultiByteToWideChar(CP_ACP, 0, path, -1, wide, static_cast<int>(kPathSize));
  if (count <= 0) count = 1;  // cannot happen for a resolved path; hash the empty text then
  CharUpperBuffW(wide, static_cast<DWORD>(count - 1));
  std::uint64_t hash = 14695981039346656037ull;
  for (int i = 0; i < count - 1; ++i) {
    hash = (hash ^ (wide[i] & 0xFF)) * 1099511628211ull;
    hash = (hash ^ (wide[i] >> 8)) * 1099511628211ull;
  }
  return hash;
}

char* WriteHashDigits(char* out, std::uint64_t hash) {
  static const char kHex[] = "0123456789abcdef";
  for (int shift = 60; shift >= 0; shift -= 4) *out++ = kHex[(hash >> shift) & 0xF];
  *out = '\0';
  return out;
}

namespace {

// The name by which the system knows the existing file at full, whatever drive letter, share
// or link led to it (a mapped drive's file by its share), with long names, in named
// (kPathSize + 8 units): its start there, or null where the file is missing or the name too long.
const WCHAR* FinalPathOf(const char* full, WCHAR* named) {
  // No access asked: a file another program holds is found too.
  HANDLE file = CreateFileA(full, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  const DWORD length = GetFinalPathNameByHandleW(file, named, kPathSize + 8, VOLUME_NAME_DOS);
  CloseHandle(file);
  // "\\?\C:\..." for a drive, "\\?\UNC\server\..." for a share, which goes as "\\server\...".
  if (length - 4 >= kPathSize) return nullptr;
  WCHAR* name = named + 4;
  if (std::memcmp(name, L"UNC\\", 4 * sizeof(WCHAR)) == 0) {
    name += 2;
    name[0] = L'\\';
  }
  return name;
}

}  // namespace

const char* PlainScriptPath(const char* path, char* out) {
  const bool prefixed = std::strncmp(path, "\\\\?\\", 4) == 0 && path[4] != '\0' && path[5] == ':';
  const char* plain = prefixed ? path + 4 : path;
  char full[kPathSize];
  char longName[kPathSize];
  const DWORD fullLength = IsAbsolutePath(plain) ? GetFullPathNameA(plain, sizeof full, full, nullptr) : 0;
  if (fullLength > 0 && fullLength < sizeof full) {
    // The system's name only where the code page holds it: as a look-alike it names another file.
    WCHAR named[kPathSize + 8];
    const WCHAR* system = FinalPathOf(full, named);
    const bool exact = system != nullptr && PathInCodePage(system, longName);
    const char* spelled = exact ? longName : full;
    if (std::strcmp(spelled, path) != 0) {
      CopyString(out, spelled);
      path = out;
    }
  }
  return path;
}

const char* InstanceMarkerName(const char* path, char* out) {
  if (std::strlen(path) <= kPropertyNameLimit) return path;
  WriteHashDigits(CopyString(out, kLongPathMarkerPrefix), CaseFoldedHash(path));
  return out;
}

int OpenScriptExplained(const char* path, int mode, FileFailure* failure) {
  *failure = FileFailure::kNone;
  ResolvedScript resolved;
  if (!ResolveGivenScript(path, &resolved)) {
    *failure = mode == kOpenSave ? FileFailure::kCannotSave : FileFailure::kNotFound;
    return 0;
  }
  // One path for each script, however it was named: a second instance given another spelling
  // is refused too, and the kept session is found by it.
  char plain[kPathSize];
  const char* plainPath = PlainScriptPath(resolved.path, plain);
  if (g_scriptView.heldElsewhere(plainPath)) return -1;
  // The applied text is saved, in the encoding of the file it came from.
  int result = mode == kOpenSave ? WriteText(resolved.path, g_app.scriptBuffer, failure)
                                 : LoadScript(resolved.path, failure);
  // A file the save made has its long form only now.
  if (result > 0 && mode == kOpenSave) plainPath = PlainScriptPath(resolved.path, plain);
  if (result > 0) RecordCurrentScript(resolved, plainPath);
  return result;
}

int OpenScript(const char* path, int mode) {
  FileFailure failure;
  int result = OpenScriptExplained(path, mode, &failure);
  ShowFileFailure(path, failure);
  return result;
}

FileFailure OpenStartScript(int* result) {
  FileFailure failure;
  *result = OpenScriptExplained(nullptr, kOpenLoad, &failure);
  // Without an argument a missing default script is the normal case: a plain timer.
  bool named = ProgramCommandLineParts().argument != nullptr;
  return failure == FileFailure::kNotFound && !named ? FileFailure::kNone : failure;
}

void ShowFileFailure(const char* path, FileFailure failure) {
  // In the order of FileFailure.
  static const std::uint32_t kReasonStrings[] = {
      0,
      IDS_LOAD_NOT_FOUND, IDS_LOAD_CANNOT_OPEN, IDS_LOAD_EMPTY, IDS_LOAD_TOO_LARGE, IDS_LOAD_NO_HEADER,
      IDS_LOAD_UNDECODABLE, IDS_LOAD_UTF16,
      IDS_SAVE_READ_ONLY, IDS_SAVE_HELD, IDS_SAVE_NO_ACCESS, IDS_SAVE_NO_FOLDER, IDS_SAVE_DISK_FULL,
      IDS_SAVE_UNENCODABLE, IDS_SAVE_FAILED};
  static_assert(sizeof kReasonStrings / sizeof kReasonStrings[0] == static_cast<int>(FileFailure::kCannotSave) + 1);
  if (failure == FileFailure::kNone) return;
  ResolvedScript resolved;
  char shown[kPathSize];
  if (ResolveGivenScript(path, &resolved)) {
    CopyString(shown, resolved.path);
  } else if (path != nullptr) {
    CopyBounded(shown, sizeof shown, path);
  } else {
    // Too long to resolve: the argument as given, as much as fits.
    CommandLineParts parts = ProgramCommandLineParts();
    std::size_t room = parts.argument != nullptr && parts.argumentLength < sizeof shown ? parts.argumentLength + 1
                                                                                         : sizeof shown;
    CopyBounded(shown, room, parts.argument != nullptr ? parts.argument : "");
  }
  ShowFileMessage(shown, kReasonStrings[static_cast<int>(failure)]);
}

const char* HelpFilePath() {
  static char path[kPathSize];
  if (!ProgramPathWithExtension(ProgramFilePath(), "HLP", path, sizeof path)) path[0] = '\0';
  return path;
}

int ChooseScriptFile(int kind) {
  // The dialog in UTF-16: its ANSI form gives a name the code page lacks as a look-alike.
  WCHAR file[kPathSize];
  MultiByteToWideChar(CP_ACP, 0, g_app.currentScriptPath, -1, file, kPathSize);
  char title[kStringTextSize];
  LoadTableString(kind == kOpenSave ? IDS_SAVE_TITLE : IDS_OPEN_TITLE, title);
  WCHAR wideTitle[kStringTextSize];
  MultiByteToWideChar(CP_ACP, 0, title, -1, wideTitle, kStringTextSize);
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = ToHwnd(g_app.mainWindow);
  dialog.lpstrFilter = kDialogFilter;
  dialog.lpstrFile = file;
  dialog.nMaxFile = kPathSize;
  dialog.lpstrTitle = wideTitle;
  dialog.lpstrDefExt = L"VTL";
  dialog.Flags = kind == kOpenSave ? OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY : OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  auto choose = LateBound<decltype(&::GetOpenFileNameW)>("comdlg32.dll", kind == kOpenSave ? "GetSaveFileNameW"
                                                                                          : "GetOpenFileNameW");
  if (choose == nullptr || !choose(&dialog)) return 0;
  // A new name without a short form keeps its '?', which the save refuses with its box.
  return PathInCodePage(file, g_app.messageBuffer) || g_app.messageBuffer[0] != '\0';
}
