// The Win32 desktop provider against real windows of the fixture program, real files and the shell.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runner/win32_desktop.h"
#include "tests/win32/desktop_test_support.h"
#include "win32/win32_handles.h"

namespace {

// Without the no-UI flag, launching the missing file would put up an error box and hold the test
// until someone closed it.
constexpr std::uint32_t kLaunchMask = 0x2000700;  // wait for input idle, no UI, env subst, no async
// Position and size stay as they are, so the four zeros passed to SetWindowPos have no effect.
constexpr std::uint32_t kTopmostFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;

// The tests call the provider through ops_ and check it against direct system calls or files
// written by the fixture program. The processes from Start are locals of the test body, so they
// end before folder_ is destroyed and its files are removed.
class DesktopProviderTest : public ::testing::Test {
 protected:
  // Starts the fixture and waits until it has written its start marker (all its windows exist).
  std::unique_ptr<FixtureProcess> Start(const std::string& options) {
    // A new marker name for each start keeps a second fixture from being taken as started because
    // of the first one's file.
    std::string marker = folder_ / UniqueName("started");
    auto process = std::make_unique<FixtureProcess>(options + " start-marker=\"" + marker + "\"");
    EXPECT_TRUE(process->started());
    // ReadWholeFile gives "<missing>" until the file can be read, so the polling simply goes on. A
    // failed start is noted with EXPECT, since a gtest ASSERT cannot be used in a function that
    // returns a value; the caller still gets the process object.
    EXPECT_TRUE(WaitUntil([&] { return ReadWholeFile(marker) == "started"; })) << options;
    return process;
  }

  // The windows of class className from the top of the z-order, as the system lists them.
  static std::vector<WindowHandle> ZOrderOfClass(const std::string& className) {
    std::vector<WindowHandle> windows;
    // GetTopWindow(nullptr) gives the highest top-level window and GW_HWNDNEXT the one below it,
    // hidden ones included.
    for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
      char name[256] = "";
      GetClassNameA(w, name, sizeof name);
      if (className == name) windows.push_back(FromHwnd(w));
    }
    return windows;
  }

  DesktopOps* ops_ = Win32Desktop();
  ScratchFolder folder_;
};

TEST_F(DesktopProviderTest, FindsWindowsByClassAndTitleHiddenOnesToo) {
  std::string cls = UniqueName("FixFind");
  // In code page 932 the second byte of 表 is 0x5C, so a backslash byte stands right before the
  // closing quote here; finding the exact title below shows that it came through whole.
  auto hidden = Start("class=" + cls + " title=\"Alpha 表\" hidden");
  auto shown = Start("class=" + cls + " title=Beta");

  WindowHandle alpha = ops_->FindWindowA(cls.c_str(), "Alpha 表");
  // A null class leaves the title alone to match; the search by class and title below must give
  // the same window.
  WindowHandle beta = ops_->FindWindowA(nullptr, "Beta");
  ASSERT_NE(alpha, kNoWindow);
  ASSERT_NE(beta, kNoWindow);
  EXPECT_NE(alpha, beta);
  EXPECT_EQ(ops_->FindWindowA(cls.c_str(), "Beta"), beta);
  EXPECT_EQ(ops_->FindWindowA(cls.c_str(), "Alpha"), kNoWindow);  // the whole title must match
  EXPECT_EQ(ops_->FindWindowA(cls.c_str(), "Gamma"), kNoWindow);
  EXPECT_EQ(ops_->FindWindowA((cls + "x").c_str(), nullptr), kNoWindow);

  EXPECT_EQ(ops_->IsWindowVisible(alpha), 0);
  EXPECT_NE(ops_->IsWindowVisible(beta), 0);
  EXPECT_EQ(static_cast<std::uint32_t>(ops_->GetWindowLongA(alpha, kGwlStyle)) & kWsVisible, 0u);
  EXPECT_NE(static_cast<std::uint32_t>(ops_->GetWindowLongA(beta, kGwlStyle)) & kWsVisible, 0u);
  EXPECT_EQ(ops_->GetWindowLongA(kNoWindow, kGwlStyle), 0);
  EXPECT_NE(ops_->IsWindow(alpha), 0);
  EXPECT_EQ(ops_->IsWindow(kNoWindow), 0);
}

TEST_F(DesktopProviderTest, FindWindowExWalksTheClassInZOrder) {
  std::string cls = UniqueName("FixWalk");
  auto first = Start("class=" + cls + " title=One");
  auto second = Start("class=" + cls + " title=Two hidden");
  auto third = Start("class=" + cls + " title=Three");

  std::vector<WindowHandle> walked;
  WindowHandle window = kNoWindow;
  // Each result goes back in as the window to search after; kNoWindow makes the first call start
  // at the top of the z-order.
  while ((window = ops_->FindWindowExA(kNoWindow, window, cls.c_str(), nullptr)) != kNoWindow) {
    walked.push_back(window);
    // Ends a walk that keeps returning the same window and so would never reach kNoWindow.
    ASSERT_LE(walked.size(), 3u);
  }
  EXPECT_EQ(walked.size(), 3u);
  // The order is compared with the system's own list, so the z-order must not change between the
  // two walks. The hidden window counts in both.
  EXPECT_EQ(walked, ZOrderOfClass(cls));
  EXPECT_EQ(walked.front(), ops_->FindWindowA(cls.c_str(), nullptr));
}

TEST_F(DesktopProviderTest, GetWindowTextCutsAt319Bytes) {
  std::string cls = UniqueName("FixText");
  std::string longTitle(400, 'T');
  // Different bytes at the front let the comparison show that the start of the title is kept and
  // the end is cut.
  longTitle.replace(0, 4, "Head");
  auto longOne = Start("class=" + cls + " title=" + longTitle);
  auto emptyOne = Start("class=" + cls + "e title=");

  char buffer[320];
  // With no zero byte in the buffer beforehand, the one at index 319 must come from the call: 320
  // bytes hold 319 of the 400 title bytes and the terminator.
  std::memset(buffer, 'x', sizeof buffer);
  WindowHandle window = ops_->FindWindowA(cls.c_str(), nullptr);
  EXPECT_EQ(ops_->GetWindowTextA(window, buffer, sizeof buffer), 319);
  EXPECT_EQ(buffer[319], '\0');
  EXPECT_EQ(std::string(buffer), longTitle.substr(0, 319));

  // Overwrites the first byte, so the check below proves that an empty title still writes a
  // terminator.
  buffer[0] = 'x';
  EXPECT_EQ(ops_->GetWindowTextA(ops_->FindWindowA((cls + "e").c_str(), nullptr), buffer, 320), 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(ops_->GetWindowTextA(kNoWindow, buffer, 320), 0);
}

TEST_F(DesktopProviderTest, LastActivePopupIsTheOwnedDialog) {
  std::string cls = UniqueName("FixPopup");
  std::string dialogTitle = UniqueName("Dialog");
  auto withDialog = Start("class=" + cls + " title=Owner dialog=" + dialogTitle);
  auto alone = Start("class=" + cls + "a title=Alone");

  WindowHandle owner = ops_->FindWindowA(cls.c_str(), "Owner");
  WindowHandle dialog = ops_->FindWindowA("#32770", dialogTitle.c_str());
  ASSERT_NE(dialog, kNoWindow);
  // The owner is asked from the system directly, so a wrong answer from GetLastActivePopup cannot
  // be blamed on the fixture's windows.
  EXPECT_EQ(FromHwnd(GetWindow(ToHwnd(dialog), GW_OWNER)), owner);
  EXPECT_EQ(ops_->GetLastActivePopup(owner), dialog);

  WindowHandle lone = ops_->FindWindowA((cls + "a").c_str(), nullptr);
  // A window that owns no popup is its own last active popup; a null handle gives kNoWindow
  // instead.
  EXPECT_EQ(ops_->GetLastActivePopup(lone), lone);
  EXPECT_EQ(ops_->GetLastActivePopup(kNoWindow), kNoWindow);
}

TEST_F(DesktopProviderTest, PostedCloseEndsTheProgramUnlessItRefuses) {
  std::string cls = UniqueName("FixClose");
  std::string closed = folder_ / "closed.txt";
  auto willing = Start("class=" + cls + " title=Willing close-marker=\"" + closed + "\"");
  auto refusing = Start("class=" + cls + " title=Refusing refuse-close");

  WindowHandle willingWindow = ops_->FindWindowA(cls.c_str(), "Willing");
  WindowHandle refusingWindow = ops_->FindWindowA(cls.c_str(), "Refusing");
  // Posting returns before the other program has handled the message, so the results below are
  // waited for.
  ops_->PostMessageA(willingWindow, kWmClose, 0, 0);
  ops_->PostMessageA(refusingWindow, kWmClose, 0, 0);
  EXPECT_TRUE(willing->WaitForExit(10000));
  // Read after the exit, when the program can no longer be writing the file.
  EXPECT_EQ(ReadWholeFile(closed), "closed");
  EXPECT_EQ(ops_->IsWindow(willingWindow), 0);
  // The refusing one has had the same time to handle its close request.
  EXPECT_FALSE(refusing->WaitForExit(300));
  EXPECT_NE(ops_->IsWindow(refusingWindow), 0);
}

TEST_F(DesktopProviderTest, PostedCloseClosesTheDialogUnlessItRefuses) {
  std::string cls = UniqueName("FixDlgClose");
  std::string willingTitle = UniqueName("WillingDialog");
  std::string refusingTitle = UniqueName("RefusingDialog");
  auto willing = Start("class=" + cls + " title=A dialog=" + willingTitle);
  auto refusing = Start("class=" + cls + " title=B dialog-refuses dialog=" + refusingTitle);

  // Standard dialogs of all programs share the class #32770, so the unique title is what picks the
  // right one.
  WindowHandle willingDialog = ops_->FindWindowA("#32770", willingTitle.c_str());
  WindowHandle refusingDialog = ops_->FindWindowA("#32770", refusingTitle.c_str());
  ASSERT_NE(willingDialog, kNoWindow);
  ASSERT_NE(refusingDialog, kNoWindow);
  ops_->PostMessageA(willingDialog, kWmClose, 0, 0);
  ops_->PostMessageA(refusingDialog, kWmClose, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return ops_->IsWindow(willingDialog) == 0; }));
  EXPECT_NE(ops_->IsWindow(refusingDialog), 0);
  EXPECT_NE(ops_->IsWindow(ops_->FindWindowA(cls.c_str(), "A")), 0);  // the owner stays
}

// Pointers in the Windows headers, so no static_assert can compare them.
TEST(DesktopConstants, InsertAfterValuesAreTheSystemHandles) {
  EXPECT_EQ(ToHwnd(kHwndTop), HWND_TOP);
  EXPECT_EQ(ToHwnd(kHwndBottom), HWND_BOTTOM);
  EXPECT_EQ(ToHwnd(kHwndTopmost), HWND_TOPMOST);
}

TEST_F(DesktopProviderTest, SetWindowPosTopmostKeepsTheRectangle) {
  std::string cls = UniqueName("FixTop");
  auto fixture = Start("class=" + cls + " title=Top");
  WindowHandle window = ops_->FindWindowA(cls.c_str(), "Top");
  RECT before = {};
  GetWindowRect(ToHwnd(window), &before);
  // Were the window topmost already, the check after SetWindowPos would pass without the call
  // having done anything.
  ASSERT_EQ(GetWindowLongA(ToHwnd(window), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);

  EXPECT_NE(ops_->SetWindowPos(window, kHwndTopmost, 0, 0, 0, 0, kTopmostFlags), 0);
  EXPECT_NE(GetWindowLongA(ToHwnd(window), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  RECT after = {};
  GetWindowRect(ToHwnd(window), &after);
  EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(DesktopProviderTest, FileAttributesOfAFolderAndAMissingPath) {
  std::uint32_t folder = ops_->GetFileAttributesA(folder_.path().c_str());
  // The failure value has every bit set, the directory bit too, so the next check alone would also
  // pass for a failed call.
  EXPECT_NE(folder, 0xFFFFFFFFu);
  EXPECT_NE(folder & FILE_ATTRIBUTE_DIRECTORY, 0u);
  ASSERT_TRUE(WriteWholeFile(folder_ / "file.txt", "x"));
  // Here a failed call cannot pass, because 0xFFFFFFFF contains the directory bit.
  EXPECT_EQ(ops_->GetFileAttributesA((folder_ / "file.txt").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(ops_->GetFileAttributesA((folder_ / "missing\\nothing.exe").c_str()), 0xFFFFFFFFu);
}

TEST_F(DesktopProviderTest, ShellExecuteReportsAMissingFileAndStartsAProgram) {
  std::string missing = folder_ / "nothing.exe";
  LaunchRecord failed = {kLaunchMask, kNoWindow, "open", missing.c_str(), nullptr, nullptr,
                         SW_SHOWNORMAL, 0};
  EXPECT_EQ(ops_->ShellExecuteExA(&failed), 0);
  EXPECT_EQ(failed.hInstApp, 2);  // SE_ERR_FNF

  std::string cls = UniqueName("FixShell");
  std::string marker = folder_ / "shell-started.txt";
  std::string program = FixtureProgramPath();
  std::string parameters = "class=" + cls + " start-marker=\"" + marker + "\"";
  LaunchRecord launch = {kLaunchMask, kNoWindow, "open", program.c_str(), parameters.c_str(),
                         folder_.path().c_str(), SW_SHOWNORMAL, 0};
  EXPECT_NE(ops_->ShellExecuteExA(&launch), 0);
  // ShellExecute reports success with a value above 32; values up to 32 are error codes such as
  // the 2 above.
  EXPECT_GT(launch.hInstApp, 32);
  EXPECT_TRUE(WaitUntil([&] { return ReadWholeFile(marker) == "started"; }));
  WindowHandle window = ops_->FindWindowA(cls.c_str(), nullptr);
  ASSERT_NE(window, kNoWindow);
  DWORD processId = 0;
  GetWindowThreadProcessId(ToHwnd(window), &processId);
  // The launch record gives no process handle here, so the process is reached through its window.
  // The handle has to be opened before the close is posted: afterwards the process may be gone and
  // its id no longer valid.
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, processId);
  ASSERT_NE(process, nullptr);
  ops_->PostMessageA(window, kWmClose, 0, 0);
  bool ended = WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
  // A program that stays is ended here, as no FixtureProcess owns it. It was started with the
  // scratch folder as its working directory, which would keep that folder from being removed.
  if (!ended) TerminateProcess(process, 1);
  CloseHandle(process);
  EXPECT_TRUE(ended);
}

TEST_F(DesktopProviderTest, MessageBoxReturnsThePressedButton) {
  // The watcher must run before MessageBoxA is called, because that call blocks this thread until
  // a button is pressed.
  BoxCloser closer(kIdNo);
  EXPECT_EQ(ops_->MessageBoxA(kNoWindow, "Question?", "Caption", MB_YESNO), kIdNo);
  // Finish joins the watcher thread, which writes the title and the text, so both are read after
  // it.
  EXPECT_TRUE(closer.Finish());
  EXPECT_EQ(closer.title(), "Caption");
  EXPECT_EQ(closer.text(), "Question?");
}

}  // namespace
