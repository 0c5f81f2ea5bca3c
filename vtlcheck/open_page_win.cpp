/*
 * Hands the page to the shell; a result above 32 means success.
 */
#include <windows.h>
#include <shellapi.h>

#include "vtlcheck/log_command.h"

bool OpenPage(const char* path) {
  return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, nullptr, path, nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}
