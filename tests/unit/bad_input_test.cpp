// Hostile input for the portable core: odd script files, overlong lines, specs, titles and
// paths, deep blocks and crowded desktops. Every case checks what the caller relies on, and
// that nothing was written past the end of the fixed buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/section_runner.h"
#include "runner/window_spec.h"
#include "script/paths.h"
#include "script/script_buffer.h"
#include "script/settings.h"
#include "tests/unit/support/sim_desktop.h"
#include "window/tick.h"

namespace {

constexpr char kFill = 0x5A;

bool AllFill(const char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] != kFill) return false;
  }
  return true;
}

std::vector<std::string> Files(const sim::SimDesktop& desk) {
  std::vector<std::string> files;
  for (const sim::Launch& launch : desk.Launches()) files.push_back(launch.file.value_or("<none>"));
  return files;
}

// What loading a script text does in the portable core: the header test, the key-line walk
// and the start section's run.
struct Loaded {
  bool accepted = false;
  bool positionRead = false;
  Settings settings{};
  std::string monitorSpec;  // to the end of its line
  std::vector<std::string> launched;
};

Loaded Load(const std::string& text, sim::SimDesktop* desk) {
  Loaded loaded;
  AppState app{};
  sim::SimStringMessages messages(desk, app.messageBuffer);
  app.scriptBuffer = AllocScriptText(text.size());
  std::memcpy(app.scriptBuffer, text.data(), text.size());
  app.scriptBuffer[text.size()] = '\0';
  loaded.accepted = HasScriptHeader(app.scriptBuffer);
  if (loaded.accepted) {
    std::memset(app.messageBuffer, kFill, sizeof app.messageBuffer);
    loaded.positionRead = ReadScriptSettings(app.scriptBuffer, &app.settings, app.lineBuffer);
    EXPECT_TRUE(AllFill(app.messageBuffer, sizeof app.messageBuffer)) << "the line buffer overran";
    loaded.settings = app.settings;
    if (app.settings.monitorSpec != nullptr) {
      loaded.monitorSpec.assign(app.settings.monitorSpec, std::strcspn(app.settings.monitorSpec, "\r\n"));
    }
    std::memset(app.lineBuffer, kFill, sizeof app.lineBuffer);
    RunSection(&app, desk, &messages, app.settings.startSection);
    EXPECT_TRUE(AllFill(app.lineBuffer, sizeof app.lineBuffer)) << "the run wrote outside its line buffer";
    EXPECT_EQ(app.sectionRunDepth, 0) << "the run wrote past its line buffer";
  }
  loaded.launched = Files(*desk);
  ReleaseScriptBuffers(&app);
  return loaded;
}

struct ScriptCase {
  const char* name;
  std::string text;
  bool accepted;
  bool positionRead;
  Point32 position;
  std::uint32_t reportInterval;
  std::uint32_t timeLimit;
  bool hasQuitSection;
  std::vector<std::string> launched;  // by the start section
};

TEST(BadInput, ScriptTexts) {
  const std::string hugeValue(100 * 1024, 'x');
  const std::string hugeLaunch(100 * 1024, 'y');
  const ScriptCase cases[] = {
      {"empty file", "", false, false, {0, 0}, 0, 0, false, {}},
      {"no header", "notepad.exe\r\n:起動:\r\ncalc.exe\r\n", false, false, {0, 0}, 0, 0, false, {}},
      {"header only", "Vantorel", true, false, {0, 0}, 0, 0, false, {}},
      {"header in lower case", "vantorel\r\n:起動:\r\ncalc.exe\r\n", false, false, {0, 0}, 0, 0, false, {}},
      // The text ends at its first NUL: the quit section behind it does not exist.
      {"binary junk and a NUL",
       std::string("Vantorel\xFF\xFE\x01\r\n\x80\x81\r\n:\x81\r\n:起動:\r\nfirst.exe\r\n") + '\0' +
           ":終了:\r\nhidden.exe\r\n",
       true, false, {0, 0}, 0, 0, false, {"first.exe"}},
      // Texts as they reach the settings walk. A UTF-8 file is converted when it is loaded
      // (script_encoding_test.cpp); unconverted, its keys are other bytes than the Shift-JIS
      // ones and none is recognised.
      {"UTF-8 script",
       "Vantorel\r\n:\xE4\xBD\x8D\xE7\xBD\xAE:10,20\r\n:\xE8\xB5\xB7\xE5\x8B\x95:\r\nnotepad.exe\r\n", true, false,
       {0, 0}, 0, 0, false, {}},
      {"UTF-8 BOM", "\xEF\xBB\xBFVantorel\r\n:位置:10,20\r\n:起動:\r\nnotepad.exe\r\n", false, false, {0, 0}, 0, 0,
       false, {}},
      // Without LF the whole text is the header line.
      {"CR-only line ends", "Vantorel\r:位置:10,20\r:起動:\rnotepad.exe\r", true, false, {0, 0}, 0, 0, false, {}},
      {"100 kB key line", "Vantorel\r\n:監視:" + hugeValue + "\r\n:起動:\r\nrun.exe\r\n", true, false, {0, 0}, 0, 0,
       false, {"run.exe"}},
      // A launch line longer than the 259 bytes its buffer holds is not launched; the next line
      // still runs.
      {"100 kB launch line", "Vantorel\r\n:起動:\r\n" + hugeLaunch + "\r\nrun.exe\r\n", true, false, {0, 0}, 0, 0,
       false, {"run.exe"}},
      // Both halves of a point keep 16 bits; a negative duration is a huge unsigned one.
      {"negative and huge values", "Vantorel\r\n:位置:40000,-40000\r\n:警告:99999999999\r\n:時限:-5\r\n:終了:\r\nq.exe\r\n",
       true, true, {-25536, 25536}, 1215752191u, 0xFFFFFFFBu, true, {}},
      {"huge point", "Vantorel\r\n:位置:-99999999999,99999999999\r\n", true, true, {6145, -6145}, 0, 0, false, {}},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimDesktop desk;
    Loaded loaded = Load(c.text, &desk);
    EXPECT_EQ(loaded.accepted, c.accepted);
    EXPECT_EQ(loaded.launched, c.launched);
    if (!c.accepted) continue;
    EXPECT_EQ(loaded.positionRead, c.positionRead);
    if (c.positionRead) {
      EXPECT_EQ(loaded.settings.position.x, c.position.x);
      EXPECT_EQ(loaded.settings.position.y, c.position.y);
    }
    EXPECT_EQ(loaded.settings.reportInterval, c.reportInterval);
    EXPECT_EQ(loaded.settings.timeLimit, c.timeLimit);
    EXPECT_EQ(loaded.settings.quitSection != nullptr, c.hasQuitSection);
  }
}

TEST(BadInput, HundredKilobyteMonitorValueStartsInTheText) {
  sim::SimDesktop desk;
  Loaded loaded = Load("Vantorel\r\n:監視:Cls," + std::string(100 * 1024, 't') + "\r\n", &desk);
  EXPECT_EQ(loaded.monitorSpec, "Cls," + std::string(100 * 1024, 't'));
}

// The tick copies a 300-byte monitor spec into its 260-byte line buffer: the copy is cut
// there, and the cut title is the one looked for.
TEST(BadInput, ThreeHundredByteMonitorSpecIsCutToTheLineBuffer) {
  class NoTimerWindowOps : public TimerWindowOps {
   public:
    int DestroyWindow(WindowHandle) override { return ++destroyed; }
    int GetWindowRect(WindowHandle, Rect32* rect) override {
      *rect = Rect32{};
      return 1;
    }
    int GetCursorPos(Point32* point) override {
      *point = Point32{};
      return 1;
    }
    void SetWindowTextA(WindowHandle, const char*) override {}
    ClockNow ReadClock() override { return ClockNow{}; }
    void FlashWindowEx(WindowHandle) override {}
    void ShowNotice(WindowHandle, const char*) override {}
    int destroyed = 0;
  };
  const std::string spec = "Cls," + std::string(296, 'T');
  sim::SimDesktop desk;
  WindowHandle timer = desk.AddWindow("Timer", "");
  WindowHandle watched = desk.AddWindow("Cls", std::string(255, 'T'));
  NoTimerWindowOps window;
  AppState app{};
  app.mainWindow = timer;
  app.settings.monitorSpec = spec.c_str();
  std::memset(app.messageBuffer, kFill, sizeof app.messageBuffer);
  Tick(&app, &desk, &window, timer);
  EXPECT_EQ(app.monitoredWindow, watched);
  EXPECT_EQ(window.destroyed, 0);
  EXPECT_TRUE(AllFill(app.messageBuffer, sizeof app.messageBuffer)) << "the tick's line buffer overran";
}

// Only the first 319 bytes of a title are searched.
TEST(BadInput, FourHundredByteTitleIsSearchedInItsFirst319Bytes) {
  struct Case {
    std::size_t needleAt;
    bool found;
  } cases[] = {{0, true}, {313, true}, {314, false}, {394, false}};
  for (const Case& c : cases) {
    std::string title(400, 'a');
    title.replace(c.needleAt, 6, "NEEDLE");
    sim::SimDesktop desk;
    WindowHandle w = desk.AddWindow("Cls", title);
    EXPECT_EQ(MatchWindowTitle(&desk, w, "needle"), c.found ? w : kNoWindow) << "needle at " << c.needleAt;
    EXPECT_EQ(MatchWindowTitle(&desk, w, "-needle"), c.found ? kNoWindow : w) << "needle at " << c.needleAt;
  }
}

// 40 failing tests in a row: deeper than the 32 bits of the block word. Nothing inside them
// runs, not even after an else at the innermost level, and no skipped test is evaluated.
TEST(BadInput, FortyNestedBlocksNeverRunTheirLines) {
  std::string section;
  for (int i = 0; i < 40; ++i) section += "/+C:\\missing\r\n";
  section += "inner.exe\r\n/-\r\nelse.exe\r\n/Mshown\r\n";
  for (int i = 0; i < 40; ++i) section += "/.\r\n";
  section += "after.exe\r\n";
  sim::SimDesktop desk;
  Loaded loaded = Load("Vantorel\r\n:起動:\r\n" + section, &desk);
  EXPECT_EQ(loaded.launched, std::vector<std::string>{"after.exe"});
  EXPECT_EQ(desk.CallsNamed("GetFileAttributesA").size(), 1u);
  EXPECT_TRUE(desk.Boxes().empty());
}

TEST(BadInput, HundredMatchingWindowsCloseOnlySixtyFive) {
  sim::SimDesktop desk;
  std::vector<WindowHandle> windows;
  for (int i = 0; i < 100; ++i) windows.push_back(desk.AddWindow("Many", "untitled"));
  Loaded loaded = Load("Vantorel\r\n:起動:\r\n/0Many,untitled\r\n", &desk);
  std::vector<std::string> posts = desk.CallsNamed("PostMessageA");
  ASSERT_EQ(posts.size(), 65u);
  // The first 65 in z-order, the last collected first.
  EXPECT_EQ(posts.front(), std::to_string(windows[64]) + ",0x10,0,0");
  EXPECT_EQ(posts.back(), std::to_string(windows[0]) + ",0x10,0,0");
  for (int i = 0; i < 100; ++i) EXPECT_EQ(desk.Exists(windows[i]), i >= 65) << "window " << i;
}

// Each close line collects 65 at most, but a run may ask more than 65 windows in all to close.
TEST(BadInput, LinesThatCloseMoreThanSixtyFiveWindowsInAllCloseThemAll) {
  sim::SimDesktop desk;
  std::vector<WindowHandle> windows;
  for (int i = 0; i < 100; ++i) windows.push_back(desk.AddWindow("Many", "untitled"));
  Load("Vantorel\r\n:起動:\r\n/0Many,untitled\r\n/0Many,untitled\r\n", &desk);
  EXPECT_EQ(desk.CallsNamed("PostMessageA").size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(desk.Exists(windows[i])) << "window " << i;
}

// Negative and huge waits end at 10 seconds.
TEST(BadInput, WaitsOfAnySizeEndAtTenSeconds) {
  struct Case {
    const char* line;
    const char* slept;
  } cases[] = {{"/W-5", "10000"},        {"/W99999999999", "10000"}, {"/W4294967295", "10000"},
               {"/W2147483648", "10000"}, {"/W-0", "0"},              {"/W10000", "10000"}};
  for (const Case& c : cases) {
    sim::SimDesktop desk;
    Load(std::string("Vantorel\r\n:起動:\r\n") + c.line + "\r\n", &desk);
    EXPECT_EQ(desk.CallsNamed("Sleep"), std::vector<std::string>{c.slept}) << c.line;
  }
}

struct PathCase {
  const char* name;
  std::string commandLine;
  std::string program;  // the program file's own path
  const char* path;  // given by a caller, or null: from the command line
  bool resolved;
  std::string expected;
};

TEST(BadInput, ScriptPaths) {
  const std::string folder = "C:\\" + std::string(240, 'd') + "\\";  // 244 bytes
  const std::string program = "\"C:\\Tools\\timer.exe\"";
  const std::string programFile = "C:\\Tools\\timer.exe";
  const std::string path255 = "C:\\" + std::string(252, 'p');
  const std::string path256 = path255 + "p";
  const std::string path300 = "C:\\" + std::string(297, 'p');
  const PathCase cases[] = {
      {"255 bytes take the extension", program, programFile, path255.c_str(), true, path255 + ".VTL"},
      {"256 bytes do not", program, programFile, path256.c_str(), false, ""},
      {"300-byte path", program, programFile, path300.c_str(), false, ""},
      {"300-byte argument", program + " " + path300, programFile, nullptr, false, ""},
      {"relative path beyond the folder", "timer sub\\" + std::string(10, 'w'), folder + "timer.exe", nullptr,
       false, ""},
      {"relative path that just fits", "timer " + std::string(11, 'w'), folder + "timer.exe", nullptr, true,
       folder + std::string(11, 'w') + ".VTL"},
      {"argument in double quotes", program + " \"D:\\My Scripts\\night\"", programFile, nullptr, true,
       "D:\\My Scripts\\night.VTL"},
      {"relative argument in double quotes", program + " \"sub\\work.vtl\"", programFile, nullptr, true,
       "C:\\Tools\\sub\\work.vtl"},
      {"only quotes after the program", program + " \"\" \"", programFile, nullptr, true, "C:\\Tools\\timer.VTL"},
      {"a program file of 300 bytes", "timer", path300 + ".exe", nullptr, false, ""},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    struct {
      ResolvedScript script;
      char after[64];
    } guarded;
    std::memset(&guarded, kFill, sizeof guarded);
    bool resolved = ResolveScriptPath(c.path, c.commandLine.c_str(), c.program.c_str(), &guarded.script);
    EXPECT_EQ(resolved, c.resolved);
    if (resolved) {
      EXPECT_EQ(std::string(guarded.script.path), c.expected);
    }
    EXPECT_TRUE(AllFill(guarded.after, sizeof guarded.after)) << "written past the resolved script";
  }
}

}  // namespace
