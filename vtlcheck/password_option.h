// vtlcheck --password: the key line of a password for people who write scripts by hand.
#pragma once
#include <cstddef>
#include <string>

// Reads one line from the console without showing it (platform file), after writing prompt
// (Shift-JIS) to standard error; the line as UTF-8 without its line end. Piped input is read as
// it comes, taken as UTF-8. False at the end of the input.
bool ReadSecretLine(const char* prompt, std::string* line);

// The ":暗証:" key line (Shift-JIS) for a password typed twice (UTF-8, as read), with a fresh
// salt; the password's bytes are those the program's password box gives, code page 932.
// Empty with *why (Shift-JIS) set when the two differ, are empty, cannot be held in code page
// 932 or the hash cannot be made.
std::string PasswordKeyLine(const std::string& first, const std::string& second, std::string* why);

// Reads the password twice and writes its key line; the exit status.
int RunPasswordOption();
