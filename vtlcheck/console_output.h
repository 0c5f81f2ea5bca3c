// Writing the report to standard output in the console's encoding.
#pragma once
#include <string>

// The report's Shift-JIS text in the console's encoding (platform file).
std::string ToConsoleEncoding(const std::string& sjis);

// text with name (bytes as the command line gave them) in front of every line.
std::string WithNameOnEachLine(const char* name, const std::string& text);

// Writes the report lines of one script, each behind the script's name.
void WriteReportLines(const char* name, const std::string& sjisLines);
