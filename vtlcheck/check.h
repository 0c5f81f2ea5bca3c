// Checking one script: reads it as the program does and reports what it would do.
#pragma once
#include <string>

#include "vtlcheck/report.h"

// bytes: the whole file as read.
void CheckScriptText(const std::string& bytes, Report* report);

// Reads the file at path whole and checks it; a file that cannot be read is an error.
void CheckScriptFile(const char* path, Report* report);
