// The texts of the session keys: the warning notice and the hover tip over the caption.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/app_state.h"

// "あと 5 分で終了します（15:30 終了予定）" for `left` seconds from now, cut to capacity (at
// least 1, the terminator included); returns the length written.
int FormatNoticeText(char* out, std::size_t capacity, std::uint32_t left, ClockNow now);

// The tip's lines: elapsed, time left, the end's clock time (or 時限無し) and the next report;
// cut and returned like FormatNoticeText.
int FormatTimeTip(char* out, std::size_t capacity, const AppState& app, ClockNow now);
