// Linux consoles are UTF-8.
#include "vtlcheck/console_output.h"
#include "vtlcheck/sjis_convert.h"

std::string ToConsoleEncoding(const std::string& sjis) { return SjisToUtf8(sjis); }
