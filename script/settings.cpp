/*
 * Turns a script's text into Settings in one pass, and limits a window's corner to a work area.
 * Each line is copied into the caller's buffer, split at its colons and tried against the key
 * names here, then the session keys, then the supervision keys. Numbers are converted at once,
 * while sections and specs are kept as pointers into the text itself, because the next line
 * overwrites the buffer.
 */
#include "script/settings.h"

#include <cstring>

#include "script/session_log.h"
#include "script/text.h"

const char kKeyPosition[] = "位置";
const char kKeyReport[] = "警告";
const char kKeyLimit[] = "時限";
const char kKeyAvoid[] = "回避";
const char kKeyMonitor[] = "監視";
const char kKeyStart[] = "起動";
const char kKeyQuit[] = "終了";
const char kScriptHeader[] = "Vantorel";

// strncmp stops at a NUL, so a text shorter than eight bytes fails without being read past its
// end.
bool HasScriptHeader(const char* text) { return std::strncmp(text, kScriptHeader, 8) == 0; }

namespace {

// A section starts on the next line when that line exists and begins with a printable byte;
// a key line without such a line leaves the section an earlier key line gave.
void TakeSectionAfter(const char* nextLine, const char** section) {
  if (static_cast<unsigned char>(*nextLine) >= 0x20) *section = nextLine;
}

}  // namespace

bool ReadScriptSettings(const char* text, Settings* settings, char* lineBuffer) {
  // The position is not reset: without a position line it keeps the caller's point, and the return
  // value tells the two cases apart.
  settings->reportInterval = 0;
  settings->timeLimit = 0;
  settings->avoidState = kAvoidOff;
  settings->startSection = nullptr;
  settings->quitSection = nullptr;
  settings->monitorSpec = nullptr;
  settings->logSpec = nullptr;
  settings->session = NoSessionKeys();
  settings->supervision = NoSupervisionKeys();
  bool positionRead = false;
  const char* cursor = text;
  bool headerLine = true;
  for (;;) {
    const char* lineStart = cursor;
    int length = ReadScriptLine(&cursor, lineBuffer, kPathSize);
    if (length < 0) break;
    if (headerLine) {
      headerLine = false;
      continue;
    }
    if (lineBuffer[0] != ':') continue;
    // The key is the four bytes after the colon; the value follows the next colon.
    char key[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < 4 && lineBuffer[1 + i] != '\0'; ++i) key[i] = lineBuffer[1 + i];
    const char* secondColon = std::strchr(lineBuffer + 1, ':');
    const char* value = secondColon != nullptr ? secondColon + 1 : lineBuffer + std::strlen(lineBuffer);
    if (SameKey(key, kKeyPosition)) {
      std::uint32_t v = static_cast<std::uint32_t>(ParseValue(value));
      // The 16-bit casts bring the sign back: an x of -5 arrives as 0xFFFB and is stored as -5.
      settings->position.x = static_cast<std::int16_t>(v & 0xFFFFu);
      settings->position.y = static_cast<std::int16_t>(v >> 16);
      positionRead = true;
    } else if (SameKey(key, kKeyReport)) {
      settings->reportInterval = static_cast<std::uint32_t>(ParseValue(value));
    } else if (SameKey(key, kKeyLimit)) {
      settings->timeLimit = static_cast<std::uint32_t>(ParseValue(value));
    } else if (SameKey(key, kKeyAvoid)) {
      // Only the lowest bit of the first byte counts: '1' is 0x31 and means on, while '0' (0x30)
      // and an empty value mean off.
      settings->avoidState = (static_cast<unsigned char>(value[0]) & 1) ? kAvoidOn : kAvoidOff;
    } else if (SameKey(key, kKeyMonitor)) {
      // A value cut off by the line buffer still starts at the same offset in the text.
      if (value[0] != '\0') settings->monitorSpec = lineStart + (value - lineBuffer);
    } else if (SameKey(key, kKeyLog)) {
      settings->logSpec = lineStart + (value - lineBuffer);
    } else if (SameKey(key, kKeyStart)) {
      TakeSectionAfter(cursor, &settings->startSection);
    } else if (SameKey(key, kKeyQuit)) {
      TakeSectionAfter(cursor, &settings->quitSection);
    } else if (!ReadSessionKey(key, value, &settings->session)) {
      ReadSupervisionKey(key, value, &settings->supervision);
    }
  }
  return positionRead;
}

int ClampPointToArea(Point32* point, int left, int top, int right, int bottom, int captionHeight) {
  int applied = 0;
  if (point->x < left - 2 * captionHeight) {
    point->x = left - 2 * captionHeight;
    applied |= 1;
  }
  // The right limit comes after the left and wins when the area is narrower than two caption
  // heights. With left 0, right 1920 and a caption of 20, x stays within -40 to 1840.
  if (point->x > right - 4 * captionHeight) {
    point->x = right - 4 * captionHeight;
    applied |= 4;
  }
  if (point->y < top - captionHeight / 2) {
    point->y = top - captionHeight / 2;
    applied |= 2;
  }
  if (point->y > bottom - captionHeight) {
    point->y = bottom - captionHeight;
    applied |= 8;
  }
  return applied;
}
