// How the section runner reads its lines: the pure rules, shared by the runner and by the
// script checker, which describes what a line will do without running it.
#pragma once
#include <cstdint>

constexpr int kLaunchFieldCount = 4;  // file, parameters, working folder, show mode

// What a "/" line does, by the byte after the slash. The runner and the checker both switch
// on it with no default case, so a new kind is handled by both or the build warns.
enum class CommandKind {
  kNone,         // any other byte: the line does nothing
  kBlockEnd,     // "."
  kElse,         // "-"
  kPathTest,     // "+": a file or folder exists
  kQuestion,     // "?": the answer to a yes/no box
  kWindowTest,   // "$": a window exists, hidden or not; it becomes the target
  kVisibleTest,  // "%": a window exists and is visible
  kTopmost,      // "T"
  kClose,        // "0" to "3": the bits of the digit choose which windows
  kBeep,         // "B", "b": a beep or a sound file
  kMessage,      // "M", "m"
  kCloseTarget,  // "Q", "q"
  kWaitTarget,   // "R", "r": until the target window is gone
  kWait,         // "W", "w"
  kSessionEnd,   // "L", "O", "S", "P": lock, log off, sleep, shut down
};

// What a session-end line asks of Windows.
enum class SessionEndAction { kLock, kLogOff, kSleep, kShutDown };

// The action of a kSessionEnd command character.
SessionEndAction SessionEndActionOf(char command);

CommandKind CommandKindOf(char command);

// The tests open a block: the lines up to its "-" or "." run only when the test holds.
bool OpensBlock(CommandKind kind);

// Splits a launch line in place at its first three TABs (each becomes NUL). fields[0] is the
// line itself; a field the line does not reach is null. Returns the number of fields.
int SplitLaunchLine(char* line, char* fields[kLaunchFieldCount]);

// nShow of a launch: the low four bits of the show-mode field's first byte, 1 when those are
// 0 or the field is absent (null).
int LaunchShowMode(const char* showField);

// Where a working-folder candidate begins in a launch field: at the drive letter before the
// first ":\", or at the first "\\", whichever comes first, found by characters (a second
// byte 0x5C is no backslash); null when neither occurs or no single-byte character stands
// before the colon.
const char* FolderCandidateStart(const char* field);

// Cuts a candidate back to the part before its last backslash (never the second byte of a
// double-byte character), or to the drive's root "C:\" with its backslash. False when it has
// no backslash, is a drive's root already or what is left is shorter than two bytes: then
// there is nothing more to test.
bool NextFolderCandidate(char* candidate);

// Splits a "?" or "M" line in place: the text runs from the third byte to the first TAB, the
// caption is the rest of the line ("" without a TAB); two apostrophes in a row in the text
// become CR LF.
void SplitBoxLine(char* line, const char** text, const char** caption);

// The milliseconds a "W" line waits: its value read from the command character on, at most
// 10000.
std::uint32_t WaitMilliseconds(const char* line);

// What a "B" line does: with a sound file, PlaySoundA(soundFile, none, value); without one,
// MessageBeep(value).
struct BeepAction {
  const char* soundFile;  // points into the line, or null
  std::uint32_t value;    // the sound flags, or the beep type
};
BeepAction BeepActionOf(const char* line);
