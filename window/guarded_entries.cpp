/*
 * Decides from a command's id and the window's state whether a password is due, and keeps the
 * wrong-password count and refusal time in the caller's SupervisionRun. Whether the script holds a
 * password at all is for the caller to test first.
 */
#include "window/guarded_entries.h"

#include "resources/resource.h"

bool CommandAsksPassword(std::uint32_t command, const CommandContext& context) {
  switch (command) {
    case IDM_EDITOR: return !context.editorOpen;
    case IDM_MINIMIZE: return !context.minimised;
    case IDM_VERSION: return context.shiftHeld;
    case IDM_APPLY:
    case IDM_LIMIT_ITEM:
    case IDM_CLOSE_WITH:
    case IDM_AVOID:
    case IDM_TEST_START:
    case IDM_TEST_QUIT:
    case IDM_SAVE_AS:
    case IDM_SAVE:
    case IDM_OPEN:
    case IDM_PASSWORD:
    case IDM_EXIT:
    case kCommandSystemMinimize:
      return true;
    case kCommandCloseBox: return !context.editorOpen;
    default: return false;  // the report and watch entries, help, and no choice at all
  }
}

std::uint64_t PasswordRefusalLeft(const SupervisionRun& run, std::uint64_t now) {
  // Compared before subtracting: the unsigned difference would wrap to a huge wait once the time
  // has passed.
  return run.refusedUntil > now ? run.refusedUntil - now : 0;
}

void NotePasswordResult(SupervisionRun* run, bool right, std::uint64_t now) {
  if (right) {
    run->wrongPasswords = 0;
    run->refusedUntil = 0;
    return;
  }
  // A running total, which a right password leaves as it is.
  ++run->refusedPasswords;
  if (++run->wrongPasswords < kWrongPasswordsAllowed) return;
  // Three more tries follow the wait: a third miss at 100000 refuses until 130000.
  run->wrongPasswords = 0;
  run->refusedUntil = now + kRefusalMs;
}
