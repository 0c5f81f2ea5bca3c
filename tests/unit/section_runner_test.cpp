/*
 * Runs pieces of script text through RunSection on a simulated desktop and compares the calls,
 * launches, boxes and times that the desktop recorded. Time is simulated: the waits show up as
 * Sleep calls and as the times of later calls, so expected times are exact sums of wait steps. Box
 * answers and shell results are queued before the run, and their callbacks change the desktop or
 * the program state in the middle of it. Table tests build a new desktop for each row, since
 * windows, queued answers and the clock would otherwise carry over.
 */
#include "runner/section_runner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "script/script_buffer.h"
#include "tests/unit/support/sim_desktop.h"

namespace {

using Strings = std::vector<std::string>;

// Holds one program state and one desktop for tests that need a single run. Tests with tables use
// their own desktop but often still share app_, so a field set in one row stays set for the next
// unless the row sets it again.
class SectionRunnerTest : public ::testing::Test {
 protected:
  // The text is copied into text_ first, so that the pointer given to RunSection stays valid
  // during the run and afterwards. No session-end rule is passed; tests about session ends call
  // RunSection themselves.
  void Run(const std::string& section) {
    text_ = section;
    RunSection(&app_, &desk_, &messages_, text_.c_str());
  }

  // A launch recorded without a file shows up as "(none)" in the comparison, where reading the
  // empty optional would be undefined.
  Strings LaunchedFiles() const {
    Strings files;
    for (const sim::Launch& launch : desk_.Launches()) files.push_back(launch.file.value_or("(none)"));
    return files;
  }

  // The time of each call of that name.
  std::vector<std::uint32_t> TimesOf(const std::string& name) const {
    std::vector<std::uint32_t> times;
    for (const sim::Call& call : desk_.Calls()) {
      if (call.name == name) times.push_back(call.time);
    }
    return times;
  }

  std::string H(WindowHandle window) const { return std::to_string(window); }
  // The arguments as the desktop records them for a PostMessageA that asks a window to close: the
  // window, the message number and two zero parameters. Expected lists are built with this so that
  // they can be compared as text.
  std::string Close(WindowHandle window) const { return H(window) + ",0x10,0,0"; }

  // The order of these members matters: messages_ is built from the address of desk_ and from the
  // buffer inside app_, and members are initialized in the order they are declared.
  AppState app_{};
  sim::SimDesktop desk_;
  sim::SimStringMessages messages_{&desk_, app_.messageBuffer};
  std::string text_;
};

// A null section is valid input. The run must return before it makes a single call, not even a
// query.
TEST_F(SectionRunnerTest, NoSectionDoesNothing) {
  RunSection(&app_, &desk_, &messages_, nullptr);
  EXPECT_TRUE(desk_.Calls().empty());
}

TEST_F(SectionRunnerTest, SectionEndsAtEmptyLineKeyLineOrEndOfText) {
  struct Case {
    const char* section;
    Strings launched;
  };
  // An end is a line with no bytes at all, a key line or the end of the text, with "\n" or "\r\n"
  // alike. Two blanks are bytes, so that line is launched under the file name "  " and the run
  // stops one line later. In the last two rows the test has failed and its block is still open,
  // yet the section's end stops the run all the same.
  const Case cases[] = {
      {"notepad.exe\n\ncalc.exe", {"notepad.exe"}},
      {"notepad.exe\r\n:終了:\r\ncalc.exe", {"notepad.exe"}},
      {"notepad.exe", {"notepad.exe"}},
      {"; a comment\n  \n\nz.exe", {"  "}},    // a line of blanks is a launch line
      {"/+C:\\missing\n\nz.exe", {}},           // the end does not wait for the block's end
      {"/+C:\\missing\n:終了:\nz.exe", {}},
  };
  for (const Case& c : cases) {
    sim::SimDesktop desk;
    sim::SimStringMessages messages(&desk, app_.messageBuffer);
    std::string text = c.section;
    RunSection(&app_, &desk, &messages, text.c_str());
    Strings files;
    for (const sim::Launch& launch : desk.Launches()) files.push_back(*launch.file);
    EXPECT_EQ(files, c.launched) << c.section;
    // The wait for a launched program is made when a further line follows. Each section here
    // launches at most once before its end, so a Sleep would mean that the wait was tied to the
    // launch itself.
    EXPECT_TRUE(desk.CallsNamed("Sleep").empty()) << "no launch wait after the last line: " << c.section;
  }
}

// 259 bytes of a line are read. A launch line that is longer is not launched cut: the box
// names its file (as far as it was read) and asks to check the command; the run goes on.
TEST_F(SectionRunnerTest, LaunchLineLongerThan259BytesIsRefusedNotLaunchedCut) {
  struct Case {
    std::string line;
    Strings launched;
    Strings messages;
  };
  // The limit lies between the first two rows: 259 bytes launch, 260 do not. The box shows the
  // text before the first tab, so "app.exe" appears without its 300 bytes of parameters. A long
  // comment gives no box, which means the kind of line is decided before its length is complained
  // about.
  const Case cases[] = {
      {std::string(259, 'x'), {std::string(259, 'x'), "next.exe"}, {}},
      {std::string(260, 'x'), {"next.exe"}, {"6,0x52030,\"" + std::string(259, 'x') + "\""}},
      {"app.exe\t" + std::string(300, 'p'), {"next.exe"}, {"6,0x52030,\"app.exe\""}},
      {"cmd.exe\t/c rd /s /q C:\\Users\\me\\" + std::string(2000, 'd'), {"next.exe"},
       {"6,0x52030,\"cmd.exe\""}},
      {";" + std::string(300, 'c'), {"next.exe"}, {}},  // a comment stays a comment
  };
  for (const Case& c : cases) {
    sim::SimDesktop desk;
    sim::SimStringMessages messages(&desk, app_.messageBuffer);
    // The second line shows that the unread rest of a long line is skipped up to its line end. If
    // reading went on at byte 260, the tail would be launched as a line of its own.
    std::string text = c.line + "\r\nnext.exe";
    RunSection(&app_, &desk, &messages, text.c_str());
    Strings files;
    for (const sim::Launch& launch : desk.Launches()) files.push_back(*launch.file);
    EXPECT_EQ(files, c.launched) << c.line.substr(0, 20);
    EXPECT_EQ(desk.CallsNamed("ShowStringMessage"), c.messages) << c.line.substr(0, 20);
  }
}

// ---- launch wait ----

TEST_F(SectionRunnerTest, LaunchWaitPolls) {
  // Before each launch the old foreground window is in front; what the launch does differs.
  struct Scenario {
    const char* name;
    std::function<void(sim::SimDesktop&, WindowHandle oldFront)> launchEffect;
    std::uint32_t secondLaunchAt;
  };
  // The wait sleeps 61 ms, then looks at the foreground window. A new visible window ends it at
  // once. If the old window is in front, it ends from the 18th look on (1098 ms); with no window
  // or an invisible one in front it goes on to the 24th (1464 ms).
  const Scenario scenarios[] = {
      {"old window stays in front: 18 polls", [](sim::SimDesktop&, WindowHandle) {}, 18 * 61},
      {"new visible window in front at once: 1 poll",
       [](sim::SimDesktop& d, WindowHandle) { d.SetForeground(d.AddWindowOnTop("App", "app")); }, 61},
      {"new window is invisible: 24 polls",
       [](sim::SimDesktop& d, WindowHandle) { d.SetForeground(d.AddWindowOnTop("App", "app", false)); }, 24 * 61},
      {"no foreground window: 24 polls", [](sim::SimDesktop& d, WindowHandle) { d.SetForeground(kNoWindow); },
       24 * 61},
      {"new visible window comes at 300 ms: 5 polls",
       [](sim::SimDesktop& d, WindowHandle) {
         // The window exists from the launch on but comes to the front at 300 ms. The fourth look
         // is at 244 ms and the fifth at 305 ms, so five polls are needed.
         WindowHandle app = d.AddWindowOnTop("App", "app");
         d.At(300, [&d, app] { d.SetForeground(app); });
       },
       5 * 61},
      {"invisible window, then the old one again at 1100 ms: 19 polls",
       [](sim::SimDesktop& d, WindowHandle old) {
         // At the 18th look, 1098 ms, the invisible window is still in front, so the shorter limit
         // does not apply yet. The old window is back at 1100 ms, and the look at 1159 ms finds it
         // with the count already past 18.
         d.SetForeground(d.AddWindowOnTop("App", "splash", false));
         d.At(1100, [&d, old] { d.SetForeground(old); });
       },
       19 * 61},
      {"invisible window shown at 600 ms: 10 polls",
       [](sim::SimDesktop& d, WindowHandle) {
         // The same window stays in front throughout and just turns visible at 600 ms. The ninth
         // look at 549 ms still finds it hidden and the tenth at 610 ms ends the wait, so
         // visibility has to be read anew at each look.
         WindowHandle app = d.AddWindowOnTop("App", "app", false);
         d.SetForeground(app);
         d.At(600, [&d, app] { d.SetVisible(app, true); });
       },
       10 * 61},
  };
  for (const Scenario& s : scenarios) {
    sim::SimDesktop desk;
    sim::SimStringMessages messages(&desk, app_.messageBuffer);
    WindowHandle old = desk.AddWindow("Explorer", "desktop");
    desk.SetForeground(old);
    sim::ShellResult first;
    // The effect belongs to the first queued shell result, so the desktop changes as part of the
    // first launch, after the old foreground window could be noted. The references it holds stay
    // valid because the run ends within this loop pass.
    first.effect = [&desk, &s, old] { s.launchEffect(desk, old); };
    desk.PushShellResult(first);
    std::string text = "first.exe\nsecond.exe\n";
    RunSection(&app_, &desk, &messages, text.c_str());
    std::vector<std::uint32_t> launchTimes;
    for (const sim::Call& call : desk.Calls()) {
      if (call.name == "ShellExecuteExA") launchTimes.push_back(call.time);
    }
    // The check has to stop the test here, since the next line reads the second element.
    ASSERT_EQ(launchTimes.size(), 2u) << s.name;
    EXPECT_EQ(launchTimes[1], s.secondLaunchAt) << s.name;
    for (const std::string& sleep : desk.CallsNamed("Sleep")) EXPECT_EQ(sleep, "61") << s.name;
    EXPECT_EQ(desk.Now(), s.secondLaunchAt) << s.name << ": no wait after the last line";
  }
}

TEST_F(SectionRunnerTest, LaunchWaitComesBeforeAnyNextLineAndOnlyAfterSuccess) {
  WindowHandle old = desk_.AddWindow("Explorer", "desktop");
  desk_.SetForeground(old);
  sim::ShellResult failed;
  failed.result = 0;
  failed.hInstApp = 2;
  desk_.PushShellResult({});      // a.exe opens
  desk_.PushShellResult(failed);  // c.exe fails: no wait before d.exe
  // The old window stays in front, so the wait after a.exe takes 18 looks. It is made once, at the
  // comment. The failed test then skips b.exe, and c.exe fails, so d.exe starts at the same
  // moment. None of the file names has a path, which leaves the "/+" test as the source of the one
  // attribute lookup.
  Run("a.exe\n; comment\n/+C:\\missing\nb.exe\n/.\nc.exe\nd.exe");
  EXPECT_EQ(LaunchedFiles(), (Strings{"a.exe", "c.exe", "d.exe"}));
  EXPECT_EQ(TimesOf("ShellExecuteExA"), (std::vector<std::uint32_t>{0, 18 * 61, 18 * 61}));
  // The one wait happens before the comment, not again before the test.
  EXPECT_EQ(TimesOf("GetFileAttributesA"), (std::vector<std::uint32_t>{18 * 61}));
}

// ---- conditional blocks ----

std::string Repeat(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\n";
  return text;
}

TEST_F(SectionRunnerTest, ConditionalBlocks) {
  struct Case {
    const char* name;
    std::string section;
    Strings launched;
  };
  // These two prefixes open a passing and a failing block: C:\Yes is registered as a folder on
  // each row's desktop, while C:\No never is.
  const std::string yes = "/+C:\\Yes\n";
  const std::string no = "/+C:\\No\n";
  // A passing test runs on without keeping a level. An else met while lines are running starts a
  // skip, and the next else or end of the same level stops it; that is why an else without a block
  // behaves as a failed test. Inside a skip, each test adds a level whatever its result would be,
  // so that its own else and end are not taken for those of the outer block. The rows with 31 and
  // 40 inner tests check both sides of a depth of 32.
  const Case cases[] = {
      {"passing test", yes + "a\n/-\nb\n/.\nc", {"a", "c"}},
      {"failing test", no + "a\n/-\nb\n/.\nc", {"b", "c"}},
      {"question inside a failing test only pushes a level", no + "/?ask\n/-\n/.\n/-\nc\n/.", {"c"}},
      {"passing test nested in a failing one", no + yes + "a\n/-\nb\n/.\n/-\nc\n/.", {"c"}},
      {"failing test nested in a passing one", yes + no + "a\n/-\nb\n/.\nc\n/-\nd\n/.", {"b", "c"}},
      {"else without a block skips to the next else", "/-\na\n/-\nb", {"b"}},
      {"else without a block skips to the next end", "/-\na\n/.\nb", {"b"}},
      {"surplus ends do nothing", "/.\n/.\na", {"a"}},
      {"deep passing tests push nothing", Repeat("/+C:\\Yes", 40) + "a", {"a"}},
      // A failing block with 40 levels inside it: the outer failure must survive beyond 32.
      {"40 levels inside a failing block", no + Repeat("/+C:\\Yes", 40) + "x\n/-\nx2\n" + Repeat("/.", 40) +
                                               "y\n/-\nz\n/.\nw",
       {"z", "w"}},
      {"else at every level beyond 32 keeps them skipped",
       no + Repeat("/+C:\\Yes\n/-", 40) + "x\n" + Repeat("/-\n/.", 39) + "/.\ny\n/-\nz",
       {"z"}},
      {"the 32nd level inside a failing block", no + Repeat("/+C:\\Yes", 31) + "x\n/-\nx2\n" + Repeat("/.", 31) +
                                                  "/-\nz",
       {"z"}},
  };
  for (const Case& c : cases) {
    sim::SimDesktop desk;
    sim::SimStringMessages messages(&desk, app_.messageBuffer);
    desk.SetFileAttributes("C:\\Yes", sim::kFolder);
    std::string text = c.section;
    RunSection(&app_, &desk, &messages, text.c_str());
    Strings files;
    for (const sim::Launch& launch : desk.Launches()) files.push_back(*launch.file);
    EXPECT_EQ(files, c.launched) << c.name;
    // A box here would mean that a question inside a skipped block was asked.
    EXPECT_TRUE(desk.Boxes().empty()) << c.name;
  }
}

TEST_F(SectionRunnerTest, TestsInsideASkippedBlockAreNotEvaluated) {
  WindowHandle pad = desk_.AddWindow("Notepad", "memo");
  // The first "$" finds the target. Then C:\No fails, and the four tests inside it just add
  // levels, so it takes five ends to get out again. If one of those ends were not counted, "/Q"
  // would still be skipped and no close would be posted.
  Run("/$Notepad\n/.\n/+C:\\No\n/+C:\\Yes\n/?ask\n/$Notepad,zzz\n/%Other\n/.\n/.\n/.\n/.\n/.\n/Q");
  EXPECT_EQ(desk_.CallsNamed("GetFileAttributesA"), (Strings{"\"C:\\No\""}));
  EXPECT_EQ(desk_.CallsNamed("FindWindowA").size(), 1u);
  EXPECT_TRUE(desk_.Boxes().empty());
  // The skipped "$" left the target alone: "Q" closes the window found before.
  EXPECT_EQ(desk_.CallsNamed("PostMessageA"), (Strings{Close(pad)}));
}

// An answer of 0 is a box that could not be shown. A box the program's end took away (the
// timer window went while it was open, as its WM_DESTROY notes) was not answered, whatever it
// gave back: the run takes the branch of No, since the session is over.
TEST_F(SectionRunnerTest, QuestionAnswers) {
  struct Case {
    int answer;
    bool programEnds;
    Strings launched;
  };
  // With the timer window still there, only kIdNo leads to the else branch; 0 goes on as Yes does.
  // Once the window is gone the answer no longer counts, as the last row shows: the same 6 that
  // gave "yes" now gives "no".
  const Case cases[] = {{kIdNo, false, {"no"}}, {6, false, {"yes"}}, {0, false, {"yes"}},
                        {0, true, {"no"}},      {2, true, {"no"}},     {6, true, {"no"}}};
  for (const Case& c : cases) {
    sim::SimDesktop desk;
    sim::SimStringMessages messages(&desk, app_.messageBuffer);
    // Set anew for each row because app_ is shared: a row in which the program ends leaves
    // kNoWindow behind, and the next row would then take the branch of No whatever its answer.
    app_.mainWindow = 0x100;
    std::function<void()> during;
    if (c.programEnds) during = [&] { app_.mainWindow = kNoWindow; };
    desk.PushBoxAnswer({c.answer, during});
    // Two quotes make a line break, read from the left: in "Sure'''" the first two become the
    // break and the third stays as text. The caption after the tab is not converted and keeps both
    // of its quotes.
    std::string text = "/?Quit now?''Sure'''\tAsk''\nyes\n/-\nno\n/.";
    RunSection(&app_, &desk, &messages, text.c_str());
    Strings files;
    for (const sim::Launch& launch : desk.Launches()) files.push_back(*launch.file);
    EXPECT_EQ(files, c.launched) << "answer " << c.answer << (c.programEnds ? ", the program ended" : "");
    EXPECT_EQ(desk.CallsNamed("MessageBoxA"), (Strings{"null,\"Quit now?\r\nSure\r\n'\",\"Ask''\",0x51024"}));
  }
}

// The timer window ends (the time limit) while the start section asks: its box, and every box
// after it, closes unanswered, which is no Yes; the lines outside the questions still run.
TEST_F(SectionRunnerTest, QuestionsTheProgramsEndClosedAreNoYes) {
  // The first box loses the timer window while it is open; the second is opened when the window is
  // already gone. Both are still shown and both count as No: yes.exe is skipped, always.exe stands
  // outside the blocks, and the second question goes to its else branch.
  app_.mainWindow = desk_.AddWindow("Timer", "0:00:04");
  desk_.PushBoxAnswer({1, [&] { app_.mainWindow = kNoWindow; }});  // as the box closed by the end gives
  desk_.PushBoxAnswer({1, {}});
  Run("/?Go on?\nyes.exe\n/.\nalways.exe\n/?And then?\nthen.exe\n/-\nelse.exe\n/.");
  EXPECT_EQ(desk_.Boxes().size(), 2u);
  EXPECT_EQ(LaunchedFiles(), (Strings{"always.exe", "else.exe"}));
}

// ---- one-line commands ----

TEST_F(SectionRunnerTest, CommandsAndTheirLetterCase) {
  struct Case {
    const char* line;
    Strings trace;
  };
  // The beep type is the digit modulo 8, times 0x10: 8 gives 0x0 and 9 gives 0x10. With a path
  // after the tab a sound file is played instead, and digit 1 clears the lowest flag. Waits are
  // milliseconds capped at 10000; "1:30" is read as 1 * 60 + 30 = 90, "-5" ends up at the cap and
  // a missing number is 0.
  const Case cases[] = {
      {"/B3", {"MessageBeep(0x30)"}},
      {"/b3", {"MessageBeep(0x30)"}},
      {"/B", {"MessageBeep(0x0)"}},
      {"/B0", {"MessageBeep(0x0)"}},
      {"/B8", {"MessageBeep(0x0)"}},
      {"/B9", {"MessageBeep(0x10)"}},
      {"/B4", {"MessageBeep(0x40)"}},
      {"/B7x", {"MessageBeep(0x70)"}},
      {"/B0\tC:\\chime.wav", {"PlaySoundA(\"C:\\chime.wav\",null,0x22013)"}},
      {"/b2\tC:\\chime.wav", {"PlaySoundA(\"C:\\chime.wav\",null,0x22013)"}},
      {"/B1\tC:\\chime.wav", {"PlaySoundA(\"C:\\chime.wav\",null,0x22012)"}},
      {"/W500", {"Sleep(500)"}},
      {"/w250", {"Sleep(250)"}},
      {"/W20000", {"Sleep(10000)"}},
      {"/W10000", {"Sleep(10000)"}},
      {"/W1:30", {"Sleep(90)"}},
      {"/W-5", {"Sleep(10000)"}},
      {"/W", {"Sleep(0)"}},
      {"/MLine one''Line two\tTitle", {"MessageBoxA(null,\"Line one\r\nLine two\",\"Title\",0x51040)"}},
      {"/m", {"MessageBoxA(null,\"\",\"\",0x51040)"}},
      {"/M'''x\tcap''\tmore", {"MessageBoxA(null,\"\r\n'x\",\"cap''\tmore\",0x51040)"}},
      {"/tNotepad", {}},
      {"/Q", {}},
      {"/q", {}},
      {"/R", {"IsWindow(null)"}},  // no target: no wait
      {"/x", {}},
      {"/", {}},
  };
  for (const Case& c : cases) {
    sim::SimDesktop desk;
    sim::SimStringMessages messages(&desk, app_.messageBuffer);
    // Gives "/tNotepad" a window that it could raise, so an empty trace shows that the small
    // letter is no command; with no such window the row would prove nothing.
    desk.AddWindow("Notepad", "memo");
    std::string text = c.line;
    RunSection(&app_, &desk, &messages, text.c_str());
    EXPECT_EQ(desk.Trace(), c.trace) << c.line;
  }
}

// The second line is shorter than the first. If the line buffer were read beyond the new line's
// end, "/B" would find the old digit 1, the tab and the path and play the sound again.
TEST_F(SectionRunnerTest, ShortBeepLineDoesNotReadWhatAnEarlierLineLeft) {
  Run("/B1\tC:\\chime.wav\n/B\n");
  EXPECT_EQ(desk_.Trace(), (Strings{"PlaySoundA(\"C:\\chime.wav\",null,0x22012)", "MessageBeep(0x0)"}));
}

// The title part needs to match just a piece of the title, "mem" in "memo", and a line whose title
// does not match must leave the window order alone. A hidden window is not raised even though its
// class matches, which the second desktop checks.
TEST_F(SectionRunnerTest, TopmostOnlyForAVisibleMatch) {
  WindowHandle pad = desk_.AddWindow("Notepad", "memo");
  Run("/TNotepad,mem\n/TNotepad,zzz\n");
  EXPECT_EQ(desk_.CallsNamed("SetWindowPos"), (Strings{H(pad) + ",HWND_TOPMOST,0,0,0,0,0x4013"}));
  EXPECT_TRUE(desk_.IsTopmost(pad));

  sim::SimDesktop hidden;
  sim::SimStringMessages messages(&hidden, app_.messageBuffer);
  hidden.AddWindow("Notepad", "memo", false);
  std::string text = "/TNotepad";
  RunSection(&app_, &hidden, &messages, text.c_str());
  EXPECT_TRUE(hidden.CallsNamed("SetWindowPos").empty());
}

// ---- target window, "Q" and "R" ----

TEST_F(SectionRunnerTest, TargetOfDollarIsTheFirstOfItsClassAndQThenRWaitsForIt) {
  WindowHandle first = desk_.AddWindow("Notepad", "one");
  WindowHandle second = desk_.AddWindow("Notepad", "two");
  desk_.SetCloseDelay(first, 1000);  // gone at 1000 ms
  // Both windows have the class, and the one added first is on top, so it becomes the target. "R"
  // has to follow this one window: the second Notepad stays open, and a wait for the class would
  // run to its limit.
  Run("/$Notepad\n/Q\n/R\nafter.exe");
  EXPECT_EQ(desk_.CallsNamed("PostMessageA"), (Strings{Close(first)}));
  EXPECT_TRUE(desk_.Exists(second));
  // Q takes 124 ms; R looks at 124, 508 and 892 (still there) and at 1276 (gone).
  EXPECT_EQ(desk_.CallsNamed("Sleep"), (Strings{"124", "384", "384", "384"}));
  EXPECT_EQ(TimesOf("IsWindow"), (std::vector<std::uint32_t>{124, 508, 892, 1276}));
  EXPECT_EQ(TimesOf("ShellExecuteExA"), (std::vector<std::uint32_t>{1276}));
}

TEST_F(SectionRunnerTest, RWaitsAtMost26Times) {
  desk_.AddWindow("Notepad", "stays");
  // Nothing asks the window to close, so the wait runs to its limit and the run then goes on: 26 *
  // 384 = 9984 ms.
  Run("/$Notepad\n/r\n");
  EXPECT_EQ(desk_.CallsNamed("Sleep"), Strings(26, "384"));
  EXPECT_EQ(desk_.CallsNamed("IsWindow").size(), 26u);  // no look after the last wait
  EXPECT_EQ(desk_.Now(), 26u * 384u);
}

// The search stops at the first window of the class even though a visible one follows. The failed
// test skips its block but keeps the hidden window as the target, which "Q" then closes. A "$"
// test that finds nothing clears the target instead.
TEST_F(SectionRunnerTest, HiddenMatchFailsPercentButStaysTheTarget) {
  WindowHandle hidden = desk_.AddWindow("Notepad", "hidden", false);
  desk_.AddWindow("Notepad", "shown");
  Run("/%Notepad\nskipped.exe\n/.\n/Q");
  EXPECT_TRUE(desk_.Launches().empty());
  EXPECT_EQ(desk_.CallsNamed("PostMessageA"), (Strings{Close(hidden)}));
}

TEST_F(SectionRunnerTest, FailedTestClearsTheTarget) {
  desk_.AddWindow("Notepad", "memo");
  // The target of the first test must not outlive the second one, which finds no window. "Q" then
  // has nothing to close, and "R" returns without a wait.
  Run("/$Notepad\n/.\n/$Calc\n/.\n/Q\n/R");
  EXPECT_TRUE(desk_.CallsNamed("PostMessageA").empty());
  EXPECT_TRUE(desk_.CallsNamed("Sleep").empty());
}

TEST_F(SectionRunnerTest, WindowTestsLookAtTheFirstWindowOnly) {
  struct Case {
    const char* line;
    bool passes;
  };
  // A class picks the first window of that class; an empty class with a title looks at the topmost
  // window, here "Other". Titles match without regard to case, and a leading "-" turns the title
  // condition round. "/$,calc" fails although a Calc window exists further down, because the
  // search does not go on after a first candidate that fails.
  const Case cases[] = {
      {"/$", false},              // an empty class names no window
      {"/$,calc", false},         // only the topmost window of all is tested
      {"/$,-calc", true},
      {"/$Calc,calc", true},
      {"/$Calc,CALC", true},
      {"/$Calc,-calc", false},
      {"/%Calc", true},
      {"/%Hidden", false},
      {"/$Hidden", true},
      {"/$Nothing", false},
  };
  for (const Case& c : cases) {
    sim::SimDesktop desk;
    sim::SimStringMessages messages(&desk, app_.messageBuffer);
    // The order of adding is the order from top to bottom, so this window is the topmost one that
    // the rows with an empty class are tested against.
    desk.AddWindow("Other", "top window");
    desk.AddWindow("Calc", "calc");
    desk.AddWindow("Hidden", "h", false);
    std::string text = std::string(c.line) + "\npassed\n/.";
    RunSection(&app_, &desk, &messages, text.c_str());
    EXPECT_EQ(desk.Launches().size(), c.passes ? 1u : 0u) << c.line;
  }
}

// ---- close commands ----

TEST_F(SectionRunnerTest, CloseCommandsCollectThenCloseTheLastFirst) {
  struct Case {
    const char* line;
    std::vector<int> closed;  // indexes into the windows below, in the order asked to close
  };
  // Top to bottom: 0 the timer window, 1 hidden Notepad, 2 Notepad, 3 another class, 4 Notepad.
  const Case cases[] = {
      {"/0Notepad", {4, 2, 1}},
      {"/1Notepad", {1}},
      {"/2Notepad", {4, 2}},
      {"/3Notepad", {}},
      {"/0,untitled", {4, 3}},      // the timer window matches too but is never asked
      {"/2Notepad,-beta", {4}},
      {"/0Notepad,zzz", {}},
      {"/1,UNTITLED", {}},          // the topmost window is the timer window
      {"/0Nothing", {}},
  };
  for (const Case& c : cases) {
    sim::SimDesktop desk;
    sim::SimStringMessages messages(&desk, app_.messageBuffer);
    std::vector<WindowHandle> windows = {
        desk.AddWindow("　Vantorel", "Untitled timer"), desk.AddWindow("Notepad", "alpha", false),
        desk.AddWindow("Notepad", "Beta"), desk.AddWindow("Other", "UNTITLED memo"),
        desk.AddWindow("Notepad", "untitled")};
    // The runner knows the timer window by this field. Without it, "/0,untitled" would close
    // window 0 as well.
    app_.mainWindow = windows[0];
    std::string text = c.line;
    RunSection(&app_, &desk, &messages, text.c_str());
    Strings expected;
    for (int i : c.closed) expected.push_back(Close(windows[static_cast<std::size_t>(i)]));
    EXPECT_EQ(desk.CallsNamed("PostMessageA"), expected) << c.line;
    EXPECT_TRUE(desk.Exists(windows[0])) << c.line;
    // A window without popups costs 124 ms, so the three of "/0Notepad" take 372 ms. A line that
    // closes nothing must not wait at all.
    EXPECT_EQ(desk.Now(), 124u * c.closed.size()) << c.line;
  }
}

TEST_F(SectionRunnerTest, CloseCollectsAtMost65Windows) {
  // With 70 matching windows the list stops at 65, indexes 0 to 64. Closing runs backwards from
  // the end of that list, so index 64 is asked first and the last five windows are never asked.
  std::vector<WindowHandle> windows;
  for (int i = 0; i < 70; ++i) windows.push_back(desk_.AddWindow("Many", "w"));
  Run("/0Many");
  Strings posts = desk_.CallsNamed("PostMessageA");
  ASSERT_EQ(posts.size(), 65u);
  EXPECT_EQ(posts.front(), Close(windows[64]));
  EXPECT_EQ(posts.back(), Close(windows[0]));
  for (int i = 65; i < 70; ++i) EXPECT_TRUE(desk_.Exists(windows[static_cast<std::size_t>(i)]));
  // Every window was found before the first was asked to close.
  std::size_t lastFind = 0, firstPost = desk_.Calls().size();
  // Finds the last search call and the first close request. firstPost starts at the number of
  // calls, which means "none seen yet". The order matters because the search steps from one window
  // to the next, and a window that has closed is no longer a place to continue from.
  for (std::size_t i = 0; i < desk_.Calls().size(); ++i) {
    if (desk_.Calls()[i].name == "FindWindowExA") lastFind = i;
    if (desk_.Calls()[i].name == "PostMessageA" && firstPost == desk_.Calls().size()) firstPost = i;
  }
  EXPECT_LT(lastFind, firstPost);
}

TEST_F(SectionRunnerTest, CloseAsksPopupsFirst) {
  WindowHandle pad = desk_.AddWindow("Notepad", "memo");
  WindowHandle dialog = desk_.AddPopup(pad, "#32770", "Save changes?");
  // The dialog belongs to the Notepad window and must be asked first. A window on its own takes
  // 124 ms; the popup adds 186 ms, which makes 310.
  Run("/1Notepad");
  EXPECT_EQ(desk_.CallsNamed("PostMessageA"), (Strings{Close(dialog), Close(pad)}));
  EXPECT_EQ(desk_.Now(), 310u);
}

// ---- launch lines ----

TEST_F(SectionRunnerTest, LaunchFieldsFolderShowModeAndMask) {
  struct Case {
    const char* line;
    Strings folders;           // paths that name folders on this desktop
    const char* parameters;    // null: none
    const char* directory;     // null: none
    int nShow;
    std::uint32_t fMask;
    Strings attributeLookups;  // every path tested, in order
  };
  const char* const kNone = nullptr;
  // The tabs separate file, parameters, folder and show mode. A given folder is used as it stands,
  // without a lookup. If it is empty, a path is looked for in the parameters and then in the file,
  // and is cut back one name at a time until a folder is found: for C:\Gone\app.exe that is
  // C:\Gone, then C:\, then none. A show mode that is 0 or missing becomes 1. A file that starts
  // with a backslash adds 0x80 to the mask.
  const Case cases[] = {
      {"C:\\Tools\\app.exe", {"C:\\Tools"}, kNone, "C:\\Tools", 1, 0x2000700,
       {"C:\\Tools\\app.exe", "C:\\Tools"}},
      {"notepad.exe\tD:\\Notes\\plan.txt", {"D:\\Notes"}, "D:\\Notes\\plan.txt", "D:\\Notes", 1, 0x2000700,
       {"D:\\Notes\\plan.txt", "D:\\Notes"}},
      // A drive's root keeps its backslash: "C:" alone is the current folder on that drive.
      {"C:\\app.exe", {"C:\\"}, kNone, "C:\\", 1, 0x2000700, {"C:\\app.exe", "C:\\"}},
      {"E:\\予定表.exe", {"E:\\"}, kNone, "E:\\", 1, 0x2000700, {"E:\\予定表.exe", "E:\\"}},
      {"C:\\Gone\\app.exe", {}, kNone, kNone, 1, 0x2000700, {"C:\\Gone\\app.exe", "C:\\Gone", "C:\\"}},
      {"app.exe\t\tC:\\Work\t3", {}, "", "C:\\Work", 3, 0x2000700, {}},
      {"\\\\srv\\share\\tool.exe", {"\\\\srv\\share"}, kNone, "\\\\srv\\share", 1, 0x2000780,
       {"\\\\srv\\share\\tool.exe", "\\\\srv\\share"}},
      {"\\\\srv\\share\\tool.exe", {}, kNone, kNone, 1, 0x2000780,
       {"\\\\srv\\share\\tool.exe", "\\\\srv\\share", "\\\\srv"}},
      {"\\tool.exe", {}, kNone, kNone, 1, 0x2000780, {}},
      // A parameter whose colon has no drive letter yields nothing; the file field is next.
      {"C:\\Tools\\app.exe\t:\\x", {"C:\\Tools"}, ":\\x", "C:\\Tools", 1, 0x2000700,
       {"C:\\Tools\\app.exe", "C:\\Tools"}},
      // Parameters without a path: the file field is searched; an empty folder field derives.
      {"C:\\Tools\\app.exe\t-v\t\t2", {"C:\\Tools"}, "-v", "C:\\Tools", 2, 0x2000700,
       {"C:\\Tools\\app.exe", "C:\\Tools"}},
      // The trail byte 0x5C of "表" is no backslash when the candidate is cut back.
      {"C:\\\x95\x5C\\a.exe", {}, kNone, kNone, 1, 0x2000700, {"C:\\\x95\x5C\\a.exe", "C:\\\x95\x5C", "C:\\"}},
      // The search for ":\" and "\\" goes by characters: 表 能 ソ end in the byte 0x5C.
      {"notepad.exe\t..\\表\\a.txt", {}, "..\\表\\a.txt", kNone, 1, 0x2000700, {}},
      {"notepad.exe\t能:\\x", {}, "能:\\x", kNone, 1, 0x2000700, {}},
      {"notepad.exe\tソ\\\\srv\\d", {"\\\\srv\\d"}, "ソ\\\\srv\\d", "\\\\srv\\d", 1, 0x2000700,
       {"\\\\srv\\d"}},
      {"a.exe\t\tX:\\\t0", {}, "", "X:\\", 1, 0x2000700, {}},
      {"a.exe\t\tX:\\\t", {}, "", "X:\\", 1, 0x2000700, {}},
      {"a.exe\t\tX:\\\t9", {}, "", "X:\\", 9, 0x2000700, {}},
      {"a.exe\t\tX:\\\t7\textra", {}, "", "X:\\", 7, 0x2000700, {}},
      {"a.exe\tp", {}, "p", kNone, 1, 0x2000700, {}},
  };
  for (const Case& c : cases) {
    sim::SimDesktop desk;
    sim::SimStringMessages messages(&desk, app_.messageBuffer);
    for (const std::string& folder : c.folders) desk.SetFileAttributes(folder, sim::kFolder);
    std::string text = c.line;
    RunSection(&app_, &desk, &messages, text.c_str());
    ASSERT_EQ(desk.Launches().size(), 1u) << c.line;
    const sim::Launch& launch = desk.Launches()[0];
    EXPECT_EQ(launch.verb, std::optional<std::string>("open")) << c.line;
    EXPECT_EQ(launch.hwnd, kNoWindow) << c.line;
    EXPECT_EQ(launch.file, std::optional<std::string>(std::string(c.line).substr(0, std::string(c.line).find('\t'))))
        << c.line;
    // No parameters and empty parameters are different results: without a tab the field is null,
    // while "app.exe" followed by two tabs passes an empty string.
    EXPECT_EQ(launch.parameters, c.parameters ? std::optional<std::string>(c.parameters) : std::nullopt) << c.line;
    EXPECT_EQ(launch.directory, c.directory ? std::optional<std::string>(c.directory) : std::nullopt) << c.line;
    EXPECT_EQ(launch.nShow, c.nShow) << c.line;
    EXPECT_EQ(launch.fMask, c.fMask) << c.line;
    Strings lookups;
    for (const std::string& path : c.attributeLookups) lookups.push_back("\"" + path + "\"");
    // The list has to match in order and length, so an extra lookup fails the row even when the
    // launch itself comes out right.
    EXPECT_EQ(desk.CallsNamed("GetFileAttributesA"), lookups) << c.line;
  }
}

TEST_F(SectionRunnerTest, FolderTestAcceptsOnlyFolderBits) {
  struct Case {
    std::uint32_t attributes;
    bool isFolder;
  };
  // The path C:\Dir\app.exe is not registered, so the result depends on the attributes of C:\Dir.
  // Three different bits each mark a folder, and other bits may be set beside them, as in 0x30.
  // The highest bit rules a folder out even with 0x10 set: Windows reports a failed lookup as a
  // value with all bits set, which a test for the folder bit alone would accept.
  const Case cases[] = {{0x10, true},        {0x30, true},  {0x10000000, true}, {0x40000000, true},
                        {0x20, false},       {0x0, false},  {0x80000010, false}, {sim::kMissing, false}};
  for (const Case& c : cases) {
    sim::SimDesktop desk;
    sim::SimStringMessages messages(&desk, app_.messageBuffer);
    desk.SetFileAttributes("C:\\Dir", c.attributes);
    std::string text = "C:\\Dir\\app.exe";
    RunSection(&app_, &desk, &messages, text.c_str());
    ASSERT_EQ(desk.Launches().size(), 1u);
    EXPECT_EQ(desk.Launches()[0].directory, c.isFolder ? std::optional<std::string>("C:\\Dir") : std::nullopt)
        << std::hex << c.attributes;
  }
}

// The launch wait compares later foreground windows with this one. Read after the launch, it could
// already be the new program's window, and the wait would take that for the old one.
TEST_F(SectionRunnerTest, ForegroundIsTakenJustBeforeTheLaunch) {
  Run("C:\\app.exe");
  EXPECT_EQ(desk_.Trace({"GetFileAttributesA"}),
            (Strings{"GetForegroundWindow()", "ShellExecuteExA(\"C:\\app.exe\")"}));
}

TEST_F(SectionRunnerTest, FailedLaunchShowsTheStringChosenByTheShellError) {
  struct Case {
    std::intptr_t hInstApp;
    const char* line;
    std::string message;
  };
  // The shell's code picks the string: 1 gives 6, 2 gives 7, 31 gives 8, and the other codes here
  // give 9. The box names just the file field, without parameters or folder, and an empty file
  // field still gets its box.
  const Case cases[] = {
      {1, "bad.exe\t-x", "6,0x52030,\"bad.exe\""},
      {2, "nothing.exe", "7,0x52030,\"nothing.exe\""},
      {31, "doc.xyz\t\tC:\\\t1", "8,0x52030,\"doc.xyz\""},
      {0, "a.exe", "9,0x52030,\"a.exe\""},
      {5, "a.exe", "9,0x52030,\"a.exe\""},
      {32, "a.exe", "9,0x52030,\"a.exe\""},
      {2, "\t-x", "7,0x52030,\"\""},
  };
  for (const Case& c : cases) {
    sim::SimDesktop desk;
    sim::SimStringMessages messages(&desk, app_.messageBuffer);
    sim::ShellResult failed;
    failed.result = 0;
    failed.hInstApp = c.hInstApp;
    desk.PushShellResult(failed);
    std::string text = std::string(c.line) + "\nnext.exe";
    RunSection(&app_, &desk, &messages, text.c_str());
    // Sleep is not among the names left out, so this list also shows that the next line starts
    // without a wait after a failed launch.
    EXPECT_EQ(desk.Trace({"GetFileAttributesA", "GetForegroundWindow"}),
              (Strings{"ShellExecuteExA(\"" + std::string(c.line).substr(0, std::string(c.line).find('\t')) + "\")",
                       "ShowStringMessage(" + c.message + ")", "ShellExecuteExA(\"next.exe\")"}))
        << c.line;
  }
}

// ---- the script buffer during a run ----

char* NewScript(const char* text) {
  // The copy writes one byte more than the length passed here, so AllocScriptText has to leave
  // room for the terminator. The buffer must come from that function because the program state
  // takes it over and later releases it.
  char* buffer = AllocScriptText(std::strlen(text));
  std::memcpy(buffer, text, std::strlen(text) + 1);
  return buffer;
}

TEST_F(SectionRunnerTest, RunKeepsReadingItsOwnTextWhenABoxReplacesTheScript) {
  app_.scriptBuffer = NewScript("Vantorel\n:起動:\n/MApply now\nafter.exe\n/-\nskipped.exe\n");
  // Points into the script buffer itself, not into a copy as Run would make. The rest of the outer
  // run can therefore be read correctly only if the replaced buffer is kept until that run is
  // over.
  const char* section = std::strstr(app_.scriptBuffer, "/M");
  int depthInBox = -1;
  desk_.PushBoxAnswer({1, [&] {
                         depthInBox = app_.sectionRunDepth;
                         // The user applies another script while the box is open, and then
                         // runs its start section from the menu.
                         InstallScriptBuffer(&app_, NewScript("Vantorel\n:起動:\n/Minner\ninner.exe\n"));
                         // This inner run ends while the outer one is still in its box. Its end
                         // must not release the first script, since the outer run goes on to read
                         // after.exe from it. The third script is installed after that and never
                         // run, so third.exe does not appear among the launches.
                         RunSection(&app_, &desk_, &messages_, std::strstr(app_.scriptBuffer, "/M"));
                         InstallScriptBuffer(&app_, NewScript("Vantorel\n:起動:\nthird.exe\n"));
                       }});
  RunSection(&app_, &desk_, &messages_, section);
  EXPECT_EQ(depthInBox, 1);
  EXPECT_EQ(LaunchedFiles(), (Strings{"inner.exe", "after.exe"}));
  EXPECT_EQ(app_.sectionRunDepth, 0);
  EXPECT_EQ(app_.retiredScripts, nullptr);  // released once the outermost run ended
  EXPECT_STREQ(app_.scriptBuffer, "Vantorel\n:起動:\nthird.exe\n");
  ReleaseScriptBuffers(&app_);
}

TEST_F(SectionRunnerTest, NestedRunInsideAQuestionLeavesTheAnswerToTheOuterRun) {
  std::string inner = "/MInner box\nW.exe\t\tC:\\\t5\n";
  // The inner run shows a box and launches a program before the outer question returns. Both runs
  // share app_ and its message buffer, yet the outer run must still act on its own kIdNo and skip
  // yes.exe.
  desk_.PushBoxAnswer({kIdNo, [&] { RunSection(&app_, &desk_, &messages_, inner.c_str()); }});
  Run("/?Go on?\tAsk\nyes.exe\n/-\nno.exe\n/.");
  EXPECT_EQ(LaunchedFiles(), (Strings{"W.exe", "no.exe"}));
}

}  // namespace

namespace {

const std::vector<std::string> kSessionEndCalls = {"LockWorkStation", "ExitWindowsEx", "SetSuspendState"};

// The session-end calls of a run, "name(args)" in order.
Strings SessionEnds(const sim::SimDesktop& desk) {
  Strings ends;
  // Goes through the calls in the order they were made, so the result keeps that order even when
  // different session ends are mixed.
  for (const sim::Call& call : desk.Calls()) {
    for (const std::string& name : kSessionEndCalls) {
      if (call.name == name) ends.push_back(call.name + "(" + call.args + ")");
    }
  }
  return ends;
}

}  // namespace

TEST_F(SectionRunnerTest, SessionEndsByLetterOnlyWhereTheRunMay) {
  // The same letter is tried under different rules: "/P" acts under kAllow and leaves no call
  // under kRefuse. The letters count in capitals only, so "/l" does nothing even where the run may
  // end the session.
  struct Case {
    const char* line;
    SessionEndRule rule;
    Strings ends;
  } cases[] = {
      {"/L", SessionEndRule::kAllow, {"LockWorkStation()"}},
      {"/O", SessionEndRule::kAllow, {"ExitWindowsEx(0x0,0x80000000)"}},  // no force
      {"/S", SessionEndRule::kAllow, {"SetSuspendState(0,0,0)"}},
      {"/P", SessionEndRule::kAllow, {"ExitWindowsEx(0x9,0x80000000)"}},
      {"/l", SessionEndRule::kAllow, {}},
      {"/L", SessionEndRule::kRefuse, {}},  // the start section
      {"/P", SessionEndRule::kRefuse, {}},
  };
  for (const Case& c : cases) {
    sim::SimDesktop desk;
    AppState app{};
    sim::SimStringMessages messages(&desk, app.messageBuffer);
    std::string section = std::string(c.line) + "\n";
    RunSection(&app, &desk, &messages, section.c_str(), c.rule);
    EXPECT_EQ(SessionEnds(desk), c.ends) << c.line << " rule " << static_cast<int>(c.rule);
  }
}

TEST_F(SectionRunnerTest, ATestRunEndsTheSessionOnlyWhenTheUserSaysYes) {
  // Here just kIdYes counts as consent. That is stricter than a "/?" question, where an answer of
  // 0 goes on as Yes: a box that could not be shown must not log the user off.
  for (int answer : {kIdYes, kIdNo, 0}) {  // 0: the box could not be shown
    sim::SimDesktop desk;
    AppState app{};
    sim::SimStringMessages messages(&desk, app.messageBuffer);
    desk.PushBoxAnswer({answer, nullptr});
    RunSection(&app, &desk, &messages, "/O\n", SessionEndRule::kAskFirst);
    ASSERT_EQ(desk.Boxes().size(), 1u);
    EXPECT_EQ(desk.Boxes()[0].text, "string " + std::to_string(IDS_ASK_LOG_OFF));
    // The second button, No, must be the default, so that pressing Enter without reading does not
    // end the session. The mask leaves the icon and the other flags of the box open.
    EXPECT_EQ(desk.Boxes()[0].type & (kMbYesNo | kMbDefButton2), kMbYesNo | kMbDefButton2);
    EXPECT_EQ(SessionEnds(desk), answer == kIdYes ? Strings{"ExitWindowsEx(0x0,0x80000000)"} : Strings{});
  }
}

// Where Windows refuses (a policy took the right to shut down away), the supervisor is told.
TEST_F(SectionRunnerTest, ARefusedSessionEndIsSaid) {
  for (const char* line : {"/L\n", "/O\n", "/S\n", "/P\n"}) {
    for (bool refused : {false, true}) {
      sim::SimDesktop desk;
      AppState app{};
      sim::SimStringMessages messages(&desk, app.messageBuffer);
      if (refused) desk.RefuseSessionEnds();
      RunSection(&app, &desk, &messages, line, SessionEndRule::kAllow);
      // The call is made once in both cases, so a refusal is known from its result and not from a
      // check beforehand. It is not tried again.
      ASSERT_EQ(SessionEnds(desk).size(), 1u) << line;
      // The message carries the command as it was written: the first two bytes of the line, such
      // as "/L", without the line end.
      const Strings said = refused ? Strings{std::to_string(IDS_SESSION_END_REFUSED) + ",0x51030,\"" + std::string(line, 2) + "\""} : Strings{};
      EXPECT_EQ(desk.CallsNamed("ShowStringMessage"), said) << line << " refused " << refused;
    }
  }
}

// The programs the quit section asked to close get to go first: the lock follows the last
// one's end, or the time "R" would wait for one window, in all.
TEST_F(SectionRunnerTest, SessionEndWaitsForTheWindowsTheRunClosed) {
  struct Case {
    int padDelay;
    int memoDelay;
    std::uint32_t lockedAt;
  } cases[] = {
      {0, 0, 0},
      {500, 1000, 3 * 384},
      {sim::kRefusesClose, 0, 26 * 384},
  };
  for (const Case& c : cases) {
    sim::SimDesktop desk;
    AppState app{};
    sim::SimStringMessages messages(&desk, app.messageBuffer);
    // The delay counts from the request to close, and kRefusesClose stands for a window that never
    // goes. The two windows get different delays so that the later end decides.
    desk.SetCloseDelay(desk.AddWindow("Pad", "a"), c.padDelay);
    desk.SetCloseDelay(desk.AddWindow("Memo", "b"), c.memoDelay);
    // Closes one window with a close command and the other as the target of "Q". Both ways have to
    // be remembered for the wait before "/L".
    RunSection(&app, &desk, &messages, "/0Pad\n/$Memo\n/Q\n/L\n", SessionEndRule::kAllow);
    const std::uint32_t closedAt = 2 * (124 + 62);  // each close walk's own waits
    std::vector<std::uint32_t> times;
    for (const sim::Call& call : desk.Calls()) {
      if (call.name == "LockWorkStation") times.push_back(call.time);
    }
    ASSERT_EQ(times.size(), 1u) << c.padDelay;
    // The lock has to fall into a range, since the close commands take up to 372 ms themselves and
    // part of a window's delay passes meanwhile. For delays of 500 and 1000 the range is 1152 to
    // 1524 ms; for a window that refuses it is 9984 to 10356 ms.
    EXPECT_GE(times[0], c.lockedAt) << c.padDelay;
    EXPECT_LE(times[0], closedAt + c.lockedAt) << c.padDelay;
  }
}

TEST_F(SectionRunnerTest, NoSessionEndWhileABoxOfTheProgramIsOpen) {
  struct Case {
    const char* name;
    std::function<void(sim::SimDesktop*, AppState*)> arrange;
    bool ends;
  } cases[] = {
      {"nothing open", [](sim::SimDesktop*, AppState*) {}, true},
      {"timer without popups", [](sim::SimDesktop* d, AppState* a) { a->mainWindow = d->AddWindow("T", "t"); }, true},
      {"a box of the timer",
       [](sim::SimDesktop* d, AppState* a) {
         a->mainWindow = d->AddWindow("T", "t");
         d->AddPopup(a->mainWindow, "#32770", "box");
       },
       false},
      {"a report box", [](sim::SimDesktop*, AppState* a) { a->reportBoxOpen = 1; }, false},
      {"an outer run in its box", [](sim::SimDesktop*, AppState* a) { a->sectionRunDepth = 1; }, false},
  };
  for (const Case& c : cases) {
    sim::SimDesktop desk;
    AppState app{};
    sim::SimStringMessages messages(&desk, app.messageBuffer);
    c.arrange(&desk, &app);
    RunSection(&app, &desk, &messages, "/P\n", SessionEndRule::kAllow);
    EXPECT_EQ(SessionEnds(desk).size(), c.ends ? 1u : 0u) << c.name;
    // A command held back is not silent: it gives one beep, and it does not end the session later,
    // once the box is gone.
    EXPECT_EQ(desk.CallsNamed("MessageBeep").size(), c.ends ? 0u : 1u) << c.name;
  }
}
