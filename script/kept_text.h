// Windows only: defined in kept_text_win.cpp.
// Pane text that an automatic end kept because nobody could be asked: each end writes a file of
// its own, never over an earlier one, and the next start names the newest.
#pragma once
#include <cstddef>

// Writes text to the first free name of NAME.unsaved.VTL, NAME.unsaved-2.VTL, ... beside the
// current script, or beside the program (under the default script's name) when no script is
// loaded; where that folder takes no new file, in the Vantorel folder of the user's local
// application data (named there after a hash of the script's path where its own name would not
// fit). In the script's encoding as a save writes it, byte for byte where that
// encoding cannot hold the text. Returns the text's length, 0 when it was kept nowhere.
int KeepUnsavedText(const char* text);

// The bytes of a file kept as KeepUnsavedText keeps a text, as they are. False when they were
// kept nowhere.
bool KeepUnsavedBytes(const char* bytes, std::size_t length);

// The newest text kept for the current script (or for the program) in either place: its full
// path into out (kPathSize bytes), or null when there is none. *besideScript is true when it
// lies in the script's (or the program's) own folder.
const char* NewestKeptText(char* out, bool* besideScript);
