// Supervised sessions on the real program: the password box before the guarded entries, the
// line of a new password in the pane, a count that goes on after a restart, and the end that
// locks the session (only recorded here: the test machine is never locked).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "script/session_state.h"
#include "script/session_state_file.h"
#include "tests/e2e/debug_output.h"
#include "tests/e2e/driver.h"
#include "tests/e2e/menu_driver.h"
#include "tests/tools/clipboard_text_win.h"
#include "win32/clock_win.h"

namespace e2e {
namespace {

// Every program this driver starts records its session ends instead of making them.
class RecordSessionEnds : public ::testing::Environment {
 public:
  void SetUp() override { SetEnvironmentVariableA("VANTOREL_RECORD_SESSION_END", "1"); }
};
const ::testing::Environment* const kRecordSessionEnds =
    ::testing::AddGlobalTestEnvironment(new RecordSessionEnds);

constexpr int kPasswordEditId = 0x80F1;
// The password 表ソ能予 with a fixed salt and few rounds, so that the checks are quick.
const char kPasswordLine[] =
    ":暗証:pbkdf2-sha256$1000$000102030405060708090a0b0c0d0e0f$"
    "e68176fa4f8ab73e8539bf3a62fe77d21c8dd2a482ba06412fdc339b4cc992fd";
const char kRightPassword[] = "表ソ能予";

const char kAskText[] = "暗証を入れて下さい。";
const char kWrongText[] = "暗証が違います。もう一度入れて下さい。";
const char kRefusedText[] = "三回違ったので 30 秒待って下さい。";

// Types into the password box as a user would and presses OK.
void TypePassword(HWND box, const std::string& password) {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(GetDlgItem(box, kPasswordEditId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(password.c_str()),
                      SMTO_ABORTIFHUNG, 1000, &result);
  PressOk(box);
}

bool BoxSays(HWND box, const std::string& text) {
  return WaitUntil([&] { return BoxText(box) == text; });
}

std::string StateFileOf(const std::string& script) {
  char path[MAX_PATH];
  return SessionStateFilePath(script.c_str(), path) ? path : "";
}

// The state a run of script left when the local clock read writtenLocal.
SessionState StateOf(const std::string& script, std::uint32_t counted, std::uint64_t writtenLocal) {
  SessionState state{};
  std::memcpy(state.mark, kSessionStateMark, sizeof state.mark);
  std::strcpy(state.scriptPath, script.c_str());
  state.counted = counted;
  state.writtenLocal = writtenLocal;
  return state;
}

TEST(SupervisionE2e, AGuardedExitIsRefusedWithAWrongPasswordAndTakenWithTheRightOne) {
  TempFolder folder;
  const std::string script = folder.File("表ソ能予.VTL");
  WriteFileBytes(script, ScriptText({":位置:200,100", kPasswordLine}));
  ASSERT_TRUE(ListenToDebugOutput());
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_EXIT)));
  HWND box = WaitForOwnedBox(program.timer);
  ASSERT_NE(box, nullptr) << "the exit entry asks first";
  EXPECT_TRUE(BoxSays(box, kAskText));
  EXPECT_EQ(WindowText(box), "　Vantorel");
  EXPECT_EQ(GetWindowLongA(GetDlgItem(box, kPasswordEditId), GWL_STYLE) & ES_PASSWORD, ES_PASSWORD);
  EXPECT_EQ(WindowRect(box).top, WindowRect(program.timer).bottom) << "placed below the timer like every box";
  TypePassword(box, "表ソ能");
  EXPECT_TRUE(BoxSays(box, kWrongText));
  EXPECT_EQ(WindowText(GetDlgItem(box, kPasswordEditId)), "") << "the typed text does not stay";
  SaveScreenshot("password-wrong");
  EXPECT_TRUE(program.process.Running());
  TypePassword(box, kRightPassword);
  ASSERT_TRUE(program.process.WaitExit());
  EXPECT_EQ(WaitForDebugLine(program.process.Id(), "Vantorel ends: "), "exit entry");
}

TEST(SupervisionE2e, TheCloseBoxAsksAndThreeWrongPasswordsRefuseTheBox) {
  TempFolder folder;
  const std::string script = folder.File("close.VTL");
  WriteFileBytes(script, ScriptText({kPasswordLine}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  PostMessageA(program.timer, WM_SYSCOMMAND, SC_CLOSE, 0);
  HWND box = WaitForOwnedBox(program.timer);
  ASSERT_NE(box, nullptr) << "the close box asks first";
  for (const char* wrong : {"a", "b", "c"}) {
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(box, kPasswordEditId))) << wrong;
    TypePassword(box, wrong);
    WaitUntil([&] { return BoxText(box) != kAskText; });
  }
  EXPECT_TRUE(BoxSays(box, kRefusedText));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(box, kPasswordEditId)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(box, IDOK)));
  SaveScreenshot("password-refused");
  // Nor is the disabled OK a way round: another program that fills in the right password and
  // sends OK itself is refused as well (sent, so that the box has handled it on return).
  DWORD_PTR result = 0;
  SendMessageTimeoutA(GetDlgItem(box, kPasswordEditId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kRightPassword),
                      SMTO_ABORTIFHUNG, kWaitMs, &result);
  SendMessageTimeoutA(box, WM_COMMAND, IDOK, 0, SMTO_ABORTIFHUNG, kWaitMs, &result);
  EXPECT_EQ(BoxText(box), kRefusedText) << "the refusing box took the password";
  EXPECT_FALSE(program.process.WaitExit(kQuietMs)) << "ended by a password the box refuses";
  PressButton(box, IDCANCEL);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  EXPECT_TRUE(program.process.Running()) << "a cancel leaves the program running";
  // Opened again within the 30 seconds, the box still refuses.
  PostMessageA(program.timer, WM_SYSCOMMAND, SC_CLOSE, 0);
  box = WaitForOwnedBox(program.timer);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(BoxSays(box, kRefusedText));
  PressButton(box, IDCANCEL);
}

// A line no password can pass (here its hex in capitals, as a hand copy may have it) is no
// wrong password of the typist's: the box says what is wrong, never refuses for it, and the log
// counts no refused password.
TEST(SupervisionE2e, AnUnreadablePasswordLineIsSaidSoAndNotCountedAsAWrongPassword) {
  TempFolder folder;
  const std::string script = folder.File("表ソ能予.VTL");
  std::string capitals = kPasswordLine;
  for (std::size_t i = capitals.find("$1000$"); i < capitals.size(); ++i) {
    if (capitals[i] >= 'a' && capitals[i] <= 'f') capitals[i] = static_cast<char>(capitals[i] - 'a' + 'A');
  }
  WriteFileBytes(script, ScriptText({capitals, ":記録:"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  PostMessageA(program.timer, WM_SYSCOMMAND, SC_CLOSE, 0);
  HWND box = WaitForOwnedBox(program.timer);
  ASSERT_NE(box, nullptr);
  for (int attempt = 0; attempt < 4; ++attempt) {
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(box, kPasswordEditId))) << attempt;
    TypePassword(box, kRightPassword);
    EXPECT_TRUE(BoxSays(box, "スクリプトの暗証の行が読めないので、どの暗証も通りません。")) << BoxText(box);
    ASSERT_TRUE(WaitUntil([&] { return WindowText(GetDlgItem(box, kPasswordEditId)).empty(); }));
  }
  EXPECT_TRUE(program.process.Running()) << "the line lets nothing through";
  SaveScreenshot("password-line-unreadable");
  PressButton(box, IDCANCEL);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  PostMessageA(program.timer, WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.process.WaitExit());
  const std::string log = ReadFileBytes(folder.File("表ソ能予.log.csv"));
  const std::size_t line = log.rfind("\r\n", log.size() - 3) + 2;
  std::size_t field = line;
  for (int column = 0; column < 10; ++column) field = log.find(',', field) + 1;
  EXPECT_EQ(log.substr(field, log.find(',', field) - field), "0") << "refused passwords in " << log.substr(line);
}

TEST(SupervisionE2e, TheLimitEndsThroughAnOpenPasswordBoxWithoutAsking) {
  TempFolder folder;
  const std::string script = folder.File("箱.VTL");
  WriteFileBytes(script, ScriptText({":時限:7", kPasswordLine}));
  ASSERT_TRUE(ListenToDebugOutput());
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  PostMessageA(program.timer, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_NE(WaitForOwnedBox(program.timer), nullptr);
  ASSERT_TRUE(program.process.WaitExit(20000)) << "the limit came with the box open";
  EXPECT_EQ(WaitForDebugLine(program.process.Id(), "Vantorel ends: "), "time limit");
}

// With box open and a report of every 3 seconds: the report that falls due leaves the box
// alone (closed, it would answer for the user), and follows once `answer` is pressed.
void ExpectTheReportToWaitForTheAnswer(HWND timer, HWND box, int answer) {
  // The next multiple of 3 after the four ticks that follow the load.
  const int due = (std::max(CaptionSeconds(timer), 4) / 3 + 1) * 3;
  ASSERT_TRUE(WaitUntil([&] { return CaptionSeconds(timer) > due; }, 20000));
  EXPECT_TRUE(IsWindow(box)) << "the report closed the box as if answered";
  EXPECT_EQ(OwnedBoxes(timer), std::vector<HWND>{box}) << "no report box over it";
  PressButton(box, answer);
  HWND report = WaitForOwnedBoxSaying(timer, " 経過。");
  ASSERT_NE(report, nullptr) << "the report follows the answer";
  EXPECT_GE(CaptionSeconds(BoxText(report)), due);
  PressOk(report);
}

// A report that falls due while the password is being typed leaves the box open, as a cancel
// would refuse the entry and drop what was typed; the report follows once the box is answered.
TEST(SupervisionE2e, AReportFallingDueLeavesThePasswordBoxOpenAndFollowsIt) {
  TempFolder folder;
  const std::string script = folder.File("報告表.VTL");
  WriteFileBytes(script, ScriptText({":位置:200,100", ":警告:3", kPasswordLine}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  PostMessageA(program.timer, WM_SYSCOMMAND, SC_CLOSE, 0);
  HWND box = WaitForOwnedBox(program.timer);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(BoxSays(box, kAskText));
  ASSERT_NO_FATAL_FAILURE(ExpectTheReportToWaitForTheAnswer(program.timer, box, IDCANCEL));
  EXPECT_TRUE(program.process.Running()) << "the cancel leaves the program running";
}

// Shift with the version entry restarts the count, which asks for the password first: the
// restart comes once it is typed, with Shift let go to type it.
TEST(SupervisionE2e, ShiftWithTheVersionEntryRestartsTheCountOnceThePasswordIsTyped) {
  TempFolder folder;
  const std::string script = folder.File("予定表.VTL");
  WriteFileBytes(script, ScriptText({":位置:200,100", kPasswordLine}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  ASSERT_TRUE(WaitForCaption(program.timer, "  0：00：03"));
  HWND box = nullptr;
  {
    ShiftDown shift;
    ASSERT_TRUE(shift.Held());
    ASSERT_TRUE(Choose(program.timer, Entry(IDM_VERSION)));
    box = WaitForOwnedBox(program.timer);
  }
  ASSERT_TRUE(ReleaseModifiers());
  ASSERT_NE(box, nullptr) << "the restart asks first";
  EXPECT_TRUE(BoxSays(box, kAskText));
  TypePassword(box, kRightPassword);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  EXPECT_TRUE(WaitUntil([&] { return CaptionSeconds(program.timer) < 3; })) << WindowText(program.timer);
  EXPECT_EQ(WaitForOwnedBox(program.timer, kQuietMs), nullptr) << "the About box came instead";
}

TEST(SupervisionE2e, WithAPasswordAMenuHeldOpenDoesNotHoldTheLimitOff) {
  TempFolder folder;
  const std::string script = folder.File("メニュー.VTL");
  WriteFileBytes(script, ScriptText({":時限:7", kPasswordLine}));
  ASSERT_TRUE(ListenToDebugOutput());
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  ASSERT_NE(OpenMenu(program.timer), nullptr);
  ASSERT_TRUE(program.process.WaitExit(20000)) << "the limit came with the menu open";
  EXPECT_EQ(WaitForDebugLine(program.process.Id(), "Vantorel ends: "), "time limit");
}

// Growing the window by its frame opens the pane, which holds the end off: with a password only
// the edit entry may.
TEST(SupervisionE2e, WithAPasswordTheFrameDoesNotOpenThePane) {
  for (bool guarded : {false, true}) {
    TempFolder folder;
    const std::string script = folder.File("枠.VTL");
    WriteFileBytes(script, guarded ? ScriptText({kPasswordLine}) : ScriptText({":時限:1:00:00"}));
    Program program(script);
    ASSERT_NE(program.timer, nullptr);
    const RECT before = WindowRect(program.timer);
    SetWindowPos(program.timer, nullptr, 0, 0, before.right - before.left, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(WaitUntil([&] { return PaneOpen(program.timer); }, guarded ? 1000 : kWaitMs), !guarded) << guarded;
    EXPECT_EQ(WindowRect(program.timer).bottom - WindowRect(program.timer).top == before.bottom - before.top, guarded);
  }
}

// The pane opened with the password stays open; its keys that apply (Ctrl+Enter) and apply
// and save (Ctrl+S) ask again, as the apply and save entries do, before the edit takes effect.
TEST(SupervisionE2e, ThePanesApplyKeysAskForThePasswordAsTheirEntriesDo) {
  for (WORD key : {WORD('S'), WORD(VK_RETURN)}) {
    SCOPED_TRACE(key == 'S' ? "Ctrl+S" : "Ctrl+Enter");
    TempFolder folder;
    const std::string script = folder.File("予定表.VTL");
    const std::string original = ScriptText({":位置:200,100", ":時限:1:00:00", kPasswordLine});
    WriteFileBytes(script, original);
    Program program(script);
    ASSERT_NE(program.timer, nullptr);
    ASSERT_TRUE(Choose(program.timer, Entry(IDM_EDITOR)));
    HWND box = WaitForOwnedBox(program.timer);
    ASSERT_NE(box, nullptr) << "the edit entry asks";
    TypePassword(box, kRightPassword);
    ASSERT_TRUE(WaitUntil([&] { return PaneOpen(program.timer) && IsWindowVisible(Editor(program.timer)); }));
    HWND editor = Editor(program.timer);
    SetEditorText(editor, ScriptText({":位置:260,140"}));
    ASSERT_TRUE(TypeAtEnd(editor, ' '));
    SetForegroundWindow(program.timer);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == program.timer && FocusOf(program.timer) == editor; }));
    {
      ControlDown control;
      ASSERT_TRUE(control.Held());
      TapKey(key);
    }
    ASSERT_TRUE(ReleaseModifiers());

    box = WaitForOwnedBox(program.timer);
    ASSERT_NE(box, nullptr) << "the key applied without the password";
    EXPECT_TRUE(BoxSays(box, kAskText));
    EXPECT_EQ(ReadFileBytes(script), original);
    EXPECT_FALSE(WaitForPosition(program.timer, 260, 140, 300)) << "applied before the password";
    TypePassword(box, kRightPassword);
    EXPECT_TRUE(WaitForPosition(program.timer, 260, 140)) << "the text was applied";
    if (key == 'S') {
      EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(script).find(":位置:260,140") != std::string::npos; }));
    }
  }
}

TEST(SupervisionE2e, ANewPasswordTypedTwiceGoesIntoThePaneAsItsLine) {
  TempFolder folder;
  const std::string script = folder.File("new.VTL");
  WriteFileBytes(script, ScriptText({":時限:1:00:00"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_PASSWORD)));
  for (int time = 0; time < 2; ++time) {
    HWND box = WaitForOwnedBox(program.timer);
    ASSERT_NE(box, nullptr) << time;
    EXPECT_TRUE(BoxSays(box, time == 0 ? "新しい暗証を入れて下さい。" : "確かめのため、もう一度入れて下さい。"));
    TypePassword(box, "能予");
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  }
  ASSERT_TRUE(WaitUntil([&] { return PaneOpen(program.timer); }));
  std::string text;
  ASSERT_TRUE(WaitUntil([&] { return (text = WindowText(Editor(program.timer))).find(":暗証:") != std::string::npos; }));
  EXPECT_EQ(text.find("能予"), std::string::npos) << "never the password itself";
  const std::size_t at = text.find(":暗証:pbkdf2-sha256$200000$");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_EQ(text.find("\r\n", at) - at, 6 + 14 + 7 + 32 + 1 + 64) << text;
  SaveScreenshot("password-line-in-pane");
}

struct NewPasswordCase {
  const char* name;
  std::wstring pasted;
};

class UntakenNewPassword : public ::testing::TestWithParam<NewPasswordCase> {};

// A new password is kept only as Shift-JIS bytes: a character the code page lacks would become
// '?' and a password past 127 bytes would be cut, so that other text passed too. The box says
// so and stays, and no line is written.
TEST_P(UntakenNewPassword, IsRefusedInTheBoxAndWritesNoLine) {
  TempFolder folder;
  const std::string script = folder.File("表ソ.VTL");
  WriteFileBytes(script, ScriptText({":時限:1:00:00"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_PASSWORD)));
  HWND box = WaitForOwnedBox(program.timer);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(BoxSays(box, "新しい暗証を入れて下さい。"));
  // Pasted, as from a password manager: the field holds every character as it came.
  ASSERT_TRUE(PutTextOnClipboard(nullptr, GetParam().pasted));
  DWORD_PTR result = 0;
  SendMessageTimeoutA(GetDlgItem(box, kPasswordEditId), WM_PASTE, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &result);
  PressOk(box);
  EXPECT_TRUE(BoxSays(box, "長過ぎるか Shift-JIS に無い文字の有る暗証は使えません。"));
  EXPECT_EQ(WindowText(GetDlgItem(box, kPasswordEditId)), "") << "the typed text does not stay";
  EXPECT_EQ(OwnedBoxes(program.timer), std::vector<HWND>{box}) << "taken: the second box came";
  SaveScreenshot(std::string("password-untaken-") + GetParam().name);
  PressButton(box, IDCANCEL);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  EXPECT_FALSE(PaneOpen(program.timer)) << "a line was written";
}

INSTANTIATE_TEST_SUITE_P(SupervisionE2e, UntakenNewPassword,
                         ::testing::Values(NewPasswordCase{"LackingCharacters", L"\u8868\u30BD\u20AC\u00E9\U0001F511"},
                                           NewPasswordCase{"Past127Bytes", std::wstring(64, L'\u80FD')}),
                         [](const ::testing::TestParamInfo<NewPasswordCase>& info) { return std::string(info.param.name); });

TEST(SupervisionE2e, ARestartWithinThePeriodGoesOnCounting) {
  TempFolder folder;
  const std::string script = folder.File("続き.VTL");
  WriteFileBytes(script, ScriptText({":時限:10:00", ":継続:1:00:00"}));
  DeleteFileA(StateFileOf(script).c_str());
  {
    Program program(script);
    ASSERT_NE(program.timer, nullptr);
    ASSERT_TRUE(WaitForCaption(program.timer, "  0：00：04"));
  }  // closed from outside: the state is written on the way out
  Program again(script);
  ASSERT_NE(again.timer, nullptr);
  // The first tick's caption: one more than the count kept, where a fresh count would show 1.
  int seconds = -1;
  ASSERT_TRUE(WaitUntil([&] { return (seconds = CaptionSeconds(again.timer)) > 0; }));
  EXPECT_GE(seconds, 5) << "the count went on from where it was";
  // The state written at the start replaced the one read: nothing to tell.
  ASSERT_TRUE(WaitUntil([&] { return CaptionSeconds(again.timer) > seconds; }));
  if (HWND box = WaitForOwnedBox(again.timer, 1000)) ADD_FAILURE() << "a box: " << BoxText(box);
  SessionState state{};
  ASSERT_TRUE(ReadSessionStateFile(script.c_str(), &state));
  EXPECT_GE(state.counted, 4u);
  EXPECT_EQ(state.timeLimit, 600u);
}

// The script started again under another spelling of its path (a shortcut's relative way, the
// short name an old program passes) is the same script: the count goes on.
TEST(SupervisionE2e, ARestartByAnotherSpellingOfThePathGoesOnCounting) {
  TempFolder folder;
  const std::string script = folder.File("続き表.VTL");
  const std::string spare = folder.File("予備");
  ASSERT_TRUE(CreateDirectoryA(spare.c_str(), nullptr));
  WriteFileBytes(script, ScriptText({":時限:10:00", ":継続:1:00:00"}));
  const std::string shortName = ShortPath(script);
  ASSERT_FALSE(shortName.empty());
  ASSERT_NE(script, shortName) << "the temporary folder's name has a short form of its own";
  struct Case {
    const char* name;
    std::string first;
    std::string again;
  } cases[] = {
      {"a folder and back", script, spare + "\\..\\続き表.VTL"},
      {"the short name", script, shortName},
      {"the short name first", shortName, script},
      {"another drive letter onto the folder", script, OnTheRootDrive(script)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileA(StateFileOf(script).c_str());
    {
      Program program(c.first);
      ASSERT_NE(program.timer, nullptr);
      ASSERT_TRUE(WaitForCaption(program.timer, "  0：00：04"));
    }
    Program again(c.again);
    ASSERT_NE(again.timer, nullptr);
    int seconds = -1;
    ASSERT_TRUE(WaitUntil([&] { return (seconds = CaptionSeconds(again.timer)) > 0; }));
    EXPECT_GE(seconds, 5) << "the count went on from where it was";
  }
  DeleteFileA(StateFileOf(script).c_str());
}

// Shift with the version entry gives the session its time afresh: the kept state says so at
// once, not a minute later, so a program ended from Task Manager meanwhile does not go on from
// the count before the restart.
TEST(SupervisionE2e, ARestartedCountIsKeptAtOnce) {
  TempFolder folder;
  const std::string script = folder.File("続き表.VTL");
  WriteFileBytes(script, ScriptText({":時限:10:00", ":継続:1:00:00"}));
  ASSERT_TRUE(WriteSessionStateFile(StateOf(script, 500, ReadClockNow().local)));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return CaptionSeconds(program.timer) > 500; }));
  {
    ShiftDown shift;
    ASSERT_TRUE(shift.Held());
    ASSERT_TRUE(Choose(program.timer, Entry(IDM_VERSION)));
  }
  ASSERT_TRUE(ReleaseModifiers());
  ASSERT_TRUE(WaitUntil([&] { return CaptionSeconds(program.timer) < 30; })) << WindowText(program.timer);
  SessionState kept{};
  EXPECT_TRUE(WaitUntil([&] { return ReadSessionStateFile(script.c_str(), &kept) && kept.counted < 30; }))
      << "kept " << kept.counted;
}

TEST(SupervisionE2e, ARestartAfterTheLimitEndsAtOnceThroughTheQuitSection) {
  TempFolder folder;
  const std::string script = folder.File("終わり.VTL");
  WriteFileBytes(script, ScriptText({":時限:6", ":継続:日", ":終了:", "/L"}));
  DeleteFileA(StateFileOf(script).c_str());
  ASSERT_TRUE(ListenToDebugOutput());
  {
    Process first(ProgramPath(), script);
    ASSERT_TRUE(first.WaitExit(20000));
    EXPECT_EQ(WaitForDebugLine(first.Id(), "Vantorel ends: "), "time limit");
    EXPECT_EQ(WaitForDebugLine(first.Id(), "Vantorel session end: "), "lock");
  }
  Process again(ProgramPath(), script);
  HWND notice = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (HWND window : TopLevelWindows("VantorelEndNotice", again.Id())) {
      if (IsWindowVisible(window)) notice = window;
    }
    return notice != nullptr;
  }));
  EXPECT_EQ(GetWindow(notice, GW_OWNER), nullptr) << "it outlives the timer window";
  SaveScreenshot("time-used-up");
  EXPECT_EQ(WaitForDebugLine(again.Id(), "Vantorel ends: "), "time used up");
  EXPECT_EQ(WaitForDebugLine(again.Id(), "Vantorel session end: "), "lock") << "the quit section ran";
  EXPECT_TRUE(TopLevelWindows("　Vantorel", again.Id()).empty()) << "no timer window counts on";
  ASSERT_TRUE(again.WaitExit(20000)) << "gone once the notice has gone";
}

// A state that cannot be written (here another program holds its file) is told once:
// a restart would count from the beginning. The session goes on; the extension's write fails
// as well and is not told again.
TEST(SupervisionE2e, AStateThatCannotBeWrittenIsToldOnceAndTheSessionGoesOn) {
  TempFolder folder;
  const std::string script = folder.File("表ソ能予.VTL");
  WriteFileBytes(script, ScriptText({":時限:8", ":延長:4", ":継続:1:00:00"}));
  const std::string file = StateFileOf(script);
  ASSERT_FALSE(file.empty());
  WriteFileBytes(file, "an earlier record");
  // Another program holds the state file for the whole run: it can be neither read nor replaced.
  struct Held {
    HANDLE handle;
    ~Held() { CloseHandle(handle); }
  } held{CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)};
  ASSERT_NE(held.handle, INVALID_HANDLE_VALUE);
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  HWND box = WaitForOwnedBoxSaying(program.timer, "使った時間を書けませんでした。");
  ASSERT_NE(box, nullptr) << "the failed write at start is told";
  EXPECT_EQ(BoxText(box), file + " に\r\n使った時間を書けませんでした。\r\n起動し直すと、時限は初めから数えます。");
  SaveScreenshot("state-unwritten");
  PressOk(box);
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_LIMIT_ITEM)));
  EXPECT_EQ(WaitForOwnedBox(program.timer, 2000), nullptr) << "told once a run";
  ASSERT_TRUE(WaitForCaption(program.timer, "  0：00：09", 20000)) << "the limit of 8 was extended";
  ASSERT_TRUE(program.process.WaitExit(20000));
}

// A state that does not continue counts from zero and is replaced by the new session's.
TEST(SupervisionE2e, AnExpiredForeignOrDamagedStateIsIgnored) {
  TempFolder folder;
  const std::string script = folder.File("予定.VTL");
  WriteFileBytes(script, ScriptText({":時限:10:00", ":継続:1:00:00"}));
  const std::string file = StateFileOf(script);
  ASSERT_FALSE(file.empty());
  SessionState stale = StateOf(script, 500, ReadClockNow().local - 2 * 3600000ull);  // beyond the period
  stale.timeLimit = 600;
  SessionState foreign = stale;
  std::strcpy(foreign.scriptPath, folder.File("other.VTL").c_str());
  foreign.writtenLocal = ReadClockNow().local;
  auto bytesOf = [](const SessionState& state) {
    return std::string(reinterpret_cast<const char*>(&state), sizeof state);
  };
  const std::string cases[] = {bytesOf(stale), bytesOf(foreign), bytesOf(stale).substr(0, 100)};
  for (const std::string& bytes : cases) {
    WriteFileBytes(file, bytes);
    Program program(script);
    ASSERT_NE(program.timer, nullptr);
    ASSERT_TRUE(WaitForCaption(program.timer, "  0：00：01")) << WindowText(program.timer) << "\n" << bytes;
    SessionState now{};
    ASSERT_TRUE(ReadSessionStateFile(script.c_str(), &now)) << "replaced at start";
    EXPECT_LT(now.counted, 100u);
    EXPECT_STREQ(now.scriptPath, script.c_str());
  }
}

// A report that falls due while a test run asks before it locks leaves the question to the
// user (closed, it would be answered for them) and follows the answer.
TEST(SupervisionE2e, AReportFallingDueLeavesTheTestRunsQuestionOpen) {
  TempFolder folder;
  const std::string script = folder.File("能力表.VTL");
  WriteFileBytes(script, ScriptText({":位置:200,100", ":警告:3", ":終了:", "/L"}));
  ASSERT_TRUE(ListenToDebugOutput());
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_TEST_QUIT)));
  HWND box = WaitForOwnedBox(program.timer);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(BoxSays(box, "テストで画面をロックします。よろしいですか？"));
  ASSERT_NO_FATAL_FAILURE(ExpectTheReportToWaitForTheAnswer(program.timer, box, IDNO));
  EXPECT_EQ(WaitForDebugLine(program.process.Id(), "Vantorel session end: ", kQuietMs), "") << "No locks nothing";
}

TEST(SupervisionE2e, ATestRunLocksOnlyOnceTheUserSaysYes) {
  TempFolder folder;
  const std::string script = folder.File("test.VTL");
  WriteFileBytes(script, ScriptText({":終了:", "/L"}));
  ASSERT_TRUE(ListenToDebugOutput());
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  for (int answer : {IDNO, IDYES}) {
    ASSERT_TRUE(Choose(program.timer, Entry(IDM_TEST_QUIT)));
    HWND box = WaitForOwnedBox(program.timer);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(BoxSays(box, "テストで画面をロックします。よろしいですか？"));
    PressButton(box, answer);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    if (answer == IDNO) {
      EXPECT_EQ(WaitForDebugLine(program.process.Id(), "Vantorel session end: ", 1000), "");
    } else {
      EXPECT_EQ(WaitForDebugLine(program.process.Id(), "Vantorel session end: "), "lock");
    }
  }
  EXPECT_TRUE(program.process.Running());
}

}  // namespace
}  // namespace e2e
