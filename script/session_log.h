// The session log a script asks for with :記録:: one CSV line per session, as spreadsheet
// programs read it (RFC 4180 quoting, UTF-8, CR LF), and where the log file lies.
#pragma once
#include <cstddef>
#include <cstdint>

extern const char kKeyLog[];  // 記録

// What one session did, for its log line. Texts are code page 932, like every text of the
// program; times are milliseconds since 1601 (UTC) with the local offset in minutes.
struct SessionLogLine {
  const char* computer;
  const char* user;
  const char* scriptPath;
  std::uint64_t startUtc;
  std::int32_t startOffset;
  std::uint64_t endUtc;
  std::int32_t endOffset;
  std::uint32_t countedSeconds;    // the caption's count, a kept session's earlier runs included
  std::uint32_t limitSeconds;      // the script's time limit, 0 none: the page's allowance
  const char* endReason;           // the program's own word for the end, null a close request
  std::uint32_t extensions;
  std::uint32_t reports;
  std::uint32_t refusedPasswords;
  std::uint32_t countedBefore;     // the count a kept session went on from: the run used the rest
  std::uint32_t usedBeforeRestart; // what the run used before its count was started afresh
};

// The bytes a new log starts with: the UTF-8 byte-order mark and the header line with its CR LF.
extern const char kSessionLogHeader[];

// The line in UTF-8 with its CR LF; returns its length, or -1 when room is too small or a
// text is not valid code page 932.
std::ptrdiff_t FormatSessionLogLine(const SessionLogLine& line, char* out, std::size_t room);

// The end reason as the log and the page say it (code page 932).
const char* EndReasonText(const char* reason);

// "YYYY-MM-DDTHH:MM:SS+HH:MM" (25 bytes and a NUL) for a UTC reading and its local offset.
void FormatLocalTime(std::uint64_t utcMs, std::int32_t offsetMinutes, char* out);

// Where the log of scriptPath lies: value (the key's value, environment variables already
// expanded) when absolute, else relative to the script's folder; an empty value names
// NAME.log.csv beside the script. False when that does not fit in capacity bytes.
bool SessionLogPath(const char* scriptPath, const char* value, char* out, std::size_t capacity);
