// The program's commands: every entry of the popup menu, the close box and the help key.
#pragma once
#include <cstdint>

// Carries out the command of a popup-menu entry id (resources/resource.h); any other value,
// 0 for a menu closed without a choice included, does nothing.
void DoCommand(std::uint32_t command);
