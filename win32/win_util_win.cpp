#include "win32/win_util.h"

#include "resources/string_table.h"
#include "win32/win32_handles.h"

bool KeyHeld(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

const char* ProgramFilePath() {
  static char path[MAX_PATH];
  if (path[0] == '\0') {
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // A cut path (the whole buffer used) would name another file.
    if (length == 0 || length >= sizeof path) path[0] = '\0';
  }
  return path;
}

SIZE CompactTimerSize() { return {GetSystemMetrics(SM_CXMIN) + 27, GetSystemMetrics(SM_CYMIN)}; }

void LoadTableString(std::uint32_t stringId, char* out) {
  if (LoadStringA(ToInstance(g_app.instance), stringId, out, static_cast<int>(kStringTextSize)) <= 0) {
    out[0] = '\0';
  }
}

void EnableMenuEntry(HMENU menu, UINT id, bool enabled) {
  EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void CheckMenuEntry(HMENU menu, UINT id, bool checked) {
  CheckMenuItem(menu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}
