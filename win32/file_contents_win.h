// Windows only: defined in file_contents_win.cpp.
// Replacing the whole contents of an existing file so that it holds either all the new bytes
// or its old ones, never a mix, and stays the same file to the user; opening a file that
// something holds for a moment.
#pragma once
#include <windows.h>

#include "win32/file_replace_ops_win.h"

// Writes size bytes as the new contents of the existing file at path. They go to a unique
// temporary beside it, which then replaces it through ReplaceFileA: the file keeps its
// attributes, security, short name and the letter case of its name. A temporary that
// something holds for a moment (a scanner, an indexer) is tried again a few times. Should the
// replacement take the old file away and leave the temporary, the name is given back the new
// text. Where the folder takes no new file (or the replacement cannot start), the bytes are
// written in place, with the old contents held in memory and written back should the write
// fail. ERROR_SUCCESS when the file holds the new bytes; else the error of the step that
// failed, and the file holds its old ones (or, after a lost name that could not be given
// back, the temporary holds the new ones and the name no file).
DWORD ReplaceFileContents(const char* path, const char* bytes, DWORD size,
                          const FileReplaceOps& ops = SystemFileReplaceOps());

// CreateFileA with these access, sharing and disposition (GetLastError() as it leaves it,
// ERROR_ALREADY_EXISTS included), tried again a few times while something holds the file for a
// moment (a scanner, an indexer, a program reading it); one held for longer is not opened.
HANDLE OpenFileRetried(const char* path, DWORD access, DWORD share, DWORD disposition,
                       const FileReplaceOps& ops = SystemFileReplaceOps());

// All size bytes written to file at its pointer: ERROR_SUCCESS, the write's own error, or
// ERROR_DISK_FULL for a write cut short.
DWORD WriteAll(const FileReplaceOps& ops, HANDLE file, const char* bytes, DWORD size);

// Creates the file at path, which must not exist yet, holding size bytes, on the disk. False
// when it cannot; GetLastError() is then ERROR_FILE_EXISTS where a file had the name, and no
// file is left that a failed write began.
bool WriteNewFile(const char* path, const char* bytes, DWORD size);
