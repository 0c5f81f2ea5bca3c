/*
 * Converts Shift-JIS to UTF-8 by way of UTF-16, since the system calls convert only to or from
 * wide characters. Unknown characters are escaped in the first step, so the second handles the
 * whole text at once.
 */
#include <windows.h>

#include "script/text.h"
#include "vtlcheck/report.h"
#include "vtlcheck/sjis_convert.h"

namespace {

constexpr UINT kShiftJis = 932;

// Character by character, so that one unknown character costs only itself.
std::wstring SjisToWide(const std::string& sjis) {
  std::wstring out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(sjis.data());
  const unsigned char* end = p + sjis.size();
  while (p < end) {
    int width = IsSjisLeadByte(*p) && p + 1 < end ? 2 : 1;
    wchar_t wide[2];
    // Without MB_ERR_INVALID_CHARS an unknown character would be replaced silently; with it the
    // call returns 0 and the bytes are escaped.
    int n = MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(p), width, wide, 2);
    if (n > 0) {
      out.append(wide, static_cast<std::size_t>(n));
    } else {
      for (int i = 0; i < width; ++i) {
        std::string escaped = Formatted("\\x%02X", p[i]);
        out.append(escaped.begin(), escaped.end());
      }
    }
    p += width;
  }
  return out;
}

}  // namespace

std::string SjisToUtf8(const std::string& sjis) {
  std::wstring wide = SjisToWide(sjis);
  if (wide.empty()) return std::string();
  // The first call only measures. The explicit size keeps a terminating null out of length.
  int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (length <= 0) return sjis;
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &out[0], length, nullptr, nullptr);
  return out;
}
