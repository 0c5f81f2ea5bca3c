// Windows only: defined in log_page_view_win.cpp.
// The log page entry: the checker beside the program (vtlcheck.exe --log) writes the page of
// the applied script's session log beside the log and opens it in the default browser.
#pragma once

// Runs the checker and waits for it while the timer window goes on; a checker that is not
// there, a log that cannot be read and a page that cannot be written each say so in a box
// that names the file.
void ShowLogPage();
