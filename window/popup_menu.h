// Windows only: defined in popup_menu_win.cpp.
// The popup menu of the timer window: opening it, bringing its entries up to date, the
// highlight of the windows it refers to, and the close box and help key mapped onto commands.
#pragma once
#include <cstdint>

#include "script/app_state.h"

// WM_NCRBUTTONDOWN and the taskbar's 0x313 on window: once the right button is up, tracks
// the menu at the screen point of lParam (signed 16-bit x low, y high) and carries out the
// choice. Returns 0.
int OnPopupMenuRequest(WindowHandle window, std::intptr_t screenPoint);

// WM_CONTEXTMENU: the keyboard's request for the timer window (the menu key, Shift+F10: both
// halves of the point -1) opens the menu at the window's bottom-left corner, one for another
// window is dropped; a request with a real point gets the default handling, whose result is
// returned.
std::intptr_t OnContextMenu(WindowHandle window, std::uintptr_t wParam, std::intptr_t screenPoint);

// WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN and WM_SYSKEYUP: Shift+F10 asks for the menu as the
// keyboard does (WM_CONTEXTMENU at -1,-1) when it goes down, and both its halves stop there;
// other keys, the menu key among them (the system turns it into that request itself), get
// the default handling, whose result is returned.
std::intptr_t OnMenuKey(WindowHandle window, unsigned message, std::uintptr_t key, std::intptr_t lParam);

// WM_INITMENUPOPUP: texts and states of the entries of menu (the whole popup menu or one of
// its submenus) that depend on the window's state. Returns 0.
int OnInitMenuPopup(WindowHandle window, void* menu);

// WM_MENUSELECT: lights the caption of the watched window or the window the bind entry
// refers to while its entry is under the cursor, and dims it otherwise; a window both entries
// name gets one message. Returns 0.
int OnMenuSelect(std::uintptr_t selection);

// WM_SYSCOMMAND: the close box closes an open editor pane, else ends the program (0); other
// system commands get the default handling, whose result is returned.
std::intptr_t OnSysCommand(WindowHandle window, std::uintptr_t command, std::intptr_t lParam);

// WM_HELP: the usage command. Returns 0.
int OnHelp();
