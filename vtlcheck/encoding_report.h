// The file's bytes against what the program reads: UTF-8 files (converted on load), UTF-16
// files (never readable), CR-only line ends, lines saved as UTF-8 inside a Shift-JIS file,
// a NUL byte that ends the text early.
#pragma once
#include <string>

#include "script/script_encoding.h"

#include "vtlcheck/line_index.h"
#include "vtlcheck/report.h"

// bytes: the whole file. Sets *text to the code page 932 text the program would work with and
// *encoding to the file's, and returns true; false, with an error reported, when the program
// would not load it.
bool DecodeAsTheProgramDoes(const std::string& bytes, std::string* text, ScriptEncoding* encoding, Report* report);

// text: as DecodeAsTheProgramDoes gave it; index: its lines (up to the first NUL).
// encoding: the file's; a UTF-8 file can hold no stray UTF-8 line.
void ReportTextBytes(const std::string& text, const LineIndex& index, ScriptEncoding encoding, Report* report);
