// vtlcheck SCRIPT.VTL...: checks scripts and reports what would hurt, without running
// anything. Exit status: 0 nothing to note, 1 warnings, 2 errors.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vtlcheck/check.h"
#include "vtlcheck/console_hold.h"
#include "vtlcheck/console_output.h"
#include "vtlcheck/report.h"

namespace {

// Shift-JIS, like the findings; written in the console's encoding.
const char kUsage[] =
    "使い方: vtlcheck [-q | --quiet] [--verbose] SCRIPT.VTL...\n"
    "  各スクリプトを Vantorel と同じ読み方で読み、困る所を「ファイル:行: 注意: …」\n"
    "  「ファイル:行: エラー: …」の形で書き、最後に件数の行を書きます。何も実行しません。\n"
    "  --verbose     各行が何をするかも全て書きます（予行）\n"
    "  -q, --quiet   注意とエラーだけ（件数の行も無し）\n"
    "  --help        この説明\n"
    "  終了コード: 0 注意もエラーも無い、1 注意が有る、2 エラーが有る\n";

void WriteUsage(std::FILE* to) {
  std::string text = ToConsoleEncoding(kUsage);
  std::fwrite(text.data(), 1, text.size(), to);
}

bool Is(const char* argument, const char* option) { return std::strcmp(argument, option) == 0; }

}  // namespace

int main(int argc, char** argv) {
  // Whichever way it ends, the usage included, a console opened for it alone stays readable.
  std::atexit(HoldOwnConsoleForAKey);
  Verbosity verbosity = Verbosity::kDefault;
  int first = 1;
  for (; first < argc && argv[first][0] == '-' && argv[first][1] != '\0'; ++first) {
    const char* option = argv[first];
    if (Is(option, "-q") || Is(option, "--quiet")) {
      verbosity = Verbosity::kQuiet;
    } else if (Is(option, "--verbose")) {
      verbosity = Verbosity::kVerbose;
    } else if (Is(option, "--")) {
      ++first;
      break;
    } else {
      bool help = Is(option, "--help") || Is(option, "-h");
      WriteUsage(help ? stdout : stderr);
      return help ? 0 : 2;
    }
  }
  if (first >= argc) {
    WriteUsage(stderr);
    return 2;
  }
  int status = 0;
  for (int i = first; i < argc; ++i) {
    Report report;
    CheckScriptFile(argv[i], &report);
    WriteReportLines(argv[i], FormatReport(report, verbosity));
    int fileStatus = ExitStatus(report);
    if (fileStatus > status) status = fileStatus;
  }
  return status;
}
