#include "vtlcheck/value_report.h"

#include <cstring>
#include <string>

#include "script/text.h"
#include "vtlcheck/quote.h"

namespace {

bool IsBlank(unsigned char byte) { return byte == ' ' || byte == '\t'; }

// The first run of characters in text that is none of allowed (ASCII bytes) or a blank,
// whole double-byte characters included; "" when there is none.
std::string FirstForeignRun(const char* text, const char* allowed) {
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

// Reports the first thing in value that the program skips or joins; false when there is none.
bool ReportForeignText(int number, const char* value, const char* allowed, const std::string& reading,
                       const char* hint, Report* report) {
  if (HasFullWidthDigitOrColon(value)) {
    AddFinding(report, number, Severity::kWarning, "full-width",
               "全角の数字や「：」は読まれず、" + reading + "と読まれます。半角で書いて下さい");
    return true;
  }
  std::string foreign = FirstForeignRun(value, allowed);
  if (!foreign.empty()) {
    AddFinding(report, number, Severity::kWarning, "value-text",
               Formatted("%sは読まれず、%sと読まれます。%s", Quoted(foreign.c_str()).c_str(), reading.c_str(), hint));
    return true;
  }
  if (HasBlankBetweenDigits(value)) {
    AddFinding(report, number, Severity::kWarning, "value-blank",
               "数字の間の空白は詰めて読まれ、" + reading + "と読まれます");
    return true;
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
  std::string reading = Formatted("%u秒", seconds);
  ReportForeignText(number, value, ":-", reading, "時間は「秒」「分:秒」「時:分:秒」で、1時間は「1:00:00」です",
                    report);
  if (std::strchr(value, '-') != nullptr) {
    AddFinding(report, number, Severity::kWarning, "negative",
               Formatted("負の値は%u秒（約%u時間）と読まれます", seconds, seconds / 3600u));
  }
}

void ReportPositionText(int number, const char* value, Point32 point, Report* report) {
  std::string reading = Formatted("x=%d, y=%d", point.x, point.y);
  bool reported = ReportForeignText(number, value, ",-", reading, "位置は「x,y」です", report);
  bool empty = value[std::strspn(value, " \t")] == '\0';
  if (!reported && !empty && std::strchr(value, ',') == nullptr) {
    AddFinding(report, number, Severity::kWarning, "position-comma",
               "半角の「,」が無いので" + reading + "と読まれます。位置は「x,y」の形で書いて下さい");
  }
}

void ReportClassBlanks(int number, WindowSpecParts parts, Report* report) {
  const char* name = parts.className;
  if (name == nullptr || name[0] == '\0') return;
  std::size_t length = std::strlen(name);
  if (IsBlank(static_cast<unsigned char>(name[0])) || IsBlank(static_cast<unsigned char>(name[length - 1]))) {
    AddFinding(report, number, Severity::kWarning, "class-blank",
               "クラス名" + Quoted(name) + "の前後の空白もクラス名として比べるので、合うウィンドウは有りません");
  }
}
