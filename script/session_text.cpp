#include "script/session_text.h"

#include "script/session.h"
#include "script/text.h"

namespace {

constexpr std::uint32_t kSecondsPerDay = 86400;

std::uint32_t TimeOfDay(std::uint64_t local) {
  return static_cast<std::uint32_t>(local / 1000 % kSecondsPerDay);
}

// The local clock time `seconds` from now.
std::uint32_t ClockTimeIn(ClockNow now, std::uint32_t seconds) {
  return TimeOfDay(now.local + static_cast<std::uint64_t>(seconds) * 1000);
}

// A text built at out, cut where capacity ends and always terminated.
class TextOut {
 public:
  // capacity is at least 1: the terminator always has its place.
  TextOut(char* out, std::size_t capacity) : start_(out), at_(out), last_(out + capacity - 1) { *at_ = '\0'; }
  void Put(const char* text) {
    while (*text != '\0') Put(*text++);
  }
  void Put(char c) {
    if (at_ == last_) return;
    *at_++ = c;
    *at_ = '\0';
  }
  // value in decimal, with leading zeros up to width places.
  void Put(std::uint32_t value, int width = 1) {
    char digits[12];
    *WriteDecimal(digits, value, width, '0') = '\0';
    Put(static_cast<const char*>(digits));
  }
  void PutClock(std::uint32_t timeOfDay, bool trimSeconds) {
    Put(timeOfDay / 3600);
    Put(":");
    Put(timeOfDay % 3600 / 60, 2);
    if (trimSeconds && timeOfDay % 60 == 0) return;
    Put(":");
    Put(timeOfDay % 60, 2);
  }
  // A duration reads like a clock time whose hours go on past 23.
  void PutDuration(std::uint32_t seconds) { PutClock(seconds, false); }
  int Length() const { return static_cast<int>(at_ - start_); }

 private:
  char* start_;
  char* at_;
  char* last_;
};

}  // namespace

int FormatNoticeText(char* out, std::size_t capacity, std::uint32_t left, ClockNow now) {
  TextOut text(out, capacity);
  // Hours, minutes and seconds, each only when not 0; the seconds too when all else is.
  const std::uint32_t parts[3] = {left / 3600, left % 3600 / 60, left % 60};
  const char* const units[3] = {" 時間", " 分", " 秒"};
  text.Put("あと");
  for (int i = 0; i < 3; ++i) {
    if (parts[i] == 0 && (i < 2 || left != 0)) continue;
    text.Put(" ");
    text.Put(parts[i]);
    text.Put(units[i]);
  }
  text.Put("で終了します（");
  text.PutClock(ClockTimeIn(now, left), true);
  text.Put(" 終了予定）");
  return text.Length();
}

int FormatTimeTip(char* out, std::size_t capacity, const AppState& app, ClockNow now) {
  TextOut text(out, capacity);
  text.Put("経過 ");
  text.PutDuration(app.elapsedSeconds);
  std::uint32_t left = 0;
  if (SecondsLeft(app, now, &left)) {
    text.Put("\r\n残り ");
    text.PutDuration(left);
    text.Put("\r\n終了 ");
    text.PutClock(ClockTimeIn(now, left), false);
  } else {
    text.Put("\r\n終了 時限無し");
  }
  const std::uint32_t interval = app.settings.reportInterval;
  if (interval != 0) {
    const std::uint64_t next = (static_cast<std::uint64_t>(app.elapsedSeconds) / interval + 1) * interval;
    text.Put("\r\n次の報告 ");
    text.PutClock(ClockTimeIn(now, static_cast<std::uint32_t>(next - app.elapsedSeconds)), false);
  }
  return text.Length();
}
