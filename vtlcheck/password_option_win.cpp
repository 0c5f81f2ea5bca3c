#include <windows.h>

#include <cstdio>

#include "script/password.h"
#include "script/script_encoding.h"
#include "vtlcheck/console_output.h"
#include "vtlcheck/password_option.h"
#include "vtlcheck/sjis_convert.h"

namespace {

constexpr DWORD kMostCharacters = 256;

// UTF-16 from the console, whatever its code page, as UTF-8.
std::string Utf8Of(const wchar_t* text, int length) {
  if (length <= 0) return "";
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, &out[0], size, nullptr, nullptr);
  return out;
}

// Piped text that is not UTF-8 ("echo 表ソ| vtlcheck --password" from a prompt) is in the code
// page of the console it came from, or the system's: as UTF-8, like a typed line.
void PipedAsUtf8(std::string* line) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line->data());
  if (line->empty() || IsMultiByteUtf8(bytes, line->size())) return;
  const UINT codePage = GetConsoleCP() != 0 ? GetConsoleCP() : CP_ACP;
  wchar_t wide[kMostCharacters];
  const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, line->data(),
                                         static_cast<int>(line->size()), wide, kMostCharacters);
  if (length > 0) {
    WipeBytes(&(*line)[0], line->size());
    *line = Utf8Of(wide, length);
  }
  SecureZeroMemory(wide, sizeof wide);
}

}  // namespace

bool ReadSecretLine(const char* prompt, std::string* line) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  line->clear();
  if (!GetConsoleMode(input, &mode)) {
    int c;
    while ((c = std::getchar()) != EOF && c != '\n') line->push_back(static_cast<char>(c));
    if (!line->empty() && line->back() == '\r') line->pop_back();
    PipedAsUtf8(line);
    return c != EOF || !line->empty();
  }
  WriteText(stderr, SjisToUtf8(prompt), OutputEncoding::kDefault);
  std::fflush(stderr);
  SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  wchar_t typed[kMostCharacters];
  DWORD count = 0;
  const BOOL read = ReadConsoleW(input, typed, kMostCharacters, &count, nullptr);
  SetConsoleMode(input, mode);
  std::fputc('\n', stderr);
  while (count > 0 && (typed[count - 1] == L'\n' || typed[count - 1] == L'\r')) --count;
  *line = Utf8Of(typed, static_cast<int>(count));
  SecureZeroMemory(typed, sizeof typed);
  return read != FALSE;
}
