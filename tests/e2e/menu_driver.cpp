#include "tests/e2e/menu_driver.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "resources/resource.h"

namespace e2e {

namespace {

constexpr int kPointerMargin = 40;  // pixels between a pointer moved aside and what it keeps off

// The child of the file dialog whose class and id are given (the name edit sits in a combo).
HWND DialogChild(HWND dialog, const char* className, int id) {
  struct Search {
    const char* className;
    int id;
    HWND found;
  } search{className, id, nullptr};
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM data) -> BOOL {
        Search* s = reinterpret_cast<Search*>(data);
        char name[64] = "";
        GetClassNameA(child, name, sizeof name);
        if (GetDlgCtrlID(child) != s->id || std::string(name) != s->className) return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// What the timer window has open, for a failure message: each visible box with its title.
std::string OwnedBoxesSeen(HWND timer) {
  std::string seen;
  for (HWND box : OwnedBoxes(timer)) seen += " [" + WindowText(box) + "]";
  return seen.empty() ? " none" : seen;
}

// Moves the pointer off the open menu, so that no further motion selects an entry while the
// keys are on their way, and off the timer window too, which would move away from it when it
// avoids the pointer (and take the menu along).
void KeepPointerOff(HWND menu, HWND timer) {
  const RECT shown = WindowRect(menu);
  POINT pointer{};
  if (!GetCursorPos(&pointer) || !PtInRect(&shown, pointer)) return;
  RECT both;
  const RECT window = WindowRect(timer);
  UnionRect(&both, &shown, &window);
  const bool roomAbove = both.left >= kPointerMargin && both.top >= kPointerMargin;
  MoveCursorTo(roomAbove ? both.left - kPointerMargin / 2 : both.right + kPointerMargin / 2,
               roomAbove ? both.top - kPointerMargin / 2 : both.bottom + kPointerMargin / 2);
  WaitUntil([&] { return GetCursorPos(&pointer) && !PtInRect(&both, pointer); });
}

// The popup menu as the program loads it: submenu 0 of its menu resource, read from the exe.
HMENU ProgramMenu() {
  static HMENU popup = [] {
    HMODULE program = LoadLibraryExA(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HMENU menu = program != nullptr ? LoadMenuA(program, MAKEINTRESOURCEA(IDR_MAIN_MENU)) : nullptr;
    return menu != nullptr ? GetSubMenu(menu, 0) : nullptr;
  }();
  return popup;
}

// Appends the keys that reach entry id in menu from its first row: a Down per row (separators
// are passed over by the keys, grayed entries are not), and Right into the submenu that holds it,
// which opens on its first row.
bool EntryKeys(HMENU menu, UINT id, std::vector<WPARAM>* keys) {
  const int count = menu != nullptr ? GetMenuItemCount(menu) : 0;
  int row = 0;
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
    if (!GetMenuItemInfoA(menu, i, TRUE, &item)) return false;
    if ((item.fType & MFT_SEPARATOR) != 0) continue;
    std::vector<WPARAM> inside = {VK_RIGHT};
    if (item.hSubMenu == nullptr ? item.wID == id : EntryKeys(item.hSubMenu, id, &inside)) {
      keys->insert(keys->end(), row, VK_DOWN);
      if (item.hSubMenu != nullptr) keys->insert(keys->end(), inside.begin(), inside.end());
      return true;
    }
    ++row;
  }
  return false;
}

}  // namespace

std::vector<WPARAM> Entry(UINT id) {
  // A pointer motion that reaches the open menu selects the entry under it, and may open its
  // submenu: Left closes such a submenu, Home goes to the first row whatever was selected.
  std::vector<WPARAM> keys = {VK_LEFT, VK_HOME};
  EXPECT_TRUE(EntryKeys(ProgramMenu(), id, &keys)) << "no entry " << id << " in the menu of " << ProgramPath();
  keys.push_back(VK_RETURN);
  return keys;
}

HWND VisibleMenu(DWORD processId) {
  for (HWND menu : TopLevelWindows("#32768", processId)) {
    if (IsWindowVisible(menu)) return menu;
  }
  return nullptr;
}

std::size_t VisibleMenus(DWORD processId) {
  std::size_t shown = 0;
  for (HWND menu : TopLevelWindows("#32768", processId)) shown += IsWindowVisible(menu) ? 1 : 0;
  return shown;
}

HWND OpenMenu(HWND timer, UINT message, POINT at) {
  RECT rect = WindowRect(timer);
  if (at.x < 0) at = {rect.left + 20, rect.top + 5};
  PostMessageA(timer, message, HTCAPTION, MAKELPARAM(at.x, at.y));
  HWND menu = nullptr;
  WaitUntil([&] { return (menu = VisibleMenu(ProcessOf(timer))) != nullptr; });
  return menu;
}

void PressKeys(HWND menu, const std::vector<WPARAM>& keys) {
  for (WPARAM key : keys) {
    PostMessageA(menu, WM_KEYDOWN, key, 0);
    PostMessageA(menu, WM_KEYUP, key, 0xC0000000);
  }
}

bool Choose(HWND timer, const std::vector<WPARAM>& keys) {
  HWND menu = OpenMenu(timer);
  if (menu == nullptr) return false;
  KeepPointerOff(menu, timer);
  PressKeys(menu, keys);
  const DWORD processId = ProcessOf(timer);
  // The menu takes the keys posted to its thread, so an Esc left queued would close the next
  // menu: only a menu that stays open (a grayed entry) is closed, one Esc a level.
  if (!WaitUntil([&] { return VisibleMenu(processId) == nullptr; })) {
    for (std::size_t open; (open = VisibleMenus(processId)) > 0;) {
      PressKeys(menu, {VK_ESCAPE});
      if (!WaitUntil([&] { return VisibleMenus(processId) < open; })) break;
    }
  }
  return true;
}

Program::Program(const std::string& script) : process(ProgramPath(), script) {
  timer = WaitForTimerWindow(process.Id());
}

Program::~Program() {
  if (timer != nullptr && IsWindow(timer)) PostMessageA(timer, WM_CLOSE, 0, 0);
  process.WaitExit();
}

ClockEndStart StartBeforeClockEnd(
    int ahead, const std::function<std::string(const std::string& end, int ahead, int attempt)>& script) {
  ClockEndStart start;
  start.ahead = ahead;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    start.program.reset();  // the slow one ends before the next start is timed
    start.written = GetTickCount64();
    SYSTEMTIME now;
    GetLocalTime(&now);
    const int seconds = (now.wHour * 60 + now.wMinute) * 60 + now.wSecond + start.ahead;
    if (seconds >= 86400) {
      start.pastMidnight = true;
      return start;
    }
    char end[16];
    std::snprintf(end, sizeof end, "%d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    start.program = std::make_unique<Program>(script(end, start.ahead, attempt));
    // The end is more than ahead - 1 s away when written; a second is left between the clocks.
    const ULONGLONG took = GetTickCount64() - start.written;
    if (start.program->timer == nullptr || took <= static_cast<ULONGLONG>(start.ahead - 2) * 1000) return start;
    start.ahead = static_cast<int>(took / 1000) + ahead;
  }
  ADD_FAILURE() << "three starts each took longer than the time to their end; the last allowed " << start.ahead
                << " s";
  start.program.reset();
  return start;
}

std::string HoldLines(int seconds) {
  std::string lines = "/W9000";
  for (int held = 9; held < seconds; held += 9) lines += "\r\n/W9000";
  return lines;
}

HWND Editor(HWND timer) { return GetDlgItem(timer, kEditorControlId); }

bool PaneOpen(HWND timer) {
  RECT client{};
  return GetClientRect(timer, &client) && client.bottom > 0;
}

HWND OpenPane(HWND timer) {
  if (!Choose(timer, Entry(IDM_EDITOR))) return nullptr;
  HWND editor = nullptr;
  WaitUntil([&] { return PaneOpen(timer) && (editor = Editor(timer)) != nullptr && IsWindowVisible(editor); });
  return PaneOpen(timer) ? editor : nullptr;
}

void SetEditorText(HWND editor, const std::string& text) {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 1000,
                      &result);
}

bool TypeAtEnd(HWND editor, char key) {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(editor, EM_SETSEL, 0xFFFF, 0xFFFF, SMTO_ABORTIFHUNG, 1000, &result);
  PostMessageA(editor, WM_CHAR, static_cast<WPARAM>(key), 1);
  return WaitUntil([&] {
    DWORD_PTR modified = 0;
    SendMessageTimeoutA(editor, EM_GETMODIFY, 0, 0, SMTO_ABORTIFHUNG, 1000, &modified);
    return modified != 0;
  });
}

bool TypeAndApply(HWND timer, HWND editor, const std::string& text) {
  SetEditorText(editor, text);
  return TypeAtEnd(editor, ';') && Choose(timer, Entry(IDM_APPLY));
}

bool WaitForPosition(HWND window, int x, int y, DWORD timeoutMs) {
  return WaitUntil([&] {
    RECT rect = WindowRect(window);
    return rect.left == x && rect.top == y;
  }, timeoutMs);
}

HWND TypeIntoFileDialog(HWND timer, const std::string& expectedTitle, const std::string& path) {
  return TypeIntoFileDialog(timer, expectedTitle, Wide(path));
}

HWND TypeIntoFileDialog(HWND timer, const std::string& expectedTitle, const std::wstring& path) {
  // Another box of the timer may stand first for a moment; the dialog is the one with a name field.
  HWND dialog = nullptr;
  HWND name = nullptr;
  WaitUntil([&] {
    for (HWND box : OwnedBoxes(timer)) {
      name = DialogChild(box, "Edit", kFileNameEditId);
      if (name != nullptr) {
        dialog = box;
        return true;
      }
    }
    return false;
  });
  if (dialog == nullptr) {
    ADD_FAILURE() << "no file dialog \"" << expectedTitle << "\" opened; the timer's boxes:" << OwnedBoxesSeen(timer)
                  << (VisibleMenu(ProcessOf(timer)) != nullptr ? ", and its menu is open" : "");
    return nullptr;
  }
  EXPECT_EQ(WindowText(dialog), expectedTitle);
  DWORD_PTR result = 0;
  SendMessageTimeoutW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()), SMTO_ABORTIFHUNG, 1000, &result);
  return dialog;
}

bool FillFileDialog(HWND timer, const std::string& expectedTitle, const std::string& path) {
  return FillFileDialog(timer, expectedTitle, Wide(path));
}

bool FillFileDialog(HWND timer, const std::string& expectedTitle, const std::wstring& path) {
  HWND dialog = TypeIntoFileDialog(timer, expectedTitle, path);
  if (dialog == nullptr) return false;
  HWND ok = DialogChild(dialog, "Button", IDOK);
  if (ok == nullptr) return false;
  PostMessageA(ok, BM_CLICK, 0, 0);
  return true;
}

std::string FixtureLine(const std::string& marker) {
  return FixturePath() + "\tstart-marker=" + marker + " exit-after=300";
}

HWND FixtureWindow(const Process& fixture) {
  HWND window = nullptr;
  WaitUntil(
      [&] {
        std::vector<HWND> windows = TopLevelWindows("VantorelFixture", fixture.Id());
        window = windows.empty() ? nullptr : windows.front();
        return window != nullptr;
      },
      kStartWaitMs);
  return window;
}

bool Appears(const std::string& path, DWORD timeoutMs) {
  return WaitUntil([&] { return FileExists(path); }, timeoutMs);
}

}  // namespace e2e
