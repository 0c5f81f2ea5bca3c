// The script-file state of a test: the real menu resource, windows of the timer class, an
// editor, a scratch folder, and a previous script that a failed call must leave alone.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "script/app_state.h"
#include "script/script_buffer.h"
#include "tests/win32/desktop_test_support.h"
#include "tests/win32/scoped_app_state.h"
#include "resources/program_names.h"
#include "win32/win32_handles.h"

inline constexpr char kPreviousPath[] = "C:\\previous\\before.VTL";

inline std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

class ScriptFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kProgramTitle;
    // Another test of this program may have registered it already; only ours is removed after.
    registeredClass_ = RegisterClassA(&windowClass) != 0;
  }

  static void TearDownTestSuite() {
    if (registeredClass_) UnregisterClassA(kProgramTitle, GetModuleHandleA(nullptr));
    registeredClass_ = false;
  }

  void SetUp() override {
    g_app.instance = GetModuleHandleA(nullptr);
    menu_ = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAIN_MENU));
    ASSERT_NE(menu_, nullptr);
    popup_ = GetSubMenu(menu_, 0);
    g_app.popupMenu = popup_;
  }

  void TearDown() override {
    ReleaseScriptBuffers(&g_app);
    for (HWND window : windows_) DestroyWindow(window);
    DestroyMenu(menu_);
  }

  // A window as another instance's (or this instance's) timer window.
  HWND CreateTimerWindow() {
    HWND window = CreateWindowExA(0, kProgramTitle, "", WS_POPUP, 10, 10, 160, 27, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(window, nullptr);
    windows_.push_back(window);
    return window;
  }

  HWND CreateEditor(const char* text) {
    HWND editor = CreateWindowExA(0, "EDIT", text, WS_POPUP | ES_MULTILINE, 0, 0, 200, 100,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(editor, nullptr);
    windows_.push_back(editor);
    g_app.editor = FromHwnd(editor);
    return editor;
  }

  static std::string WindowText(HWND window) {
    std::vector<char> text(GetWindowTextLengthA(window) + 1);
    GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    return text.data();
  }

  std::string FileCaption() const {
    char text[260] = "";
    GetMenuStringA(popup_, IDM_FILE_SUBMENU_POSITION, text, sizeof text, MF_BYPOSITION);
    return text;
  }

  static void InstallText(const char* text) {
    std::size_t length = std::strlen(text);
    char* block = AllocScriptText(length);
    std::memcpy(block, text, length + 1);
    InstallScriptBuffer(&g_app, block);
  }

  // A state that every failed call must leave as it is.
  void SetPreviousScript() {
    std::strcpy(g_app.currentScriptPath, kPreviousPath);
    HMENU fileMenu = GetSubMenu(popup_, IDM_FILE_SUBMENU_POSITION);
    ModifyMenuA(popup_, IDM_FILE_SUBMENU_POSITION, MF_BYPOSITION | MF_STRING | MF_POPUP,
                reinterpret_cast<UINT_PTR>(fileMenu), "before");
    g_app.syncFlags = 0;
  }
  void ExpectPreviousScript() const {
    EXPECT_STREQ(g_app.currentScriptPath, kPreviousPath);
    EXPECT_EQ(FileCaption(), "before");
    EXPECT_EQ(g_app.syncFlags, 0u);
  }

  // A folder inside the scratch folder whose path, with its closing backslash, is longer than
  // GetTempFileNameA takes: no temporary can be made there, so a save writes in place.
  std::string FolderWithoutTemporaries() const {
    const std::size_t length = MAX_PATH - 13;
    std::string folder = folder_.path() + std::string(length - 1 - folder_.path().size(), 'd');
    EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    return folder + "\\";
  }

  inline static bool registeredClass_ = false;
  ScopedAppState appState_;
  HMENU menu_ = nullptr;
  HMENU popup_ = nullptr;
  std::vector<HWND> windows_;
  ScratchFolder folder_;
};
