#include "window/string_message.h"

#include <cstring>

#include "resources/string_table.h"
#include "runner/desktop_constants.h"

char* StringMessagePlace(char* buffer, std::uint32_t type, std::size_t* room) {
  char* place = buffer;
  // A failed launch names its file first; the string follows it.
  if ((type & kMbTaskModal) != 0 && buffer[0] != '\0') place += strnlen(buffer, kPathSize - 1);
  std::size_t left = kPathSize - static_cast<std::size_t>(place - buffer);
  *room = left < kStringTextSize ? left : kStringTextSize;
  return place;
}
