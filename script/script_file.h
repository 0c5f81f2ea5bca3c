// Windows only: defined in script_file_win.cpp.
// Script files: loading, saving, the single-instance check and the file dialogs.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kOpenLoad = 0;
constexpr int kOpenSave = 1;

// The largest script file a load takes, in bytes: any size a file's length can be reported in
// as an int. The editor pane takes as much.
constexpr unsigned long kLargestScriptBytes = 0x7FFFFFFF;

// Why a load or a save failed; kNone when it did not.
enum class FileFailure : int {
  kNone,
  // loading
  kNotFound,
  kCannotOpen,
  kEmpty,
  kTooLarge,
  kNoHeader,
  kUndecodable,
  kUtf16,
  // saving
  kReadOnly,
  kHeld,
  kNoAccess,
  kNoFolder,
  kDiskFull,
  kUnencodable,
  kCannotSave,
};

// Resolves path (null: from the command line), refuses a script another instance holds (-1),
// then loads or saves it. Returns the file size or text length on success, 0 on failure.
// Every failure is told in the box of ShowFileFailure; the file, the applied script and the
// current path stay as they were. The menu's loads and saves come through here.
int OpenScript(const char* path, int mode);

// OpenScript without the box: *failure tells why the load or save failed.
int OpenScriptExplained(const char* path, int mode, FileFailure* failure);

// The load at start (the command line's script); *result as OpenScript's. Returns the
// failure the user is to be told about: any, except a missing default script when the
// command line names none.
FileFailure OpenStartScript(int* result);

// The box owned by the timer window that names the script at path (resolved as OpenScript
// does) and why it could not be loaded or saved; nothing for kNone.
void ShowFileFailure(const char* path, FileFailure failure);

// The program path with the extension HLP.
const char* HelpFilePath();

// The open (0) or save (1) dialog; nonzero when a file was chosen, its path then in
// g_app.messageBuffer.
int ChooseScriptFile(int kind);

// Bytes InstanceMarkerName may write to out: a prefix of eleven bytes, sixteen digits, a NUL.
constexpr std::size_t kInstanceMarkerSize = 28;

// The plain full form of an absolute path where path takes another way to the same file ("."
// or ".." parts, forward slashes, the long-path prefix; for a file that exists its short name,
// another drive letter or a mapped drive onto it), into out (kPathSize bytes); returns path
// itself where it is that form already, or out.
const char* PlainScriptPath(const char* path, char* out);

// The window property name that marks the instance holding the script at path, a plain full
// form already (PlainScriptPath: two spellings of one script, one marker): path itself, or, for
// a path too long to be a property name, a fixed prefix and a hash of its letter-case-folded
// text. out holds kInstanceMarkerSize bytes; returns path or out.
const char* InstanceMarkerName(const char* path, char* out);

// A hash of path's text with its letters folded to one case, as the system compares names.
std::uint64_t CaseFoldedHash(const char* path);

// The hash's sixteen hexadecimal digits and a NUL at out; returns the NUL's place.
char* WriteHashDigits(char* out, std::uint64_t hash);
