// Windows only, as all of win32/: the user's local application data folder.
#pragma once

// The folder, without a closing backslash, into out (MAX_PATH bytes), in its short form where
// the code page lacks a character of it. The environment has it at no cost; the shell, bound
// late, where it does not. False when neither knows it or it has no form the code page holds.
bool LocalAppData(char* out);

// name in the program's own folder there, LOCALAPPDATA\Vantorel\name, into out (MAX_PATH
// bytes); with make the folder is made when missing. False when the path does not fit.
bool ProgramDataPath(const char* name, char* out, bool make);
