// Replacing the whole contents of an existing file so that it holds either all the new bytes
// or its old ones, never a mix, and stays the same file to the user.
#pragma once
#include <windows.h>

// Writes size bytes as the new contents of the existing file at path. They go to a unique
// temporary beside it, which then replaces it through ReplaceFileA: the file keeps its
// attributes, security, short name and the letter case of its name. Where the folder takes
// no new file (or the replacement cannot start), the bytes are written in place, with the old
// contents held in memory and written back should the write fail. False when the file does
// not hold the new bytes; it then holds its old ones.
bool ReplaceFileContents(const char* path, const char* bytes, DWORD size);

// Creates the file at path, which must not exist yet, holding size bytes, on the disk. False
// when it cannot; GetLastError() is then ERROR_FILE_EXISTS where a file had the name, and no
// file is left that a failed write began.
bool WriteNewFile(const char* path, const char* bytes, DWORD size);
