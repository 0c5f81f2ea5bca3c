// The popup menu of the real program as a user works it: a right click on the caption, keys
// to move to an entry and pick it, the file dialogs filled in, and the effects checked from
// outside (another process cannot read the menu's items under Wine).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/driver.h"
#include "resources/resource.h"
#include "tests/e2e/menu_driver.h"

namespace e2e {
namespace {

constexpr UINT kTaskbarMenuRequest = 0x0313;

// The user brings window to the front and then moves over the timer's caption, which is when
// the program notes the window that its bind entry would bind.
void ComeFrom(HWND window, HWND timer) {
  SetForegroundWindow(window);
  WaitUntil([&] { return GetForegroundWindow() == window; });
  PostMessageA(timer, WM_NCMOUSEMOVE, HTCAPTION, 0);
}

TEST(PopupMenu, ClosedWithEscapeChangesNothing) {
  TempFolder folder;
  const std::string script = folder.File("still.VTL");
  const std::string marker = folder.File("quit.txt");
  WriteFileBytes(script, ScriptText({":位置:100,50", ":時限:30", ":終了:", FixtureLine(marker)}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  ASSERT_TRUE(WaitForCaption(program.timer, "  0：00：01"));
  HWND menu = OpenMenu(program.timer);
  ASSERT_NE(menu, nullptr);
  SaveScreenshot("menu-open");
  PressKeys(menu, {VK_DOWN, VK_DOWN, VK_ESCAPE});
  EXPECT_TRUE(WaitUntil([&] { return VisibleMenu(program.process.Id()) == nullptr; }));
  ASSERT_TRUE(WaitForCaption(program.timer, "  0：00：04")) << "the count goes on";
  EXPECT_TRUE(program.process.Running());
  EXPECT_TRUE(OwnedBoxes(program.timer).empty());
  EXPECT_EQ(Editor(program.timer), nullptr);
  EXPECT_FALSE(FileExists(marker));
  RECT rect = WindowRect(program.timer);
  EXPECT_EQ(rect.left, 100);
  EXPECT_EQ(rect.top, 50);
}

TEST(PopupMenu, ApplyIsUnavailableUntilTheTextIsEditedAndThenTakesEffect) {
  TempFolder folder;
  const std::string script = folder.File("apply.VTL");
  WriteFileBytes(script, ScriptText({":位置:100,50"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  HWND editor = OpenPane(program.timer);
  ASSERT_NE(editor, nullptr);
  SetEditorText(editor, ScriptText({":位置:300,200", ":時限:1"}));
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_APPLY)));
  EXPECT_FALSE(WaitForPosition(program.timer, 300, 200, kQuietMs)) << "applied without an edit";

  ASSERT_TRUE(TypeAtEnd(editor, ';'));
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_APPLY)));
  EXPECT_TRUE(WaitForPosition(program.timer, 300, 200));
  SaveScreenshot("menu-applied-with-pane-open");
  // The close box closes the pane first; with the pane closed the new limit of one second
  // ends the program once the grace period is over.
  Sleep(kQuietMs);
  EXPECT_TRUE(program.process.Running()) << "the limit waits while the pane is open";
  PostMessageA(program.timer, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(editor); }));
  ASSERT_TRUE(program.process.WaitExit());
  EXPECT_EQ(program.process.ExitCode(), 0u);
}

TEST(PopupMenu, SaveWritesTheAppliedTextOnlyAfterAnApply) {
  TempFolder folder;
  const std::string script = folder.File("save.VTL");
  WriteFileBytes(script, ScriptText({":位置:100,50"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  const std::string outside = ScriptText({"；written by another program"});
  WriteFileBytes(script, outside);
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_SAVE)));
  Sleep(kQuietMs);
  EXPECT_EQ(ReadFileBytes(script), outside) << "saved right after the load";

  HWND editor = OpenPane(program.timer);
  ASSERT_NE(editor, nullptr);
  const std::string typed = ScriptText({":位置:100,50", ":警告:10:00"});
  ASSERT_TRUE(TypeAndApply(program.timer, editor, typed));
  const std::string applied = typed + ";";
  SetEditorText(editor, ScriptText({":位置:100,50", ":警告:99"}));
  ASSERT_TRUE(TypeAtEnd(editor, ';'));  // edited, not applied

  ASSERT_TRUE(Choose(program.timer, Entry(IDM_SAVE)));
  EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(script) == applied; })) << ReadFileBytes(script);

  WriteFileBytes(script, outside);
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_SAVE)));
  Sleep(kQuietMs);
  EXPECT_EQ(ReadFileBytes(script), outside) << "saved right after a save";
}

// A script as today's Notepad saves it (UTF-8 with a BOM) works, and stays UTF-8 after a save.
TEST(PopupMenu, AUtf8ScriptLoadsAndIsSavedBackAsUtf8) {
  TempFolder folder;
  const std::string script = folder.File("notepad.VTL");
  const std::string bom = "\xEF\xBB\xBF";
  WriteFileBytes(script, bom + u8"Vantorel\r\n:位置:100,50\r\n:時限:1:00:00\r\n");
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  EXPECT_TRUE(WaitForPosition(program.timer, 100, 50)) << "the position key is read";
  EXPECT_TRUE(OwnedBoxes(program.timer).empty());

  HWND editor = OpenPane(program.timer);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(WindowText(editor), "Vantorel\r\n:位置:100,50\r\n:時限:1:00:00\r\n");  // Shift-JIS in the pane
  ASSERT_TRUE(TypeAndApply(program.timer, editor, "Vantorel\r\n:位置:100,50\r\n:警告:10:00\r\n"));
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_SAVE)));
  const std::string saved = bom + u8"Vantorel\r\n:位置:100,50\r\n:警告:10:00\r\n;";
  EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(script) == saved; })) << ReadFileBytes(script);
}

TEST(PopupMenu, SaveAsUnderTheScriptOfAnotherInstanceIsRefused) {
  TempFolder folder;
  const std::string mine = folder.File("mine.VTL");
  const std::string theirs = folder.File("theirs.VTL");
  WriteFileBytes(mine, ScriptText({":位置:100,50"}));
  WriteFileBytes(theirs, ScriptText({":位置:100,300"}));
  Program first(mine);
  Program second(theirs);
  ASSERT_NE(first.timer, nullptr);
  ASSERT_NE(second.timer, nullptr);

  ASSERT_TRUE(Choose(first.timer, Entry(IDM_SAVE_AS)));
  ASSERT_TRUE(FillFileDialog(first.timer, " VTL ファイルの保存", theirs));
  // The dialog asks before replacing an existing file; the refusal comes after the yes.
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (HWND candidate : TopLevelWindows("#32770", first.process.Id())) {
      if (!IsWindowVisible(candidate)) continue;
      if (GetDlgItem(candidate, IDYES) != nullptr) {
        PostMessageA(GetDlgItem(candidate, IDYES), BM_CLICK, 0, 0);
      } else if (GetWindow(candidate, GW_OWNER) == first.timer && GetDlgItem(candidate, 0xFFFF) != nullptr) {
        box = candidate;
      }
    }
    return box != nullptr;
  }));
  EXPECT_EQ(BoxText(box), "同一 VTL での二重起動は\r\n出来ません。");
  SaveScreenshot("menu-save-as-refused");
  PressOk(box);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  EXPECT_EQ(ReadFileBytes(theirs), ScriptText({":位置:100,300"}));
  EXPECT_TRUE(first.process.Running());
  EXPECT_TRUE(second.process.Running());
}

TEST(PopupMenu, OpenLoadsAnotherScriptAndTakesOverItsName) {
  TempFolder folder;
  const std::string first = folder.File("first.VTL");
  const std::string other = folder.File("other.VTL");
  WriteFileBytes(first, ScriptText({":位置:100,50"}));
  WriteFileBytes(other, ScriptText({":位置:320,240"}));
  Program program(first);
  ASSERT_NE(program.timer, nullptr);
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_OPEN)));
  ASSERT_TRUE(FillFileDialog(program.timer, " VTL ファイルの読み込み", other));
  EXPECT_TRUE(WaitForPosition(program.timer, 320, 240));

  // The program now holds other.VTL: a start on it is refused, one on first.VTL is not.
  Process refused(ProgramPath(), other);
  HWND box = WaitForUnownedBox(refused.Id());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(BoxText(box), "同一 VTL での二重起動は\r\n出来ません。");
  PressOk(box);
  EXPECT_TRUE(refused.WaitExit());
  Program again(first);
  EXPECT_NE(again.timer, nullptr);

  // A file the program rejects leaves the script and the place as they were.
  const std::string broken = folder.File("broken.VTL");
  WriteFileBytes(broken, "not a script\r\n:位置:500,500\r\n");
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_OPEN)));
  ASSERT_TRUE(FillFileDialog(program.timer, " VTL ファイルの読み込み", broken));
  EXPECT_FALSE(WaitForPosition(program.timer, 500, 500, kQuietMs));
  EXPECT_TRUE(WaitForPosition(program.timer, 320, 240));
}

TEST(PopupMenu, BindEndsTheProgramWithTheBoundWindowAndBindingTwiceUnbinds) {
  TempFolder folder;
  const std::string script = folder.File("bind.VTL");
  WriteFileBytes(script, ScriptText({":位置:100,50"}));
  Program program(script);
  Process firstFixture(FixturePath(), "title=First");
  Process secondFixture(FixturePath(), "title=Second");
  HWND first = FixtureWindow(firstFixture);
  HWND second = FixtureWindow(secondFixture);
  ASSERT_NE(program.timer, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(WaitForCaption(program.timer, "  0：00：05")) << "past the grace period";

  ComeFrom(first, program.timer);
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_CLOSE_WITH)));
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_CLOSE_WITH)));
  PostMessageA(first, WM_CLOSE, 0, 0);
  ASSERT_TRUE(firstFixture.WaitExit());
  Sleep(2500);
  EXPECT_TRUE(program.process.Running()) << "unbound by the second choice";

  ComeFrom(second, program.timer);
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_CLOSE_WITH)));
  Sleep(kQuietMs);
  EXPECT_TRUE(program.process.Running());
  PostMessageA(second, WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.process.WaitExit(5000)) << "ends with the bound window";
  EXPECT_EQ(program.process.ExitCode(), 0u);
}

TEST(PopupMenu, AvoidanceByCommandIsWrittenIntoTheTextWhenThePaneOpens) {
  TempFolder folder;
  const std::string script = folder.File("avoid.VTL");
  WriteFileBytes(script, ScriptText({":位置:100,50", ":回避:"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_AVOID)));
  HWND editor = OpenPane(program.timer);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return WindowText(editor) == ScriptText({":位置:100,50", ":回避:ON"}); }))
      << WindowText(editor);
  EXPECT_EQ(ReadFileBytes(script), ScriptText({":位置:100,50", ":回避:"})) << "nothing saved";
}

// The next apply reads the pane's text: the choice made from the menu is in it at once, so
// the apply and the save keep it.
TEST(PopupMenu, AvoidanceByCommandWithThePaneOpenIsWrittenAtOnceAndKeptByTheApply) {
  TempFolder folder;
  const std::string script = folder.File("予定表ソ.VTL");
  WriteFileBytes(script, ScriptText({":位置:100,50", "；能書き", ":回避:", ":時限:1:00:00"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  HWND editor = OpenPane(program.timer);
  ASSERT_NE(editor, nullptr);

  ASSERT_TRUE(Choose(program.timer, Entry(IDM_AVOID)));
  const std::string on = ScriptText({":位置:100,50", "；能書き", ":回避:ON", ":時限:1:00:00"});
  EXPECT_TRUE(WaitUntil([&] { return WindowText(editor) == on; })) << WindowText(editor);
  ASSERT_TRUE(TypeAtEnd(editor, ';'));
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_APPLY)));
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_SAVE)));
  EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(script) == on + ";"; })) << ReadFileBytes(script);

  ASSERT_TRUE(Choose(program.timer, Entry(IDM_AVOID)));
  EXPECT_TRUE(WaitUntil([&] {
    return WindowText(editor) == ScriptText({":位置:100,50", "；能書き", ":回避:", ":時限:1:00:00"}) + ";";
  })) << WindowText(editor);
}

TEST(PopupMenu, TestEntriesRunTheSectionsAndTheProgramGoesOn) {
  TempFolder folder;
  const std::string script = folder.File("sections.VTL");
  const std::string started = folder.File("start.txt");
  const std::string quitted = folder.File("quit.txt");
  WriteFileBytes(script, ScriptText({":起動:", FixtureLine(started), "", ":終了:", FixtureLine(quitted)}));
  std::unique_ptr<Program> program;
  {
    ShiftDown shift;  // so the start section waits for the test entry
    ASSERT_TRUE(shift.Held());
    program.reset(new Program(script));
    ASSERT_NE(program->timer, nullptr);
    ASSERT_TRUE(WaitForCaption(program->timer, "  0：00：01"));
  }
  EXPECT_FALSE(FileExists(started));
  ASSERT_TRUE(Choose(program->timer, Entry(IDM_TEST_START)));
  EXPECT_TRUE(Appears(started));
  ASSERT_TRUE(Choose(program->timer, Entry(IDM_TEST_QUIT)));
  EXPECT_TRUE(Appears(quitted));
  DeleteFileA(quitted.c_str());
  EXPECT_TRUE(program->process.Running());

  ASSERT_TRUE(Choose(program->timer, Entry(IDM_EXIT)));
  ASSERT_TRUE(program->process.WaitExit());
  EXPECT_EQ(program->process.ExitCode(), 0u);
  EXPECT_TRUE(Appears(quitted)) << "the exit entry runs the quit section";
}

TEST(PopupMenu, VersionWithShiftRestartsTheCountAndWithoutShowsTheAboutBox) {
  TempFolder folder;
  const std::string script = folder.File("version.VTL");
  WriteFileBytes(script, ScriptText({":位置:100,50"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  ASSERT_TRUE(WaitForCaption(program.timer, "  0：00：03"));
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_VERSION)));
  HWND box = WaitForOwnedBox(program.timer);
  ASSERT_NE(box, nullptr);
  const long atBox = CaptionSeconds(program.timer);  // a restart would read 0 or 1 here
  EXPECT_EQ(WindowText(box), "　Vantorel 1.500");
  const std::string aboutStart = "指定されたファイルを起動し  \r\n時間をカウントします。\r\n";
  EXPECT_EQ(BoxText(box).rfind(aboutStart, 0), 0u) << BoxText(box);
  SaveScreenshot("menu-about-box");
  PressOk(box);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  // Without Shift the count goes on from where it was, however long the box and its screenshot
  // took (the captions have a fixed width).
  EXPECT_GE(atBox, 3);
  ASSERT_TRUE(WaitUntil([&] { return CaptionSeconds(program.timer) > atBox; }));
  EXPECT_EQ(WindowText(program.timer).size(), 11u) << WindowText(program.timer);

  // The Shift half comes last: run before the About box, it was followed (under Wine) by the
  // desktop process going away during the next test's minimise, leaving this driver without
  // a screen. Shift is held in X as well: one pressed only with SendInput is lost while the
  // menu is up.
  ShiftDown shift;
  ASSERT_TRUE(shift.Held());
  const long beforeRestart = CaptionSeconds(program.timer);
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_VERSION)));
  // Below the count before it, however late the driver looks: a late tick would not be waited for.
  EXPECT_TRUE(WaitUntil([&] { return CaptionSeconds(program.timer) < beforeRestart; })) << WindowText(program.timer);
  EXPECT_EQ(WaitForOwnedBox(program.timer, kQuietMs), nullptr) << "the About box came up with Shift held";
}

TEST(PopupMenu, FromTheTaskbarWhileMinimisedTheMenuRestoresTheWindow) {
  TempFolder folder;
  const std::string script = folder.File("minimised.VTL");
  WriteFileBytes(script, ScriptText({":位置:100,50"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_MINIMIZE)));
  ASSERT_TRUE(WaitUntil([&] { return IsIconic(program.timer) != FALSE; }));

  const POINT taskbarButton = {200, 400};
  HWND menu = OpenMenu(program.timer, kTaskbarMenuRequest, taskbarButton);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(WindowRect(menu).left, taskbarButton.x);
  PressKeys(menu, Entry(IDM_EDITOR));  // grayed while minimised: the pane stays shut
  Sleep(500);
  PressKeys(menu, {VK_ESCAPE});
  EXPECT_TRUE(WaitUntil([&] { return VisibleMenu(program.process.Id()) == nullptr; }));
  EXPECT_EQ(Editor(program.timer), nullptr);

  menu = OpenMenu(program.timer, kTaskbarMenuRequest, taskbarButton);
  ASSERT_NE(menu, nullptr);
  PressKeys(menu, Entry(IDM_MINIMIZE));
  EXPECT_TRUE(WaitUntil([&] { return IsIconic(program.timer) == FALSE; }));
  EXPECT_TRUE(WaitForPosition(program.timer, 100, 50));
}

// A report that falls due while a dialog or the About box is showing closes it as a cancel
// would: what was typed into a file dialog is neither loaded nor saved. The report's box
// follows, and is answered like any other.
TEST(PopupMenu, AReportThatFallsDueClosesTheFileDialogsAndTheAboutBoxAsCancelled) {
  TempFolder folder;
  const std::string script = folder.File("dialogs.VTL");
  const std::string other = folder.File("other.VTL");
  const std::string saveAs = folder.File("new.VTL");
  WriteFileBytes(script, ScriptText({":位置:100,50", ":警告:6"}));
  WriteFileBytes(other, ScriptText({":位置:300,300"}));
  struct Case {
    const char* name;
    std::vector<WPARAM> keys;
    const char* title;  // of a file dialog, or null for the About box
    std::string typed;
  } cases[] = {
      {"about", Entry(IDM_VERSION), nullptr, ""},
      {"open", Entry(IDM_OPEN), " VTL ファイルの読み込み", other},
      {"save as", Entry(IDM_SAVE_AS), " VTL ファイルの保存", saveAs},
  };
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  HWND report = WaitForOwnedBox(program.timer, 8000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Right after a report, so that the next one falls due while the dialog shows.
    ASSERT_NE(report, nullptr);
    ASSERT_NE(BoxText(report).find(" 経過。"), std::string::npos);
    PressOk(report);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(report); }));
    ASSERT_TRUE(Choose(program.timer, c.keys));
    HWND dialog = c.title != nullptr ? TypeIntoFileDialog(program.timer, c.title, c.typed)
                                     : WaitForOwnedBox(program.timer);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 8000)) << "the report closed it";
    report = WaitForOwnedBox(program.timer);
    ASSERT_NE(report, nullptr);
    EXPECT_NE(BoxText(report).find(" 経過。"), std::string::npos) << BoxText(report);
    EXPECT_TRUE(WaitForPosition(program.timer, 100, 50, 0)) << "nothing loaded";
    EXPECT_FALSE(FileExists(saveAs)) << "nothing saved";
  }
  PressOk(report);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(report); }));
  EXPECT_TRUE(WaitForPosition(program.timer, 100, 50, 0)) << "nothing loaded";
  EXPECT_FALSE(FileExists(saveAs)) << "nothing saved";
  EXPECT_EQ(ReadFileBytes(script), ScriptText({":位置:100,50", ":警告:6"}));
}

}  // namespace
}  // namespace e2e
