// String-table message boxes and their placement, with real boxes pressed from a helper thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "resources/resource.h"
#include "window/private_messages.h"
#include "resources/program_names.h"
#include "window/string_message.h"
#include "tests/win32/scoped_app_state.h"
#include "win32/win32_handles.h"

namespace {

constexpr char kTimerClass[] = "VantorelStringMessageTest";
constexpr std::uint32_t kLaunchFailure = 0x52030;  // task-modal: appends to the file field
constexpr DWORD kPatienceMs = 10000;

// A message box runs its own message loop on the thread that shows it, so this procedure still
// gets messages while a box is up. The tests that wait for a box to reach its place depend on
// MSG_PLACE_POPUP being answered here.
LRESULT CALLBACK TimerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == MSG_PLACE_POPUP) {
    PlacePopup(FromHwnd(window));
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

std::string LoadString120(UINT id) {
  char text[120];
  int length = LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text);
  // LoadStringA returns the length without the NUL, and 0 for an id the table lacks, which gives
  // an empty string here.
  return std::string(text, length > 0 ? length : 0);
}

BOOL CALLBACK FindMessageBox(HWND window, LPARAM found) {
  char className[16] = "";
  GetClassNameA(window, className, sizeof className);
  // "#32770" is the system's dialog class, which message boxes use. A longer class name is cut to
  // 15 characters and cannot match. TRUE goes on to the next window, FALSE ends the search with
  // the first visible dialog in found.
  if (std::strcmp(className, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// What the helper thread saw of a box before it pressed OK.
struct SeenBox {
  bool found = false;
  std::string text;
  std::string title;
  HWND owner = nullptr;
  // Where the box stood when it was first seen; rect is read again until the wait ends, so
  // comparing the two sizes shows that placing moved the box without resizing it.
  RECT firstRect = {};
  RECT rect = {};
  HICON bigIcon = nullptr;
  int answerBoxesOpen = 0;
};

// Watches the calling thread's windows from another thread while that thread sits in a
// message box: waits for the box (and, when asked, for it to reach `placedAt`), records
// it and presses `button`.
class BoxWatcher {
 public:
  // Construct it on the thread that will show the box, before the call that shows it: that
  // thread's id is taken here, and the call does not return until the box is answered. The point
  // is copied, so it need not outlive the constructor.
  explicit BoxWatcher(const POINT* placedAt, int button = IDOK)
      : uiThread_(GetCurrentThreadId()),
        waitForPlace_(placedAt != nullptr),
        placedAt_(placedAt != nullptr ? *placedAt : POINT{}),
        button_(button),
        thread_([this] { Watch(); }) {}

  // Call it once, after the box call has returned. The join is what lets this thread read seen_
  // without a lock, and a watcher destroyed with its thread unjoined would end the process.
  SeenBox Seen() {
    thread_.join();
    return seen_;
  }

 private:
  void Watch() {
    const DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: a start of 0xFFFFFFF0 and a
    // count of 0x10 give 32 ms.
    auto patient = [start] { return GetTickCount() - start < kPatienceMs; };
    HWND box = nullptr;
    while (box == nullptr && patient()) {
      EnumThreadWindows(uiThread_, FindMessageBox, reinterpret_cast<LPARAM>(&box));
      if (box == nullptr) Sleep(10);
    }
    if (box == nullptr) return;
    seen_.found = true;
    GetWindowRect(box, &seen_.firstRect);
    for (;;) {
      GetWindowRect(box, &seen_.rect);
      bool placed = seen_.rect.left == placedAt_.x && seen_.rect.top == placedAt_.y;
      // The patience runs from the start of Watch, so both waits share the same ten seconds. A box
      // that never reaches its place is still recorded and pressed, so the test goes on with the
      // last position seen instead of hanging.
      if (!waitForPlace_ || placed || !patient()) break;
      Sleep(10);
    }
    char text[600] = "";
    // The message text is a child control with the id 0xFFFF, apart from the title, which is the
    // window's own text.
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    seen_.text = text;
    GetWindowTextA(box, text, sizeof text);
    seen_.title = text;
    seen_.owner = GetWindow(box, GW_OWNER);
    seen_.answerBoxesOpen = g_app.answerBoxesOpen;  // written before the box was made
    DWORD_PTR icon = 0;
    // The timeout keeps the helper from waiting forever on a box that does not answer; icon then
    // stays 0 and bigIcon is null.
    SendMessageTimeoutA(box, WM_GETICON, ICON_BIG, 0, SMTO_ABORTIFHUNG, 2000, &icon);
    seen_.bigIcon = reinterpret_cast<HICON>(icon);
    DWORD_PTR ignored = 0;
    // The click has to come last: it closes the box, and nothing could be read from it afterwards.
    SendMessageTimeoutA(GetDlgItem(box, button_), BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
  }

  DWORD uiThread_;
  bool waitForPlace_;
  POINT placedAt_;
  int button_;
  SeenBox seen_;
  // Has to stay the last member. Members are initialised in the order they are declared, and Watch
  // starts at once and uses the ones above.
  std::thread thread_;
};

class StringMessageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = TimerProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kTimerClass;
    RegisterClassA(&windowClass);
  }

  void SetUp() override {
    g_app.instance = GetModuleHandleA(nullptr);
    g_app.icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_MAIN));
    // The same point the timer window is created at below, and the one BelowTimer counts from.
    g_app.settings.position = {100, 50};
    timer_ = CreateWindowExA(0, kTimerClass, "timer", WS_POPUP | WS_VISIBLE, 100, 50, 160, 27,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(timer_, nullptr);
    g_app.mainWindow = FromHwnd(timer_);
  }

  void TearDown() override {
    // One test destroys the timer window itself, so the handle may be dead by now.
    if (IsWindow(timer_)) DestroyWindow(timer_);
  }

  // The offset is the system's minimum window height, not the timer's own 27 pixels: with an
  // SM_CYMIN of 39 the box belongs at (100, 89).
  POINT BelowTimer() const { return POINT{100, 50 + GetSystemMetrics(SM_CYMIN)}; }

  // With placed false the watcher records the box where it first appears, for tests where the
  // position does not count.
  SeenBox Show(std::uint32_t stringId, std::uint32_t type, bool placed) {
    POINT at = BelowTimer();
    BoxWatcher watcher(placed ? &at : nullptr);
    ShowStringMessage(stringId, type);
    return watcher.Seen();
  }

  ScopedAppState appState_;
  HWND timer_ = nullptr;
};

TEST_F(StringMessageTest, LaunchFailureFollowsTheFileFieldBelowTheTimer) {
  std::strcpy(g_app.messageBuffer, "nothing.exe");
  SeenBox box = Show(IDS_NOT_READY, kLaunchFailure, true);
  ASSERT_TRUE(box.found);
  const std::string expected = "nothing.exe は\r\n準備できていないか有りません。";
  EXPECT_EQ(box.text, expected);
  EXPECT_STREQ(g_app.messageBuffer, expected.c_str());  // stays for the next user
  EXPECT_EQ(box.title, kProgramTitle);
  EXPECT_EQ(box.owner, timer_);
  EXPECT_EQ(box.rect.left, BelowTimer().x);
  EXPECT_EQ(box.rect.top, BelowTimer().y);
  EXPECT_EQ(box.rect.right - box.rect.left, box.firstRect.right - box.firstRect.left);
  EXPECT_EQ(box.rect.bottom - box.rect.top, box.firstRect.bottom - box.firstRect.top);
  EXPECT_EQ(box.bigIcon, ToIcon(g_app.icon));
}

TEST_F(StringMessageTest, BoxesWithoutTaskModalOrFieldShowTheStringAlone) {
  // The first two rows leave text in the buffer that must not reach the box; the third passes the
  // appending type with nothing to append to. The string also replaces what the buffer held.
  struct Case {
    UINT id;
    std::uint32_t type;
    const char* before;
  } cases[] = {
      {IDS_DUPLICATE, kDuplicateBoxType, "leftover path"},
      {IDS_ABOUT, kAboutBoxType, "leftover path"},
      {IDS_CHECK_COMMAND, kLaunchFailure, ""},  // empty file field
  };
  for (const Case& c : cases) {
    std::strcpy(g_app.messageBuffer, c.before);
    SeenBox box = Show(c.id, c.type, true);
    ASSERT_TRUE(box.found) << "string " << c.id;
    EXPECT_EQ(box.text, LoadString120(c.id)) << "string " << c.id;
    EXPECT_EQ(std::string(g_app.messageBuffer), LoadString120(c.id)) << "string " << c.id;
    EXPECT_EQ(box.owner, timer_) << "string " << c.id;
    EXPECT_EQ(box.rect.left, BelowTimer().x) << "string " << c.id;
    EXPECT_EQ(box.rect.top, BelowTimer().y) << "string " << c.id;
  }
}

TEST_F(StringMessageTest, AppendedStringIsCutAtTheBufferEndWithoutSplittingACharacter) {
  const std::string notReady = LoadString120(IDS_NOT_READY);  // " は\r\n準備..."
  // Sizes are in bytes, two for each Japanese character, and the last of the buffer's 260 is for
  // the NUL. After 250 bytes there is room for 9, exactly the first 9 of the string. After 251
  // there is room for 8, but the second half of 備 would be the ninth, so the cut falls after 7.
  struct Case {
    std::size_t field;
    std::size_t kept;
  } cases[] = {
      {250, 9},  // " は\r\n準備" and the NUL on the last byte
      {251, 7},  // 備 would need the NUL's byte
      {259, 0},  // a full buffer is shown as it is
  };
  for (const Case& c : cases) {
    std::memset(g_app.messageBuffer, 'f', c.field);
    g_app.messageBuffer[c.field] = '\0';
    // Boxes this wide are shifted to stay on the screen; only the text counts here.
    SeenBox box = Show(IDS_NOT_READY, kLaunchFailure, false);
    ASSERT_TRUE(box.found) << c.field;
    std::string expected = std::string(c.field, 'f') + notReady.substr(0, c.kept);
    EXPECT_EQ(std::string(g_app.messageBuffer), expected) << c.field;
    EXPECT_EQ(box.text, expected) << c.field;
  }
}

TEST_F(StringMessageTest, WithoutALiveTimerWindowTheBoxHasNoOwner) {
  for (bool destroyed : {false, true}) {
    if (destroyed) {
      DestroyWindow(timer_);  // mainWindow still names it, as in the quit section at exit
    } else {
      g_app.mainWindow = kNoWindow;
    }
    g_app.messageBuffer[0] = '\0';
    SeenBox box = Show(IDS_DUPLICATE, kDuplicateBoxType, false);
    ASSERT_TRUE(box.found) << destroyed;
    EXPECT_EQ(box.text, LoadString120(IDS_DUPLICATE)) << destroyed;
    EXPECT_EQ(box.owner, nullptr) << destroyed;
    // Placing is what gives a popup the program's icon, and it starts from the timer window, so a
    // box without that owner does not get it.
    EXPECT_NE(box.bigIcon, ToIcon(g_app.icon)) << destroyed;
    // Names the window again for the second pass, which would otherwise repeat the kNoWindow case
    // instead of testing a handle whose window is gone.
    g_app.mainWindow = FromHwnd(timer_);
  }
}

HICON BigIcon(HWND window) {
  return reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_BIG, 0));
}

TEST_F(StringMessageTest, PlacePopupMovesTheNewestOwnedWindowOnly) {
  HWND popup = CreateWindowExA(0, "STATIC", "popup", WS_POPUP | WS_VISIBLE, 400, 400, 200, 100,
                               timer_, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(popup, nullptr);
  // PlacePopup is called directly here, with no message box, so the popup must be the one the
  // system reports as last active.
  ASSERT_EQ(GetLastActivePopup(timer_), popup);
  PlacePopup(FromHwnd(timer_));
  RECT rect;
  GetWindowRect(popup, &rect);
  EXPECT_EQ(rect.left, BelowTimer().x);
  EXPECT_EQ(rect.top, BelowTimer().y);
  EXPECT_EQ(rect.right - rect.left, 200);
  EXPECT_EQ(rect.bottom - rect.top, 100);
  EXPECT_EQ(BigIcon(popup), ToIcon(g_app.icon));

  // Once the timer window was active after its popup, or owns none, nothing moves.
  SetWindowPos(popup, nullptr, 400, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetActiveWindow(timer_);
  // GetLastActivePopup returns the window it was asked about when that one was active last or owns
  // no popup.
  ASSERT_EQ(GetLastActivePopup(timer_), timer_);
  PlacePopup(FromHwnd(timer_));
  GetWindowRect(popup, &rect);
  EXPECT_EQ(rect.left, 400);
  EXPECT_EQ(rect.top, 400);
  DestroyWindow(popup);
  PlacePopup(FromHwnd(timer_));
  // With the popup gone the timer window itself is the answer, and it must be neither moved nor
  // given the icon.
  GetWindowRect(timer_, &rect);
  EXPECT_EQ(rect.left, 100);
  EXPECT_EQ(rect.top, 50);
  EXPECT_EQ(BigIcon(timer_), nullptr);
}

TEST_F(StringMessageTest, TitledBoxCarriesTheCallersTitle) {
  const std::string title = std::string(kProgramTitle) + " " + kVersionText;
  POINT at = BelowTimer();
  BoxWatcher watcher(&at);
  ShowStringMessageTitled(IDS_ABOUT, kAboutBoxType, title.c_str());
  SeenBox box = watcher.Seen();
  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.title, title);
  EXPECT_EQ(box.text, LoadString120(IDS_ABOUT));
  EXPECT_EQ(box.bigIcon, ToIcon(g_app.icon));
}

TEST_F(StringMessageTest, RunnerAdapterShowsTheSameBox) {
  std::strcpy(g_app.messageBuffer, "tool.exe");
  POINT at = BelowTimer();
  BoxWatcher watcher(&at);
  Win32StringMessages()->ShowStringMessage(IDS_CANNOT_OPEN, kLaunchFailure);
  SeenBox box = watcher.Seen();
  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.text, "tool.exe" + LoadString120(IDS_CANNOT_OPEN));
  EXPECT_EQ(box.owner, timer_);
}

// A failed launch of a long path: the box keeps the path's start and its file name, and the
// whole reason after them.
TEST_F(StringMessageTest, RunnerAdapterShortensALongFileFieldSoTheWholeReasonFits) {
  const std::string folder = "C:\\" + std::string(230, 'f');
  const std::string name = "\\予定表.exe";
  std::strcpy(g_app.messageBuffer, (folder + name).c_str());
  const std::string reason = LoadString120(IDS_NOT_READY);
  BoxWatcher watcher(nullptr);
  Win32StringMessages()->ShowStringMessage(IDS_NOT_READY, kLaunchFailure);
  SeenBox box = watcher.Seen();
  ASSERT_TRUE(box.found);
  // The folder is 233 bytes, the name 11 and the reason 35, together 279 where 259 fit. With 2
  // bytes for the ellipsis, 259 - 35 - 11 - 2 keeps the first 211 bytes of the folder.
  const std::string kept = folder.substr(0, 259 - reason.size() - name.size() - std::strlen("…"));
  EXPECT_EQ(box.text, kept + "…" + name + reason);
}

// A test run's Yes/No question before it ends the session counts as a box that waits for its
// answer: a report falling due leaves it alone instead of trying to close it every tick.
TEST_F(StringMessageTest, RunnerQuestionWaitsForItsAnswer) {
  constexpr std::uint32_t kSessionEndQuestion =
      MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2 | MB_SETFOREGROUND | MB_TOPMOST;
  // A Yes/No box has no OK button, so the watcher's default would press nothing and leave the
  // question open.
  BoxWatcher watcher(nullptr, IDNO);
  const int answer = Win32StringMessages()->AskStringQuestion(IDS_ASK_LOCK, kSessionEndQuestion);
  SeenBox box = watcher.Seen();
  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.text, LoadString120(IDS_ASK_LOCK));
  EXPECT_EQ(box.owner, timer_);
  // Read by the watcher before its click, while the question was still open; the count must be
  // back at 0 once the answer is returned.
  EXPECT_EQ(box.answerBoxesOpen, 1);
  EXPECT_EQ(answer, IDNO);
  EXPECT_EQ(g_app.answerBoxesOpen, 0);
}

}  // namespace
