// Windows only (string_message_win.cpp) but for StringMessagePlace, which is portable.
// Message boxes with string-table texts, and their placement by the timer window.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runner/desktop_constants.h"
#include "runner/section_runner.h"
#include "script/app_state.h"

// The box types of the program's own string messages.
constexpr std::uint32_t kDuplicateBoxType = kMbOk | kMbIconExclamation | kMbSetForeground | kMbTopmost;
// A request the program turns down: an apply of a text without the header, a pane that
// cannot hold the script.
constexpr std::uint32_t kRefusalBoxType = kMbOk | kMbIconExclamation | kMbSetForeground | kMbTopmost;
constexpr std::uint32_t kAboutBoxType = kMbOk | kMbIconInformation | kMbSystemModal | kMbSetForeground | kMbTopmost;

// Shows string stringId in a box owned by the timer window, titled with the program title.
// With MB_TASKMODAL in type the string is appended to the text in g_app.messageBuffer,
// otherwise it replaces it.
void ShowStringMessage(std::uint32_t stringId, std::uint32_t type);

// ShowStringMessage with a title of the caller's (the About box names the version). Returns
// the button that closed the box (MessageBoxA's result).
int ShowStringMessageTitled(std::uint32_t stringId, std::uint32_t type, const char* title);

// ShowStringMessageTitled for a box that waits for the user's answer (a question about their
// text or a session end, the notice of where their text was kept): a report that falls due
// meanwhile leaves it open (g_app.answerBoxesOpen) and follows once it has been answered.
int ShowAnswerBox(std::uint32_t stringId, std::uint32_t type, const char* title);

// Where in buffer (kPathSize bytes) a string message goes and how many bytes, NUL included,
// it may take there.
char* StringMessagePlace(char* buffer, std::uint32_t type, std::size_t* room);

// The MSG_PLACE_POPUP handler: the timer window's newest popup gets the program icon and
// moves to the bottom-left corner of the compact timer window, or above the window where
// that would leave the work area of its monitor, and sideways inside it at the edges. The
// hover tip goes, and an open notice moves beside the box.
void PlacePopup(WindowHandle timerWindow);

// What PlacePopup does to the popup box itself: the program icon, and the place PopupPlace
// gives a box of its size.
void PlaceBox(WindowHandle box);

// Where PlacePopup puts a width by height popup's top-left corner: below the timer window, or
// above it where that would leave the work area, kept inside the area sideways.
Point32 PopupPlace(std::int32_t width, std::int32_t height);

// ShowStringMessage for the section runner.
StringMessages* Win32StringMessages();
