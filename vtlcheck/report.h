// The checker's findings about one script and their text form.
#pragma once
#include <string>
#include <vector>

enum class Severity { kNote, kWarning, kError };

struct Finding {
  int line;           // 1-based line of the script; 0 for the file as a whole
  Severity severity;
  const char* code;   // the finding's code (findings.h)
  std::string text;   // Shift-JIS
};

struct Report {
  std::vector<Finding> findings;
};

// 0 when nothing calls for attention, 1 with warnings, 2 with errors.
int ExitStatus(const Report& report);

// How much of a report is printed.
enum class Verbosity {
  kQuiet,    // warnings and errors only
  kDefault,  // warnings and errors, then the summary line
  kVerbose,  // every finding (the line-by-line dry run), then the summary line
};

// One Shift-JIS line per finding, in line order: ":12: 注意: ... [code]" (":" alone for the
// file as a whole). The caller puts the script's name in front of each line.
std::string FormatReport(const Report& report, Verbosity verbosity);

// printf into a std::string.
std::string Formatted(const char* format, ...);
