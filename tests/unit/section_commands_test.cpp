// The byte after "/" names one command kind for the runner and the checker alike: no byte
// runs anything that the checker calls a line that does nothing, nor the other way round.
#include "runner/section_rules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runner/section_runner.h"
#include "tests/unit/support/sim_desktop.h"
#include "vtlcheck/section_report.h"

namespace {

struct KindRow {
  const char* bytes;
  CommandKind kind;
  const char* finding;  // the checker's first finding for the line on its own
};

// Every byte not listed here does nothing and is an unknown command to the checker.
const KindRow kKinds[] = {
    {".", CommandKind::kBlockEnd, "surplus-end"},
    {"-", CommandKind::kElse, "else-without-block"},
    {"+", CommandKind::kPathTest, "exists-test"},
    {"?", CommandKind::kQuestion, "question"},
    {"$", CommandKind::kWindowTest, "window-test"},
    {"%", CommandKind::kVisibleTest, "visible-test"},
    {"T", CommandKind::kTopmost, "topmost"},
    {"0123", CommandKind::kClose, "close"},
    {"Bb", CommandKind::kBeep, "beep"},
    {"Mm", CommandKind::kMessage, "message"},
    {"Qq", CommandKind::kCloseTarget, "close-target"},
    {"Rr", CommandKind::kWaitTarget, "wait-target"},
    {"Ww", CommandKind::kWait, "wait"},
    {"LOSP", CommandKind::kSessionEnd, "session-end"},
    {"t", CommandKind::kNone, "lowercase-t"},  // does nothing; the checker names the likely slip
};

KindRow ExpectedRow(unsigned char byte) {
  for (const KindRow& row : kKinds) {
    for (const char* p = row.bytes; *p != '\0'; ++p) {
      if (static_cast<unsigned char>(*p) == byte) return row;
    }
  }
  return {"", CommandKind::kNone, "unknown-command"};
}

std::string CheckerFinding(const std::string& line) {
  SectionCheck section = BeginSection("起動", 1);
  Report report;
  ReportSectionLine(&section, 2, line.c_str(), &report);
  return report.findings.empty() ? "(none)" : report.findings.front().code;
}

// What the runner does with `line` (in the quit section) after a test that found a target window, and inside a
// block whose test failed, followed each time by a launch line: between them every kind
// leaves a trace of its own on the simulated desktop.
std::vector<std::string> RunnerTraces(const std::string& line) {
  std::vector<std::string> traces;
  for (const char* before : {"/$Pad\n", "/+C:\\missing\n"}) {
    sim::SimDesktop desk;
    desk.AddWindow("Pad", "memo");
    AppState app{};
    sim::SimStringMessages messages(&desk, app.messageBuffer);
    std::string section = before + line + "\nafter.exe\n";
    // As the quit section runs, so that the session ends act too.
    RunSection(&app, &desk, &messages, section.c_str(), SessionEndRule::kAllow);
    for (const std::string& call : desk.Trace()) traces.push_back(call);
    traces.push_back("--");
  }
  return traces;
}

TEST(SectionCommands, EveryByteIsOneKindForTheRunnerAndTheChecker) {
  for (int value = 0; value < 256; ++value) {
    unsigned char byte = static_cast<unsigned char>(value);
    char shown[8];
    std::snprintf(shown, sizeof shown, "0x%02X", value);
    KindRow expected = ExpectedRow(byte);
    std::string tail = std::string(1, static_cast<char>(byte)) + "Pad";

    EXPECT_EQ(CommandKindOf(static_cast<char>(byte)), expected.kind) << shown;
    EXPECT_EQ(CheckerFinding("/" + tail), expected.finding) << shown;
    // Only a line that does nothing leaves the same traces as a comment of the same bytes.
    bool likeComment = RunnerTraces("/" + tail) == RunnerTraces(";" + tail);
    EXPECT_EQ(likeComment, expected.kind == CommandKind::kNone) << shown;
  }
}

}  // namespace
