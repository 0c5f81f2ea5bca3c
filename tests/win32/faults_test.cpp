// Faults of the Win32 layer: saving where the file cannot be written, a write cut short,
// odd files loaded through OpenScript, and section runs on the real desktop whose windows
// vanish while the runner works on them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "runner/section_runner.h"
#include "runner/win32_desktop.h"
#include "script/script_file.h"
#include "tests/win32/desktop_test_support.h"
#include "tests/win32/scoped_app_state.h"
#include "tests/win32/script_file_fixture.h"
#include "window/string_message.h"

namespace {

constexpr char kOldScript[] = "Vantorel\r\n:時限:1:00\r\n";

using FileFaultTest = ScriptFileTest;

// A folder that does not exist and a read-only file: no save and no load, nothing created,
// the old file and the current script as they were. (The read-only attribute of a folder
// does not stop creating files in it on Windows, so that is no fault to test.)
TEST_F(FileFaultTest, SaveIntoAMissingFolderOrOverAReadOnlyFileChangesNothing) {
  const std::string readOnly = folder_ / "locked.VTL";
  ASSERT_TRUE(WriteWholeFile(readOnly, kOldScript));
  ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string missingFolder = folder_ / "gone\\";
  InstallText("Vantorel\r\n:時限:2:00\r\n");
  char* kept = g_app.scriptBuffer;
  SetPreviousScript();

  struct Case {
    std::string path;
    int mode;
    FileFailure failure;
  } cases[] = {
      {missingFolder + "work.VTL", kOpenSave, FileFailure::kNoFolder},
      {missingFolder + "work.VTL", kOpenLoad, FileFailure::kNotFound},
      {readOnly, kOpenSave, FileFailure::kReadOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.mode == kOpenSave ? " save" : " load"));
    FileFailure failure = FileFailure::kNone;
    EXPECT_EQ(OpenScriptExplained(c.path.c_str(), c.mode, &failure), 0);
    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(g_app.scriptBuffer, kept);
    EXPECT_EQ(g_app.settings.timeLimit, 0u) << "nothing applied";
    ExpectPreviousScript();
  }
  EXPECT_EQ(GetFileAttributesA(missingFolder.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(ReadWholeFile(readOnly), kOldScript);
  EXPECT_EQ(ListFolder(folder_.path()), "locked.VTL") << "no temporary left behind";

  // Loading the read-only file is allowed.
  EXPECT_EQ(OpenScript(readOnly.c_str(), kOpenLoad), static_cast<int>(std::strlen(kOldScript)));
  EXPECT_EQ(g_app.settings.timeLimit, 60u);
}

// A write that the system cuts short: the process runs under a file size limit (tools/
// wine_layers.sh runs this test alone under `ulimit -f`, which makes the system refuse every
// byte past the limit, as a full disk does) and the script is larger than the limit.
TEST_F(FileFaultTest, AWriteCutShortByTheSystemLeavesTheOldScriptWhole) {
  const char* limitText = std::getenv("VANTOREL_FILE_SIZE_LIMIT");
  if (limitText == nullptr) GTEST_SKIP() << "runs only under a file size limit (VANTOREL_FILE_SIZE_LIMIT)";
  const std::size_t limit = std::strtoul(limitText, nullptr, 10);
  ASSERT_GT(limit, 4096u);
  const std::string path = folder_ / "big.VTL";
  ASSERT_TRUE(WriteWholeFile(path, kOldScript));

  // Under the limit the save goes through: the limit, not the save, makes the next one fail.
  const std::string fits = "Vantorel\r\n;" + std::string(limit / 2, 'f') + "\r\n";
  InstallText(fits.c_str());
  ASSERT_EQ(OpenScript(path.c_str(), kOpenSave), static_cast<int>(fits.size()));
  ASSERT_EQ(ReadWholeFile(path), fits);

  const std::string tooBig = "Vantorel\r\n;" + std::string(limit + 4096, 'x') + "\r\n";
  InstallText(tooBig.c_str());
  SetPreviousScript();
  FileFailure failure = FileFailure::kNone;
  EXPECT_EQ(OpenScriptExplained(path.c_str(), kOpenSave, &failure), 0);
  EXPECT_EQ(failure, FileFailure::kDiskFull);
  EXPECT_EQ(ReadWholeFile(path), fits);
  EXPECT_EQ(ListFolder(folder_.path()), "big.VTL") << "the cut-short temporary is removed";
  ExpectPreviousScript();

  // Written in place (no temporary can be made in that folder), the text cut short is
  // followed by the old contents, written back whole.
  const std::string inPlace = FolderWithoutTemporaries() + "big.VTL";
  InstallText(fits.c_str());
  ASSERT_EQ(OpenScript(inPlace.c_str(), kOpenSave), static_cast<int>(fits.size()));
  InstallText(tooBig.c_str());
  SetPreviousScript();
  EXPECT_EQ(OpenScriptExplained(inPlace.c_str(), kOpenSave, &failure), 0);
  EXPECT_EQ(failure, FileFailure::kDiskFull);
  EXPECT_EQ(ReadWholeFile(inPlace), fits);
  EXPECT_EQ(ListFolder(inPlace.substr(0, inPlace.size() - 7)), "big.VTL");
  ExpectPreviousScript();
}

// Odd files through OpenScript with an editor open: the result, what is applied, and the
// editor's text. (Empty, headerless and missing files and a 300-byte path are in
// script_file_test.cpp.)
TEST_F(FileFaultTest, OddFilesLoad) {
  const std::string withNul = "Vantorel\xFF\xFE\x01\r\n\x02\x7F\r\n:時限:30\r\n" + std::string(1, '\0') +
                              ":警告:5\r\n" + std::string(3, '\0');
  const std::string longLine = "Vantorel\r\n;" + std::string(100 * 1024, 'L') + "\r\n:時限:30\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    bool applied;
    std::uint32_t timeLimit;  // when applied
    std::string editorText;   // when applied: the text up to its first NUL
    std::string held;         // the script buffer when it is not the file's bytes (UTF-8 files)
  } cases[] = {
      // The text ends at its first NUL: the report line behind it is not read.
      {"binary junk with NUL bytes", withNul, true, 30, withNul.substr(0, withNul.find('\0')), ""},
      // UTF-8 files are read as the Shift-JIS text they hold, the BOM left out.
      {"UTF-8 script", "Vantorel\r\n:\xE6\x99\x82\xE9\x99\x90:30\r\n", true, 30, "Vantorel\r\n:時限:30\r\n",
       "Vantorel\r\n:時限:30\r\n"},
      {"UTF-8 BOM", "\xEF\xBB\xBFVantorel\r\n:\xE6\x99\x82\xE9\x99\x90:30\r\n", true, 30, "Vantorel\r\n:時限:30\r\n",
       "Vantorel\r\n:時限:30\r\n"},
      // Without LF the whole text is the header line.
      {"CR-only line ends", "Vantorel\r:時限:30\r", true, 0, "Vantorel\r:時限:30\r", ""},
      {"a 100 kB line", longLine, true, 30, longLine, ""},
  };
  // The pane's style: long lines stay unwrapped.
  HWND editor = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL | ES_WANTRETURN |
                                ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_MULTILINE, 0, 0, 300, 200, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(editor, nullptr);
  windows_.push_back(editor);
  SendMessageA(editor, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 1);
  g_app.editor = FromHwnd(editor);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder_ / "odd.VTL";
    ASSERT_TRUE(WriteWholeFile(path, c.bytes));
    InstallText("Vantorel\r\n:時限:99\r\n");
    g_app.settings.timeLimit = 99;
    SetWindowTextA(editor, "in the editor");
    SetPreviousScript();

    const int result = OpenScript(path.c_str(), kOpenLoad);
    if (!c.applied) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(g_app.settings.timeLimit, 99u);
      EXPECT_EQ(WindowText(editor), "in the editor");
      ExpectPreviousScript();
      continue;
    }
    EXPECT_EQ(result, static_cast<int>(c.bytes.size()));
    ASSERT_NE(g_app.scriptBuffer, nullptr);
    const std::string& held = c.held.empty() ? c.bytes : c.held;
    EXPECT_EQ(std::memcmp(g_app.scriptBuffer, held.data(), held.size()), 0);
    EXPECT_EQ(g_app.scriptBuffer[held.size()], '\0');
    EXPECT_EQ(g_app.settings.timeLimit, c.timeLimit);
    EXPECT_EQ(g_app.settings.reportInterval, 0u);
    EXPECT_EQ(WindowText(editor), c.editorText);
    EXPECT_STREQ(g_app.currentScriptPath, path.c_str());
    EXPECT_EQ(FileCaption(), "odd");
  }
}

// Section runs on the real desktop whose target windows end by themselves while the runner
// is between finding them and closing them.
class VanishingTargetTest : public ::testing::Test {
 protected:
  // Starts the fixture and waits until its windows exist; keeps the longest start time seen.
  std::unique_ptr<FixtureProcess> Start(const std::string& options, DWORD* longestStart) {
    const std::string marker = folder_ / UniqueName("up");
    const DWORD begin = GetTickCount();
    auto process = std::make_unique<FixtureProcess>(options + " start-marker=\"" + marker + "\"");
    EXPECT_TRUE(WaitUntil([&] { return ReadWholeFile(marker) == "started"; })) << options;
    const DWORD took = GetTickCount() - begin;
    if (took > *longestStart) *longestStart = took;
    return process;
  }

  HWND MainWindowOf(const std::string& className, const std::string& title) {
    return FindWindowA(className.c_str(), title.c_str());
  }

  // A close asks a window's most recently active popup first: make that its dialog, which
  // the window itself may have taken back from while the others started.
  void ActivateDialogOf(HWND owner) {
    HWND dialog = nullptr;
    EXPECT_TRUE(WaitUntil([&] {
      for (HWND w = GetTopWindow(nullptr); w != nullptr && dialog == nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        if (GetWindow(w, GW_OWNER) == owner) dialog = w;
      }
      return dialog != nullptr;
    }));
    SetForegroundWindow(dialog);
    EXPECT_TRUE(WaitUntil([&] { return GetLastActivePopup(owner) == dialog; }));
  }

  ScopedAppState appState_;
  ScratchFolder folder_;
};

// "/0" collects four windows and closes them oldest first. Closing a window whose dialog
// refuses takes four attempts of 186 ms; the windows that end by themselves die during the
// walk, one before its turn comes, one during its own attempts. Then "/$" finds a window that
// ends during the wait before "/Q" and "/R". The run must neither hang nor fail, and go on.
TEST_F(VanishingTargetTest, WindowsThatEndBetweenTheirCollectionAndTheirCloseAreSkipped) {
  const std::string cls = UniqueName("FixVanish");
  const std::string targetClass = UniqueName("FixTarget");
  const std::string closed = folder_ / "closed.txt";
  const std::string after = folder_ / "after.txt";
  DWORD startTime = 0;
  auto keeps = Start("class=" + cls + " title=keeps dialog=Refuses dialog-refuses", &startTime);
  auto accepts = Start("class=" + cls + " title=accepts close-marker=\"" + closed + "\"", &startTime);
  // The ones that end by themselves start last, each counting its end from its own start,
  // which lies one start time (measured above) further before the run for each one after it.
  const std::string ending = " exit-after=";
  auto target = Start("class=" + targetClass + " title=target" + ending + std::to_string(2300 + 3 * startTime),
                      &startTime);
  auto during = Start("class=" + cls + " title=during dialog=Refuses dialog-refuses" + ending +
                      std::to_string(744 + 372 + 2 * startTime),
                      &startTime);
  auto early = Start("class=" + cls + " title=early" + ending + std::to_string(372 + startTime), &startTime);
  HWND earlyWindow = MainWindowOf(cls, "early");
  HWND duringWindow = MainWindowOf(cls, "during");
  HWND targetWindow = MainWindowOf(targetClass, "target");
  ActivateDialogOf(MainWindowOf(cls, "keeps"));
  ActivateDialogOf(duringWindow);
  // From the bottom: keeps, early, during, accepts; the walk closes them in that order.
  for (const char* title : {"accepts", "during", "early", "keeps"}) {
    SetWindowPos(MainWindowOf(cls, title), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  ASSERT_TRUE(IsWindow(earlyWindow) && IsWindow(duringWindow) && IsWindow(targetWindow)) << "ended too soon";

  const std::string section = "/0" + cls + "\r\n/$" + targetClass + ",target\r\n/W1500\r\n/Q\r\n/R\r\n" +
                              FixtureProgramPath() + "\tstart-marker=\"" + after + "\" exit-after=300\r\n";
  const DWORD begin = GetTickCount();
  RunSection(&g_app, Win32Desktop(), Win32StringMessages(), section.c_str());
  const DWORD took = GetTickCount() - begin;

  // Four windows of at most four attempts, the wait, and the launch's wait of 24 polls.
  EXPECT_LT(took, 4u * 744u + 1500u + 24u * 61u + 1500u);
  EXPECT_FALSE(IsWindow(earlyWindow));
  EXPECT_FALSE(IsWindow(duringWindow));
  EXPECT_FALSE(IsWindow(targetWindow));
  EXPECT_TRUE(WaitUntil([&] { return ReadWholeFile(closed) == "closed"; })) << "the window that lived was closed";
  EXPECT_TRUE(WaitUntil([&] { return ReadWholeFile(after) == "started"; })) << "the line after them ran";
  for (FixtureProcess* ended : {early.get(), during.get(), accepts.get(), target.get()}) {
    EXPECT_TRUE(ended->WaitForExit(3000));
  }
  EXPECT_EQ(g_app.sectionRunDepth, 0);
  EXPECT_NE(MainWindowOf(cls, "keeps"), nullptr) << "its dialog refused, so it stays";
}

}  // namespace
