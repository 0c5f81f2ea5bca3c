// vtlcheck SCRIPT.VTL...: checks scripts and describes what they would do, without running
// anything. Exit status: 0 nothing to note, 1 warnings, 2 errors.
#include <cstdio>
#include <cstring>

#include "vtlcheck/check.h"
#include "vtlcheck/console_output.h"
#include "vtlcheck/report.h"

namespace {

const char kUsage[] =
    "usage: vtlcheck [--quiet] SCRIPT.VTL...\n"
    "  Reads each script as Vantorel does and reports, line by line, what it would do.\n"
    "  --quiet  only warnings and errors\n"
    "  exit status: 0 nothing to warn about, 1 warnings, 2 errors\n";

}  // namespace

int main(int argc, char** argv) {
  bool quiet = false;
  int first = 1;
  for (; first < argc && argv[first][0] == '-' && argv[first][1] == '-'; ++first) {
    if (std::strcmp(argv[first], "--quiet") == 0) {
      quiet = true;
    } else if (std::strcmp(argv[first], "--") == 0) {
      ++first;
      break;
    } else {
      std::fputs(kUsage, std::strcmp(argv[first], "--help") == 0 ? stdout : stderr);
      return std::strcmp(argv[first], "--help") == 0 ? 0 : 2;
    }
  }
  if (first >= argc) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  int status = 0;
  for (int i = first; i < argc; ++i) {
    Report report;
    CheckScriptFile(argv[i], &report);
    WriteReportLines(argv[i], FormatReport(report, quiet));
    int fileStatus = ExitStatus(report);
    if (fileStatus > status) status = fileStatus;
  }
  return status;
}
