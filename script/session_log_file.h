// Windows only: defined in session_log_file_win.cpp.
// Writing the session log: the line appended under a lock that every writer of the file
// respects, or, where the log cannot be written, kept in a fallback file of the user's own.
#pragma once
#include <cstddef>

struct FileReplaceOps;

// Appends bytes (one whole line) to the log at path, with the header first when the file is
// new or empty. Several programs, on several PCs sharing one log, never interleave their lines.
// False when the file cannot be opened or locked in a short, bounded wait, or the write or its
// flush to the disk fails (a cut-short line is taken back).
bool AppendLogLine(const char* path, const char* bytes, std::size_t length);
// The same, written and flushed through ops (a test's own calls).
bool AppendLogLine(const char* path, const char* bytes, std::size_t length, const FileReplaceOps& ops);

struct AppState;

// At the start of a session: the clock reading its log line starts from.
void StartSessionTally(AppState* app);

// At the end of a session of a script with a log key: its line in the log, or in the fallback
// file when the log refuses it. Never waits longer than the lock's bounded retries.
void WriteSessionLog();

// The log of the applied script, when it has a log key: its path into out (kPathSize bytes).
bool CurrentLogPath(char* out);

// The fallback file took a line since the last start: its path into out (kPathSize bytes), and
// the mark taken away so that the next start says nothing. False when there is nothing to say.
bool TakeLogFallbackNotice(char* out);
