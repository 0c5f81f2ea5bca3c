// Script paths from the command line: splitting, resolution, file-name part.
#pragma once
#include <cstddef>

// The program path and the argument of a command line, as views into it.
struct CommandLineParts {
  const char* program;           // start of the program path (after an opening quote)
  std::size_t programLength;
  const char* argument;          // the script argument, or null when there is none
  std::size_t argumentLength;    // without a closing quote that ends it
};

CommandLineParts SplitCommandLine(const char* commandLine);

// Drive path ("C:\...") or network path ("\\...").
bool IsAbsolutePath(const char* path);

// A resolved script path and the tail of it that names the script in the file submenu.
struct ResolvedScript {
  char path[260];
  const char* caption;  // points into path; ends with the extension
};

// Resolves path (or, when null, the command line's argument or the default script) and adds
// ".VTL" when missing. Returns false, leaving out unusable, when the result would not fit in
// 259 bytes.
bool ResolveScriptPath(const char* path, const char* commandLine, ResolvedScript* out);

// The program path with its last three characters (the program file's extension) replaced by
// `extension` ("HLP", "VTL", "html") into out; false when it does not fit or the program path
// is shorter than three bytes.
bool ProgramPathWithExtension(const char* commandLine, const char* extension, char* out,
                              std::size_t capacity);

// Where an automatic end leaves pane text that was never applied: scriptPath (a resolved
// path, so it ends with its four-byte extension) with ".unsaved" before the extension, into
// out. False when that does not fit in capacity bytes or scriptPath has no room for an
// extension.
bool UnsavedTextPath(const char* scriptPath, char* out, std::size_t capacity);

// Position just after the last backslash, never the second byte of a double-byte character.
const char* FileNamePart(const char* path);
char* FileNamePart(char* path);

// Copies source with its NUL; returns the position of the copied NUL in destination.
char* CopyString(char* destination, const char* source);

// Copies at most capacity-1 bytes of source and a NUL, never splitting a double-byte
// character; returns the number of bytes copied before the NUL.
std::size_t CopyBounded(char* destination, std::size_t capacity, const char* source);
