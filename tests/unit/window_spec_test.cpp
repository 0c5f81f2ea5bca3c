/*
 * Checks how a window spec is split into class and title inside its own buffer, how a title
 * pattern is matched against a window's text, and in what order and at what pace a window and its
 * popups are asked to close. The matching and closing tests run on a simulated desktop that
 * records calls and keeps its own clock. The closing tests turn the recorded WM_CLOSE posts into
 * "time:window" strings and compare them with the expected list, so a wrong order, a wrong target
 * and a wrong wait all show up in the same check.
 */
#include "runner/window_spec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/unit/support/sim_desktop.h"

namespace {

// A null pointer must not be made into a std::string. The placeholder also keeps "no part" apart
// from an empty part, which the last spec of the table depends on.
std::string OrNull(const char* text) { return text == nullptr ? "(none)" : text; }

// "A,b,c" gives the class "A" and the title "b,c". An empty part beside a comma comes back as
// null, but a spec with no comma is all class, so "" gives an empty class and not a null one.
TEST(ParseWindowSpec, SplitsAtTheFirstComma) {
  struct Case {
    const char* spec;
    const char* className;  // null: no class
    const char* title;      // null: no title
  };
  const Case cases[] = {
      {"Notepad", "Notepad", nullptr}, {"Notepad,", "Notepad", nullptr}, {",Untitled", nullptr, "Untitled"},
      {",", nullptr, nullptr},         {"A,b,c", "A", "b,c"},           {"", "", nullptr},
  };
  for (const Case& c : cases) {
    // The split writes into the text it is given, so each spec is copied out of its literal first.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s", c.spec);
    WindowSpecParts parts = ParseWindowSpec(buffer);
    EXPECT_EQ(OrNull(parts.className), OrNull(c.className)) << "spec \"" << c.spec << "\"";
    EXPECT_EQ(OrNull(parts.title), OrNull(c.title)) << "spec \"" << c.spec << "\"";
    if (parts.className != nullptr) {
      EXPECT_EQ(parts.className, buffer) << "split in place";
    }
  }
}

// A leading "-" turns the match round. Two edges are easy to break: a lone "-" accepts only an
// empty title, and an empty title fails "-abc" although it does not contain "abc".
TEST(MatchWindowTitle, SubstringAsciiCaseAndNegation) {
  struct Case {
    const char* title;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"Notepad", "note", true},
      {"NOTES", "note", true},
      {"Calculator", "-note", true},
      {"Untitled - Notepad", "-note", false},
      {"Untitled - Notepad", "d - n", true},
      {"", "-", true},
      {"x", "-", false},
      {"", "abc", false},
      {"", "-abc", false},
      {"anything", "", true},
      {"", "", true},
      {"ab", "abc", false},
      {"aab", "ab", true},  // every character is a start position
      // Only letters fold: "[" and "{", "@" and "`" differ in bit 0x20 too.
      {"{x}", "[x]", false},
      {"a@b", "A`B", false},
      // By characters: the second byte 0x41 of "ア" is no "a", and the second bytes of
      // double-byte characters do not fold: カード (83 4A) does not find ニード (83 6A), nor
      // ソフト ソサエティ; 表 (95 5C) holds no backslash.
      {"\x83\x41", "a", false},
      {"\x83\x41", "-a", true},
      {"\x83\x41", "\x83\x61", false},
      {"\x83\x41", "\xA3\x41", false},
      {"ニードの一覧", "カード", false},
      {"カードの一覧", "カード", true},
      {"ソサエティ", "ソフト", false},
      {"予定表", "\\", false},
      {"C:\\予定表\\", "表\\", true},
      {"予定表Notes", "NOTES", true},  // ASCII letters after double-byte characters still fold
      {"\x81\x95\x5C", "表", false},  // a character's second byte 0x95 and a backslash are no 表
  };
  for (const Case& c : cases) {
    sim::SimDesktop desk;
    WindowHandle window = desk.AddWindow("C", c.title);
    WindowHandle expected = c.matches ? window : kNoWindow;
    EXPECT_EQ(MatchWindowTitle(&desk, window, c.pattern), expected)
        << "title \"" << c.title << "\" pattern \"" << c.pattern << "\"";
  }
}

// A null pattern sets no condition, like "". Without a window the answer stays none even for
// patterns that would accept an empty title.
TEST(MatchWindowTitle, NoPatternGivesTheWindowAndNoWindowStaysNone) {
  sim::SimDesktop desk;
  WindowHandle window = desk.AddWindow("C", "title");
  EXPECT_EQ(MatchWindowTitle(&desk, window, nullptr), window);
  for (const char* pattern : {static_cast<const char*>(nullptr), "", "-", "abc", "-abc"}) {
    EXPECT_EQ(MatchWindowTitle(&desk, kNoWindow, pattern), kNoWindow) << OrNull(pattern);
  }
}

// The title is read into 320 bytes including the closing NUL, which leaves bytes 0 to 318. The 315
// fill bytes and "wxyz" take up exactly those, so "wxyz!" cannot be found and its negation
// matches.
TEST(MatchWindowTitle, SearchesOnlyTheFirst319BytesOfALongTitle) {
  std::string title(315, 'q');
  title += "wxyz";  // bytes 315..318, the last ones read
  title += "!";     // byte 319, never read
  title += std::string(400 - title.size(), 'q');
  sim::SimDesktop desk;
  WindowHandle window = desk.AddWindow("C", title);
  EXPECT_EQ(MatchWindowTitle(&desk, window, "wxyz"), window);
  EXPECT_EQ(MatchWindowTitle(&desk, window, "wxyz!"), kNoWindow);
  EXPECT_EQ(MatchWindowTitle(&desk, window, "-wxyz!"), window);
  EXPECT_EQ(desk.CallsNamed("GetWindowTextA")[0], std::to_string(window) + ",320");
}

// "time:window" of every WM_CLOSE posted.
std::vector<std::string> ClosePosts(const sim::SimDesktop& desk) {
  std::vector<std::string> posts;
  for (const sim::Call& call : desk.Calls()) {
    if (call.name != "PostMessageA") continue;
    // The recorded arguments start with the window. From the first comma on they must read
    // WM_CLOSE (0x10) and two zero parameters, so a post of another message fails the test as
    // well.
    EXPECT_EQ(call.args.substr(call.args.find(',')), ",0x10,0,0");
    posts.push_back(std::to_string(call.time) + ":" + call.args.substr(0, call.args.find(',')));
  }
  return posts;
}

// Must build the same form as ClosePosts: time 186 and window 5 give "186:5".
std::string At(std::uint32_t time, WindowHandle window) {
  return std::to_string(time) + ":" + std::to_string(window);
}

TEST(CloseWithPopups, PlainWindowGetsOneRequestAnd124Ms) {
  sim::SimDesktop desk;
  WindowHandle timer = desk.AddWindow("T", "timer");
  WindowHandle window = desk.AddWindow("C", "plain");
  desk.SetCloseDelay(window, sim::kRefusesClose);  // the call does not wait for it to go
  CloseWithPopups(&desk, timer, window);
  EXPECT_EQ(ClosePosts(desk), (std::vector<std::string>{At(0, window)}));
  EXPECT_EQ(desk.Now(), 124u);
}

// The dialog is gone after 30 ms, yet the window's request still waits until 186. The total is 186
// for the popup plus 124 for the window.
TEST(CloseWithPopups, ClosingDialogFirstThenTheWindowIn310Ms) {
  sim::SimDesktop desk;
  WindowHandle timer = desk.AddWindow("T", "timer");
  WindowHandle window = desk.AddWindow("C", "editor");
  WindowHandle dialog = desk.AddPopup(window, "#32770", "Save?");
  desk.SetCloseDelay(dialog, 30);
  CloseWithPopups(&desk, timer, window);
  EXPECT_EQ(ClosePosts(desk), (std::vector<std::string>{At(0, dialog), At(186, window)}));
  EXPECT_EQ(desk.Now(), 310u);
  EXPECT_FALSE(desk.Exists(window));
}

// Each popup adds 186 ms before the next request: 0, 186, 372, then the window's 124 make 496.
TEST(CloseWithPopups, NewestPopupFirst) {
  sim::SimDesktop desk;
  WindowHandle timer = desk.AddWindow("T", "timer");
  WindowHandle window = desk.AddWindow("C", "editor");
  WindowHandle older = desk.AddPopup(window, "#32770", "older");
  WindowHandle newer = desk.AddPopup(window, "#32770", "newer");
  CloseWithPopups(&desk, timer, window);
  EXPECT_EQ(ClosePosts(desk), (std::vector<std::string>{At(0, newer), At(186, older), At(372, window)}));
  EXPECT_EQ(desk.Now(), 496u);
}

// Four requests 186 ms apart end at 744. The window is then left alone, so its 124 ms are not
// added either.
TEST(CloseWithPopups, RefusingPopupGetsFourRequestsAndTheWindowNone) {
  sim::SimDesktop desk;
  WindowHandle timer = desk.AddWindow("T", "timer");
  WindowHandle window = desk.AddWindow("C", "editor");
  WindowHandle dialog = desk.AddPopup(window, "#32770", "busy");
  desk.SetCloseDelay(dialog, sim::kRefusesClose);
  CloseWithPopups(&desk, timer, window);
  EXPECT_EQ(ClosePosts(desk),
            (std::vector<std::string>{At(0, dialog), At(186, dialog), At(372, dialog), At(558, dialog)}));
  EXPECT_EQ(desk.Now(), 744u);
  EXPECT_TRUE(desk.Exists(window));
}

// The timer is itself the window's popup here and must not be closed as one. All three calls share
// one desktop, so a post or a wait from any of them would show in the checks at the end.
TEST(CloseWithPopups, NoneOrTimerPopupReturnsAtOnce) {
  sim::SimDesktop desk;
  WindowHandle window = desk.AddWindow("C", "owner of the timer");
  WindowHandle timer = desk.AddPopup(window, "T", "timer");
  CloseWithPopups(&desk, timer, kNoWindow);
  CloseWithPopups(&desk, timer, window);
  CloseWithPopups(&desk, timer, timer);
  EXPECT_TRUE(ClosePosts(desk).empty());
  EXPECT_EQ(desk.Now(), 0u);
}

// With the timer as the target only its popup is asked, hence 186 ms without the 124 that follow a
// window's own request.
TEST(CloseWithPopups, OnTheTimerWindowClosesOnlyItsBox) {
  sim::SimDesktop desk;
  WindowHandle timer = desk.AddWindow("T", "timer");
  WindowHandle report = desk.AddPopup(timer, "#32770", "report");
  CloseWithPopups(&desk, timer, timer);
  EXPECT_EQ(ClosePosts(desk), (std::vector<std::string>{At(0, report)}));
  EXPECT_EQ(desk.Now(), 186u);
  EXPECT_TRUE(desk.Exists(timer));
}

}  // namespace
