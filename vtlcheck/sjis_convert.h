// Shift-JIS text for consoles that expect another encoding. A character the conversion does
// not know comes out as its bytes in \xNN form, so output never stops halfway.
#pragma once
#include <string>

std::string SjisToUtf8(const std::string& sjis);
