// Windows: a console is given characters (WriteConsoleW), so that Japanese shows under any
// code page; a file or a pipe gets bytes with CR LF line ends, by default in the console's
// output code page (the ANSI code page when there is no console), as the console would show,
// or in UTF-8 where that code page lacks a character of the text.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "vtlcheck/console_output.h"

namespace {

constexpr std::size_t kConsoleChunk = 8192;  // characters per WriteConsoleW

std::wstring Widen(const std::string& bytes, UINT codePage) {
  if (bytes.empty()) return std::wstring();
  int length = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], length);
  return wide;
}

std::string Narrow(const std::wstring& wide, UINT codePage) {
  if (wide.empty()) return std::string();
  int length = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), &out[0], length, nullptr, nullptr);
  }
  return out;
}

// wide in codePage, without look-alikes; false when the code page lacks one of its characters.
bool NarrowExactly(const std::wstring& wide, UINT codePage, std::string* out) {
  BOOL lacked = FALSE;
  const int size = static_cast<int>(wide.size());
  int length = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &lacked);
  if (length <= 0 || lacked) return false;
  out->assign(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, &(*out)[0], length, nullptr, nullptr);
  return true;
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

std::string NameToUtf8(const char* name) { return Narrow(Widen(name, CP_ACP), CP_UTF8); }

void WriteText(std::FILE* stream, const std::string& utf8, OutputEncoding encoding) {
  HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    std::fflush(stream);
    std::wstring wide = Widen(utf8, CP_UTF8);
    for (std::size_t at = 0; at < wide.size(); at += kConsoleChunk) {
      DWORD count = static_cast<DWORD>(wide.size() - at < kConsoleChunk ? wide.size() - at : kConsoleChunk);
      DWORD written = 0;
      WriteConsoleW(handle, wide.data() + at, count, &written, nullptr);
    }
    return;
  }
  std::string text = WithCrLf(utf8);
  std::string bytes;
  if (encoding == OutputEncoding::kDefault) {
    UINT codePage = GetConsoleOutputCP();
    if (codePage == 0) codePage = GetACP();
    // A code page without Japanese (437, 1252) would keep of the report and its names only
    // "?": UTF-8 holds every character, and its ASCII is the same bytes.
    if (codePage == CP_UTF8 || !NarrowExactly(Widen(text, CP_UTF8), codePage, &bytes)) bytes = text;
  } else {
    bytes = EncodeForStream(stream, text, encoding);
  }
  // The CR LF are in the bytes already; text mode would turn the LF of a UTF-16 unit into two.
  _setmode(_fileno(stream), _O_BINARY);
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}
