// Writing the report: to a console as characters, whatever its code page; to a file or a pipe
// in the encoding the user picks, by default the console's.
#pragma once
#include <cstdio>
#include <string>

enum class OutputEncoding {
  kDefault,   // Windows: the console's output code page (the ANSI code page without a console), UTF-8
              // where it lacks a character of the text; else UTF-8
  kUtf8,
  kShiftJis,  // code page 932
  kUtf16,     // UTF-16LE, a byte order mark first
};

// The value of --encoding: "utf-8", "sjis" or "utf-16" (also "utf8", "shift_jis", "cp932",
// "utf16", in any letter case). False for any other.
bool ParseEncoding(const char* name, OutputEncoding* encoding);

// text with name in front of every line.
std::string WithNameOnEachLine(const std::string& name, const std::string& text);

// utf8 (valid UTF-8, as SjisToUtf8 makes it) in encoding; a character code page 932 lacks
// becomes "?". kDefault leaves UTF-8 as it is.
std::string EncodeUtf8(const std::string& utf8, OutputEncoding encoding);

// The same for the next bytes of stream (standard output or error): UTF-16 begins with its
// byte order mark once.
std::string EncodeForStream(std::FILE* stream, const std::string& utf8, OutputEncoding encoding);

// The name of a script as the command line gave it (the ANSI code page's bytes on Windows,
// the locale's UTF-8 elsewhere) in UTF-8 (platform file).
std::string NameToUtf8(const char* name);

// Writes utf8 to stream: to a console as characters (Windows: WriteConsoleW), else in
// encoding (Windows: with CR LF line ends). Platform file.
void WriteText(std::FILE* stream, const std::string& utf8, OutputEncoding encoding);

// Writes the report lines of one script (Shift-JIS), each behind the script's name.
void WriteReportLines(const char* name, const std::string& sjisLines, OutputEncoding encoding);
