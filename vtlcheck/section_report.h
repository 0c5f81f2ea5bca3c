// Section lines: what kind each one is and what the runner will do with it, and the block
// structure of the section. Nothing is run: no file is tested, no window sought.
#pragma once
#include <vector>

#include "vtlcheck/report.h"

struct SectionCheck {
  const char* name;             // "起動" or "終了"
  int keyLine;                  // the key line that opens the section
  int lineCount;                // section lines seen so far
  std::vector<int> openBlocks;  // lines that opened the blocks still open, innermost last
  bool targetTested;            // a "$" or "%" line came earlier, so "Q" and "R" may have a target
};

SectionCheck BeginSection(const char* name, int keyLine);

// Reports section line `number` as the runner reads it (line: at most 259 bytes).
void ReportSectionLine(SectionCheck* section, int number, const char* line, Report* report);

// A line outside every section that looks like a launch line or a command: it is never run.
void ReportOutsideLine(int number, const char* line, Report* report);

enum class SectionEnd { kEmptyLine, kKeyLine, kEndOfText };

// The section ends at line `number` (the last line for the end of the text).
void EndSection(SectionCheck* section, int number, SectionEnd how, Report* report);
