#include "vtlcheck/value_report.h"

#include <cstring>
#include <string>

#include "script/text.h"
#include "vtlcheck/findings.h"
#include "vtlcheck/quote.h"

namespace {

bool IsBlank(unsigned char byte) { return byte == ' ' || byte == '\t'; }

// The first run of characters in text that is none of allowed (ASCII bytes) or a blank,
// whole double-byte characters included; "" when there is none.
// A CR is passed over too: the finding on stray CRs names it once for the file.
std::string FirstForeignRun(const char* text, const char* allowedChars) {
  const std::string withCr = std::string(allowedChars) + "\r";
  const char* allowed = withCr.c_str();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != '\0' && (IsAsciiDigit(*p) || IsBlank(*p) || std::strchr(allowed, *p) != nullptr)) ++p;
  const unsigned char* start = p;
  while (*p != '\0' && !IsAsciiDigit(*p) && !IsBlank(*p) && std::strchr(allowed, *p) == nullptr) {
    p += IsSjisLeadByte(*p) && p[1] != '\0' ? 2 : 1;
  }
  return std::string(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p - start));
}

// A blank between two digits joins them ("1 30" reads as 130).
bool HasBlankBetweenDigits(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (IsAsciiDigit(static_cast<unsigned char>(p[0])) && p[1] == ' ' && IsAsciiDigit(static_cast<unsigned char>(p[2]))) {
      return true;
    }
  }
  return false;
}

// The text after the value proper when it holds digits, as an explanation behind the value
// does ("30:00  30 分ごと"): its digits join the value. "" when there is none; "1 30", digits
// behind one blank alone, is the blank between digits instead.
std::string CommentWithDigits(const char* value, const char* allowed) {
  const char* p = value + std::strspn(value, " \t");
  while (*p != '\0' && (IsAsciiDigit(static_cast<unsigned char>(*p)) || std::strchr(allowed, *p) != nullptr)) ++p;
  const char* tail = p;
  std::size_t blanks = std::strspn(tail, " \t");
  if (blanks == 0) return "";
  bool digits = false;
  bool words = false;
  for (const char* q = tail + blanks; *q != '\0'; ++q) {
    unsigned char byte = static_cast<unsigned char>(*q);
    if (IsAsciiDigit(byte)) {
      digits = true;
    } else if (!IsBlank(byte)) {
      words = true;
    }
  }
  return digits && (words || blanks > 1) ? std::string(tail) : std::string();
}

// Reports the first thing in value that the program skips or joins; false when there is none.
// foreignText: the finding for words in the value.
bool ReportForeignText(int number, const char* value, const char* allowed, const std::string& reading,
                       FindingId foreignText, Report* report) {
  if (HasFullWidthDigitOrColon(value)) {
    AddFinding(report, number, FindingId::kFullWidth, {reading});
    return true;
  }
  std::string comment = CommentWithDigits(value, allowed);
  if (!comment.empty()) {
    AddFinding(report, number, FindingId::kCommentDigits, {Quoted(comment.c_str()), reading});
    return true;
  }
  std::string foreign = FirstForeignRun(value, allowed);
  if (!foreign.empty()) {
    AddFinding(report, number, foreignText, {Quoted(foreign.c_str()), reading});
    return true;
  }
  if (HasBlankBetweenDigits(value)) {
    AddFinding(report, number, FindingId::kValueBlank, {reading});
    return true;
  }
  return false;
}

// A minus the reading takes: one right before digits, which it negates.
bool HasMinusBeforeDigit(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (p[0] == '-' && IsAsciiDigit(static_cast<unsigned char>(p[1]))) return true;
  }
  return false;
}

}  // namespace

bool HasFullWidthDigitOrColon(const char* text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != '\0') {
    if (IsSjisLeadByte(*p) && p[1] != '\0') {
      if ((p[0] == 0x82 && p[1] >= 0x4F && p[1] <= 0x58) || (p[0] == 0x81 && p[1] == 0x46)) return true;
      p += 2;
    } else {
      ++p;
    }
  }
  return false;
}

void ReportDurationText(int number, const char* value, std::uint32_t seconds, Report* report) {
  std::string reading = NumberText(seconds) + "秒";
  // A comma is read: it makes the value a point, which the next finding says.
  ReportForeignText(number, value, ":-,", reading, FindingId::kDurationText, report);
  if (std::strchr(value, ',') != nullptr) {
    AddFinding(report, number, FindingId::kDurationComma, {NumberText(seconds), NumberText(seconds / 3600u)});
  } else if (HasMinusBeforeDigit(value)) {
    AddFinding(report, number, FindingId::kNegative, {NumberText(seconds), NumberText(seconds / 3600u)});
  }
}

void ReportPositionText(int number, const char* value, Point32 point, Report* report) {
  std::string reading = "x=" + NumberText(point.x) + ", y=" + NumberText(point.y);
  bool reported = ReportForeignText(number, value, ",-", reading, FindingId::kPositionText, report);
  bool empty = value[std::strspn(value, " \t")] == '\0';
  if (!reported && !empty && std::strchr(value, ',') == nullptr) {
    AddFinding(report, number, FindingId::kPositionComma, {reading});
  }
}

namespace {

// Where an explanation begins behind a class or title: blanks followed by ";" (or "；"), or
// two blanks or more followed by more text. Null when there is none.
const char* CommentStart(const char* text) {
  for (const char* p = text; *p != '\0';) {
    std::size_t blanks = std::strspn(p, " \t");
    if (blanks == 0) {
      p += IsSjisLeadByte(static_cast<unsigned char>(*p)) && p[1] != '\0' ? 2 : 1;
      continue;
    }
    const char* after = p + blanks;
    if (*after == ';' || std::strncmp(after, "；", 2) == 0 || (blanks > 1 && *after != '\0')) return p;
    p = after;
  }
  return nullptr;
}

bool EndsInBlank(const char* text) {
  std::size_t length = std::strlen(text);
  return length > 0 && IsBlank(static_cast<unsigned char>(text[length - 1]));
}

}  // namespace

void ReportClassBlanks(int number, WindowSpecParts parts, Report* report) {
  const char* name = parts.className;
  if (name == nullptr || name[0] == '\0') return;
  const char* comment = CommentStart(name);
  if (comment != nullptr) {
    std::string before(name, static_cast<std::size_t>(comment - name));
    AddFinding(report, number, FindingId::kClassComment, {Quoted(before.c_str()), Quoted(comment)});
  } else if (IsBlank(static_cast<unsigned char>(name[0])) || EndsInBlank(name)) {
    AddFinding(report, number, FindingId::kClassBlank, {Quoted(name)});
  }
}

void ReportTitleText(int number, WindowSpecParts parts, bool exact, Report* report) {
  const char* title = parts.title;
  if (title == nullptr) return;
  const char* comment = CommentStart(title);
  if (comment != nullptr) {
    std::string before(title, static_cast<std::size_t>(comment - title));
    AddFinding(report, number, exact ? FindingId::kMonitorTitleComment : FindingId::kTitleComment,
               {Quoted(before.c_str()), Quoted(comment)});
  } else if (EndsInBlank(title)) {
    AddFinding(report, number, exact ? FindingId::kMonitorTitleBlank : FindingId::kTitleBlank, {Quoted(title)});
  }
}
