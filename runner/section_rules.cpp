/*
 * Turns the raw text of script lines into decisions: the kind a command byte stands for, the
 * fields of a launch or box line, folder candidates, wait times and beeps. Nothing here touches
 * the desktop or keeps state. The splitting functions and NextFolderCandidate write into the
 * caller's buffer, and the pointers handed back point into the text passed in.
 */
#include "runner/section_rules.h"

#include "runner/desktop_constants.h"
#include "script/paths.h"
#include "script/text.h"

namespace {

// A sound never cuts off one already playing nor waits for a busy device, and a file that
// cannot be played gives silence, not the default sound.
constexpr std::uint32_t kSoundFlags = kSndFilename | kSndNoWait | kSndNoStop | kSndNoDefault;
constexpr std::uint32_t kLongestWaitMs = 10000;

}  // namespace

CommandKind CommandKindOf(char command) {
  switch (command) {
    case '.': return CommandKind::kBlockEnd;
    case '-': return CommandKind::kElse;
    case '+': return CommandKind::kPathTest;
    case '?': return CommandKind::kQuestion;
    case '$': return CommandKind::kWindowTest;
    case '%': return CommandKind::kVisibleTest;
    case 'T': return CommandKind::kTopmost;
    case '0': case '1': case '2': case '3': return CommandKind::kClose;
    case 'B': case 'b': return CommandKind::kBeep;
    case 'M': case 'm': return CommandKind::kMessage;
    case 'Q': case 'q': return CommandKind::kCloseTarget;
    case 'R': case 'r': return CommandKind::kWaitTarget;
    case 'W': case 'w': return CommandKind::kWait;
    case 'L': case 'O': case 'S': case 'P': return CommandKind::kSessionEnd;
    default: return CommandKind::kNone;
  }
}

// Every byte but O, S and P gives kLock, so test for kSessionEnd with CommandKindOf first.
SessionEndAction SessionEndActionOf(char command) {
  switch (command) {
    case 'O': return SessionEndAction::kLogOff;
    case 'S': return SessionEndAction::kSleep;
    case 'P': return SessionEndAction::kShutDown;
    default: return SessionEndAction::kLock;
  }
}

bool OpensBlock(CommandKind kind) {
  return kind == CommandKind::kPathTest || kind == CommandKind::kQuestion || kind == CommandKind::kWindowTest ||
         kind == CommandKind::kVisibleTest;
}

// Absent fields are null, while a field between two tabs is an empty string. Tabs after the start
// of the last field stay in it.
int SplitLaunchLine(char* line, char* fields[kLaunchFieldCount]) {
  fields[0] = line;
  int count = 1;
  for (int i = 1; i < kLaunchFieldCount; ++i) fields[i] = nullptr;
  for (char* p = line; *p != '\0' && count < kLaunchFieldCount; ++p) {
    if (*p == '\t') {
      *p = '\0';
      fields[count++] = p + 1;
    }
  }
  return count;
}

int LaunchShowMode(const char* showField) {
  // The low four bits of the first character: '3' (0x33) gives 3, while '0', an empty field and
  // null fall back to kSwShowNormal.
  int mode = showField != nullptr ? static_cast<unsigned char>(showField[0]) & 0x0F : 0;
  return mode != 0 ? mode : kSwShowNormal;
}

const char* FolderCandidateStart(const char* field) {
  if (field == nullptr) return nullptr;
  // By characters: the second byte of 表 or 予 is 0x5C, and "..\表\a" holds no network path.
  const char* previous = nullptr;
  // The character before the colon is kept as the drive letter, so "/e,C:\work" gives "C:\work".
  for (const char* p = field; *p != '\0'; previous = p, p += CharacterWidth(p)) {
    if (p[0] == ':' && p[1] == '\\') return previous != nullptr && CharacterWidth(previous) == 1 ? previous : nullptr;
    if (p[0] == '\\' && p[1] == '\\') return p;
  }
  return nullptr;
}

// Cuts the path to its parent in place: "C:\a\b" becomes "C:\a", then "C:\", then false.
bool NextFolderCandidate(char* candidate) {
  char* name = FileNamePart(candidate);
  if (name == candidate) return false;
  // A drive's root keeps its backslash: "C:" alone names the current folder on that drive.
  if (name == candidate + 3 && candidate[1] == ':') {
    if (*name == '\0') return false;
    *name = '\0';
    return true;
  }
  name[-1] = '\0';
  // The buffer is already cut when this returns false.
  return candidate[0] != '\0' && candidate[1] != '\0';
}

void SplitBoxLine(char* line, const char** text, const char** caption) {
  *text = line + 2;
  *caption = "";
  for (char* p = line + 1; *p != '\0'; ++p) {
    if (*p == '\t') {
      *p = '\0';
      *caption = p + 1;
      return;
    }
    if (p[0] == '\'' && p[1] == '\'') {
      // Two bytes replace two, so the text keeps its length.
      p[0] = '\r';
      p[1] = '\n';
      ++p;
    }
  }
}

std::uint32_t WaitMilliseconds(const char* line) {
  // As unsigned, -1 would be 4294967295 and so be capped too.
  std::uint32_t ms = static_cast<std::uint32_t>(ParseValue(line + 1));
  return ms > kLongestWaitMs ? kLongestWaitMs : ms;
}

BeepAction BeepActionOf(const char* line) {
  unsigned char digit = static_cast<unsigned char>(line[2]);
  if (digit != '\0' && line[3] == '\t') {
    // An even digit plays in the background, an odd one blocks until the sound ends.
    return {line + 4, kSoundFlags | ((digit & 1u) == 0 ? kSndAsync : 0u)};
  }
  // '4' gives 4 * 16 = 0x40, kMbIconAsterisk.
  return {nullptr, (digit & 7u) * 16u};
}
