// Script paths: the command line's parts, resolution, and the parts of a Shift-JIS path.
#pragma once
#include <cstddef>

// The program path and the argument of a command line, as views into it.
struct CommandLineParts {
  const char* program;           // start of the program path (after an opening quote)
  std::size_t programLength;
  const char* argument;          // the script argument, or null when there is none
  std::size_t argumentLength;    // without the blanks and the closing quote that end it
};

// programPath, the program file's own full path, tells where an unquoted program path with
// spaces ends.
CommandLineParts SplitCommandLine(const char* commandLine, const char* programPath);

// Drive path ("C:\...") or network path ("\\..."), either with slashes for backslashes.
bool IsAbsolutePath(const char* path);

// A resolved script path and the tail of it that names the script in the file submenu.
struct ResolvedScript {
  char path[260];
  const char* caption;  // points into path; ends with the extension
};

// Resolves path (or, when null, the command line's argument or the default script), turns its
// slashes into backslashes and adds ".VTL" when missing. The default script and the folder of
// a relative path come from programPath, the program file's own full path. Returns false,
// leaving out unusable, when the result would not fit in 259 bytes.
bool ResolveScriptPath(const char* path, const char* commandLine, const char* programPath, ResolvedScript* out);

// programPath with its name's extension replaced by `extension` ("HLP", "VTL", "html"), or
// given it when the name has none, into out; false when it does not fit or programPath names
// no file.
bool ProgramPathWithExtension(const char* programPath, const char* extension, char* out,
                              std::size_t capacity);

// Where an automatic end leaves pane text that was never applied: scriptPath with ".unsaved"
// before its extension, and for the second and later number "-N" after that
// (NAME.unsaved.VTL, NAME.unsaved-2.VTL, ...), into out. False when that does not fit in
// capacity bytes or scriptPath's name has no extension.
bool UnsavedTextPath(const char* scriptPath, unsigned number, char* out, std::size_t capacity);

// The number UnsavedTextPath gives the file name `name` for the script named scriptName (both
// file names, letter case ignored as the file system does), or 0 when it is none of them.
unsigned UnsavedTextNumber(const char* name, const char* scriptName);

// Position just after the last backslash, never the second byte of a double-byte character.
const char* FileNamePart(const char* path);
char* FileNamePart(char* path);

// Position of the file name's extension, its last dot (never the second byte of a double-byte
// character); the name's NUL when it has none.
const char* ExtensionPart(const char* path);

// True when the first length bytes of path end in the script extension: the name's own dot
// and "VTL" in any letter case. To any other name a load adds the extension.
bool EndsWithScriptExtension(const char* path, std::size_t length);

// Copies source with its NUL; returns the position of the copied NUL in destination.
char* CopyString(char* destination, const char* source);

// Copies at most capacity-1 bytes of source and a NUL, never splitting a double-byte
// character; returns the number of bytes copied before the NUL.
std::size_t CopyBounded(char* destination, std::size_t capacity, const char* source);

// path into destination (capacity bytes, NUL included) to name a file in a box: whole when it
// fits, else its start, "…" and its name from the last backslash on; where even the name does
// not fit, as much of its start as fits and "…". Never splits a double-byte character.
// destination may be path itself: the path is then shortened where it stands.
void CopyPathShortened(char* destination, std::size_t capacity, const char* path);
