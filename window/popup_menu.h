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
