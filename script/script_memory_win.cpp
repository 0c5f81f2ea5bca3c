/*
 * Allocates and frees script text as global memory.
 */
#include <windows.h>

#include "script/script_buffer.h"

char* AllocScriptText(std::size_t length) {
  if (length + 1 == 0) return nullptr;
  // GMEM_FIXED makes the handle the pointer, so GlobalFree takes it.
  return static_cast<char*>(GlobalAlloc(GMEM_FIXED, length + 1));
}

void FreeScriptText(char* text) { GlobalFree(text); }
