// vtlcheck SCRIPT.VTL...: checks scripts and reports what would hurt, without running
// anything. Exit status: 0 nothing to note, 1 warnings, 2 errors.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vtlcheck/arguments.h"
#include "vtlcheck/check.h"
#include "vtlcheck/console_hold.h"
#include "vtlcheck/console_output.h"
#include "vtlcheck/log_command.h"
#include "vtlcheck/password_option.h"
#include "vtlcheck/report.h"
#include "vtlcheck/sjis_convert.h"

namespace {

// Shift-JIS, like the findings; written as the report is.
const char kUsage[] =
    "使い方: vtlcheck [-q | --quiet] [--verbose] [--encoding=utf-8|sjis|utf-16] SCRIPT.VTL...\n"
    "        vtlcheck --password\n"
    "  各スクリプトを Vantorel と同じ読み方で読み、困る所を「ファイル:行: 注意: …」\n"
    "  「ファイル:行: エラー: …」の形で書き、最後に件数の行を書きます。何も実行しません。\n"
    "  オプションはファイル名の前にも後ろにも書けます（「--」の後は全てファイル名）。\n"
    "  --verbose     各行が何をするかも全て書きます（予行）\n"
    "  --log LOG [--open]  スクリプトを検査せず、セッションの記録 LOG のページ（.html）を記録の\n"
    "                横に書きます。--open でブラウザーで開きます（終了コード 0 書けた、3 読めない、4 書けない、\n"
    "                5 書けたがブラウザーで開けない）\n"
    "  -q, --quiet   注意とエラーだけ（件数の行も無し）\n"
    "  --encoding=…  ファイルやパイプへ書く文字コード: utf-8、sjis（Shift-JIS）、utf-16\n"
    "                （既定はコンソールの文字コード、それに無い文字が有れば UTF-8。コンソールには\n"
    "                いつも文字のまま書きます）\n"
    "  --password    暗証を二回尋ね、スクリプトに書く「:暗証:」の行を書きます\n"
    "  --help        この説明\n"
    "  終了コード: 0 注意もエラーも無い、1 注意が有る、2 エラーが有る\n";

bool Is(const char* argument, const char* option) { return std::strcmp(argument, option) == 0; }

struct Options {
  Verbosity verbosity = Verbosity::kDefault;
  OutputEncoding encoding = OutputEncoding::kDefault;
  std::vector<const char*> scripts;
  const char* wrong = nullptr;  // the first argument that is no option
  bool help = false;
  const char* log = nullptr;    // --log: the session log whose page is wanted
  bool openPage = false;        // --open: that page opened in the browser
};

// Options may stand before, between and after the names; "--" ends them.
Options ReadOptions(int argc, char** argv) {
  static const char kEncoding[] = "--encoding=";
  Options options;
  bool named = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (named || argument[0] != '-' || argument[1] == '\0') {
      options.scripts.push_back(argument);
    } else if (Is(argument, "--")) {
      named = true;
    } else if (Is(argument, "-q") || Is(argument, "--quiet")) {
      options.verbosity = Verbosity::kQuiet;
    } else if (Is(argument, "--verbose")) {
      options.verbosity = Verbosity::kVerbose;
    } else if (Is(argument, "--help") || Is(argument, "-h")) {
      options.help = true;
    } else if (Is(argument, "--log") && i + 1 < argc) {
      options.log = argv[++i];
    } else if (Is(argument, "--open")) {
      options.openPage = true;
    } else if (std::strncmp(argument, kEncoding, sizeof kEncoding - 1) == 0) {
      bool known = ParseEncoding(argument + sizeof kEncoding - 1, &options.encoding);
      if (!known && options.wrong == nullptr) options.wrong = argument;
    } else if (options.wrong == nullptr) {
      options.wrong = argument;
    }
  }
  return options;
}

// The encoding of the output goes for the usage text too, so it is written once all options
// are read.
void WriteUsage(std::FILE* to, const Options& options) {
  std::string text;
  if (options.wrong != nullptr) text = SjisToUtf8("知らないオプションです: ") + NameToUtf8(options.wrong) + "\n";
  WriteText(to, text + SjisToUtf8(kUsage), options.encoding);
}

// A report (or a password's line) that a file or a pipe did not take whole, a full disk's, does
// not pass for written: the reason goes to the standard error, and the status is an error's.
int OutputChecked(int status) {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return status;
  WriteText(stderr, SjisToUtf8("vtlcheck: 結果を書き切れませんでした（ディスクの空きなど）\n"),
            OutputEncoding::kDefault);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Whichever way it ends, the usage included, a console opened for it alone stays readable.
  std::atexit(HoldOwnConsoleForAKey);
  argv = CodePageArguments(&argc, argv);
  if (argc == 2 && Is(argv[1], "--password")) return OutputChecked(RunPasswordOption());
  Options options = ReadOptions(argc, argv);
  if (options.help && options.wrong == nullptr) {
    WriteUsage(stdout, options);
    return 0;
  }
  if (options.wrong == nullptr && options.log != nullptr && options.scripts.empty()) {
    return RunLogCommand(options.log, options.openPage, options.encoding);
  }
  // A log beside script names: neither the page nor a check is what the command asked for.
  if (options.wrong != nullptr || options.scripts.empty() || options.log != nullptr) {
    WriteUsage(stderr, options);
    return 2;
  }
  int status = 0;
  for (const char* script : options.scripts) {
    Report report;
    CheckScriptFile(script, &report);
    WriteReportLines(script, FormatReport(report, options.verbosity), options.encoding);
    int fileStatus = ExitStatus(report);
    if (fileStatus > status) status = fileStatus;
  }
  return OutputChecked(status);
}
