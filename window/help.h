// Windows only: defined in help_win.cpp.
// Opening the user's help: the help file beside the program, or the HTML guide when the
// shell cannot open that (today's Windows no longer opens .HLP files).
#pragma once

// Asks the shell to open HelpFilePath(); when the shell's result is 32 or less, opens the
// program path with the extension "html" instead, and failing that the guide under its shipped
// name beside the program. No failure shows a message.
void OpenHelp();
