/*
 * Reads a session log whole, builds its HTML page in memory and writes that beside the log. A step
 * that fails ends the run with a message on stderr and a nonzero exit code. The page's path goes
 * to stdout before the browser is tried, so it is known even when nothing opens.
 */
#include "vtlcheck/log_command.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "script/civil_date.h"
#include "vtlcheck/console_output.h"
#include "vtlcheck/file_bytes.h"
#include "vtlcheck/log_page.h"
#include "vtlcheck/sjis_convert.h"

namespace {

std::int64_t LocalToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
  return DayNumber(CivilDate{local.tm_year + 1900, static_cast<std::uint32_t>(local.tm_mon + 1),
                             static_cast<std::uint32_t>(local.tm_mday)});
}

// The path as the command line gave it, then the message, written as the report is.
void Say(std::FILE* to, const std::string& path, const char* sjisMessage, OutputEncoding encoding) {
  WriteText(to, NameToUtf8(path.c_str()) + SjisToUtf8(sjisMessage), encoding);
}

}  // namespace

int RunLogCommand(const char* path, bool open, OutputEncoding encoding) {
  std::string log;
  if (!ReadWholeFile(path, &log)) {
    Say(stderr, path, ": 記録を読めません\n", encoding);
    return kLogUnreadable;
  }
  LogPage page;
  if (!BuildLogPage(log.data(), log.size(), NameToUtf8(path).c_str(), LocalToday(), &page)) {
    Say(stderr, path, ": 記録が大き過ぎてページを作れません\n", encoding);
    return kLogUnreadable;
  }
  // Room for the longest case, ".html" added whole with its terminator. "a.csv" gets 11 bytes and
  // "a.html" uses 6, so the zeros left over are cut off below.
  std::string pagePath(std::strlen(path) + sizeof ".html", '\0');
  bool written = LogPagePath(path, &pagePath[0], pagePath.size());
  pagePath.resize(std::strlen(pagePath.c_str()));
  written = written && WriteWholeFile(pagePath.c_str(), page.html, page.length);
  FreeLogPage(&page);
  if (!written) {
    Say(stderr, pagePath, ": 記録のページを書けません\n", encoding);
    return kLogPageUnwritten;
  }
  Say(stdout, pagePath, "\n", encoding);
  if (open && !OpenPage(pagePath.c_str())) {
    Say(stderr, pagePath, ": ブラウザーで開けません\n", encoding);
    return kLogPageUnopened;
  }
  return kLogPageWritten;
}
