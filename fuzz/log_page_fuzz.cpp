// The log page over any bytes as a log (a shared log may hold anything) and any day: the page
// is always whole, every line is a session or counted as skipped, and nothing from the log
// becomes markup. The page's path beside any log name, with any room.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "vtlcheck/log_page.h"

namespace {

// Every '<' of the page opens one of the tags the page itself writes.
bool OnlyOwnTags(const std::string& html) {
  static const char* const kTags[] = {"!DOCTYPE", "html", "/html", "head", "/head", "meta", "title", "/title",
                                      "style", "/style", "body", "/body", "h1", "/h1", "h2", "/h2", "p ",
                                      "/p", "span", "/span", "svg", "/svg", "line", "text", "/text", "g ",
                                      "/g", "rect", "/rect", "ul", "/ul", "li", "/li", "table", "/table",
                                      "tr", "/tr", "th", "/th", "td", "/td", "div", "/div"};
  for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    bool known = false;
    for (const char* tag : kTags) known = known || html.compare(at + 1, std::strlen(tag), tag) == 0;
    if (!known) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string name = TakeText(&data, &size);
  FuzzedDataProvider input(data, size);
  const std::int64_t today = input.ConsumeIntegralInRange<std::int64_t>(-800000, 3000000);
  const std::size_t room = input.ConsumeIntegralInRange<std::size_t>(0, 300);
  const std::string log = input.ConsumeRemainingBytesAsString();

  LogPage page;
  FUZZ_CHECK(BuildLogPage(log.data(), log.size(), name.c_str(), today, &page));
  const std::string html(page.html, page.length);
  FUZZ_CHECK(html.rfind("<!DOCTYPE html>", 0) == 0);
  FUZZ_CHECK(html.size() >= 15 && html.compare(html.size() - 15, 15, "</body></html>\n") == 0);
  FUZZ_CHECK(page.sessions >= 0 && page.skipped >= 0);
  FUZZ_CHECK(static_cast<std::size_t>(page.sessions + page.skipped) <= log.size());
  FUZZ_CHECK(OnlyOwnTags(html));
  FreeLogPage(&page);

  std::vector<char> out(room);
  if (LogPagePath(name.c_str(), out.data(), room)) {
    const std::string path(out.data());
    FUZZ_CHECK(path.size() + 1 <= room);
    FUZZ_CHECK(path.size() >= 5 && path.compare(path.size() - 5, 5, ".html") == 0);
    FUZZ_CHECK(path.compare(0, path.size() - 5, name, 0, path.size() - 5) == 0);
  } else {
    FUZZ_CHECK(name.size() + 6 > room);
  }
  return 0;
}
