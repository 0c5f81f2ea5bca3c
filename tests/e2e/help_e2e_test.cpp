// Help and examples on the real program: F1 and the usage entry open the .HLP file when the
// shell can, and the HTML guide beside the program when it cannot, by their full paths
// however the program was started; every example script of
// the release loads and the program counts.
//
// Which file the shell was asked to open is seen through a stand-in viewer: for the test's
// time, .html and .hlp files open with the fixture program, whose window title is then the
// path it was given.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "script/session_state_file.h"
#include "tests/e2e/driver.h"
#include "tests/e2e/viewer.h"

namespace e2e {
namespace {

bool WaitForVisibleMenus(DWORD processId, std::size_t count) {
  return WaitUntil([&] { return VisibleWindows("#32768", processId).size() >= count; });
}

// Keys reach the menu through the thread that tracks it; the timer window's queue is that
// thread's.
void PressMenuKey(HWND timer, char letter) {
  PostMessageA(timer, WM_CHAR, static_cast<WPARAM>(letter), 0);
}

enum class HelpRequest { kF1, kUsageEntry };

// F1 comes to the window as WM_HELP from the system; the usage entry is picked from the
// popup menu opened on the caption: Help (H), then Usage (U).
bool RequestHelp(HWND timer, DWORD processId, HelpRequest request, const std::string& shotName) {
  if (request == HelpRequest::kF1) {
    // A message that carries a pointer cannot be posted to another process; it is sent.
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.hItemHandle = timer;
    GetCursorPos(&info.MousePos);
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(timer, WM_HELP, 0, reinterpret_cast<LPARAM>(&info), SMTO_ABORTIFHUNG, kWaitMs,
                               &result) != 0;
  }
  RECT caption = WindowRect(timer);
  PostMessageA(timer, WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(caption.left + 20, caption.top + 5));
  if (!WaitForVisibleMenus(processId, 1)) return false;
  PressMenuKey(timer, 'h');
  if (!WaitForVisibleMenus(processId, 2)) return false;
  SaveScreenshot(shotName);
  PressMenuKey(timer, 'u');
  return WaitUntil([&] { return VisibleWindows("#32768", processId).empty(); });
}

struct HelpCase {
  const char* name;
  HelpRequest request;
  bool helpFilePresent;
  const char* expectedFile;  // the file beside the program that the viewer must show
  const char* typedName;     // how the command line names the program; null: its full path
  const char* programName = "Vantorel.exe";
};

class HelpOpens : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpOpens, TheHelpFileWhenTheShellCanOpenItElseTheHtmlGuide) {
  const HelpCase& c = GetParam();
  TempFolder folder;
  const std::string program = folder.File(c.programName);
  ASSERT_TRUE(CopyFileA(ProgramPath().c_str(), program.c_str(), FALSE)) << c.name;
  WriteFileBytes(folder.File("Vantorel.html"), "<!DOCTYPE html><title>guide</title>\r\n");
  if (c.helpFilePresent) WriteFileBytes(folder.File("Vantorel.HLP"), "help file\r\n");
  WriteFileBytes(folder.File("help.VTL"), ScriptText({":位置:300,200"}));
  ViewerAssociation association({".html", ".hlp"});
  TakeViewerPaths();  // none may be left from elsewhere

  Process vantorel(program, "help.VTL", c.typedName != nullptr ? c.typedName : "");
  HWND timer = WaitForTimerWindow(vantorel.Id());
  ASSERT_NE(timer, nullptr) << c.name;
  ASSERT_TRUE(RequestHelp(timer, vantorel.Id(), c.request, c.name)) << c.name;
  ASSERT_TRUE(WaitUntil([] { return !VisibleWindows(kViewerClass).empty(); })) << c.name << ": no viewer started";
  Sleep(500);  // a second open, if any, has time to show
  const std::vector<std::string> opened = TakeViewerPaths();
  ASSERT_EQ(opened.size(), 1u) << c.name;
  EXPECT_STRCASEEQ(opened[0].c_str(), folder.File(c.expectedFile).c_str()) << c.name;

  EXPECT_TRUE(vantorel.Running()) << c.name << ": help must not end the program";
  PostMessageA(timer, WM_CLOSE, 0, 0);
  EXPECT_TRUE(vantorel.WaitExit()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    HelpE2e, HelpOpens,
    ::testing::Values(HelpCase{"help-f1-guide", HelpRequest::kF1, false, "Vantorel.html", nullptr},
                      HelpCase{"help-usage-guide", HelpRequest::kUsageEntry, false, "Vantorel.html", nullptr},
                      HelpCase{"help-f1-hlp", HelpRequest::kF1, true, "Vantorel.HLP", nullptr},
                      HelpCase{"help-usage-hlp", HelpRequest::kUsageEntry, true, "Vantorel.HLP", nullptr},
                      // Started as "vantorel" from a prompt: the help is still the full path
                      // beside the program, not a name the shell would look for on the PATH.
                      HelpCase{"help-f1-typed-name", HelpRequest::kF1, true, "Vantorel.HLP", "vantorel"},
                      // A second download kept beside the first: the guide has its shipped name.
                      HelpCase{"help-usage-renamed-copy", HelpRequest::kUsageEntry, false, "Vantorel.html", nullptr,
                               "Vantorel (2).exe"}),
    [](const ::testing::TestParamInfo<HelpCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (ch == '-') ch = '_';
      }
      return name;
    });

// The position line of a script ("x,y" after the key), or false when it has none.
bool ScriptPosition(const std::string& text, POINT* position) {
  const std::string key = "\n:位置:";
  std::size_t at = text.find(key);
  if (at == std::string::npos) return false;
  long x = 0;
  long y = 0;
  if (std::sscanf(text.c_str() + at + key.size(), "%ld,%ld", &x, &y) != 2) return false;
  *position = {x, y};
  return true;
}

std::vector<std::string> ExampleScripts() {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((BuildFolder() + "\\examples\\*.VTL").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// A script whose header fails leaves the window at 0,0; one that loads puts it where its
// position line says. Shift is held at the start and at the end so that no section runs (but
// for the quit section of an example with a password, whose session end is only recorded).
TEST(ExamplesE2e, EveryExampleLoadsAndTheProgramCounts) {
  const std::vector<std::string> examples = ExampleScripts();
  ASSERT_GE(examples.size(), 4u) << "examples beside " << ProgramPath();
  for (const std::string& name : examples) {
    const std::string path = BuildFolder() + "\\examples\\" + name;
    const std::string text = ReadFileBytes(path);
    ASSERT_EQ(text.compare(0, 8, "Vantorel"), 0) << name;
    POINT position{};
    ASSERT_TRUE(ScriptPosition(text, &position)) << name << " has no position line";
    ASSERT_FALSE(position.x == 0 && position.y == 0) << name << ": 0,0 cannot tell a failed load";

    // An example that keeps its session (:継続:) starts from zero only without an earlier run's.
    char statePath[MAX_PATH];
    if (SessionStateFilePath(path.c_str(), statePath)) DeleteFileA(statePath);
    auto shift = std::make_unique<ShiftDown>();
    ASSERT_TRUE(shift->Held()) << name;  // the start section must not run
    Process vantorel(ProgramPath(), "\"" + path + "\"");  // as a dropped file is passed
    HWND timer = WaitForTimerWindow(vantorel.Id());
    shift.reset();
    ASSERT_NE(timer, nullptr) << name;
    RECT rect = WindowRect(timer);
    EXPECT_EQ(rect.left, position.x) << name;
    EXPECT_EQ(rect.top, position.y) << name;
    EXPECT_TRUE(WaitForCaption(timer, "  0：00：02")) << name << ": " << WindowText(timer);
    shift = std::make_unique<ShiftDown>();
    ASSERT_TRUE(shift->Held()) << name;  // nor the quit section
    PostMessageA(timer, WM_CLOSE, 0, 0);
    EXPECT_TRUE(vantorel.WaitExit()) << name;
    shift.reset();
  }
}

}  // namespace
}  // namespace e2e
