#include "script/session_log.h"

#include <cstring>

#include "script/civil_date.h"
#include "script/cp932_codec.h"
#include "script/paths.h"
#include "script/text.h"

const char kKeyLog[] = "記録";

// UTF-8, whatever the narrow literals are compiled to: the byte-order mark tells spreadsheet
// programs so.
const char kSessionLogHeader[] =
    u8"\xEF\xBB\xBFコンピューター,ユーザー,スクリプト,開始,終了,計時秒,実時間秒,終了理由,延長回数,報告回数,暗証拒否回数,時限秒,使用秒\r\n";

namespace {

constexpr std::uint64_t kMsPerSecond = 1000;
constexpr std::uint64_t kSecondsPerDay = 86400;
// Days from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kDays1601To1970 = 134774;

// A field as RFC 4180 wants it: in quotes, with its quotes doubled, when it holds a comma, a
// quote, a CR or an LF. Double-byte characters are copied whole, so that a second byte that
// happens to be a quote's or a comma's byte is never taken for one.
char* PutField(char* out, const char* end, const char* text) {
  if (text == nullptr) text = "";
  bool quote = false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != '\0'; ++p) {
    if (IsSjisLeadByte(*p) && p[1] != '\0') {
      ++p;
    } else if (*p == ',' || *p == '"' || *p == '\r' || *p == '\n') {
      quote = true;
      break;
    }
  }
  if (quote) {
    if (out == end) return nullptr;
    *out++ = '"';
  }
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != '\0'; ++p) {
    const bool pair = IsSjisLeadByte(*p) && p[1] != '\0';
    const std::size_t need = pair ? 2 : (*p == '"' ? 2 : 1);
    if (static_cast<std::size_t>(end - out) < need) return nullptr;
    if (pair) {
      *out++ = static_cast<char>(*p++);
    } else if (*p == '"') {
      *out++ = '"';
    }
    *out++ = static_cast<char>(*p);
  }
  if (quote) {
    if (out == end) return nullptr;
    *out++ = '"';
  }
  return out;
}

char* PutText(char* out, const char* end, const char* text) {
  const std::size_t length = std::strlen(text);
  if (static_cast<std::size_t>(end - out) < length) return nullptr;
  std::memcpy(out, text, length);
  return out + length;
}

// The fields of a line after its first, each after a comma. A field that does not fit leaves
// out null, and every field after it is passed over, so that the line is refused once, at its
// end.
class LaterFields {
 public:
  LaterFields(char* out, const char* end) : out_(out), end_(end) {}

  void Field(const char* text) {
    if (Comma()) out_ = PutField(out_, end_, text);
  }
  void Text(const char* text) {
    if (Comma()) out_ = PutText(out_, end_, text);
  }
  void Number(std::uint32_t value) {
    char digits[12];
    *WriteDecimal(digits, value, 0, '0') = '\0';
    Text(digits);
  }
  // The line's end after its last field; null when it did not fit.
  char* EndLine() { return out_ != nullptr ? PutText(out_, end_, "\r\n") : nullptr; }

 private:
  bool Comma() {
    if (out_ == nullptr || out_ == end_) {
      out_ = nullptr;
      return false;
    }
    *out_++ = ',';
    return true;
  }

  char* out_;
  const char* end_;
};

}  // namespace

const char* EndReasonText(const char* reason) {
  static const struct {
    const char* reason;
    const char* text;
  } kTexts[] = {
      {"time limit", "時限"},
      {"end clock time", "定刻"},
      {"bound window gone", "結び付けたウィンドウが閉じた"},
      {"watched window not found", "監視するウィンドウが無い"},
      {"exit entry", "メニューの終了"},
      {"close command", "閉じるボタン"},
      {"end of session", "Windows の終了"},
      {"time used up", "時間を使い切っていた"},
  };
  if (reason == nullptr) return "終了の要求";
  for (const auto& entry : kTexts) {
    if (std::strcmp(reason, entry.reason) == 0) return entry.text;
  }
  return reason;
}

void FormatLocalTime(std::uint64_t utcMs, std::int32_t offsetMinutes, char* out) {
  const std::int64_t localSeconds =
      static_cast<std::int64_t>(utcMs / kMsPerSecond) + static_cast<std::int64_t>(offsetMinutes) * 60;
  std::int64_t days = localSeconds / static_cast<std::int64_t>(kSecondsPerDay);
  std::int64_t secondOfDay = localSeconds % static_cast<std::int64_t>(kSecondsPerDay);
  if (secondOfDay < 0) {
    secondOfDay += kSecondsPerDay;
    --days;
  }
  char* p = WriteDate(out, DateOfDay(days - kDays1601To1970));
  *p++ = 'T';
  const std::uint32_t s = static_cast<std::uint32_t>(secondOfDay);
  p = WriteDecimal(p, s / 3600, 2, '0');
  *p++ = ':';
  p = WriteDecimal(p, s / 60 % 60, 2, '0');
  *p++ = ':';
  p = WriteDecimal(p, s % 60, 2, '0');
  const std::uint32_t offset =
      static_cast<std::uint32_t>(offsetMinutes < 0 ? -static_cast<std::int64_t>(offsetMinutes) : offsetMinutes);
  *p++ = offsetMinutes < 0 ? '-' : '+';
  p = WriteDecimal(p, offset / 60 % 100, 2, '0');
  *p++ = ':';
  p = WriteDecimal(p, offset % 60, 2, '0');
  *p = '\0';
}

std::ptrdiff_t FormatSessionLogLine(const SessionLogLine& line, char* out, std::size_t room) {
  // The line in code page 932 first; paths and names are at most a few hundred bytes each.
  char text[1536];
  const char* end = text + sizeof text;
  char start[26];
  char finish[26];
  FormatLocalTime(line.startUtc, line.startOffset, start);
  FormatLocalTime(line.endUtc, line.endOffset, finish);
  const std::uint64_t wallMs = line.endUtc > line.startUtc ? line.endUtc - line.startUtc : 0;
  LaterFields fields(PutField(text, end, line.computer), end);
  fields.Field(line.user);
  fields.Field(line.scriptPath);
  fields.Text(start);
  fields.Text(finish);
  fields.Number(line.countedSeconds);
  fields.Number(static_cast<std::uint32_t>(wallMs / kMsPerSecond));
  fields.Field(EndReasonText(line.endReason));
  fields.Number(line.extensions);
  fields.Number(line.reports);
  fields.Number(line.refusedPasswords);
  fields.Number(line.limitSeconds);
  const std::uint64_t used =
      (line.countedSeconds > line.countedBefore ? line.countedSeconds - line.countedBefore : 0) +
      static_cast<std::uint64_t>(line.usedBeforeRestart);
  fields.Number(used > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(used));
  char* p = fields.EndLine();
  if (p == nullptr) return -1;
  return Cp932ToUtf8(text, static_cast<std::size_t>(p - text), out, room);
}

bool SessionLogPath(const char* scriptPath, const char* value, char* out, std::size_t capacity) {
  static const char kDefaultSuffix[] = ".log.csv";
  const std::size_t valueLength = std::strlen(value);
  if (IsAbsolutePath(value)) {
    if (valueLength + 1 > capacity) return false;
    std::memcpy(out, value, valueLength + 1);
    return true;
  }
  const char* name = FileNamePart(scriptPath);
  std::size_t folderLength = static_cast<std::size_t>(name - scriptPath);
  // "\logs\a.csv" starts at the root of the script's drive, or of its share ("\\server\share").
  if (value[0] == '\\' && scriptPath[0] != '\0' && scriptPath[1] == ':') folderLength = 2;
  if (value[0] == '\\' && scriptPath[0] == '\\' && scriptPath[1] == '\\') {
    const char* p = scriptPath + 2;
    for (int backslashes = 0; *p != '\0'; p += CharacterWidth(p)) {
      if (*p == '\\' && ++backslashes == 2) break;
    }
    if (p < name) folderLength = static_cast<std::size_t>(p - scriptPath);
  }
  if (valueLength > 0) {
    if (folderLength + valueLength + 1 > capacity) return false;
    std::memcpy(out, scriptPath, folderLength);
    std::memcpy(out + folderLength, value, valueLength + 1);
    return true;
  }
  // NAME.log.csv: the script's name up to its last dot, which is never a second byte.
  const char* dot = nullptr;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != '\0'; ++p) {
    if (*p == '.') {
      dot = reinterpret_cast<const char*>(p);
    } else if (IsSjisLeadByte(*p) && p[1] != '\0') {
      ++p;
    }
  }
  const std::size_t stem = static_cast<std::size_t>((dot != nullptr ? dot : name + std::strlen(name)) - scriptPath);
  if (stem + sizeof kDefaultSuffix > capacity) return false;
  std::memcpy(out, scriptPath, stem);
  std::memcpy(out + stem, kDefaultSuffix, sizeof kDefaultSuffix);
  return true;
}
