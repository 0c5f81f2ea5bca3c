#include "script/script_file.h"

#include <windows.h>
#include <commdlg.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "resources/resource.h"
#include "win32/file_contents_win.h"
#include "win32/late_bound_win.h"
#include "script/apply.h"
#include "script/app_state.h"
#include "script/paths.h"
#include "script/script_buffer.h"
#include "resources/program_names.h"
#include "resources/string_table.h"
// The one include from window/ in script/ and runner/ (tools/include_rules.sh lists it): a
// refused second instance is told so in a string message box like every box of the program.
#include "window/string_message.h"
#include "win32/win32_handles.h"
#include "win32/win_util.h"

namespace {

constexpr std::size_t kExtensionLength = 4;       // ".VTL", the end of every resolved path
constexpr std::size_t kPropertyNameLimit = 255;   // property names are atoms
constexpr char kLongPathMarkerPrefix[] = "　Vantorel|";  // '|' never occurs in a path
constexpr char kDialogFilter[] = " VTL リスト\0*.VTL\0 全て\0*.*\0";

// True when another timer window carries the marker.
bool HeldByAnotherInstance(const char* marker) {
  HWND own = ToHwnd(g_app.mainWindow);
  HWND window = nullptr;
  while ((window = FindWindowExA(nullptr, window, kProgramTitle, nullptr)) != nullptr) {
    if (window != own && GetPropA(window, marker) != nullptr) return true;
  }
  return false;
}

// The whole file as a fresh script block with a NUL after it, or null. Refuses an empty file
// and any size the result cannot report, so the block's size + 1 always fits.
char* ReadWholeFile(HANDLE file, DWORD* size) {
  DWORD high = 0;
  DWORD low = GetFileSize(file, &high);  // INVALID_FILE_SIZE is above INT_MAX too
  if (low == 0 || high != 0 || low > static_cast<DWORD>(INT_MAX)) return nullptr;
  char* text = AllocScriptText(low);
  if (text == nullptr) return nullptr;
  DWORD read = 0;
  if (!ReadFile(file, text, low, &read, nullptr) || read != low) {
    FreeScriptText(text);
    return nullptr;
  }
  text[low] = '\0';
  *size = low;
  return text;
}

int LoadScript(const char* path) {
  HANDLE file =
      CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD size = 0;
  char* text = ReadWholeFile(file, &size);
  CloseHandle(file);
  if (text == nullptr || !ApplyScript(text)) return 0;
  HWND editor = ToHwnd(g_app.editor);
  if (editor != nullptr) SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(g_app.scriptBuffer));
  return static_cast<int>(size);
}

// The applied text replaces the file's contents as a whole, or the old ones stay.
int SaveScript(const char* path) {
  // A read-only script stays as it is. Windows refuses to open it for writing, but where the
  // owner may write anyway (Wine run by root) the replacement would go through all the same.
  DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return 0;
  // Opened alone first: a script another program has open is not touched, and a new name
  // becomes an empty file that the text then replaces.
  HANDLE script = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (script == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(script);
  const char* text = g_app.scriptBuffer;
  std::size_t length = text != nullptr ? std::strlen(text) : 0;
  if (length == 0 || length > static_cast<std::size_t>(INT_MAX)) return 0;
  if (!ReplaceFileContents(path, text, static_cast<DWORD>(length))) return 0;
  return static_cast<int>(length);
}

// After a load or save: the marker, the current path, the file submenu's caption and the flags.
void RecordCurrentScript(const ResolvedScript& resolved) {
  HWND timer = ToHwnd(g_app.mainWindow);
  if (timer != nullptr) {
    char marker[kInstanceMarkerSize];
    if (g_app.currentScriptPath[0] != '\0') {
      RemovePropA(timer, InstanceMarkerName(g_app.currentScriptPath, marker));
    }
    SetPropA(timer, InstanceMarkerName(resolved.path, marker), reinterpret_cast<HANDLE>(1));
  }
  CopyString(g_app.currentScriptPath, resolved.path);
  char caption[kPathSize];
  std::size_t length = std::strlen(resolved.caption) - kExtensionLength;
  std::memcpy(caption, resolved.caption, length);
  caption[length] = '\0';
  HMENU menu = ToMenu(g_app.popupMenu);
  if (menu != nullptr) {
    // Replacing an entry that opens a submenu destroys that submenu unless it is named again.
    HMENU fileMenu = GetSubMenu(menu, IDM_FILE_SUBMENU_POSITION);
    ModifyMenuA(menu, IDM_FILE_SUBMENU_POSITION, MF_BYPOSITION | MF_STRING | MF_POPUP,
                reinterpret_cast<UINT_PTR>(fileMenu), caption);
  }
  HWND editor = ToHwnd(g_app.editor);
  if (editor != nullptr) SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
  g_app.syncFlags = kSyncEditorCurrent | kSyncNothingApplied;
}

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

}  // namespace

const char* InstanceMarkerName(const char* path, char* out) {
  if (std::strlen(path) <= kPropertyNameLimit) return path;
  static const char kHex[] = "0123456789ABCDEF";
  std::uint64_t hash = CaseFoldedHash(path);
  char* p = CopyString(out, kLongPathMarkerPrefix);
  for (int shift = 60; shift >= 0; shift -= 4) *p++ = kHex[(hash >> shift) & 0xF];
  *p = '\0';
  return out;
}

int OpenScript(const char* path, int mode) {
  ResolvedScript resolved;
  if (!ResolveScriptPath(path, GetCommandLineA(), &resolved)) return 0;
  char marker[kInstanceMarkerSize];
  if (HeldByAnotherInstance(InstanceMarkerName(resolved.path, marker))) {
    ShowStringMessage(IDS_DUPLICATE, kDuplicateBoxType);
    return -1;
  }
  int result = mode == kOpenSave ? SaveScript(resolved.path) : LoadScript(resolved.path);
  if (result > 0) RecordCurrentScript(resolved);
  return result;
}

const char* HelpFilePath() {
  static char path[kPathSize];
  if (!ProgramPathWithExtension(GetCommandLineA(), "HLP", path, sizeof path)) path[0] = '\0';
  return path;
}

int ChooseScriptFile(int kind) {
  CopyString(g_app.messageBuffer, g_app.currentScriptPath);
  char title[kStringTextSize];
  LoadTableString(kind == kOpenSave ? IDS_SAVE_TITLE : IDS_OPEN_TITLE, title);
  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = ToHwnd(g_app.mainWindow);
  dialog.lpstrFilter = kDialogFilter;
  dialog.lpstrFile = g_app.messageBuffer;
  dialog.nMaxFile = kPathSize;
  dialog.lpstrTitle = title;
  dialog.lpstrDefExt = "VTL";
  if (kind == kOpenSave) {
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    auto saveDialog = LateBound<decltype(&::GetSaveFileNameA)>("comdlg32.dll", "GetSaveFileNameA");
    return saveDialog != nullptr ? saveDialog(&dialog) : 0;
  }
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  auto openDialog = LateBound<decltype(&::GetOpenFileNameA)>("comdlg32.dll", "GetOpenFileNameA");
  return openDialog != nullptr ? openDialog(&dialog) : 0;
}
