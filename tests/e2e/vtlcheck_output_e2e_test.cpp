// vtlcheck.exe writing its report into a pipe, as a user's "vtlcheck a.VTL > out.txt" or
// "| findstr" gets it: the bytes of each --encoding, the default without a console (the ANSI
// code page, 932), options after the names, one byte order mark for the whole output.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "script/password.h"
#include "tests/e2e/driver.h"
#include "vtlcheck/check.h"
#include "vtlcheck/console_output.h"
#include "vtlcheck/log_command.h"
#include "vtlcheck/report.h"

namespace {

std::string CheckerPath() { return e2e::BuildFolder() + "\\vtlcheck\\vtlcheck.exe"; }

struct CheckerRun {
  bool finished = false;
  DWORD exitCode = 0;
  std::string output;
};

// Runs the checker in folder with its standard output on a pipe (or on output, when given, the
// pipe then taking the standard error alone) and no console of its own, and input, when given,
// on its standard input; reads until the checker closes its end (bounded by the wait for its
// exit).
CheckerRun RunChecker(const std::string& folder, const std::string& arguments, const std::string& input = "",
                      HANDLE output = nullptr) {
  CheckerRun run;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  HANDLE inputRead = nullptr;
  HANDLE inputWrite = nullptr;
  if (!input.empty()) {
    if (!CreatePipe(&inputRead, &inputWrite, &inherit, 0)) return run;
    SetHandleInformation(inputWrite, HANDLE_FLAG_INHERIT, 0);
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = output != nullptr ? output : writeEnd;
  startup.hStdError = writeEnd;
  startup.hStdInput = inputRead;
  PROCESS_INFORMATION process{};
  std::string commandLine = "\"" + CheckerPath() + "\" " + arguments;
  BOOL started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                                folder.c_str(), &startup, &process);
  CloseHandle(writeEnd);
  if (inputWrite != nullptr) {
    CloseHandle(inputRead);
    DWORD written = 0;
    WriteFile(inputWrite, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    CloseHandle(inputWrite);
  }
  if (started) {
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0) run.output.append(chunk, got);
    run.finished = WaitForSingleObject(process.hProcess, e2e::kWaitMs) == WAIT_OBJECT_0;
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(readEnd);
  return run;
}

std::wstring Wide(const std::string& bytes, UINT codePage) {
  int length = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], length);
  return wide;
}

using e2e::Utf8;

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// What the checker reports on the scripts, in Shift-JIS with the names in front, CR LF ends.
std::string ExpectedShiftJis(const e2e::TempFolder& folder, std::initializer_list<const char*> scripts,
                             Verbosity verbosity) {
  std::string out;
  for (const char* script : scripts) {
    Report report;
    CheckScriptFile(folder.File(script).c_str(), &report);
    out += WithNameOnEachLine(script, FormatReport(report, verbosity));
  }
  return WithCrLf(out);
}

class VtlcheckOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    // The watched window's explanation is part of its class: one warning; the other is clean.
    e2e::WriteFileBytes(folder_.File(kMistaken), e2e::ScriptText({":監視:Notepad  メモ帳のウィンドウ"}));
    e2e::WriteFileBytes(folder_.File(kClean), e2e::ScriptText({"; メモ帳のウィンドウ", ":監視:Notepad"}));
  }
  static constexpr const char* kMistaken = "予定表の窓.VTL";
  static constexpr const char* kClean = "ソフト能.VTL";
  e2e::TempFolder folder_;
};

TEST_F(VtlcheckOutput, EachEncodingGivesItsBytesIntoAPipe) {
  const std::string sjis = ExpectedShiftJis(folder_, {kMistaken, kClean}, Verbosity::kDefault);
  const std::wstring wide = Wide(sjis, 932);
  const std::string utf16 = "\xFF\xFE" + std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
  const struct {
    const char* option;
    std::string expected;
  } cases[] = {
      {"--encoding=utf-8", Utf8(wide)},
      {"--encoding=sjis", sjis},
      {"--encoding=UTF-16", utf16},  // one byte order mark for both scripts
      {"", sjis},                    // no console: the ANSI code page, 932 here
  };
  ASSERT_EQ(GetACP(), 932u);
  for (const auto& c : cases) {
    CheckerRun run = RunChecker(folder_.Path(), std::string(kMistaken) + " " + kClean + " " + c.option);
    ASSERT_TRUE(run.finished) << c.option;
    EXPECT_EQ(run.exitCode, 1u) << c.option << "\n" << Utf8(Wide(run.output, 932));
    EXPECT_EQ(run.output, c.expected) << c.option << "\n" << Utf8(Wide(run.output, 932));
  }
}

TEST_F(VtlcheckOutput, OptionsAfterTheNamesAndUnknownOnes) {
  CheckerRun quiet = RunChecker(folder_.Path(), std::string(kMistaken) + " -q --encoding=sjis");
  ASSERT_TRUE(quiet.finished);
  EXPECT_EQ(quiet.exitCode, 1u);
  EXPECT_EQ(quiet.output, ExpectedShiftJis(folder_, {kMistaken}, Verbosity::kQuiet));

  CheckerRun wrong = RunChecker(folder_.Path(), std::string(kMistaken) + " --encoding=latin1");
  ASSERT_TRUE(wrong.finished);
  EXPECT_EQ(wrong.exitCode, 2u);
  EXPECT_EQ(wrong.output.find(kMistaken), std::string::npos) << "no script is checked";
  EXPECT_NE(wrong.output.find("--encoding=latin1"), std::string::npos) << wrong.output;
}

// "--log LOG" checks no script: named scripts beside it make a wrong use, not a check that
// passes while the page the batch file asked for is never written.
TEST_F(VtlcheckOutput, ALogWithScriptNamesIsAWrongUse) {
  const char* log = "記録表.csv";
  e2e::WriteFileBytes(folder_.File(log), "\xEF\xBB\xBF");
  CheckerRun run = RunChecker(folder_.Path(), std::string("--log ") + log + " " + kClean);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 2u) << run.output;
  EXPECT_EQ(run.output.find(kClean), std::string::npos) << "no script is checked\n" << run.output;
  EXPECT_NE(run.output.find("--log LOG"), std::string::npos) << "the usage is shown\n" << run.output;
}

// A batch file that runs "--log LOG --open" learns what each exit code means from --help.
TEST_F(VtlcheckOutput, TheHelpNamesEveryExitCodeOfTheLogCommand) {
  CheckerRun help = RunChecker(folder_.Path(), "--help --encoding=utf-8");
  ASSERT_TRUE(help.finished);
  EXPECT_EQ(help.exitCode, 0u);
  const std::size_t from = help.output.find("--log LOG");
  ASSERT_NE(from, std::string::npos) << help.output;
  const std::string logPart = help.output.substr(from, help.output.find("-q, --quiet") - from);
  for (int code : {kLogPageWritten, kLogUnreadable, kLogPageUnwritten, kLogPageUnopened}) {
    EXPECT_NE(logPart.find(std::to_string(code) + " "), std::string::npos) << code << "\n" << logPart;
  }
}

// "echo 表ソ能予| vtlcheck --password", twice, from a prompt of code page 932 or 65001: the
// line the checker writes lets exactly that password through.
TEST_F(VtlcheckOutput, APipedPasswordInEitherEncodingGivesItsLine) {
  const std::string password = "表ソ能予";  // Shift-JIS, as the literals are
  for (const std::string& typed : {password, Utf8(Wide(password, 932))}) {
    CheckerRun run = RunChecker(folder_.Path(), "--password", typed + "\r\n" + typed + "\r\n");
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0u) << Utf8(Wide(run.output, 932));
    const std::string prefix = ":暗証:";
    ASSERT_EQ(run.output.compare(0, prefix.size(), prefix), 0) << run.output;
    std::string line = run.output.substr(prefix.size());
    line = line.substr(0, line.find_first_of("\r\n"));
    EXPECT_EQ(CheckPassword(line.c_str(), password.data(), password.size()), PasswordVerdict::kRight);
    EXPECT_EQ(CheckPassword(line.c_str(), "表ソ", 4), PasswordVerdict::kWrong);
  }
}

// "vtlcheck a.VTL > 結果.txt" (or "--password > 暗証.txt") onto a file that takes none of the
// bytes, as a full disk does: what was not written does not pass for written, and the standard
// error says why.
TEST_F(VtlcheckOutput, OutputTheFileDoesNotTakeIsAnErrorThatSaysSo) {
  const std::string password = "表ソ能予\r\n表ソ能予\r\n";
  const struct {
    const char* arguments;
    std::string input;
  } cases[] = {{kClean, ""}, {"--password", password}};
  const std::string kept = folder_.File("結果.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    ASSERT_EQ(RunChecker(folder_.Path(), c.arguments, c.input).exitCode, 0u) << "into a pipe it is written";
    e2e::WriteFileBytes(kept, "");
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // Opened for reading only: every write to it is refused.
    HANDLE file = CreateFileA(kept.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CheckerRun run = RunChecker(folder_.Path(), c.arguments, c.input, file);
    CloseHandle(file);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_NE(run.output.find("結果を書き切れませんでした"), std::string::npos) << Utf8(Wide(run.output, 932));
    EXPECT_EQ(e2e::ReadFileBytes(kept), "");
  }
}

}  // namespace

namespace {

// The characters of the console's screen buffer, row by row.
std::wstring ScreenText() {
  HANDLE screen = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  std::wstring text;
  if (screen != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(screen, &info)) {
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwCursorPosition.Y + 1);
    text.resize(cells);
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen, &text[0], cells, COORD{0, 0}, &read);
    text.resize(read);
  }
  if (screen != INVALID_HANDLE_VALUE) CloseHandle(screen);
  return text;
}

// A console whose code page is not 932 (65001, then 437) still shows the names and the
// messages as Japanese characters.
TEST_F(VtlcheckOutput, AConsoleShowsJapaneseUnderAnyCodePage) {
  for (UINT codePage : {65001u, 437u}) {
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    ASSERT_TRUE(SetConsoleOutputCP(codePage)) << codePage;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string commandLine = "\"" + CheckerPath() + "\" -q " + kMistaken;
    ASSERT_TRUE(CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder_.Path().c_str(),
                               &startup, &process));
    EXPECT_EQ(WaitForSingleObject(process.hProcess, e2e::kWaitMs), WAIT_OBJECT_0);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const std::wstring shown = ScreenText();
    const std::wstring line = Wide(ExpectedShiftJis(folder_, {kMistaken}, Verbosity::kQuiet), 932);
    const std::wstring firstLine = line.substr(0, line.find(L'\r'));
    // The screen holds the text in rows of the buffer's width: compare without the padding.
    std::wstring packed;
    for (wchar_t c : shown) {
      if (c != L' ') packed += c;
    }
    std::wstring wanted;
    for (wchar_t c : firstLine) {
      if (c != L' ') wanted += c;
    }
    EXPECT_NE(packed.find(wanted), std::wstring::npos) << "code page " << codePage << "\n" << Utf8(shown);
    FreeConsole();
  }
}

// "vtlcheck 予定表.VTL > 結果.txt 2>&1" typed in a prompt: the file gets the console's code page
// where it holds the report's Japanese, else UTF-8, which does: an English Windows' 437 made
// every Japanese character of the report, and the script's name, a "?".
TEST_F(VtlcheckOutput, AFileFromAPromptHoldsTheReportUnderAnyCodePage) {
  const std::string sjis = ExpectedShiftJis(folder_, {kMistaken}, Verbosity::kDefault);
  const struct {
    UINT codePage;
    std::string expected;
  } cases[] = {{932, sjis}, {65001, Utf8(Wide(sjis, 932))}, {437, Utf8(Wide(sjis, 932))}};
  const std::string kept = folder_.File("結果.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    ASSERT_TRUE(SetConsoleOutputCP(c.codePage));
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileA(kept.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = file;
    startup.hStdError = file;
    PROCESS_INFORMATION process{};
    std::string commandLine = "\"" + CheckerPath() + "\" " + kMistaken;
    const BOOL started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                                        folder_.Path().c_str(), &startup, &process);
    CloseHandle(file);
    ASSERT_TRUE(started);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, e2e::kWaitMs), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    FreeConsole();
    EXPECT_EQ(exitCode, 1u);
    const std::string written = e2e::ReadFileBytes(kept);
    EXPECT_EQ(written, c.expected) << written;
  }
}

}  // namespace
