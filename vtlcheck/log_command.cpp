#include "vtlcheck/log_command.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

#include "script/civil_date.h"
#include "vtlcheck/console_output.h"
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
  return DayNumber(CivilDate{local.tm_year + 1900, static_cast<std::uint32_t>(local.tm_mon + 1),
                             static_cast<std::uint32_t>(local.tm_mday)});
}

// The page names the log in UTF-8; Windows hands the command line over in code page 932.
std::string NameOnPage(const char* path) {
#ifdef _WIN32
  return SjisToUtf8(path);
#else
  return path;
#endif
}

// The path as the command line gave it, then the message in the console's encoding.
void Say(std::FILE* to, const std::string& path, const char* sjisMessage) {
  const std::string text = path + ToConsoleEncoding(sjisMessage);
  std::fwrite(text.data(), 1, text.size(), to);
}

}  // namespace

int RunLogCommand(const char* path, bool open) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Say(stderr, path, ": 記録を読めません\n");
    return kLogUnreadable;
  }
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LogPage page;
  if (!BuildLogPage(log.data(), log.size(), NameOnPage(path).c_str(), LocalToday(), &page)) {
    Say(stderr, path, ": 記録が大き過ぎてページを作れません\n");
    return kLogUnreadable;
  }
  std::string pagePath(std::strlen(path) + sizeof ".html", '\0');
  bool written = LogPagePath(path, &pagePath[0], pagePath.size());
  pagePath.resize(std::strlen(pagePath.c_str()));
  if (written) {
    std::ofstream out(pagePath, std::ios::binary | std::ios::trunc);
    out.write(page.html, static_cast<std::streamsize>(page.length));
    written = static_cast<bool>(out.flush());
  }
  FreeLogPage(&page);
  if (!written) {
    Say(stderr, pagePath, ": 記録のページを書けません\n");
    return kLogPageUnwritten;
  }
  Say(stdout, pagePath, "\n");
  if (open && !OpenPage(pagePath.c_str())) Say(stderr, pagePath, ": ブラウザーで開けません\n");
  return kLogPageWritten;
}
