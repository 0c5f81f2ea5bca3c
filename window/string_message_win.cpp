#include <windows.h>

#include "script/apply.h"
#include "script/paths.h"
#include "script/placement.h"
#include "window/private_messages.h"
#include "resources/program_names.h"
#include "resources/string_table.h"
#include "window/end_notice.h"
#include "window/string_message.h"
#include "window/time_tip.h"
#include "win32/win32_handles.h"
#include "win32/win_util.h"

namespace {

// The timer window as the owner of a box; none once it is gone (a launch failing in the
// quit section at exit), so the box does not hang off a dead handle.
HWND BoxOwner() {
  HWND window = ToHwnd(g_app.mainWindow);
  return window != nullptr && IsWindow(window) ? window : nullptr;
}

class Win32StringMessageBoxes : public StringMessages {
 public:
  // A failed launch's file field, shortened in its middle where the reason after it would not
  // fit whole: a long path must not push the reason out of the box.
  void ShowStringMessage(std::uint32_t stringId, std::uint32_t type) override {
    CopyPathBeforeString(g_app.messageBuffer, g_app.messageBuffer, stringId);
    ::ShowStringMessage(stringId, type);
  }
  // The user's answer decides a session end: a report that falls due meanwhile must not close
  // the question (which answers it, or is tried every tick where the box takes no close).
  int AskStringQuestion(std::uint32_t stringId, std::uint32_t type) override {
    return ShowAnswerBox(stringId, type, kProgramTitle);
  }
};

// At namespace scope, so that no thread-safe guard for a function-local static is linked in.
Win32StringMessageBoxes g_stringMessageBoxes;

}  // namespace

void ShowStringMessage(std::uint32_t stringId, std::uint32_t type) {
  ShowStringMessageTitled(stringId, type, kProgramTitle);
}

int ShowStringMessageTitled(std::uint32_t stringId, std::uint32_t type, const char* title) {
  std::size_t room = 0;
  char* place = StringMessagePlace(g_app.messageBuffer, type, &room);
  HWND owner = BoxOwner();
  // Handled by the box's own modal loop, once the box exists.
  if (owner != nullptr) PostMessageA(owner, MSG_PLACE_POPUP, 0, 0);
  char text[kStringTextSize];
  LoadTableString(stringId, text);
  CopyBounded(place, room, text);
  return MessageBoxA(owner, g_app.messageBuffer, title, type);
}

int ShowAnswerBox(std::uint32_t stringId, std::uint32_t type, const char* title) {
  ++g_app.answerBoxesOpen;
  const int answer = ShowStringMessageTitled(stringId, type, title);
  --g_app.answerBoxesOpen;
  return answer;
}

void PlacePopup(WindowHandle timerWindow) {
  HWND timer = ToHwnd(timerWindow);
  HWND popup = GetLastActivePopup(timer);
  if (popup == nullptr || popup == timer) return;
  PlaceBox(FromHwnd(popup));
  HideTimeTip();
  KeepNoticeBeside(FromHwnd(popup));
}

void PlaceBox(WindowHandle box) {
  HWND window = ToHwnd(box);
  SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ToIcon(g_app.icon)));
  RECT rect;
  const bool sized = GetWindowRect(window, &rect) != FALSE;
  MoveWindowTo(window, sized ? PopupPlace(rect.right - rect.left, rect.bottom - rect.top) : PopupPlace(0, 0));
}

Point32 PopupPlace(std::int32_t width, std::int32_t height) {
  // Where the window stands: the user's position, or off it while the open pane is kept in sight.
  const Point32 window = {g_app.settings.position.x + g_app.paneOffset.x,
                          g_app.settings.position.y + g_app.paneOffset.y};
  const int captionBottom = window.y + CompactTimerSize().cy;
  Rect32 area;
  if (!WorkAreaAt(window, &area)) return Point32{window.x, captionBottom};
  return PopupPlacement(window, captionBottom, width, height, area);
}

StringMessages* Win32StringMessages() { return &g_stringMessageBoxes; }
