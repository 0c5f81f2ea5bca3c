// Nothing the user types is lost on the real program: a closed pane takes no keys, the key
// write-back edits the line an apply reads, and an end with unapplied pane text asks first
// or, when nobody is there to answer, keeps the text in a file of its own beside the script
// (or the program), or in the local application data where that folder cannot be written.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/e2e/driver.h"
#include "resources/resource.h"
#include "script/script_file.h"
#include "tests/e2e/menu_driver.h"
#include "tests/tools/clipboard_text_win.h"

namespace e2e {
namespace {

bool PaneClosed(HWND timer) {
  RECT client{};
  return GetClientRect(timer, &client) && client.bottom == 0;
}

bool Modified(HWND editor) {
  DWORD_PTR modified = 0;
  SendMessageTimeoutA(editor, EM_GETMODIFY, 0, 0, SMTO_ABORTIFHUNG, 1000, &modified);
  return modified != 0;
}

bool BringToFront(HWND window) {
  SetForegroundWindow(window);
  return WaitUntil([&] { return GetForegroundWindow() == window; });
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(TypedWorkE2e, KeysTypedAfterThePaneClosesDoNotReachTheText) {
  TempFolder folder;
  const std::string text = ScriptText({":位置:200,150", "；keys"});
  WriteFileBytes(folder.File("keys.VTL"), text);
  Program program(folder.File("keys.VTL"));
  ASSERT_NE(program.timer, nullptr);
  HWND editor = OpenPane(program.timer);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(BringToFront(program.timer));
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(program.timer) == editor; }));
  TapKey('Q');  // the keys of this test do reach an open pane
  ASSERT_TRUE(WaitUntil([&] { return WindowText(editor).find('q') != std::string::npos; })) << WindowText(editor);
  SetEditorText(editor, text);

  struct Case {
    const char* name;
    std::function<void()> close;
  };
  const Case cases[] = {
      {"menu entry", [&] { Choose(program.timer, Entry(IDM_EDITOR)); }},
      {"close box", [&] { PostMessageA(program.timer, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"Esc in the pane", [] { TapKey(VK_ESCAPE); }},
  };
  for (const Case& c : cases) {
    if (PaneClosed(program.timer)) {
      ASSERT_EQ(OpenPane(program.timer), editor) << c.name;
    }
    ASSERT_TRUE(BringToFront(program.timer)) << c.name;
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(program.timer) == editor; })) << c.name;
    c.close();
    ASSERT_TRUE(WaitUntil([&] { return PaneClosed(program.timer); })) << c.name;
    // The focus moves with the next messages the timer window handles: on a loaded machine
    // later than the pane's closing.
    EXPECT_TRUE(WaitUntil([&] { return FocusOf(program.timer) == program.timer; }))
        << c.name << ": the focus goes back to the caption, not " << FocusOf(program.timer);

    // The compact window clicked: a real click on its caption, left of the close box.
    const RECT caption = WindowRect(program.timer);
    ASSERT_TRUE(RunXdotool("mousemove " + std::to_string(caption.left + 30) + " " +
                           std::to_string(caption.top + 8) + " click 1"))
        << c.name;
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == program.timer; })) << c.name;
    for (int key : {int{'X'}, int{'Y'}, VK_BACK, VK_DELETE, VK_RETURN}) TapKey(key);
    // The menu key opens the timer window's own popup menu at its bottom-left corner, never
    // the hidden control's context menu.
    TapKey(VK_APPS);
    HWND menu = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (menu = VisibleMenu(program.process.Id())) != nullptr; })) << c.name;
    if (menu != nullptr) {
      EXPECT_EQ(WindowRect(menu).left, caption.left) << c.name << ": the hidden control's context menu opened";
      EXPECT_EQ(WindowRect(menu).top, caption.bottom) << c.name << ": the hidden control's context menu opened";
      PressKeys(menu, {VK_ESCAPE});
      WaitUntil([&] { return VisibleMenu(program.process.Id()) == nullptr; });
    }
    EXPECT_EQ(WindowText(editor), text) << c.name;
    EXPECT_FALSE(Modified(editor)) << c.name << ": nothing for the apply entry";
  }
  SaveScreenshot("typed-work-closed-pane");
  EXPECT_TRUE(program.process.Running());
}

TEST(TypedWorkE2e, AvoidanceSwitchedOverTheShippedSessionScriptHoldsAfterTheApply) {
  TempFolder folder;
  const std::string example = ReadFileBytes(BuildFolder() + "\\examples\\session-1h.VTL");
  ASSERT_FALSE(example.empty());
  ASSERT_GT(example.find(":回避:\r\n"), 126u) << "the avoid line lies beyond the first 126 bytes";
  const std::string script = folder.File("session-1h.VTL");
  WriteFileBytes(script, example);
  Process other(FixturePath(), "title=Working");
  HWND fixture = FixtureWindow(other);
  ASSERT_NE(fixture, nullptr);

  std::unique_ptr<Program> program;
  {
    ShiftDown shift;  // no start section: nothing else is started
    ASSERT_TRUE(shift.Held());
    program = std::make_unique<Program>(script);
  }
  HWND timer = program->timer;
  ASSERT_NE(timer, nullptr);
  ASSERT_TRUE(Choose(timer, Entry(IDM_AVOID)));
  HWND editor = OpenPane(timer);
  ASSERT_NE(editor, nullptr);
  std::string expected = example;
  expected.replace(example.find(":回避:\r\n"), 8, ":回避:ON\r\n");
  EXPECT_TRUE(WaitUntil([&] { return WindowText(editor) == expected; })) << WindowText(editor);
  EXPECT_EQ(Count(WindowText(editor), ":回避:"), 1u);

  ASSERT_TRUE(Choose(timer, Entry(IDM_APPLY)));
  ASSERT_TRUE(Choose(timer, Entry(IDM_EDITOR)));
  ASSERT_TRUE(WaitUntil([&] { return PaneClosed(timer); }));
  // The applied text has avoidance on: the caption under the cursor sinks the window.
  ASSERT_TRUE(BringToFront(fixture));
  MoveCursorAwayFrom(timer);
  MoveCursorOnto(timer);
  EXPECT_TRUE(WaitUntil([&] { return !IsTopmost(timer); }, 3000)) << "avoidance went off with the apply";
  MoveCursorAwayFrom(timer);
  PostMessageA(fixture, WM_CLOSE, 0, 0);
  ShiftDown shift;  // no quit section either
  program.reset();
}

TEST(TypedWorkE2e, AMoveWithALatePositionLineRewritesThatLineAndTheApplyKeepsIt) {
  TempFolder folder;
  const std::string comment = "；" + std::string(130, 'x');
  WriteFileBytes(folder.File("late.VTL"), ScriptText({comment, ":位置:100,100", ":回避:"}));
  Program program(folder.File("late.VTL"));
  ASSERT_NE(program.timer, nullptr);
  HWND editor = OpenPane(program.timer);
  ASSERT_NE(editor, nullptr);
  SetWindowPos(program.timer, nullptr, 260, 180, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const std::string expected = ScriptText({comment, ":位置:260,180", ":回避:"});
  EXPECT_TRUE(WaitUntil([&] { return WindowText(editor) == expected; })) << WindowText(editor);

  ASSERT_TRUE(Choose(program.timer, Entry(IDM_APPLY)));
  EXPECT_FALSE(WaitForPosition(program.timer, 100, 100, kQuietMs)) << "the old line won the apply";
  EXPECT_EQ(WindowRect(program.timer).left, 260);
  EXPECT_EQ(WindowRect(program.timer).top, 180);
  EXPECT_EQ(WindowText(editor), expected);
}

// An edit typed in the pane, then the pane closed: what an exit or an end must not lose.
// Opens the pane, adds the line (as the program puts text in) and types a key after it, then
// closes the pane; the pane's text, or empty when a step failed.
std::string TypeAndClose(HWND timer, const std::string& added = "") {
  HWND editor = OpenPane(timer);
  if (editor == nullptr) return "";
  if (!added.empty()) SetEditorText(editor, WindowText(editor) + added);
  if (!TypeAtEnd(editor, ';')) return "";
  const std::string typed = WindowText(editor);
  PostMessageA(timer, WM_SYSCOMMAND, SC_CLOSE, 0);  // with the pane open: closes the pane
  return WaitUntil([&] { return PaneClosed(timer); }) ? typed : "";
}

TEST(TypedWorkE2e, AnExitByHandWithUnappliedEditsAsksFirst) {
  TempFolder folder;
  const std::string script = folder.File("ask.VTL");
  const std::string original = ScriptText({":位置:200,150"});
  struct Case {
    const char* name;
    int answer;
    bool ends;
    bool saved;
  };
  const Case cases[] = {
      {"stay", IDCANCEL, false, false},
      {"discard", IDNO, true, false},
      {"apply and save", IDYES, true, true},
  };
  for (const Case& c : cases) {
    WriteFileBytes(script, original);
    Program program(script);
    ASSERT_NE(program.timer, nullptr) << c.name;
    const std::string typed = TypeAndClose(program.timer);
    ASSERT_FALSE(typed.empty()) << c.name;
    PostMessageA(program.timer, WM_SYSCOMMAND, SC_CLOSE, 0);  // with the pane closed: the exit
    HWND box = WaitForOwnedBox(program.timer);
    ASSERT_NE(box, nullptr) << c.name;
    EXPECT_NE(BoxText(box).find("有効にされていません"), std::string::npos) << c.name << ": " << BoxText(box);
    if (c.answer == IDCANCEL) SaveScreenshot("typed-work-exit-question");
    PressButton(box, c.answer);
    EXPECT_EQ(program.process.WaitExit(c.ends ? kWaitMs : kQuietMs), c.ends) << c.name;
    EXPECT_EQ(ReadFileBytes(script), c.saved ? typed : original) << c.name;
    EXPECT_FALSE(FileExists(folder.File("ask.unsaved.VTL"))) << c.name << ": an exit by hand leaves no copy";
    if (!c.ends) {
      EXPECT_EQ(WindowText(Editor(program.timer)), typed) << c.name << ": the edits are still there";
      ASSERT_TRUE(Choose(program.timer, Entry(IDM_EXIT)));  // the exit entry asks the same
      box = WaitForOwnedBox(program.timer);
      ASSERT_NE(box, nullptr) << c.name;
      PressButton(box, IDNO);
      EXPECT_TRUE(program.process.WaitExit()) << c.name;
    }
  }
}

TEST(TypedWorkE2e, ALoadOverUnappliedEditsAsksFirst) {
  TempFolder folder;
  const std::string first = folder.File("first.VTL");
  const std::string second = folder.File("second.VTL");
  WriteFileBytes(first, ScriptText({":位置:200,150"}));
  WriteFileBytes(second, ScriptText({":位置:260,180", "；second"}));
  Program program(first);
  ASSERT_NE(program.timer, nullptr);
  const std::string typed = TypeAndClose(program.timer);
  ASSERT_FALSE(typed.empty());
  for (int answer : {IDCANCEL, IDNO}) {
    ASSERT_TRUE(Choose(program.timer, Entry(IDM_OPEN))) << answer;
    ASSERT_TRUE(FillFileDialog(program.timer, " VTL ファイルの読み込み", second)) << answer;
    HWND box = WaitForOwnedBoxSaying(program.timer, "有効にされていません");
    ASSERT_NE(box, nullptr) << answer;
    PressButton(box, answer);
    if (answer == IDCANCEL) {
      EXPECT_FALSE(WaitForPosition(program.timer, 260, 180, kQuietMs)) << "loaded although the user stayed";
      EXPECT_EQ(WindowText(Editor(program.timer)), typed);
    } else {
      EXPECT_TRUE(WaitForPosition(program.timer, 260, 180));
      EXPECT_EQ(WindowText(Editor(program.timer)), ScriptText({":位置:260,180", "；second"}));
    }
  }
}

TEST(TypedWorkE2e, ARefusedApplySaysWhyInABox) {
  TempFolder folder;
  WriteFileBytes(folder.File("refuse.VTL"), ScriptText({":位置:200,150"}));
  Program program(folder.File("refuse.VTL"));
  ASSERT_NE(program.timer, nullptr);
  HWND editor = OpenPane(program.timer);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(TypeAndApply(program.timer, editor, "no header\r\n:位置:10,10\r\n"));
  HWND box = WaitForOwnedBox(program.timer);
  ASSERT_NE(box, nullptr) << "a beep alone goes unheard";
  EXPECT_NE(BoxText(box).find("有効に出来ません"), std::string::npos) << BoxText(box);
  SaveScreenshot("typed-work-refused-apply");
  PressOk(box);
  EXPECT_FALSE(WaitForPosition(program.timer, 10, 10, kQuietMs)) << "nothing applied";
}

// Each automatic end keeps its text in a file of its own, never over the one an earlier end
// kept, and the next start names the newest.
TEST(TypedWorkE2e, ATimeLimitKeepsUnappliedEditsBesideTheScriptForTheNextStart) {
  TempFolder folder;
  const std::string script = folder.File("予定表.VTL");
  const std::string kept[] = {folder.File("予定表.unsaved.VTL"), folder.File("予定表.unsaved-2.VTL")};
  const std::string seen[] = {folder.File("quit-section-saw-the-first"), folder.File("quit-section-saw-the-second")};
  const std::string text = ScriptText({":位置:200,150", ":時限:8", ":終了:", "/+" + kept[0], FixtureLine(seen[0]), "/.",
                                       "/+" + kept[1], FixtureLine(seen[1]), "/."});
  WriteFileBytes(script, text);
  std::string typed[2];
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "the first end" : "the second end");
    Program program(script);
    ASSERT_NE(program.timer, nullptr);
    if (run == 1) {
      HWND box = WaitForOwnedBox(program.timer);
      ASSERT_NE(box, nullptr) << "the start says that the first one is there";
      EXPECT_EQ(BoxText(box).rfind("予定表.unsaved.VTL に", 0), 0u) << BoxText(box);
      PressOk(box);
    }
    typed[run] = TypeAndClose(program.timer, run == 0 ? "；first\r\n" : "；second\r\n");
    ASSERT_FALSE(typed[run].empty());
    ASSERT_TRUE(program.process.WaitExit(20000)) << "the time limit ends the program without asking";
    EXPECT_TRUE(Appears(seen[run])) << "the file is there before the quit section runs";
  }
  EXPECT_EQ(ReadFileBytes(kept[0]), typed[0]) << "the first kept text stays as it was";
  EXPECT_EQ(ReadFileBytes(kept[1]), typed[1]);
  EXPECT_EQ(ReadFileBytes(script), text) << "the script itself stays as it was";
  Program next(script);
  ASSERT_NE(next.timer, nullptr);
  HWND box = WaitForOwnedBox(next.timer);
  ASSERT_NE(box, nullptr) << "the next start says that the file exists";
  EXPECT_EQ(BoxText(box).rfind("予定表.unsaved-2.VTL に", 0), 0u) << BoxText(box);
  SaveScreenshot("typed-work-unsaved-notice");
  PressOk(box);
}

// Text the user pastes at the end of the pane's text: the edit control takes it from the
// clipboard itself, so no character is converted on the way.
bool PasteAtEnd(HWND editor, const std::wstring& text) {
  if (!PutTextOnClipboard(nullptr, text)) return false;
  DWORD_PTR result = 0;
  SendMessageTimeoutA(editor, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF, SMTO_ABORTIFHUNG, 1000, &result);
  return SendMessageTimeoutA(editor, WM_PASTE, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
}

// Pasted characters that Shift-JIS lacks would be kept as "?": such a text is kept as UTF-8
// with its mark, every character as the pane showed it.
TEST(TypedWorkE2e, AnAutomaticEndKeepsPastedCharactersShiftJisLacksAsTheyWere) {
  TempFolder folder;
  const std::string script = folder.File("表ソ.VTL");
  WriteFileBytes(script, ScriptText({":位置:200,150", ":時限:8"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  HWND editor = OpenPane(program.timer);
  ASSERT_NE(editor, nullptr);
  const std::wstring pasted = L"\uFF1B\U00020BB7\u91CE\u5BB6 \uD55C\uAE00 \U0001F600 caf\u00E9\r\n";
  ASSERT_TRUE(PasteAtEnd(editor, pasted));
  ASSERT_TRUE(WaitUntil([&] { return Modified(editor); }));
  PostMessageA(program.timer, WM_SYSCOMMAND, SC_CLOSE, 0);  // with the pane open: closes the pane
  ASSERT_TRUE(WaitUntil([&] { return PaneClosed(program.timer); }));
  ASSERT_TRUE(program.process.WaitExit(20000)) << "the time limit ends the program without asking";
  const std::wstring shown = L"Vantorel\r\n:\u4F4D\u7F6E:200,150\r\n:\u6642\u9650:8\r\n" + pasted;
  EXPECT_EQ(ReadFileBytes(folder.File("表ソ.unsaved.VTL")), "\xEF\xBB\xBF" + Utf8(shown));
}

std::string LocalAppData() {
  char folder[MAX_PATH] = "";
  const DWORD length = GetEnvironmentVariableA("LOCALAPPDATA", folder, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(folder, length) : std::string();
}

// Started without a script, the program keeps the text beside itself under its default
// script's name; where its folder cannot be written, in the local application data, and the
// next start names that whole path.
TEST(TypedWorkE2e, WithoutAScriptTheTextIsKeptBesideTheProgramOrElseInTheLocalApplicationData) {
  TempFolder folder;
  const std::string name = "予定表" + std::to_string(GetCurrentProcessId());  // apart from other runs
  const std::string program = folder.File(name + ".exe");
  ASSERT_TRUE(CopyFileA(ProgramPath().c_str(), program.c_str(), FALSE));
  const std::string appData = LocalAppData();
  ASSERT_FALSE(appData.empty());
  const std::string beside = folder.File(name + ".unsaved.VTL");
  // Named with a hash of the default script's whole path, apart from programs of that name
  // in other folders.
  char hash[17];
  WriteHashDigits(hash, CaseFoldedHash(folder.File(name + ".VTL").c_str()));
  const std::string elsewhere = appData + "\\Vantorel\\" + name + "-" + hash + ".unsaved.VTL";
  struct Cleanup {
    std::string path;
    ~Cleanup() { DeleteFileA(path.c_str()); }
  } cleanup{elsewhere};
  ASSERT_FALSE(FileExists(elsewhere));

  std::string typed[2];
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "beside the program" : "the program's folder cannot be written");
    std::unique_ptr<UnwritableFolder> locked;
    if (run == 1) {
      locked = std::make_unique<UnwritableFolder>(folder.Path());
      ASSERT_TRUE(locked->Locked());
    }
    Process started(program);
    HWND timer = WaitForTimerWindow(started.Id());
    ASSERT_NE(timer, nullptr);
    if (run == 1) {
      HWND box = WaitForOwnedBox(timer);
      ASSERT_NE(box, nullptr) << "the start names the text kept beside the program";
      EXPECT_EQ(BoxText(box).rfind(name + ".unsaved.VTL に", 0), 0u) << BoxText(box);
      PressOk(box);
    }
    typed[run] = TypeAndClose(timer, run == 0 ? "；first\r\n" : "；second\r\n");
    ASSERT_FALSE(typed[run].empty());
    PostMessageA(timer, WM_CLOSE, 0, 0);  // a close from outside: nobody is asked
    ASSERT_TRUE(started.WaitExit());
  }
  EXPECT_EQ(ReadFileBytes(beside), typed[0]) << "the first end keeps it beside the program";
  EXPECT_EQ(ReadFileBytes(elsewhere), typed[1]) << "the second, whose folder took nothing, in " << appData;

  Process next(program);
  HWND timer = WaitForTimerWindow(next.Id());
  ASSERT_NE(timer, nullptr);
  HWND box = WaitForOwnedBox(timer);
  ASSERT_NE(box, nullptr) << "the next start says where the newest went";
  const std::string said = BoxText(box);
  EXPECT_EQ(said.rfind(elsewhere + " に", 0), 0u) << said;
  EXPECT_NE(said.find("元のフォルダには書き込めませんでした"), std::string::npos) << said;
  SaveScreenshot("typed-work-kept-elsewhere-notice");
  PressOk(box);
  PostMessageA(timer, WM_CLOSE, 0, 0);
  EXPECT_TRUE(next.WaitExit());
}

// Ctrl+S without a script applies the text and asks where to save it: a logoff while that
// dialog is open keeps the text, which is then in no file, beside the program.
TEST(TypedWorkE2e, AnEndWhileCtrlSAsksWhereToSaveKeepsTheText) {
  TempFolder folder;
  const std::string name = "能書き" + std::to_string(GetCurrentProcessId());
  const std::string program = folder.File(name + ".exe");
  ASSERT_TRUE(CopyFileA(ProgramPath().c_str(), program.c_str(), FALSE));
  Process started(program);
  HWND timer = WaitForTimerWindow(started.Id());
  ASSERT_NE(timer, nullptr);
  HWND editor = OpenPane(timer);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(TypeAtEnd(editor, ';'));
  const std::string typed = WindowText(editor);
  ASSERT_TRUE(BringToFront(timer));
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(timer) == editor; }));
  {
    ControlDown control;
    ASSERT_TRUE(control.Held());
    TapKey('S');
  }
  ASSERT_TRUE(ReleaseModifiers());
  ASSERT_NE(TypeIntoFileDialog(timer, " VTL ファイルの保存", folder.File("予定表.VTL")), nullptr);

  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutA(timer, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &answer));
  ASSERT_TRUE(started.WaitExit());
  EXPECT_EQ(ReadFileBytes(folder.File(name + ".unsaved.VTL")), typed) << "the applied text was in no file";
  EXPECT_FALSE(FileExists(folder.File("予定表.VTL")));
}

}  // namespace
}  // namespace e2e
