// A script file's bytes for the check, opened as the program opens a script to load it, so
// that a file the program cannot read now is not called fine.
#pragma once
#include <string>

enum class ScriptFileRead { kRead, kNotFound, kFolder, kUnreadable };

// The whole file appended to *bytes (kRead), or why it could not be read.
ScriptFileRead ReadScriptFile(const char* path, std::string* bytes);
