/*
 * Allocates and frees script text on the C heap.
 */
#include <cstdlib>

#include "script/script_buffer.h"

char* AllocScriptText(std::size_t length) {
  // SIZE_MAX + 1 wraps to 0.
  if (length + 1 == 0) return nullptr;
  return static_cast<char*>(std::malloc(length + 1));
}

void FreeScriptText(char* text) { std::free(text); }
