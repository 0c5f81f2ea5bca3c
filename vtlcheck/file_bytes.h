// Whole files in and out through the C library, which takes a name in the system's code page
// (a Shift-JIS 予定表.VTL on Windows) and brings no C++ stream library into vtlcheck.exe.
#pragma once
#include <cstddef>
#include <string>

// The file's bytes appended to *bytes; false when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::string* bytes);

// The file made or emptied and given the bytes; false when any of that fails, and then no
// file that holds part of them is left.
bool WriteWholeFile(const char* path, const char* bytes, std::size_t length);
