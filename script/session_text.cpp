#include "script/session_text.h"

#include <cstdio>

#include "script/session.h"

namespace {

constexpr std::uint32_t kSecondsPerDay = 86400;

std::uint32_t TimeOfDay(std::uint64_t local) {
  return static_cast<std::uint32_t>(local / 1000 % kSecondsPerDay);
}

// The local clock time `seconds` from now.
std::uint32_t ClockTimeIn(ClockNow now, std::uint32_t seconds) {
  return TimeOfDay(now.local + static_cast<std::uint64_t>(seconds) * 1000);
}

// Appends at out + *used, keeping the terminator inside capacity.
template <typename... Args>
void Append(char* out, std::size_t capacity, int* used, const char* format, Args... args) {
  std::size_t at = static_cast<std::size_t>(*used) < capacity ? static_cast<std::size_t>(*used) : capacity;
  int n = std::snprintf(out + at, capacity - at, format, args...);
  if (n > 0) *used += n;
}

// Plain text, passed as an argument so that no text is ever read as a format.
void Append(char* out, std::size_t capacity, int* used, const char* text) {
  Append(out, capacity, used, "%s", text);
}

void AppendClock(char* out, std::size_t capacity, int* used, std::uint32_t timeOfDay, bool trimSeconds) {
  const std::uint32_t h = timeOfDay / 3600;
  const std::uint32_t m = timeOfDay % 3600 / 60;
  const std::uint32_t s = timeOfDay % 60;
  if (trimSeconds && s == 0) {
    Append(out, capacity, used, "%u:%02u", h, m);
  } else {
    Append(out, capacity, used, "%u:%02u:%02u", h, m, s);
  }
}

void AppendDuration(char* out, std::size_t capacity, int* used, std::uint32_t seconds) {
  Append(out, capacity, used, "%u:%02u:%02u", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

}  // namespace

int FormatNoticeText(char* out, std::size_t capacity, std::uint32_t left, ClockNow now) {
  int used = 0;
  if (capacity > 0) out[0] = '\0';
  const std::uint32_t minutes = left / 60;
  const std::uint32_t seconds = left % 60;
  if (minutes == 0) {
    Append(out, capacity, &used, "あと %u 秒で終了します（", seconds);
  } else if (seconds == 0) {
    Append(out, capacity, &used, "あと %u 分で終了します（", minutes);
  } else {
    Append(out, capacity, &used, "あと %u 分 %u 秒で終了します（", minutes, seconds);
  }
  AppendClock(out, capacity, &used, ClockTimeIn(now, left), true);
  Append(out, capacity, &used, " 終了予定）");
  return used;
}

int FormatTimeTip(char* out, std::size_t capacity, const AppState& app, ClockNow now) {
  int used = 0;
  if (capacity > 0) out[0] = '\0';
  Append(out, capacity, &used, "経過 ");
  AppendDuration(out, capacity, &used, app.elapsedSeconds);
  std::uint32_t left = 0;
  if (SecondsLeft(app, now, &left)) {
    Append(out, capacity, &used, "\r\n残り ");
    AppendDuration(out, capacity, &used, left);
    Append(out, capacity, &used, "\r\n終了 ");
    AppendClock(out, capacity, &used, ClockTimeIn(now, left), false);
  } else {
    Append(out, capacity, &used, "\r\n終了 時限無し");
  }
  const std::uint32_t interval = app.settings.reportInterval;
  if (interval != 0) {
    const std::uint64_t next = (static_cast<std::uint64_t>(app.elapsedSeconds) / interval + 1) * interval;
    Append(out, capacity, &used, "\r\n次の報告 ");
    AppendClock(out, capacity, &used, ClockTimeIn(now, static_cast<std::uint32_t>(next - app.elapsedSeconds)),
                false);
  }
  return used;
}
