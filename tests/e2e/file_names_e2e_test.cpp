// Japanese file names on the real program. The second byte of 表 ソ 能 予 is 0x5C, the
// backslash: a save writes the file that was named and no other, the program finds its own
// default script and help however it was started, and the checker reads such a file.
#include <gtest/gtest.h>

#include <string>

#include "resources/program_names.h"
#include "tests/e2e/driver.h"
#include "resources/resource.h"
#include "tests/e2e/menu_driver.h"

namespace e2e {
namespace {

// The folder holds a folder named as the script's first part and a file named as that folder
// and the script together: a path cut at the second byte of 表 would write there instead.
TEST(JapaneseNamesE2e, LoadSaveAndSaveAsWriteTheNamedFileAndNoOther) {
  TempFolder folder;
  const std::string script = folder.File("予定表.VTL");
  const std::string sameNamedFolder = folder.File("予定表");
  const std::string trap = folder.File("予定表予定表.VTL");
  ASSERT_TRUE(CreateDirectoryA(sameNamedFolder.c_str(), nullptr));
  WriteFileBytes(script, ScriptText({":位置:100,50"}));
  WriteFileBytes(trap, "the other file\r\n");
  Program program(script);
  ASSERT_NE(program.timer, nullptr);

  HWND editor = OpenPane(program.timer);
  ASSERT_NE(editor, nullptr);
  const std::string typed = ScriptText({":位置:100,50", ":警告:10:00"});
  ASSERT_TRUE(TypeAndApply(program.timer, editor, typed));
  const std::string applied = typed + ";";
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_SAVE)));
  EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(script) == applied; })) << ReadFileBytes(script);
  EXPECT_EQ(ReadFileBytes(trap), "the other file\r\n");
  EXPECT_EQ(Listing(sameNamedFolder), "") << "nothing goes into the folder 予定表";

  const std::string savedAs = sameNamedFolder + "\\ソ能.VTL";
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_SAVE_AS)));
  ASSERT_TRUE(FillFileDialog(program.timer, " VTL ファイルの保存", savedAs));
  EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(savedAs) == applied; })) << ReadFileBytes(savedAs);
  // The text is in place a moment before the replacement has removed its own temporary.
  EXPECT_TRUE(WaitUntil([&] { return Listing(sameNamedFolder) == "ソ能.VTL"; })) << Listing(sameNamedFolder);

  const std::string other = folder.File("十申構.VTL");
  WriteFileBytes(other, ScriptText({":位置:320,240"}));
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_OPEN)));
  ASSERT_TRUE(FillFileDialog(program.timer, " VTL ファイルの読み込み", other));
  EXPECT_TRUE(WaitForPosition(program.timer, 320, 240));
  EXPECT_EQ(ReadFileBytes(trap), "the other file\r\n");
}

// Names the code page lacks: an accented letter, Hangul, a character beyond the 16-bit range.
// The ANSI command line would give the first as a look-alike (café as cafe), another file;
// shown is the name with '?' for each 16-bit unit the code page lacks.
struct LackedName {
  const wchar_t* name;
  const char* shown;
};
constexpr LackedName kLackedNames[] = {{L"café.VTL", "caf?.VTL"}, {L"한국.VTL", "??.VTL"}, {L"\U00020BB7.VTL", "??.VTL"}};

// A fresh folder with the look-alike cafe.VTL (at 300,220) in it.
struct LookAlikeFolder {
  LookAlikeFolder() { WriteFileBytes(lookAlike, other); }
  // A script of such a name in the folder, holding line, its path.
  std::wstring Script(const LackedName& lacked, const std::string& line = ":位置:260,180") const {
    const std::wstring script = Wide(folder.Path()) + L"\\" + lacked.name;
    WriteFileBytes(script, ScriptText({line}));
    return script;
  }
  TempFolder folder;
  const std::string lookAlike = folder.File("cafe.VTL");
  const std::string other = ScriptText({":位置:300,220"});
};

// The started program read script (at 260,180), and its save writes there and not lookAlike.
void ExpectReadsAndSavesOnly(const Process& started, const std::string& script, const std::string& lookAlike) {
  const std::string before = ReadFileBytes(lookAlike);
  HWND timer = WaitForTimerWindow(started.Id());
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(WaitForPosition(timer, 260, 180)) << "another script was read";
  HWND editor = OpenPane(timer);
  ASSERT_NE(editor, nullptr);
  const std::string typed = ScriptText({":位置:260,180", ":警告:10:00"});
  ASSERT_TRUE(TypeAndApply(timer, editor, typed));
  ASSERT_TRUE(Choose(timer, Entry(IDM_SAVE)));
  EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(script) == typed + ";"; })) << ReadFileBytes(script);
  EXPECT_EQ(ReadFileBytes(lookAlike), before);
  PostMessageA(timer, WM_CLOSE, 0, 0);
  EXPECT_TRUE(started.WaitExit());
}

// Such a name as the argument, with no file of that name and so no short form, is refused with
// a box that names it, '?' for what the code page lacks, and nothing else is read.
TEST(LackedNamesE2e, AnArgumentTheCodePageLacksIsRefusedNamedAsItIs) {
  LookAlikeFolder folder;
  for (const LackedName& lacked : kLackedNames) {
    SCOPED_TRACE(Utf8(lacked.name));
    Process started(Wide(ProgramPath()), L"\"" + Wide(folder.folder.Path()) + L"\\" + lacked.name + L"\"");
    HWND timer = WaitForTimerWindow(started.Id());
    ASSERT_NE(timer, nullptr);
    HWND box = WaitForOwnedBox(timer);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(BoxText(box), folder.folder.File(lacked.shown) + " が\r\n見つかりません。");
    EXPECT_NE(WindowRect(timer).left, 300) << "the look-alike was read";
    PressOk(box);
    PostMessageA(timer, WM_CLOSE, 0, 0);
    EXPECT_TRUE(started.WaitExit());
  }
}

// Named by its short form, such a script is read and saved as itself, not as the look-alike of
// its long name.
TEST(LackedNamesE2e, AScriptNamedByItsShortFormIsSavedUnderThatName) {
  LookAlikeFolder folder;
  for (const LackedName& lacked : kLackedNames) {
    SCOPED_TRACE(Utf8(lacked.name));
    const std::string shortForm = ShortPath(folder.Script(lacked));
    ASSERT_NE(shortForm, "");
    Process started(ProgramPath(), shortForm);
    ExpectReadsAndSavesOnly(started, shortForm, folder.lookAlike);
  }
}

// Named by its long name and quoted, as Explorer starts it on a double click, such a script is
// read and saved through its short form, as when it is named so; also by a program whose own
// folder the code page lacks, which the line names before the script.
TEST(LackedNamesE2e, AScriptNamedByItsLongNameIsReadThroughItsShortForm) {
  LookAlikeFolder folder;
  const std::wstring home = Wide(folder.folder.Path()) + L"\\Zoë";
  ASSERT_TRUE(CreateDirectoryW(home.c_str(), nullptr));
  const std::wstring movedProgram = home + L"\\Vantorel.exe";
  ASSERT_TRUE(CopyFileW(Wide(ProgramPath()).c_str(), movedProgram.c_str(), FALSE));
  for (const std::wstring& program : {Wide(ProgramPath()), movedProgram}) {
    for (const LackedName& lacked : kLackedNames) {
      SCOPED_TRACE(Utf8(program + L" " + lacked.name));
      const std::wstring script = folder.Script(lacked);
      Process started(program, L"\"" + script + L"\"");
      ExpectReadsAndSavesOnly(started, ShortPath(script), folder.lookAlike);
    }
  }
}

// Double-clicked again while it runs, such a script is refused as held by the first start.
TEST(LackedNamesE2e, AScriptNamedByItsLongNameRunsOnce) {
  LookAlikeFolder folder;
  for (const LackedName& lacked : kLackedNames) {
    SCOPED_TRACE(Utf8(lacked.name));
    const std::wstring quoted = L"\"" + folder.Script(lacked) + L"\"";
    Process first(Wide(ProgramPath()), quoted);
    HWND firstTimer = WaitForTimerWindow(first.Id());
    ASSERT_NE(firstTimer, nullptr);
    ASSERT_TRUE(WaitForPosition(firstTimer, 260, 180)) << "the first start did not read the script";
    Process second(Wide(ProgramPath()), quoted);
    HWND refusal = WaitForUnownedBox(second.Id());
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(BoxText(refusal), "同一 VTL での二重起動は\r\n出来ません。");
    PressOk(refusal);
    EXPECT_TRUE(second.WaitExit());
    PostMessageA(firstTimer, WM_CLOSE, 0, 0);
    EXPECT_TRUE(first.WaitExit());
  }
}

// In a folder of such a name (a user profile's, C:\Users\Zoë) the program reads and saves its
// default script beside it, not the one in the look-alike folder.
TEST(LackedNamesE2e, AProgramInAFolderTheCodePageLacksReadsItsOwnDefaultScript) {
  TempFolder folder;
  const std::wstring home = Wide(folder.Path()) + L"\\Zoë";
  const std::string lookAlikeHome = folder.File("Zoe");
  ASSERT_TRUE(CreateDirectoryW(home.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA(lookAlikeHome.c_str(), nullptr));
  const std::wstring program = home + L"\\Vantorel.exe";
  ASSERT_TRUE(CopyFileW(Wide(ProgramPath()).c_str(), program.c_str(), FALSE));
  WriteFileBytes(home + L"\\Vantorel.VTL", ScriptText({":位置:260,180"}));
  WriteFileBytes(lookAlikeHome + "\\Vantorel.VTL", ScriptText({":位置:300,220"}));
  Process started(program, L"");
  ExpectReadsAndSavesOnly(started, ShortPath(home + L"\\Vantorel.VTL"), lookAlikeHome + "\\Vantorel.VTL");
}

// Chosen in the open dialog, such a name is read and saved as itself, not as its look-alike;
// a new one typed into the save dialog, which has no form in the code page, is refused with
// the save's box, and its look-alike is left as it was.
TEST(LackedNamesE2e, TheFileDialogsTakeTheChosenNameNotItsLookAlike) {
  LookAlikeFolder folder;
  const std::string start = folder.folder.File("start.VTL");
  WriteFileBytes(start, ScriptText({":位置:100,50"}));
  Program program(start);
  ASSERT_NE(program.timer, nullptr);
  HWND editor = OpenPane(program.timer);
  ASSERT_NE(editor, nullptr);
  int x = 200;
  for (const LackedName& lacked : kLackedNames) {
    SCOPED_TRACE(Utf8(lacked.name));
    x += 20;
    const std::string position = ":位置:" + std::to_string(x) + ",180";
    const std::wstring script = folder.Script(lacked, position);
    ASSERT_TRUE(Choose(program.timer, Entry(IDM_OPEN)));
    ASSERT_TRUE(FillFileDialog(program.timer, " VTL ファイルの読み込み", script));
    EXPECT_TRUE(WaitForPosition(program.timer, x, 180)) << "another script was read";
    const std::string typed = ScriptText({position, ":警告:10:00"});
    ASSERT_TRUE(TypeAndApply(program.timer, editor, typed));
    ASSERT_TRUE(Choose(program.timer, Entry(IDM_SAVE)));
    EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(ShortPath(script)) == typed + ";"; }))
        << ReadFileBytes(ShortPath(script));
    EXPECT_EQ(ReadFileBytes(folder.lookAlike), folder.other);
  }

  const std::string newLookAlike = folder.folder.File("the.VTL");
  WriteFileBytes(newLookAlike, folder.other);
  const std::wstring typedName = Wide(folder.folder.Path()) + L"\\thé.VTL";
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_SAVE_AS)));
  ASSERT_TRUE(FillFileDialog(program.timer, " VTL ファイルの保存", typedName));
  HWND box = WaitForOwnedBoxSaying(program.timer, "保存できませんでした");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(BoxText(box), folder.folder.File("th?.VTL") + " を\r\n保存できませんでした。");
  PressOk(box);
  EXPECT_EQ(ReadFileBytes(newLookAlike), folder.other);
}

// A timer window of any process at the position, or null once the wait is over.
HWND TimerWindowAt(int x, int y) {
  HWND found = nullptr;
  WaitUntil([&] {
    for (HWND timer : TopLevelWindows(kProgramTitle)) {
      const RECT rect = WindowRect(timer);
      if (rect.left == x && rect.top == y) found = timer;
    }
    return found != nullptr;
  });
  return found;
}

std::string SystemProgram(const char* name) {
  char folder[MAX_PATH];
  const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
  return std::string(folder, length) + "\\" + name;
}

// The program copied as 予定表.exe reads 予定表.VTL beside it however it is started: by its
// full path, with a command line that names it as typed at a prompt, or typed into a command
// prompt in its own folder without the extension.
TEST(ProgramFindsItselfE2e, AJapaneseNamedProgramReadsItsOwnDefaultScriptHoweverStarted) {
  TempFolder folder;
  const std::string program = folder.File("予定表.exe");
  ASSERT_TRUE(CopyFileA(ProgramPath().c_str(), program.c_str(), FALSE));
  WriteFileBytes(folder.File("予定表.VTL"), ScriptText({":位置:260,180"}));
  struct Case {
    const char* name;
    std::string exe;
    std::string arguments;
    std::string typedName;
  } cases[] = {
      {"full path", program, "", ""},
      {"the name alone", program, "", "予定表"},
      {"typed at a prompt in its folder", SystemProgram("cmd.exe"), "/c \"cd /d " + folder.Path() + " && 予定表\"", ""},
  };
  for (const Case& c : cases) {
    Process started(c.exe, c.arguments, c.typedName);
    ASSERT_TRUE(started.Started()) << c.name;
    HWND timer = TimerWindowAt(260, 180);
    ASSERT_NE(timer, nullptr) << c.name << ": the default script was not read";
    PostMessageA(timer, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(timer); })) << c.name;
    EXPECT_TRUE(started.WaitExit()) << c.name;
  }
}

// A Run entry or a scheduled task may name the program by its path with spaces and no quotes:
// the program still reads its own default script, or the script named after that path.
TEST(ProgramFindsItselfE2e, AnUnquotedPathWithSpacesNamesTheProgramNotAScript) {
  TempFolder folder;
  const std::string spaced = folder.File("予定 表");
  ASSERT_TRUE(CreateDirectoryA(spaced.c_str(), nullptr));
  const std::string program = spaced + "\\能 ソ.exe";
  ASSERT_TRUE(CopyFileA(ProgramPath().c_str(), program.c_str(), FALSE));
  WriteFileBytes(spaced + "\\能 ソ.VTL", ScriptText({":位置:260,180"}));
  WriteFileBytes(spaced + "\\十 表.VTL", ScriptText({":位置:300,220"}));
  struct Case {
    std::string arguments;
    int x, y;
  } cases[] = {{"", 260, 180}, {"十 表", 300, 220}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    Process started(program, c.arguments, program);
    ASSERT_TRUE(started.Started());
    HWND timer = TimerWindowAt(c.x, c.y);
    ASSERT_NE(timer, nullptr) << "the script was not read";
    PostMessageA(timer, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(timer); }));
    EXPECT_TRUE(started.WaitExit());
  }
}

// The checker reads a script of such a name in such a folder, and names it in its report.
TEST(JapaneseNamesE2e, TheCheckerReadsAJapaneseNamedScript) {
  TempFolder folder;
  const std::string script = folder.File("予定表.VTL");
  const std::string report = folder.File("report.txt");
  WriteFileBytes(script, ScriptText({":位置:100,50", ":時限:-5"}));
  const std::string checker = BuildFolder() + "\\vtlcheck\\vtlcheck.exe";
  ASSERT_TRUE(FileExists(checker)) << checker;
  Process cmd(SystemProgram("cmd.exe"), "/c \"\"" + checker + "\" \"" + script + "\" > \"" + report + "\"\"");
  ASSERT_TRUE(cmd.WaitExit());
  const std::string text = ReadFileBytes(report);
  EXPECT_NE(text.find("予定表.VTL"), std::string::npos) << text;
  EXPECT_EQ(text.find("ファイルが有りません"), std::string::npos) << text;
  EXPECT_NE(text.find(script + ":3: "), std::string::npos) << "the negative limit's line is named: " << text;
  EXPECT_NE(text.find("[negative]"), std::string::npos) << text;
}

// The checker given such a name, as typed at a prompt or by a wildcard, checks that script and
// names it by its short form, never the look-alike, whose negative limit would be reported.
TEST(LackedNamesE2e, TheCheckerChecksTheNamedScriptNotItsLookAlike) {
  LookAlikeFolder folder;
  WriteFileBytes(folder.lookAlike, ScriptText({":位置:300,220", ":時限:-5"}));
  const std::wstring script = folder.Script(kLackedNames[0]);
  const std::string report = folder.folder.File("report.txt");
  const std::wstring checker = Wide(BuildFolder() + "\\vtlcheck\\vtlcheck.exe");
  struct Case {
    std::wstring argument;
    std::size_t lookAlikeFindings;
  } cases[] = {{script, 0}, {Wide(folder.folder.Path()) + L"\\*.VTL", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.argument));
    Process cmd(Wide(SystemProgram("cmd.exe")),
                L"/c \"\"" + checker + L"\" \"" + c.argument + L"\" > \"" + Wide(report) + L"\"\"");
    ASSERT_TRUE(cmd.WaitExit());
    const std::string text = ReadFileBytes(report);
    std::size_t findings = 0;
    for (std::size_t at = text.find("[negative]"); at != std::string::npos; at = text.find("[negative]", at + 1)) {
      ++findings;
    }
    EXPECT_EQ(findings, c.lookAlikeFindings) << text;
    EXPECT_NE(text.find(ShortPath(script)), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace e2e
