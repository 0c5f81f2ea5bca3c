// The page that shows a session log at a glance: the use per day over the last 30 days as a
// bar chart stacked by script, the last seven days against the scripts' allowances, the last
// sessions and, when the log holds several, the totals per user and per computer. One
// self-contained HTML file (an SVG chart, no script, nothing fetched), UTF-8 like the log.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kPageDays = 30;
constexpr int kPageRecentSessions = 15;

struct LogPage {
  char* html;             // the page, heap memory: FreeLogPage
  std::size_t length;
  int sessions;           // lines read as sessions
  int skipped;            // lines that are no session line (a corrupt or cut-off line)
};

// Builds the page from the log's bytes (UTF-8, with or without its byte-order mark). today is
// the local date as days since 1970-01-01; logName (UTF-8) names the log on the page. False
// when memory runs out.
bool BuildLogPage(const char* log, std::size_t length, const char* logName, std::int64_t today, LogPage* page);
void FreeLogPage(LogPage* page);

// Where the page of the log at logPath goes: NAME.log.csv gives NAME.log.html beside it, a log
// of another extension gets ".html" added. False when that does not fit in capacity bytes.
bool LogPagePath(const char* logPath, char* out, std::size_t capacity);
