#include "vtlcheck/section_report.h"

#include <cstring>
#include <string>

#include "runner/desktop_constants.h"
#include "runner/section_rules.h"
#include "runner/window_spec.h"
#include "script/app_state.h"
#include "script/paths.h"
#include "script/text.h"
#include "vtlcheck/quote.h"
#include "vtlcheck/value_report.h"

namespace {

constexpr std::size_t kBlockLevels = 32;  // the runner's condition word holds 32 levels

// The block a line stands in, for the reader who wants to know when it runs.
std::string InBlock(const SectionCheck& section) {
  if (section.openBlocks.empty()) return "";
  return Formatted("（%d行目のブロック内）", section.openBlocks.back());
}

void Add(SectionCheck* section, int number, const char* code, const std::string& text, Report* report) {
  AddFinding(report, number, Severity::kNote, code, text + InBlock(*section));
}

void OpenBlock(SectionCheck* section, int number, Report* report) {
  section->openBlocks.push_back(number);
  if (section->openBlocks.size() == kBlockLevels + 1) {
    AddFinding(report, number, Severity::kWarning, "deep-nesting",
               "ブロックの入れ子が32段を超えます");
  }
}

std::string TitlePattern(const char* title) {
  if (title == nullptr) return "タイトルは問わない";
  if (std::strcmp(title, "-") == 0) return "タイトルが空";
  if (title[0] == '-') return "タイトルに" + Quoted(title + 1) + "を含まない";
  return "タイトルに" + Quoted(title) + "を含む";
}

// A section's window spec: which windows are looked at, and the title they must have.
struct SpecText {
  std::string windows;  // "クラス「X」の" or "全てのクラスの"
  std::string title;
};

SpecText DescribeSpec(WindowSpecParts parts) {
  std::string windows = parts.className != nullptr ? "クラス" + Quoted(parts.className) + "の" : "全てのクラスの";
  return {windows, TitlePattern(parts.title)};
}

void ReportWindowCommand(SectionCheck* section, int number, CommandKind kind, char* line, Report* report) {
  char command = line[1];
  WindowSpecParts parts = ParseWindowSpec(line + 2);
  SpecText spec = DescribeSpec(parts);
  bool firstOnly = kind != CommandKind::kClose || ((command - '0') & 1) != 0;
  switch (kind) {
    case CommandKind::kWindowTest:
      Add(section, number, "window-test",
          "ウィンドウの検査: " + spec.windows + "最初のウィンドウ（隠れていても可）、" + spec.title +
              " → 合えば続く行を実行し、対象にします",
          report);
      break;
    case CommandKind::kVisibleTest:
      Add(section, number, "visible-test",
          "見えるウィンドウの検査: " + spec.windows + "最初のウィンドウ、" + spec.title +
              " → 合って見えていれば続く行を実行します（合えば隠れていても対象にします）",
          report);
      break;
    case CommandKind::kTopmost:
      Add(section, number, "topmost",
          "最前面に固定: " + spec.windows + "最初のウィンドウ、" + spec.title + " → 合って見えていれば最前面にします",
          report);
      break;
    default: {
      static const char* const kWhich[] = {"全てのウィンドウ", "最初のウィンドウだけ", "見える全てのウィンドウ",
                                           "最初のウィンドウ（見えていれば）"};
      Add(section, number, "close",
          "閉じる: " + spec.windows + kWhich[command - '0'] + "、" + spec.title +
              " → 合うものをポップアップから順に閉じます",
          report);
      break;
    }
  }
  if (parts.className != nullptr && parts.className[0] == '\0') {
    AddFinding(report, number, Severity::kWarning, "empty-spec", "クラスが空なので合うウィンドウは有りません");
  } else if (parts.className == nullptr && firstOnly) {
    AddFinding(report, number, Severity::kWarning, "no-class",
               "クラスが無いので、一番上のトップレベルウィンドウ1つだけを調べます");
  } else if (parts.className == nullptr) {
    AddFinding(report, number, Severity::kWarning, "close-any-class",
               parts.title != nullptr
                   ? "クラスが無いので、タイトルが合えばどのプログラムのウィンドウでも閉じます（一度に65個まで）"
                   : "クラスもタイトルも無いので、どのプログラムのウィンドウでも閉じるよう頼みます（一度に65個まで）");
  }
  ReportClassBlanks(number, parts, report);
  if (kind == CommandKind::kWindowTest || kind == CommandKind::kVisibleTest) section->targetTested = true;
}

void ReportPathTest(SectionCheck* section, int number, const char* line, Report* report) {
  const char* path = line + 2;
  Add(section, number, "exists-test",
      "有無の検査: " + Quoted(path) + "が有れば続く行を実行し、無ければ「-」か「.」まで飛ばします", report);
  std::size_t length = std::strlen(path);
  if (length == 0) {
    AddFinding(report, number, Severity::kWarning, "empty-path", "パスが空なので検査は必ず失敗します");
  } else if (path[0] == ' ' || path[length - 1] == ' ') {
    AddFinding(report, number, Severity::kWarning, "path-blank", "パスの前後の空白もそのままパスの一部です");
  }
  const char* percent = std::strchr(path, '%');
  if (percent != nullptr && std::strchr(percent + 1, '%') != nullptr) {
    AddFinding(report, number, Severity::kWarning, "exists-variable",
               "「/+」のパスの環境変数（%…%）は展開されないので、そのままの名前を探します。フルパスで書いて下さい");
  }
}

void ReportBox(SectionCheck* section, int number, CommandKind kind, char* line, Report* report) {
  const char* text;
  const char* caption;
  SplitBoxLine(line, &text, &caption);
  std::string what = Formatted("本文%s、表題%s", Quoted(text).c_str(), Quoted(caption).c_str());
  if (kind == CommandKind::kQuestion) {
    Add(section, number, "question", "質問: " + what + "。「いいえ」なら続く行を飛ばします", report);
  } else {
    Add(section, number, "message", "メッセージ: " + what, report);
  }
}

const char* BeepName(std::uint32_t type) {
  switch (type) {
    case kMbOk: return "MB_OK";
    case kMbIconHand: return "MB_ICONHAND";
    case kMbIconQuestion: return "MB_ICONQUESTION";
    case kMbIconExclamation: return "MB_ICONEXCLAMATION";
    case kMbIconAsterisk: return "MB_ICONASTERISK";
    default: return "名前の無い型";
  }
}

void ReportBeep(SectionCheck* section, int number, const char* line, Report* report) {
  BeepAction action = BeepActionOf(line);
  if (action.soundFile != nullptr) {
    bool async = (action.value & 1u) != 0;
    Add(section, number, "sound",
        "音: ファイル" + Quoted(action.soundFile) + (async ? "を鳴らしながら次の行へ進みます" : "が鳴り終わるまで待ちます"),
        report);
  } else {
    Add(section, number, "beep", Formatted("ビープ: MessageBeep(0x%02X, %s)", action.value, BeepName(action.value)),
        report);
  }
  unsigned char digit = static_cast<unsigned char>(line[2]);
  if (digit != '\0' && (digit < '0' || digit > '9')) {
    char shown[2] = {static_cast<char>(digit), '\0'};
    AddFinding(report, number, Severity::kWarning, "beep-digit",
               Formatted("%sは数字ではありません。下位のビットだけが使われます", Quoted(shown).c_str()));
  }
}

void ReportWait(SectionCheck* section, int number, const char* line, Report* report) {
  std::uint32_t ms = WaitMilliseconds(line);
  Add(section, number, "wait", Formatted("待つ: %u ms", ms), report);
  std::uint32_t asWritten = static_cast<std::uint32_t>(ParseValue(line + 1));
  if (asWritten != ms) {
    AddFinding(report, number, Severity::kWarning, "wait-clamped",
               Formatted("%sは %u ms と読まれ、10000 ms に制限されます", Quoted(line + 2).c_str(), asWritten));
  }
}

void ReportTargetCommand(SectionCheck* section, int number, CommandKind kind, Report* report) {
  bool close = kind == CommandKind::kCloseTarget;
  Add(section, number, close ? "close-target" : "wait-target",
      close ? "対象のウィンドウを閉じます（ポップアップから順に）"
            : "対象のウィンドウが無くなるまで待ちます（384 ms を最大26回）",
      report);
  if (!section->targetTested) {
    AddFinding(report, number, Severity::kWarning, "no-target",
               "この前に「$」か「%」の行が無いので対象が無く、何もしません");
  }
}

void ReportEnd(SectionCheck* section, int number, Report* report) {
  if (section->openBlocks.empty()) {
    AddFinding(report, number, Severity::kWarning, "surplus-end", "開いているブロックが無いので「.」は何もしません");
    return;
  }
  int opened = section->openBlocks.back();
  section->openBlocks.pop_back();
  Add(section, number, "block-end", Formatted("ブロックの終わり（%d行目から）", opened), report);
}

void ReportElse(SectionCheck* section, int number, Report* report) {
  if (section->openBlocks.empty()) {
    // The runner's else flips the lowest condition bit: with no block open it starts skipping
    // up to the next "." or "-", just as if this line had opened a block.
    AddFinding(report, number, Severity::kWarning, "else-without-block",
               "開いているブロックが無いので、続く行は次の「.」か「-」まで飛ばされます");
    OpenBlock(section, number, report);
    return;
  }
  AddFinding(report, number, Severity::kNote, "else",
             Formatted("%d行目のブロックのもう一方の側", section->openBlocks.back()));
}

// A "/" line that does nothing: the checker says why.
void ReportNoCommand(int number, const char* line, Report* report) {
  if (line[1] == 't') {
    AddFinding(report, number, Severity::kWarning, "lowercase-t",
               "「t」は何もしません。最前面に固定は大文字の「T」だけです");
  } else if (line[1] == '\0') {
    AddFinding(report, number, Severity::kWarning, "unknown-command", "コマンド文字の無い「/」は何もしません");
  } else {
    char shown[3] = {line[1], IsSjisLeadByte(static_cast<unsigned char>(line[1])) ? line[2] : '\0', '\0'};
    AddFinding(report, number, Severity::kWarning, "unknown-command",
               Formatted("知らないコマンド%sは何もしません", Quoted(shown).c_str()));
  }
}

void ReportSessionEnd(SectionCheck* section, int number, const char* line, Report* report) {
  static const char* const kActs[] = {"画面をロックします", "ログオフします（終わるのを断るプログラムが有れば Windows が尋ねます）",
                                      "スリープします",
                                      "シャットダウンします（終わるのを断るプログラムが有れば Windows が尋ねます）"};
  Add(section, number, "session-end",
      Formatted("%s（それまでに閉じるよう頼んだウィンドウが閉じるのを最長約10秒待ち、プログラムの箱が開いていれば何もしません）",
                kActs[static_cast<int>(SessionEndActionOf(line[1]))]),
      report);
  if (std::strcmp(section->name, "終了") != 0) {
    AddFinding(report, number, Severity::kWarning, "session-end-not-quit",
               "起動セクションでは実行されません（終了セクションと、確かめた上でのテストでだけ）");
  }
  if (line[2] != '\0') {
    AddFinding(report, number, Severity::kWarning, "session-end-text",
               Formatted("「%c」の後ろの%sは読まれません", line[1], Quoted(line + 2).c_str()));
  }
}

void ReportCommand(SectionCheck* section, int number, char* line, Report* report) {
  CommandKind kind = CommandKindOf(line[1]);
  switch (kind) {
    case CommandKind::kBlockEnd: ReportEnd(section, number, report); break;
    case CommandKind::kElse: ReportElse(section, number, report); break;
    case CommandKind::kPathTest: ReportPathTest(section, number, line, report); break;
    case CommandKind::kQuestion:
    case CommandKind::kMessage: ReportBox(section, number, kind, line, report); break;
    case CommandKind::kWindowTest:
    case CommandKind::kVisibleTest:
    case CommandKind::kTopmost:
    case CommandKind::kClose: ReportWindowCommand(section, number, kind, line, report); break;
    case CommandKind::kBeep: ReportBeep(section, number, line, report); break;
    case CommandKind::kCloseTarget:
    case CommandKind::kWaitTarget: ReportTargetCommand(section, number, kind, report); break;
    case CommandKind::kWait: ReportWait(section, number, line, report); break;
    case CommandKind::kSessionEnd: ReportSessionEnd(section, number, line, report); break;
    case CommandKind::kNone: ReportNoCommand(number, line, report); break;
  }
  if (OpensBlock(kind)) OpenBlock(section, number, report);
}

const char* ShowModeName(int mode) {
  static const char* const kNames[] = {"", "SW_SHOWNORMAL", "SW_SHOWMINIMIZED", "SW_SHOWMAXIMIZED",
                                       "SW_SHOWNOACTIVATE", "SW_SHOW", "SW_MINIMIZE", "SW_SHOWMINNOACTIVE",
                                       "SW_SHOWNA", "SW_RESTORE", "SW_SHOWDEFAULT", "SW_FORCEMINIMIZE"};
  return mode < 12 ? kNames[mode] : "名前の無い値";
}

// The folders the runner would test, in order, for one launch field; "" when the field
// holds no drive or network path.
std::string FolderCandidates(const char* field) {
  const char* start = FolderCandidateStart(field);
  if (start == nullptr) return "";
  char candidate[kPathSize];
  CopyBounded(candidate, sizeof candidate, start);
  std::string list = Quoted(candidate);
  while (NextFolderCandidate(candidate)) list += "、" + Quoted(candidate);
  return list;
}

void ReportWorkingFolder(int number, char* const fields[kLaunchFieldCount], Report* report) {
  const char* given = fields[2];
  if (given != nullptr && given[0] != '\0') {
    AddFinding(report, number, Severity::kNote, "working-folder",
               "作業フォルダ: " + Quoted(given) + "（確かめずにそのまま渡します）");
    return;
  }
  std::string fromParameters = FolderCandidates(fields[1]);
  std::string fromFile = FolderCandidates(fields[0]);
  if (fromParameters.empty() && fromFile.empty()) {
    AddFinding(report, number, Severity::kNote, "working-folder",
               "作業フォルダ: 指定しません（パラメータにもファイルにもドライブかネットワークのパスが有りません）");
    return;
  }
  std::string order;
  if (!fromParameters.empty()) order = "パラメータの欄から" + fromParameters + "の順に";
  if (!fromParameters.empty() && !fromFile.empty()) order += "、次に";
  if (!fromFile.empty()) order += "ファイルの欄から" + fromFile + "の順に";
  AddFinding(report, number, Severity::kNote, "working-folder",
             "作業フォルダ: " + order + "フォルダが有るか確かめ、最初に有ったものを使います（どれも無ければ指定しません）");
}

bool EndsWithProgramExtension(const char* text, std::size_t length) {
  static const char* const kExtensions[] = {".exe", ".com", ".bat", ".cmd"};
  if (length < 4) return false;
  for (const char* extension : kExtensions) {
    int i = 0;
    while (i < 4 && (text[length - 4 + i] | 0x20) == extension[i]) ++i;
    if (i == 4) return true;
  }
  return false;
}

// A program name followed by a blank and more text: the author meant a TAB there. A blank
// inside a folder name ("C:\Program Files\...") is no sign of that.
bool BlankWhereTabBelongs(const char* file) {
  for (const char* blank = std::strchr(file, ' '); blank != nullptr; blank = std::strchr(blank + 1, ' ')) {
    if (EndsWithProgramExtension(file, static_cast<std::size_t>(blank - file)) && blank[1] != '\0') return true;
  }
  return false;
}

void ReportFileField(int number, const char* file, Report* report) {
  std::size_t length = std::strlen(file);
  if (file[0] == ' ' || file[length - 1] == ' ') {
    AddFinding(report, number, Severity::kWarning, "file-blank",
               "ファイルの欄の前後の空白もファイル名の一部なので、そのファイルは見つかりません");
  }
  if (BlankWhereTabBelongs(file)) {
    AddFinding(report, number, Severity::kWarning, "launch-blank",
               "ファイルの欄" + Quoted(file) + "のプログラム名の後が空白です。欄の区切りはTABだけなので、"
               "空白の後ろもファイル名として開こうとします");
  }
}

void ReportLaunchLine(SectionCheck* section, int number, char* line, Report* report) {
  bool blanks = line[std::strspn(line, " ")] == '\0';
  char* fields[kLaunchFieldCount];
  int count = SplitLaunchLine(line, fields);
  int show = LaunchShowMode(fields[3]);
  std::string parameters = fields[1] != nullptr ? Quoted(fields[1]) : std::string(" 無し");
  Add(section, number, "launch",
      Formatted("起動: ファイル%s、パラメータ%s、表示 %d（%s）", Quoted(fields[0]).c_str(), parameters.c_str(),
                show, ShowModeName(show)),
      report);
  ReportWorkingFolder(number, fields, report);
  if (blanks) {
    AddFinding(report, number, Severity::kWarning, "blank-launch", "空白だけの行はコメントではなく起動の行です");
  } else if (fields[0][0] == '\0') {
    AddFinding(report, number, Severity::kWarning, "empty-file", "ファイルの欄が空です");
  } else {
    ReportFileField(number, fields[0], report);
  }
  unsigned char mode = count == kLaunchFieldCount ? static_cast<unsigned char>(fields[3][0]) : '\0';
  if (mode != '\0' && mode != ' ' && (mode < '0' || mode > '9')) {
    AddFinding(report, number, Severity::kWarning, "show-mode",
               Formatted("表示の欄%sは数字で始まりません。最初のバイトの下位4ビット（%d）が使われます",
                         Quoted(fields[3]).c_str(), show));
  }
}

}  // namespace

SectionCheck BeginSection(const char* name, int keyLine) { return SectionCheck{name, keyLine, 0, {}, false}; }

void ReportSectionLine(SectionCheck* section, int number, const char* line, Report* report) {
  ++section->lineCount;
  char buffer[kPathSize];
  CopyBounded(buffer, sizeof buffer, line);
  if (buffer[0] == '/') {
    ReportCommand(section, number, buffer, report);
  } else if (buffer[0] == ';') {
    AddFinding(report, number, Severity::kNote, "comment", "コメント");
  } else {
    ReportLaunchLine(section, number, buffer, report);
  }
}

void EndSection(SectionCheck* section, int number, SectionEnd how, Report* report) {
  static const char* const kHow[] = {"空行", "次のキーの行", "テキストの終わり"};
  if (section->lineCount == 0) {
    AddFinding(report, section->keyLine, Severity::kNote, "section-empty",
               Formatted("%sセクションに行が有りません", section->name));
  }
  AddFinding(report, number, Severity::kNote, "section-end",
             Formatted("%sセクションの終わり（%s）", section->name, kHow[static_cast<int>(how)]));
  for (int opened : section->openBlocks) {
    AddFinding(report, opened, Severity::kWarning, "unclosed-block",
               "このブロックは「.」で閉じられていません（セクションの終わりまで続きます）");
  }
}
