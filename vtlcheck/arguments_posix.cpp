#include "vtlcheck/arguments.h"

// The names reach the program as the file system spells them.
char** CodePageArguments(int*, char** argv) { return argv; }
