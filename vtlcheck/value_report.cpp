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
// foreignText: the finding for words in the value.
bool ReportForeignText(int number, const char* value, const char* allowed, const std::string& reading,
                       FindingId foreignText, Report* report) {
  if (HasFullWidthDigitOrColon(value)) {
    AddFinding(report, number, FindingId::kFullWidth, {reading});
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
  std::string reading = Part(seconds) + "秒";
  ReportForeignText(number, value, ":-", reading, FindingId::kDurationText, report);
  if (std::strchr(value, '-') != nullptr) {
    AddFinding(report, number, FindingId::kNegative, {Part(seconds), Part(seconds / 3600u)});
  }
}

void ReportPositionText(int number, const char* value, Point32 point, Report* report) {
  std::string reading = "x=" + Part(point.x) + ", y=" + Part(point.y);
  bool reported = ReportForeignText(number, value, ",-", reading, FindingId::kPositionText, report);
  bool empty = value[std::strspn(value, " \t")] == '\0';
  if (!reported && !empty && std::strchr(value, ',') == nullptr) {
    AddFinding(report, number, FindingId::kPositionComma, {reading});
  }
}

void ReportClassBlanks(int number, WindowSpecParts parts, Report* report) {
  const char* name = parts.className;
  if (name == nullptr || name[0] == '\0') return;
  std::size_t length = std::strlen(name);
  if (IsBlank(static_cast<unsigned char>(name[0])) || IsBlank(static_cast<unsigned char>(name[length - 1]))) {
    AddFinding(report, number, FindingId::kClassBlank, {Quoted(name)});
  }
}
