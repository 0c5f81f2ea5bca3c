// The checker's command-line arguments as the rest of it takes them, in the code page.
#pragma once

// argv as main got it, or, on Windows, the arguments read again in UTF-16 with their
// wildcards expanded, each in the code page as it is or as the short form of the file it
// names, '?' for what the code page lacks where it has neither: the system's own ANSI form
// gives a look-alike (café as cafe), which may name another file. *argc follows.
char** CodePageArguments(int* argc, char** argv);
