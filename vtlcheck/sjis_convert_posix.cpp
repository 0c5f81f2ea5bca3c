// glibc's iconv knows code page 932 itself (the Windows mapping, not plain Shift_JIS), so
// the checker carries no table of its own.
#include <iconv.h>

#include "script/text.h"
#include "vtlcheck/report.h"
#include "vtlcheck/sjis_convert.h"

// Gives iconv one character at a time, so a failure costs only that character. When iconv_open
// fails, each non-ASCII character comes out escaped.
std::string SjisToUtf8(const std::string& sjis) {
  iconv_t converter = iconv_open("UTF-8", "CP932");
  std::string out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(sjis.data());
  const unsigned char* end = p + sjis.size();
  while (p < end) {
    if (*p < 0x80) {
      out += static_cast<char>(*p++);
      continue;
    }
    // A lead byte that ends the text is taken alone: a final 82 is incomplete for iconv and
    // becomes \x82.
    std::size_t width = IsSjisLeadByte(*p) && p + 1 < end ? 2 : 1;
    char converted[8];
    char* in = const_cast<char*>(reinterpret_cast<const char*>(p));
    std::size_t inLeft = width;
    char* outPtr = converted;
    std::size_t outLeft = sizeof converted;
    bool ok = converter != reinterpret_cast<iconv_t>(-1) &&
              iconv(converter, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
    if (ok) {
      out.append(converted, static_cast<std::size_t>(outPtr - converted));
    } else {
      for (std::size_t i = 0; i < width; ++i) out += Formatted("\\x%02X", p[i]);
      // Puts the converter back in its initial state, so that the failed character cannot affect
      // the next one.
      if (converter != reinterpret_cast<iconv_t>(-1)) iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    p += width;
  }
  if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
  return out;
}
