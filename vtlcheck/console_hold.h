// Keeping the report readable when the checker was started without a command prompt.
#pragma once

// When the checker is the only program on its console (started from Explorer: a script
// dropped on vtlcheck.exe, or a double click), the console window would close with it
// before the report could be read: then it asks for a key and waits. In a command prompt,
// with input from a file or a pipe, or on a terminal, it returns at once.
void HoldOwnConsoleForAKey();
