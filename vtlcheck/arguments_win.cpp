/*
 * Reads the command line again in UTF-16, converts each argument to the code page and returns them
 * as an argv-like array in static storage. When the UTF-16 read fails, the caller's argc and argv
 * stay as they were.
 */
#include "vtlcheck/arguments.h"

#include <windows.h>

#include <string>
#include <vector>

#include "win32/code_page_path_win.h"

// The C run-time's UTF-16 arguments, the wildcards expanded when expandWildcards is set.
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment, int expandWildcards,
                              int* newMode);

namespace {

std::string InCodePage(const wchar_t* argument) {
  char path[MAX_PATH];
  if (PathInCodePage(argument, path) || path[0] != '\0') return path;
  // Longer than a path: an option's text, converted whole.
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, argument, -1, nullptr, 0, nullptr, nullptr);
  // size counts the NUL, which the resize below takes off again; a size of 0 ends as an empty
  // string.
  std::string text(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
  if (size > 0) TextInCodePage(argument, &text[0], size);
  text.resize(text.size() - 1);
  return text;
}

}  // namespace

char** CodePageArguments(int* argc, char** argv) {
  static std::vector<std::string> texts;
  static std::vector<char*> arguments;
  int count = 0;
  wchar_t** wide = nullptr;
  wchar_t** environment = nullptr;
  int newMode = 0;
  if (__wgetmainargs(&count, &wide, &environment, 1, &newMode) != 0 || wide == nullptr) return argv;
  texts.clear();
  for (int i = 0; i < count; ++i) texts.push_back(InCodePage(wide[i]));
  arguments.clear();
  // Pointers are taken only when texts is complete, since a growing vector may move its strings. A
  // second call invalidates the array returned before.
  for (std::string& text : texts) arguments.push_back(&text[0]);
  arguments.push_back(nullptr);
  *argc = count;
  return arguments.data();
}
