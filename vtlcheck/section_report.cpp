/*
 * Explains a script's sections line by line and flags what their author probably did not mean. For
 * each section the calls must run BeginSection, ReportSectionLine for its lines in order, then
 * EndSection; the SectionCheck passed along carries the line count, the stack of open blocks and
 * whether a window was tested. A line starting with "/" goes to a handler for its command, one
 * with ";" is a comment, and the rest are launch lines. ReportOutsideLine stands apart and needs
 * no such state. Results are added to the Report as findings.
 */
#include "vtlcheck/section_report.h"

#include <cstring>
#include <string>

#include "runner/desktop_constants.h"
#include "runner/section_rules.h"
#include "runner/window_spec.h"
#include "script/app_state.h"
#include "script/paths.h"
#include "script/text.h"
#include "vtlcheck/findings.h"
#include "vtlcheck/quote.h"
#include "vtlcheck/value_report.h"

namespace {

constexpr std::size_t kBlockLevels = 32;  // the runner's condition word holds 32 levels

// The block a line stands in, for the reader who wants to know when it runs.
std::string InBlock(const SectionCheck& section) {
  if (section.openBlocks.empty()) return "";
  // The last entry is the innermost block; outer ones are not named.
  return Formatted("（%d行目のブロック内）", section.openBlocks.back());
}

// A note on what a line does, with the block it stands in.
void Add(SectionCheck* section, int number, FindingId id, std::initializer_list<std::string> parts, Report* report) {
  AddFinding(report, number, id, parts).text += InBlock(*section);
}

// The first character of name that Windows allows in no file name ("?" "*" "<" ">" "|" and a
// double quote, which may only stand around the whole name when quotesAround), as text; ""
// when there is none.
std::string BadFileCharacter(const char* name, bool quotesAround) {
  std::size_t length = std::strlen(name);
  // The length test keeps a lone quote from counting as both the opening and the closing one.
  bool quoted = quotesAround && length >= 2 && name[0] == '"' && name[length - 1] == '"';
  const char* end = name + length - (quoted ? 1 : 0);
  for (const char* p = name + (quoted ? 1 : 0); p < end;) {
    if (IsSjisLeadByte(static_cast<unsigned char>(*p)) && p + 1 < end) {
      // A two-byte character is stepped over whole, because its second byte can look like a
      // forbidden one: ポ is 83 7C, and 7C is "|".
      p += 2;
    } else if (std::strchr("?*<>|\"", *p) != nullptr) {
      return std::string(1, *p);
    } else {
      ++p;
    }
  }
  return "";
}

// A path from a drive ("C:\", "C:/") or a network path ("\\server\...").
bool IsFullPath(const char* path) {
  // Setting bit 0x20 folds case: "C" (0x43) becomes "c" (0x63). The tests below stop at the first
  // mismatch, so a path shorter than three characters is not read past its terminator.
  unsigned char letter = static_cast<unsigned char>(path[0] | 0x20);
  if (letter >= 'a' && letter <= 'z' && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) return true;
  return path[0] == '\\' && path[1] == '\\';
}

void OpenBlock(SectionCheck* section, int number, Report* report) {
  section->openBlocks.push_back(number);
  // Equality makes the finding appear at the 33rd open block and not again for the 34th inside it.
  // Closing back to 32 and opening another reports it once more.
  if (section->openBlocks.size() == kBlockLevels + 1) {
    AddFinding(report, number, FindingId::kDeepNesting);
  }
}

std::string TitlePattern(const char* title) {
  if (title == nullptr) return "タイトルは問わない";
  // Must come before the prefix test, which would read a lone "-" as a title that does not contain
  // an empty text. With more behind it, as in "-abc", the title must not contain "abc".
  if (std::strcmp(title, "-") == 0) return "タイトルが空";
  if (title[0] == '-') return "タイトルに" + Quoted(title + 1) + "を含まない";
  return "タイトルに" + Quoted(title) + "を含む";
}

// A section's window spec: which windows are looked at, and the title they must have.
struct SpecText {
  std::string windows;  // "クラス「X」の" or "全てのクラスの"
  std::string title;
};

// A null class name means any class, which differs from an empty one; ReportWindowCommand reports
// the two cases separately.
SpecText DescribeSpec(WindowSpecParts parts) {
  std::string windows = parts.className != nullptr ? "クラス" + Quoted(parts.className) + "の" : "全てのクラスの";
  return {windows, TitlePattern(parts.title)};
}

void ReportWindowCommand(SectionCheck* section, int number, CommandKind kind, char* line, Report* report) {
  char command = line[1];
  WindowSpecParts parts = ParseWindowSpec(line + 2);
  SpecText spec = DescribeSpec(parts);
  // Every command but close acts on a single window here. For close, bit 0 of the digit decides:
  // "3" & 1 is 1, the first window, while "2" & 1 is 0, all of them.
  bool firstOnly = kind != CommandKind::kClose || ((command - '0') & 1) != 0;
  switch (kind) {
    case CommandKind::kWindowTest:
      Add(section, number, FindingId::kWindowTest, {spec.windows, spec.title}, report);
      break;
    case CommandKind::kVisibleTest:
      Add(section, number, FindingId::kVisibleTest, {spec.windows, spec.title}, report);
      break;
    case CommandKind::kTopmost:
      Add(section, number, FindingId::kTopmost, {spec.windows, spec.title}, report);
      break;
    default: {
      // Indexed by the close digit, so kClose has to stand for "0" to "3" only. Bit 0 selects the
      // first window and bit 1 adds the condition that it is visible.
      static const char* const kWhich[] = {"全てのウィンドウ", "最初のウィンドウだけ", "見える全てのウィンドウ",
                                           "最初のウィンドウ（見えていれば）"};
      Add(section, number, FindingId::kClose, {spec.windows, kWhich[command - '0'], spec.title}, report);
      break;
    }
  }
  // At most one of these findings is added: an empty class name, no class where one window is
  // meant, or no class where many would be closed.
  if (parts.className != nullptr && parts.className[0] == '\0') {
    AddFinding(report, number, FindingId::kEmptySpec);
  } else if (parts.className == nullptr && firstOnly) {
    AddFinding(report, number, FindingId::kNoClass);
  } else if (parts.className == nullptr) {
    AddFinding(report, number, parts.title != nullptr ? FindingId::kCloseAnyClassTitled : FindingId::kCloseAnyClass);
  }
  ReportClassBlanks(number, parts, report);
  ReportTitleText(number, parts, false, report);
  // Read by ReportTargetCommand. It stays set for the rest of the section, even after the block
  // this test opened is closed.
  if (kind == CommandKind::kWindowTest || kind == CommandKind::kVisibleTest) section->targetTested = true;
}

void ReportPathTest(SectionCheck* section, int number, const char* line, Report* report) {
  const char* path = line + 2;
  Add(section, number, FindingId::kExistsTest, {Quoted(path)}, report);
  std::size_t length = std::strlen(path);
  if (length == 0) {
    AddFinding(report, number, FindingId::kEmptyPath);
  } else if (path[0] == ' ' || path[length - 1] == ' ') {
    AddFinding(report, number, FindingId::kPathBlank);
  }
  const char* percent = std::strchr(path, '%');
  // Takes two percent signs: "%windir%\a" counts as holding a variable, "50%" does not.
  bool variable = percent != nullptr && std::strchr(percent + 1, '%') != nullptr;
  if (variable) AddFinding(report, number, FindingId::kExistsVariable);
  if (std::strchr(path, '"') != nullptr) {
    AddFinding(report, number, FindingId::kQuotedPath);
    // A double quote is also among the characters BadFileCharacter looks for, so going on would
    // report it twice.
    return;
  }
  std::string bad = BadFileCharacter(path, false);
  if (!bad.empty()) AddFinding(report, number, FindingId::kPathBadCharacter, {Quoted(path), Quoted(bad.c_str())});
  // A leading blank would make even "C:\a" fail IsFullPath, and it has its own finding already; a
  // path with a variable cannot be judged before it is expanded.
  if (length > 0 && path[0] != ' ' && !variable && !IsFullPath(path)) {
    AddFinding(report, number, FindingId::kRelativePath, {Quoted(path)});
  }
}

void ReportBox(SectionCheck* section, int number, CommandKind kind, char* line, Report* report) {
  const char* text;
  const char* caption;
  SplitBoxLine(line, &text, &caption);
  Add(section, number, kind == CommandKind::kQuestion ? FindingId::kQuestion : FindingId::kMessage,
      {Quoted(text), Quoted(caption)}, report);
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
    // The value has two readings: flags for playing when there is a sound file, with bit 0 for not
    // waiting, and otherwise the type of beep.
    bool async = (action.value & 1u) != 0;
    Add(section, number, async ? FindingId::kSoundAsync : FindingId::kSoundWaits, {Quoted(action.soundFile)}, report);
  } else {
    Add(section, number, FindingId::kBeep, {Formatted("%02X", action.value), BeepName(action.value)}, report);
  }
  if (action.soundFile != nullptr && std::strchr(action.soundFile, '"') != nullptr) {
    AddFinding(report, number, FindingId::kQuotedSound);
  } else if (action.soundFile != nullptr) {
    std::string bad = BadFileCharacter(action.soundFile, false);
    if (!bad.empty()) {
      AddFinding(report, number, FindingId::kSoundBadCharacter, {Quoted(action.soundFile), Quoted(bad.c_str())});
    }
  }
  // May be the terminator, when nothing follows the command letter. Then rest stays on it and the
  // digit test below fails before line[3] is read.
  unsigned char digit = static_cast<unsigned char>(line[2]);
  // "/B0 chimes.wav": only a TAB after the digit makes the rest a sound file.
  const char* rest = line[2] != '\0' ? line + 3 + std::strspn(line + 3, " ") : line + 2;
  // In "/B0 chimes.wav" the blank at line[3] is followed by "chimes.wav", so the finding is added;
  // "/B0 " leaves rest empty and passes.
  if (IsAsciiDigit(digit) && line[3] == ' ' && *rest != '\0') {
    AddFinding(report, number, FindingId::kSoundBlank,
               {std::string(1, line[2]), Quoted(rest), BeepName(action.value)});
  }
  if (digit != '\0' && (digit < '0' || digit > '9')) {
    // One byte only, so the first half of a two-byte character is shown by Quoted as \xNN.
    char shown[2] = {static_cast<char>(digit), '\0'};
    AddFinding(report, number, FindingId::kBeepDigit, {Quoted(shown)});
  }
}

void ReportWait(SectionCheck* section, int number, const char* line, Report* report) {
  std::uint32_t ms = WaitMilliseconds(line);
  Add(section, number, FindingId::kWait, {NumberText(ms)}, report);
  // The number as the text gives it, compared with the wait actually used; a difference means that
  // the runner's limits changed it.
  std::uint32_t asWritten = static_cast<std::uint32_t>(ParseValue(line + 1));
  if (asWritten != ms) AddFinding(report, number, FindingId::kWaitClamped, {Quoted(line + 2), NumberText(asWritten)});
}

void ReportTargetCommand(SectionCheck* section, int number, CommandKind kind, Report* report) {
  Add(section, number, kind == CommandKind::kCloseTarget ? FindingId::kCloseTarget : FindingId::kWaitTarget, {},
      report);
  // Looks at earlier lines of this section only, since BeginSection clears the flag.
  if (!section->targetTested) AddFinding(report, number, FindingId::kNoTarget);
}

void ReportEnd(SectionCheck* section, int number, Report* report) {
  if (section->openBlocks.empty()) {
    AddFinding(report, number, FindingId::kSurplusEnd);
    return;
  }
  int opened = section->openBlocks.back();
  section->openBlocks.pop_back();
  Add(section, number, FindingId::kBlockEnd, {NumberText(opened)}, report);
}

void ReportElse(SectionCheck* section, int number, Report* report) {
  if (section->openBlocks.empty()) {
    // The runner's else flips the lowest condition bit: with no block open it starts skipping
    // up to the next "." or "-", just as if this line had opened a block.
    AddFinding(report, number, FindingId::kElseWithoutBlock);
    // Putting this line on the stack lets a later end match it, and EndSection report it if none
    // comes.
    OpenBlock(section, number, report);
    return;
  }
  // The block stays on the stack, because one end closes both halves. AddFinding is used directly
  // as the text already names the block.
  AddFinding(report, number, FindingId::kElse, {NumberText(section->openBlocks.back())});
}

// A "/" line that does nothing: the checker says why.
void ReportNoCommand(int number, const char* line, Report* report) {
  if (line[1] == 't') {
    AddFinding(report, number, FindingId::kLowercaseT);
  } else if (line[1] == '\0') {
    AddFinding(report, number, FindingId::kNoCommandCharacter);
  } else {
    // Room for the slash, one character of one or two bytes, and the terminator, so that a
    // two-byte character is shown whole instead of as a stray lead byte.
    char shown[4] = {'/', line[1], IsSjisLeadByte(static_cast<unsigned char>(line[1])) ? line[2] : '\0', '\0'};
    AddFinding(report, number, FindingId::kUnknownCommand, {Quoted(shown)});
  }
}

void ReportSessionEnd(SectionCheck* section, int number, const char* line, Report* report) {
  // The entries must keep the order of the values SessionEndActionOf returns, which are used as
  // the index.
  static const char* const kActs[] = {"画面をロックします", "ログオフします（終わるのを断るプログラムが有れば Windows が尋ねます）",
                                      "スリープします",
                                      "シャットダウンします（終わるのを断るプログラムが有れば Windows が尋ねます）"};
  Add(section, number, FindingId::kSessionEnd, {kActs[static_cast<int>(SessionEndActionOf(line[1]))]}, report);
  // Compared by text: the command is expected only in the section with exactly this name.
  if (std::strcmp(section->name, "終了") != 0) AddFinding(report, number, FindingId::kSessionEndNotQuit);
  if (line[2] != '\0') AddFinding(report, number, FindingId::kSessionEndText, {std::string(1, line[1]), Quoted(line + 2)});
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
  // Opened only after the line has been reported; otherwise the note on a test would say that it
  // stands in its own block.
  if (OpensBlock(kind)) OpenBlock(section, number, report);
}

const char* ShowModeName(int mode) {
  // The position is the Windows show value, so 3 gives SW_SHOWMAXIMIZED; 0 has an empty name. The
  // mode must not be negative, as it is used as the index.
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
  // NextFolderCandidate turns the buffer into the next candidate in place, so the loop works on a
  // copy and the field stays intact for the checks that follow.
  CopyBounded(candidate, sizeof candidate, start);
  std::string list = Quoted(candidate);
  while (NextFolderCandidate(candidate)) list += "、" + Quoted(candidate);
  return list;
}

void ReportWorkingFolder(int number, char* const fields[kLaunchFieldCount], Report* report) {
  const char* given = fields[2];
  if (given != nullptr && given[0] != '\0') {
    AddFinding(report, number, FindingId::kWorkingFolderGiven, {Quoted(given)});
    if (std::strchr(given, '"') != nullptr) AddFinding(report, number, FindingId::kQuotedFolder, {Quoted(given)});
    // A folder written in the line settles the matter, so the other fields are not searched for
    // one.
    return;
  }
  // The parameters are searched before the file, and the sentence built below names them in that
  // order. With only one source found, the joining words are left out.
  std::string fromParameters = FolderCandidates(fields[1]);
  std::string fromFile = FolderCandidates(fields[0]);
  if (fromParameters.empty() && fromFile.empty()) {
    AddFinding(report, number, FindingId::kWorkingFolderNone);
    return;
  }
  std::string order;
  if (!fromParameters.empty()) order = "パラメータの欄から" + fromParameters + "の順に";
  if (!fromParameters.empty() && !fromFile.empty()) order += "、次に";
  if (!fromFile.empty()) order += "ファイルの欄から" + fromFile + "の順に";
  AddFinding(report, number, FindingId::kWorkingFolderSought, {order});
}

bool EndsWithProgramExtension(const char* text, std::size_t length) {
  static const char* const kExtensions[] = {".exe", ".com", ".bat", ".cmd"};
  // Keeps the index length - 4 from wrapping around for short names.
  if (length < 4) return false;
  for (const char* extension : kExtensions) {
    // Letters are compared without regard to case: "E" (0x45) becomes "e" (0x65), while "." (0x2E)
    // already has that bit set and stays as it is.
    int i = 0;
    while (i < 4 && (text[length - 4 + i] | 0x20) == extension[i]) ++i;
    if (i == 4) return true;
  }
  return false;
}

// A program name followed by a blank and more text: the author meant a TAB there. A blank
// inside a folder name ("C:\Program Files\...") is no sign of that.
bool BlankWhereTabBelongs(const char* file) {
  // Each blank is tried, as an earlier one may belong to a folder. In "notepad.exe a.txt" the text
  // before the blank is 11 bytes long and ends in ".exe", so it matches; in "C:\Program
  // Files\a.exe" it is "C:\Program" and does not. A blank at the very end has nothing behind it
  // and is left to ReportFileField.
  for (const char* blank = std::strchr(file, ' '); blank != nullptr; blank = std::strchr(blank + 1, ' ')) {
    if (EndsWithProgramExtension(file, static_cast<std::size_t>(blank - file)) && blank[1] != '\0') return true;
  }
  return false;
}

void ReportFileField(int number, const char* file, Report* report) {
  // The name must not be empty, or length - 1 would wrap around; ReportLaunchLine sorts out that
  // case before calling.
  std::size_t length = std::strlen(file);
  if (file[0] == ' ' || file[length - 1] == ' ') {
    AddFinding(report, number, FindingId::kFileBlank);
  }
  if (BlankWhereTabBelongs(file)) {
    AddFinding(report, number, FindingId::kLaunchBlank, {Quoted(file)});
  }
  // An address ("https://…?q=1") is opened by the browser, where "?" is no file name's.
  if (std::strstr(file, "://") == nullptr && std::strncmp(file, "mailto:", 7) != 0) {
    std::string bad = BadFileCharacter(file, true);
    // A quote gets its own finding. The pair around a whole name is accepted, but in "\"a.exe\" x"
    // the last character is no quote, so the first one is reported.
    if (bad == "\"") {
      AddFinding(report, number, FindingId::kLaunchQuote, {Quoted(file)});
    } else if (!bad.empty()) {
      AddFinding(report, number, FindingId::kLaunchBadCharacter, {Quoted(file), Quoted(bad.c_str())});
    }
  }
}

// A section line that an input method began with a full-width space, slash or semicolon: a
// launch line to the runner, a command or a comment to its author.
void ReportFullWidthStart(int number, const char* file, Report* report) {
  static const struct {
    const char* character;
    FindingId id;
  } kStarts[] = {{"　", FindingId::kFullWidthSpaceStart},
                 {"／", FindingId::kFullWidthSlashStart},
                 {"；", FindingId::kFullWidthSemicolonStart}};
  for (const auto& start : kStarts) {
    // Two bytes make up one full-width character in Shift-JIS, so the comparison covers exactly
    // the first character.
    if (std::strncmp(file, start.character, 2) == 0) AddFinding(report, number, start.id, {Quoted(file)});
  }
}

void ReportLaunchLine(SectionCheck* section, int number, char* line, Report* report) {
  // Judged on the whole line before it is split into fields. Only spaces count, and an empty line
  // passes as blank too.
  bool blanks = line[std::strspn(line, " ")] == '\0';
  char* fields[kLaunchFieldCount];
  int count = SplitLaunchLine(line, fields);
  int show = LaunchShowMode(fields[3]);
  std::string parameters = fields[1] != nullptr ? Quoted(fields[1]) : std::string(" 無し");
  Add(section, number, FindingId::kLaunch, {Quoted(fields[0]), parameters, NumberText(show), ShowModeName(show)}, report);
  ReportWorkingFolder(number, fields, report);
  ReportFullWidthStart(number, fields[0], report);
  if (blanks) {
    // A blank line is told apart from one that starts with a TAB, which has an empty file field
    // but other text behind it. Only a line with a file name reaches ReportFileField.
    AddFinding(report, number, FindingId::kBlankLaunch);
  } else if (fields[0][0] == '\0') {
    AddFinding(report, number, FindingId::kEmptyFile);
  } else {
    ReportFileField(number, fields[0], report);
  }
  // The last field is looked into only when the split found all of them; otherwise the terminator
  // stands in and no finding is made.
  unsigned char mode = count == kLaunchFieldCount ? static_cast<unsigned char>(fields[3][0]) : '\0';
  if (mode != '\0' && mode != ' ' && (mode < '0' || mode > '9')) {
    AddFinding(report, number, FindingId::kShowMode, {Quoted(fields[3]), NumberText(show)});
  }
}

}  // namespace

void ReportOutsideLine(int number, const char* line, Report* report) {
  if (line[0] == ';') return;  // written as a comment, wherever it stands
  if (line[0] == '/') {
    // Other lines with a slash are passed over silently, since outside a section they may be plain
    // notes.
    if (CommandKindOf(line[1]) != CommandKind::kNone) {
      AddFinding(report, number, FindingId::kOutsideCommand, {std::string(1, line[1])});
    }
    return;
  }
  // A program's name or a path, as a launch line has it; other text is taken for a note.
  std::size_t field = std::strcspn(line, "\t");
  while (field > 0 && line[field - 1] == ' ') --field;
  // The percent sign must come first and have a partner; one further along is not enough, unlike
  // in ReportPathTest.
  bool variablePath = line[0] == '%' && std::strchr(line + 1, '%') != nullptr;
  // The extension is looked for at the end of the first field, without the blanks before the TAB:
  // "calc.exe", a blank and a TAB give a field of 8 bytes.
  if (EndsWithProgramExtension(line, field) || IsFullPath(line) || variablePath) {
    AddFinding(report, number, FindingId::kOutsideLaunch);
  }
}

// Keeps the pointer to the name, not a copy, so the text must stay valid until EndSection has run.
SectionCheck BeginSection(const char* name, int keyLine) { return SectionCheck{name, keyLine, 0, {}, false}; }

void ReportSectionLine(SectionCheck* section, int number, const char* line, Report* report) {
  // Counts comments and lines of blanks too, so a section holding only those is not reported as
  // empty.
  ++section->lineCount;
  // Such a line looks empty but holds a carriage return, so it does not end the section; it is
  // still handled as a launch line below.
  if (std::strchr(line, '\r') != nullptr && line[std::strspn(line, "\r \t")] == '\0') {
    AddFinding(report, number, FindingId::kCrBlankLine, {section->name});
  }
  char buffer[kPathSize];
  // The handlers get a writable copy, so splitting it into fields leaves the caller's text as it
  // was.
  CopyBounded(buffer, sizeof buffer, line);
  if (buffer[0] == '/') {
    ReportCommand(section, number, buffer, report);
  } else if (buffer[0] == ';') {
    AddFinding(report, number, FindingId::kComment);
  } else {
    ReportLaunchLine(section, number, buffer, report);
  }
}

void EndSection(SectionCheck* section, int number, SectionEnd how, Report* report) {
  // In the order of SectionEnd, whose value is the index.
  static const char* const kHow[] = {"空行", "次のキーの行", "テキストの終わり"};
  if (section->lineCount == 0) {
    // Placed at the key's line, as there is no line of the section to point to.
    AddFinding(report, section->keyLine, FindingId::kSectionEmpty, {section->name});
  }
  AddFinding(report, number, FindingId::kSectionEnd, {section->name, kHow[static_cast<int>(how)]});
  // Each block is reported at the line that opened it, outermost first, which is also line order.
  for (int opened : section->openBlocks) AddFinding(report, opened, FindingId::kUnclosedBlock);
}
