// Windows only, as all of win32/: UTF-16 text and paths in the ANSI code page, never as a
// look-alike (café as cafe), which as a path could name another file; '?' names none.
#pragma once
#include <windows.h>

// text into out (room bytes), '?' for what the code page lacks, empty where it does not fit;
// true when every character converted as itself.
bool TextInCodePage(const WCHAR* text, char* out, int room);

// A path the system gives in UTF-16 as the ANSI calls take it (out, MAX_PATH bytes): as it is
// when the code page holds every character, else its short 8.3 form. False when neither fits
// or converts exactly, out then holding '?' for what the code page lacks, or nothing where even
// that does not fit.
bool PathInCodePage(const WCHAR* path, char* out);
