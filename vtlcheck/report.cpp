/*
 * Turns the collected findings into an exit status and into printable lines. FormatReport sorts
 * pointers, leaving the report itself untouched, and builds its pieces with Formatted.
 */
#include "vtlcheck/report.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

int ExitStatus(const Report& report) {
  int status = 0;
  for (const Finding& finding : report.findings) {
    // Nothing outranks an error, so the search can stop; a warning must go on, as an error may
    // follow.
    if (finding.severity == Severity::kError) return 2;
    if (finding.severity == Severity::kWarning) status = 1;
  }
  return status;
}

std::string FormatReport(const Report& report, Verbosity verbosity) {
  // Findings are added per concern (encoding, keys, sections); the reader wants line order.
  std::vector<const Finding*> ordered;
  for (const Finding& finding : report.findings) ordered.push_back(&finding);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Finding* a, const Finding* b) { return a->line < b->line; });
  std::string out;
  int warnings = 0;
  int errors = 0;
  for (const Finding* finding : ordered) {
    const char* label = "";
    if (finding->severity == Severity::kWarning) {
      label = "注意: ";
      ++warnings;
    } else if (finding->severity == Severity::kError) {
      label = "エラー: ";
      ++errors;
    } else if (verbosity != Verbosity::kVerbose) {
      continue;
    }
    out += finding->line > 0 ? Formatted(":%d: ", finding->line) : std::string(": ");
    out += label;
    out += finding->text;
    out += Formatted(" [%s]\n", finding->code);
  }
  if (verbosity != Verbosity::kQuiet) out += Formatted(": 結果: エラー %d件、注意 %d件 [summary]\n", errors, warnings);
  return out;
}

std::string Formatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring pass uses up args, so the writing pass needs its own copy.
  va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out(length > 0 ? static_cast<std::size_t>(length) : 0u, '\0');
  // The extra byte is for the terminator: ":%d: " with 12 measures 5 and writes 6.
  if (length > 0) std::vsnprintf(&out[0], out.size() + 1, format, again);
  va_end(again);
  return out;
}
