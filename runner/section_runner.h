// Running the start or quit section of the script.
#pragma once
#include <cstdint>

#include "runner/desktop_ops.h"
#include "script/app_state.h"

// The string-table message boxes the runner shows (a failed launch).
class StringMessages {
 protected:
  // Never deleted through the interface: the program's one provider then needs no destructor
  // run at exit.
  ~StringMessages() = default;

 public:
  virtual void ShowStringMessage(std::uint32_t stringId, std::uint32_t type) = 0;
};

// Runs the section that starts at `section` (a position in app->scriptBuffer, or null for
// none) to its end. Uses app->messageBuffer as its line buffer. The run counts as one in
// BeginSectionRun/EndSectionRun, so a script applied from one of its boxes leaves the text
// it reads alive until the outermost run ends.
void RunSection(AppState* app, DesktopOps* ops, StringMessages* messages, const char* section);
