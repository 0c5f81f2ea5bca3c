// The session log on the real program: one correct line for each way a session ends, several
// programs ending together on one log losing no line, one waiting its turn behind others, an
// unwritable log kept in the fallback file and told of once, and the log page entry.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "script/session_state_file.h"
#include "tests/e2e/driver.h"
#include "tests/e2e/menu_driver.h"
#include "tests/e2e/viewer.h"

namespace e2e {
namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr int kColumns = 13;

std::string Utf8(const std::string& cp932) {
  std::wstring wide(cp932.size() + 1, L'\0');
  const int units = MultiByteToWideChar(932, 0, cp932.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
  std::string utf8(static_cast<std::size_t>(units) * 3 + 1, '\0');
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &utf8[0], static_cast<int>(utf8.size()),
                                        nullptr, nullptr);
  utf8.resize(bytes > 0 ? static_cast<std::size_t>(bytes - 1) : 0);
  return utf8;
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size()) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// The log's session lines split into fields (the tests' paths hold no comma or quote). The
// header and the byte-order mark are checked to come first, once.
std::vector<std::vector<std::string>> LogLines(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  std::vector<std::vector<std::string>> lines;
  EXPECT_EQ(0u, bytes.find(std::string(kBom) + u8"コンピューター,ユーザー,スクリプト,")) << path;
  EXPECT_EQ("\r\n", bytes.size() >= 2 ? bytes.substr(bytes.size() - 2) : bytes) << "every line ends with CR LF";
  std::vector<std::string> rows = Split(bytes, "\r\n");
  for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
    EXPECT_EQ(std::string::npos, rows[i].find(u8"コンピューター")) << "a second header at line " << i + 1;
    lines.push_back(Split(rows[i], ","));
  }
  return lines;
}

void ExpectLocalTime(const std::string& field) {
  EXPECT_TRUE(std::regex_match(field, std::regex("20[0-9]{2}-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-5][0-9][+-][0-9]{2}:[0-9]{2}")))
      << field;
}

enum class Ending { kTimeLimit, kExitEntry, kCloseRequest };

struct EndCase {
  Ending ending;
  const char* limit;
  const char* reason;  // UTF-8, as the log writes it
  int baseLimit;
  int extensions;
};

class LogLine : public ::testing::TestWithParam<EndCase> {};

TEST_P(LogLine, OneLinePerSessionWithHowItEnded) {
  const EndCase& c = GetParam();
  TempFolder folder;
  const std::string subfolder = folder.File("予定表");
  CreateDirectoryA(subfolder.c_str(), nullptr);
  const std::string script = subfolder + "\\表.VTL";
  WriteFileBytes(script, ScriptText({std::string(":時限:") + c.limit, ":延長:1:00", ":記録:"}));
  Process program(ProgramPath(), script);
  HWND timer = WaitForTimerWindow(program.Id());
  ASSERT_NE(timer, nullptr);
  ASSERT_TRUE(WaitForCaption(timer, "  0：00：02"));
  switch (c.ending) {
    case Ending::kTimeLimit: break;
    case Ending::kExitEntry:
      ASSERT_TRUE(Choose(timer, Entry(IDM_LIMIT_ITEM)));  // one step of the extension
      ASSERT_TRUE(Choose(timer, Entry(IDM_EXIT)));
      break;
    case Ending::kCloseRequest: PostMessageA(timer, WM_CLOSE, 0, 0); break;
  }
  ASSERT_TRUE(program.WaitExit(20000));
  const auto lines = LogLines(subfolder + "\\表.log.csv");
  ASSERT_EQ(1u, lines.size());
  const std::vector<std::string>& f = lines[0];
  ASSERT_EQ(static_cast<std::size_t>(kColumns), f.size());
  EXPECT_FALSE(f[0].empty()) << "the computer's name";
  EXPECT_EQ(Utf8(script), f[2]);
  ExpectLocalTime(f[3]);
  ExpectLocalTime(f[4]);
  EXPECT_LE(f[3], f[4]);
  const int counted = std::stoi(f[5]);
  const int wall = std::stoi(f[6]);
  EXPECT_GE(counted, 2);
  EXPECT_LE(counted, wall + 1) << "ticks are never more than the seconds that passed";
  EXPECT_EQ(c.reason, f[7]);
  EXPECT_EQ(std::to_string(c.extensions), f[8]);
  EXPECT_EQ("0", f[9]) << "no report box was shown";
  EXPECT_EQ("0", f[10]) << "no password box";
  EXPECT_EQ(std::to_string(c.baseLimit), f[11]) << "the script's own limit, before the extension";
  EXPECT_EQ(f[5], f[12]) << "a fresh count: the session used all it counted";
  if (c.ending == Ending::kTimeLimit) {
    EXPECT_GE(counted, c.baseLimit);
  }
}

INSTANTIATE_TEST_SUITE_P(E2e, LogLine,
                         ::testing::Values(EndCase{Ending::kTimeLimit, "6", u8"時限", 6, 0},
                                           EndCase{Ending::kExitEntry, "5:00", u8"メニューの終了", 300, 1},
                                           EndCase{Ending::kCloseRequest, "5:00", u8"終了の要求", 300, 0}));

// A session kept across a restart counts on from the first run's count; each line says what
// its run used, so that the two add up to the count and not to more.
TEST(SessionLog, AKeptSessionsRestartLogsWhatEachRunUsed) {
  TempFolder folder;
  const std::string script = folder.File("続きの予定表.VTL");
  WriteFileBytes(script, ScriptText({":時限:10:00", ":継続:1:00:00", ":記録:"}));
  char state[MAX_PATH];
  ASSERT_TRUE(SessionStateFilePath(script.c_str(), state));
  DeleteFileA(state);
  for (const char* caption : {"  0：00：03", "  0：00：06"}) {
    Program program(script);
    ASSERT_NE(program.timer, nullptr);
    ASSERT_TRUE(WaitForCaption(program.timer, caption));
  }  // closed from outside, each
  const auto lines = LogLines(folder.File("続きの予定表.log.csv"));
  ASSERT_EQ(2u, lines.size());
  ASSERT_EQ(static_cast<std::size_t>(kColumns), lines[1].size());
  const int first = std::stoi(lines[0][5]);
  const int second = std::stoi(lines[1][5]);
  EXPECT_EQ(lines[0][5], lines[0][12]);
  EXPECT_GT(second, first) << "the second run counted on";
  EXPECT_EQ(std::to_string(second - first), lines[1][12]) << "it used only its own part";
  DeleteFileA(state);
}

// Shift with the version entry starts the count afresh, as more time given: the seconds
// counted before it were still used, and the line's used seconds keep them.
TEST(SessionLog, ARestartedCountKeepsTheSecondsUsedBeforeIt) {
  TempFolder folder;
  const std::string script = folder.File("予定表.VTL");
  WriteFileBytes(script, ScriptText({":時限:10:00", ":記録:"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  ASSERT_TRUE(WaitForCaption(program.timer, "  0：00：03"));
  {
    ShiftDown shift;
    ASSERT_TRUE(shift.Held());
    ASSERT_TRUE(Choose(program.timer, Entry(IDM_VERSION)));
    ASSERT_TRUE(WaitUntil([&] { return CaptionSeconds(program.timer) < 3; })) << WindowText(program.timer);
  }
  ASSERT_TRUE(ReleaseModifiers());
  ASSERT_TRUE(WaitForCaption(program.timer, "  0：00：02"));
  PostMessageA(program.timer, WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.process.WaitExit());
  const auto lines = LogLines(folder.File("予定表.log.csv"));
  ASSERT_EQ(1u, lines.size());
  ASSERT_EQ(static_cast<std::size_t>(kColumns), lines[0].size());
  const int counted = std::stoi(lines[0][5]);
  EXPECT_GE(counted, 2) << "the caption's count, from the restart";
  EXPECT_GE(std::stoi(lines[0][12]), counted + 3) << "used: the three seconds before the restart too";
  EXPECT_LE(std::stoi(lines[0][12]), std::stoi(lines[0][6]) + 1) << "never more than the seconds that passed";
}

// Programs on several PCs (here several scripts) that end at the same moment write one shared
// log in turn: no line is lost, none is cut or interleaved, the header is written once.
TEST(SessionLog, ProgramsEndingTogetherLoseNoLine) {
  TempFolder folder;
  const std::string shared = folder.File("共有");
  CreateDirectoryA(shared.c_str(), nullptr);
  const std::string log = shared + "\\教室.csv";
  constexpr int kPrograms = 4;
  constexpr int kRounds = 3;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::unique_ptr<Process>> programs;
    std::vector<HWND> timers;
    for (int i = 0; i < kPrograms; ++i) {
      const std::string script = folder.File("席" + std::to_string(i) + ".VTL");
      WriteFileBytes(script, ScriptText({":記録:" + log}));
      programs.push_back(std::make_unique<Process>(ProgramPath(), script));
      timers.push_back(WaitForTimerWindow(programs.back()->Id()));
      ASSERT_NE(timers.back(), nullptr);
    }
    for (HWND timer : timers) ASSERT_TRUE(WaitForCaption(timer, "  0：00：01"));
    for (HWND timer : timers) PostMessageA(timer, WM_CLOSE, 0, 0);
    for (auto& program : programs) ASSERT_TRUE(program->WaitExit());
  }
  const auto lines = LogLines(log);
  ASSERT_EQ(static_cast<std::size_t>(kPrograms * kRounds), lines.size());
  std::vector<int> perScript(kPrograms, 0);
  for (const auto& f : lines) {
    ASSERT_EQ(static_cast<std::size_t>(kColumns), f.size());
    for (int i = 0; i < kPrograms; ++i) perScript[i] += f[2] == Utf8(folder.File("席" + std::to_string(i) + ".VTL"));
  }
  for (int i = 0; i < kPrograms; ++i) EXPECT_EQ(kRounds, perScript[i]) << "script " << i;
}

// A log left broken: a writer that died in the middle of its line (a PC switched off) left it
// unended, or the log was emptied by hand in an editor that keeps its encoding, leaving the
// byte-order mark alone. The next line is a whole line of its own, after the header.
TEST(SessionLog, ABrokenLogTakesTheNextLineWhole) {
  const struct {
    const char* what;
    std::string bytes;
    std::size_t earlierLines;
  } kCases[] = {
      {"a line cut off",
       std::string(kBom) + u8"コンピューター,ユーザー,スクリプト,開始,終了,計時秒,実時間秒,終了理由,"
                           u8"延長回数,報告回数,暗証拒否回数,時限秒\r\nPC-09,cut,C:\\",
       1},
      {"the byte-order mark alone", kBom, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string script = folder.File("予定表.VTL");
    const std::string log = folder.File("予定表.log.csv");
    WriteFileBytes(script, ScriptText({":記録:"}));
    WriteFileBytes(log, c.bytes);
    Process program(ProgramPath(), script);
    HWND timer = WaitForTimerWindow(program.Id());
    ASSERT_NE(timer, nullptr);
    PostMessageA(timer, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitExit());
    const auto lines = LogLines(log);
    ASSERT_EQ(c.earlierLines + 1, lines.size());
    if (c.earlierLines > 0) {
      EXPECT_EQ("PC-09", lines[0][0]);
    }
    ASSERT_EQ(static_cast<std::size_t>(kColumns), lines.back().size());
    EXPECT_EQ(Utf8(script), lines.back()[2]);
  }
}

// The fallback file and its mark in the user's local application data folder.
struct Fallback {
  std::string folder;
  std::string log;
  std::string mark;
  Fallback() {
    char data[MAX_PATH] = "";
    GetEnvironmentVariableA("LOCALAPPDATA", data, sizeof data);
    folder = std::string(data) + "\\Vantorel";
    log = folder + "\\fallback.log.csv";
    mark = folder + "\\fallback.log.pending";
    Clear();
  }
  ~Fallback() { Clear(); }
  void Clear() {
    DeleteFileA(log.c_str());
    DeleteFileA(mark.c_str());
  }
};

// A log that cannot be written (a folder that is not there, a name too long to be held, which
// cut would name another file) never holds the end up: the line goes to the fallback file,
// and the next start says so in one box, and only that start.
TEST(SessionLog, UnwritableLogGoesToTheFallbackAndTheNextStartSaysSoOnce) {
  Fallback fallback;
  TempFolder folder;
  const std::string script = folder.File("予定表.VTL");
  for (const std::string& log : {folder.File("無い\\記録.csv"), folder.File(std::string(280, 'x') + ".csv")}) {
    SCOPED_TRACE(log);
    fallback.Clear();
    WriteFileBytes(script, ScriptText({":記録:" + log}));
    Process program(ProgramPath(), script);
    HWND timer = WaitForTimerWindow(program.Id());
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(WaitForCaption(timer, "  0：00：01"));
    PostMessageA(timer, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitExit());
    const auto lines = LogLines(fallback.log);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(Utf8(script), lines[0][2]);
    EXPECT_EQ(Listing(folder.Path()), "予定表.VTL") << "no log under another name";
  }

  const std::string plain = folder.File("plain.VTL");
  WriteFileBytes(plain, ScriptText({}));
  for (int start = 0; start < 2; ++start) {
    Process program(ProgramPath(), plain);
    HWND timer = WaitForTimerWindow(program.Id());
    ASSERT_NE(timer, nullptr);
    if (start == 0) {
      HWND box = WaitForOwnedBox(timer);
      ASSERT_NE(box, nullptr) << "the start after the fallback says so";
      const std::string text = BoxText(box);
      EXPECT_NE(std::string::npos, text.find(fallback.log)) << text;
      EXPECT_NE(std::string::npos, text.find("セッションを記録しました")) << text;
      SaveScreenshot("log-fallback-notice");
      PressOk(box);
    } else {
      ASSERT_TRUE(WaitForCaption(timer, "  0：00：02"));
      EXPECT_TRUE(OwnedBoxes(timer).empty()) << "the next start says nothing more";
    }
    PostMessageA(timer, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitExit());
  }
}

// A room's PCs that end at one clock time write the shared log in turn, and over a network
// each holds the turn for a while: a PC behind more than a second of them still writes its
// line into the log, not into the fallback.
TEST(SessionLog, ALineWaitsItsTurnBehindTheRoomsOtherWriters) {
  Fallback fallback;
  TempFolder folder;
  const std::string log = folder.File("教室表.csv");
  const std::string script = folder.File("席ソ.VTL");
  WriteFileBytes(script, ScriptText({":記録:" + log}));
  Process program(ProgramPath(), script);
  HWND timer = WaitForTimerWindow(program.Id());
  ASSERT_NE(timer, nullptr);
  HANDLE ahead = CreateFileA(log.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(ahead, INVALID_HANDLE_VALUE);
  // The writers' turn, as the PCs ahead take it: the one byte far past any log's end.
  OVERLAPPED turn{};
  turn.Offset = 0xFFFFFFFF;
  turn.OffsetHigh = 0x7FFFFFFF;
  EXPECT_TRUE(LockFileEx(ahead, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &turn));
  PostMessageA(timer, WM_CLOSE, 0, 0);
  EXPECT_FALSE(WaitUntil([&] { return FileExists(fallback.log); }, kQuietMs)) << "the line went to the fallback";
  EXPECT_EQ(ReadFileBytes(log), "") << "the line was written before its turn";
  UnlockFileEx(ahead, 0, 1, 0, &turn);
  CloseHandle(ahead);
  ASSERT_TRUE(program.WaitExit());
  const auto lines = LogLines(log);
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ(Utf8(script), lines[0][2]);
  EXPECT_FALSE(FileExists(fallback.log));
}

// Copies the program and the checker into folder, as a user unpacks the zip.
std::string Unpack(const std::string& folder, bool withChecker) {
  const std::string program = folder + "\\Vantorel.exe";
  EXPECT_TRUE(CopyFileA(ProgramPath().c_str(), program.c_str(), FALSE));
  if (withChecker) {
    const std::string checker = BuildFolder() + "\\vtlcheck\\vtlcheck.exe";
    EXPECT_TRUE(CopyFileA(checker.c_str(), (folder + "\\vtlcheck.exe").c_str(), FALSE));
  }
  return program;
}

// Help (H), then the log page (L), picked from the menu on the caption.
void ChooseLogPage(HWND timer, DWORD processId) {
  RECT caption = WindowRect(timer);
  PostMessageA(timer, WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(caption.left + 20, caption.top + 5));
  ASSERT_TRUE(WaitUntil([&] { return VisibleWindows("#32768", processId).size() >= 1; }));
  PostMessageA(timer, WM_CHAR, 'h', 0);
  ASSERT_TRUE(WaitUntil([&] { return VisibleWindows("#32768", processId).size() >= 2; }));
  PostMessageA(timer, WM_CHAR, 'l', 0);
}

// One session of a second, so that the script's log has a line.
void LogOneSession(const std::string& program, const std::string& script) {
  Process first(program, script);
  HWND timer = WaitForTimerWindow(first.Id());
  ASSERT_NE(timer, nullptr);
  ASSERT_TRUE(WaitForCaption(timer, "  0：00：01"));
  PostMessageA(timer, WM_CLOSE, 0, 0);
  ASSERT_TRUE(first.WaitExit());
}

TEST(SessionLog, LogPageEntryWritesThePageBesideTheLogAndOpensIt) {
  ViewerAssociation association({".html"});
  TakeViewerPaths();
  TempFolder folder;
  const std::string unpacked = folder.File("ソフト");
  CreateDirectoryA(unpacked.c_str(), nullptr);
  const std::string program = Unpack(unpacked, true);
  const std::string script = unpacked + "\\予定表.VTL";
  WriteFileBytes(script, ScriptText({":記録:"}));
  const std::string log = unpacked + "\\予定表.log.csv";
  ASSERT_NO_FATAL_FAILURE(LogOneSession(program, script));
  Process second(program, script);
  HWND timer = WaitForTimerWindow(second.Id());
  ASSERT_NE(timer, nullptr);
  ChooseLogPage(timer, second.Id());
  const std::string page = unpacked + "\\予定表.log.html";
  ASSERT_TRUE(Appears(page));
  ASSERT_TRUE(WaitUntil([] { return !VisibleWindows(kViewerClass).empty(); })) << "no browser was asked";
  const std::vector<std::string> opened = TakeViewerPaths();
  ASSERT_EQ(1u, opened.size());
  EXPECT_EQ(page, opened[0]);
  const std::string html = ReadFileBytes(page);
  EXPECT_NE(std::string::npos, html.find("<svg id=\"days\""));
  EXPECT_NE(std::string::npos, html.find(u8"セッション 1 件"));
  EXPECT_EQ(ReadFileBytes(log).substr(0, 3), kBom) << "the log itself is left as it was";
  PostMessageA(timer, WM_CLOSE, 0, 0);
  ASSERT_TRUE(second.WaitExit());
}

// The program on script, its log page entry chosen: one box that begins with what it names and
// gives the reason.
void ExpectTheLogPageEntryToSay(const std::string& program, const std::string& script, const std::string& named,
                                const char* reason) {
  Process run(program, script);
  HWND timer = WaitForTimerWindow(run.Id());
  ASSERT_NE(timer, nullptr);
  ChooseLogPage(timer, run.Id());
  HWND box = WaitForOwnedBox(timer);
  ASSERT_NE(box, nullptr);
  const std::string text = BoxText(box);
  EXPECT_EQ(text.rfind(named, 0), 0u) << text;
  EXPECT_NE(std::string::npos, text.find(reason)) << text;
  PressOk(box);
  PostMessageA(timer, WM_CLOSE, 0, 0);
  ASSERT_TRUE(run.WaitExit());
}

TEST(SessionLog, LogPageEntryWithoutTheCheckerSaysSo) {
  TempFolder folder;
  const std::string program = Unpack(folder.Path(), false);
  const std::string script = folder.File("予定表.VTL");
  WriteFileBytes(script, ScriptText({":記録:"}));
  ASSERT_NO_FATAL_FAILURE(
      ExpectTheLogPageEntryToSay(program, script, folder.File("vtlcheck.exe"), "無いので、記録のページを作れません"));
}

// Before any session has ended there is no log yet: the checker cannot read it, and the entry
// says so instead of waiting for it.
TEST(SessionLog, LogPageEntryOfALogNotWrittenYetSaysSo) {
  TempFolder folder;
  const std::string program = Unpack(folder.Path(), true);
  const std::string script = folder.File("予定表.VTL");
  WriteFileBytes(script, ScriptText({":記録:"}));
  ASSERT_NO_FATAL_FAILURE(ExpectTheLogPageEntryToSay(program, script, folder.File("予定表.log.csv"),
                                                     "読めないので、記録のページを作れません"));
}

// A page written that no program opens (its file type names a viewer that is gone): the entry
// says so rather than nothing at all.
TEST(SessionLog, LogPageEntryWhoseViewerCannotStartSaysSo) {
  TempFolder folder;
  ViewerAssociation association({".html"}, folder.File("表示ソフト.exe"));
  const std::string program = Unpack(folder.Path(), true);
  const std::string script = folder.File("予定表.VTL");
  WriteFileBytes(script, ScriptText({":記録:"}));
  ASSERT_NO_FATAL_FAILURE(LogOneSession(program, script));
  ASSERT_NO_FATAL_FAILURE(ExpectTheLogPageEntryToSay(program, script, folder.File("予定表.log.csv"),
                                                     "書きましたが、ブラウザーで開けませんでした"));
  EXPECT_TRUE(FileExists(folder.File("予定表.log.html"))) << "the page itself is there to open by hand";
}

// A log value too long to be a path has no page: the entry says so, naming the value.
TEST(SessionLog, LogPageEntryOfAValueTooLongForAPathSaysSo) {
  Fallback fallback;
  TempFolder folder;
  const std::string program = Unpack(folder.Path(), true);
  const std::string script = folder.File("予定表.VTL");
  const std::string log = folder.File(std::string(280, 'x') + ".csv");
  WriteFileBytes(script, ScriptText({":記録:" + log}));
  ASSERT_NO_FATAL_FAILURE(
      ExpectTheLogPageEntryToSay(program, script, folder.File("xxx"), "読めないので、記録のページを作れません"));
}

}  // namespace
}  // namespace e2e
