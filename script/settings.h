// What a script text sets: the header test and the walk over its key lines.
#pragma once
#include <cstdint>

#include "script/app_state.h"

// Key names as their four Shift-JIS bytes.
extern const char kKeyPosition[];  // 位置
extern const char kKeyReport[];    // 警告
extern const char kKeyLimit[];     // 時限
extern const char kKeyAvoid[];     // 回避
extern const char kKeyMonitor[];   // 監視
extern const char kKeyStart[];     // 起動
extern const char kKeyQuit[];      // 終了

extern const char kScriptHeader[];  // "Vantorel", the first eight bytes of every script

bool HasScriptHeader(const char* text);

// Resets the script-dependent settings and fills them from the key lines of text, which must
// stay alive as long as the section and monitor positions are used. lineBuffer (260 bytes)
// receives each line in turn. Returns true when a position line was read (its point is in
// settings->position, not yet kept on the monitor).
bool ReadScriptSettings(const char* text, Settings* settings, char* lineBuffer);

// Keeps a window's top-left corner within a work area (left, top, right, bottom) given the
// caption height. Returns the limits applied: 1 left, 4 right, 2 top, 8 bottom.
int ClampPointToArea(Point32* point, int left, int top, int right, int bottom, int captionHeight);
