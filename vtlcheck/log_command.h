// vtlcheck --log LOG [--open]: the page of a session log, written beside it.
#pragma once

#include "vtlcheck/console_output.h"

// Exit codes of the log command.
constexpr int kLogPageWritten = 0;
constexpr int kLogUnreadable = 3;
constexpr int kLogPageUnwritten = 4;
constexpr int kLogPageUnopened = 5;  // written, but no program took it to show

// Reads the log at path (as the command line gave it), writes its page beside it, prints the
// page's path (in encoding) and, with open, opens the page in the default browser. Returns an exit code above.
int RunLogCommand(const char* path, bool open, OutputEncoding encoding);

// Asks the system to open the page with its default program (platform file); false when not.
bool OpenPage(const char* path);
