// Windows only, as all of win32/: the user's local application data folder.
#pragma once

// The folder, without a closing backslash, into out (MAX_PATH bytes). The environment has it
// at no cost; the shell, bound late, where it does not. False when neither knows it.
bool LocalAppData(char* out);
