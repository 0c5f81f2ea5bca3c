#include "vtlcheck/console_output.h"

#include <cstdio>

std::string WithNameOnEachLine(const char* name, const std::string& text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    out += name;
    out.append(text, start, end - start);
    start = end;
  }
  return out;
}

void WriteReportLines(const char* name, const std::string& sjisLines) {
  std::string text = WithNameOnEachLine(name, ToConsoleEncoding(sjisLines));
  std::fwrite(text.data(), 1, text.size(), stdout);
}
