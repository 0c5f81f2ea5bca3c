// Which of the user's commands ask for the session's password first, and how the password
// box refuses after wrong ones. Portable: commands are the menu ids of resources/resource.h
// and the two window actions below.
#pragma once
#include <cstdint>

#include "script/app_state.h"

// The close box or Alt+F4 (the system's close command) and the system's minimise command.
constexpr std::uint32_t kCommandCloseBox = 0x10001;
constexpr std::uint32_t kCommandSystemMinimize = 0x10002;

// What a command would do besides its id: the same entry opens or closes the pane, minimises
// or restores, and shows the About box or, with Shift held, restarts the count.
struct CommandContext {
  bool editorOpen;
  bool minimised;
  bool shiftHeld;
};

// The command ends, lengthens or changes the session, so that it asks for the password while
// the applied script holds one. The report, about and help entries never ask; nor do closing
// the pane and restoring the window, which only undo what asked before.
bool CommandAsksPassword(std::uint32_t command, const CommandContext& context);

constexpr int kWrongPasswordsAllowed = 3;
constexpr std::uint64_t kRefusalMs = 30000;

// Milliseconds the password box still refuses at now (unbiased clock), 0 when it takes a password.
std::uint64_t PasswordRefusalLeft(const SupervisionRun& run, std::uint64_t now);

// After a check: a right password clears the count of wrong ones; the third wrong one in a row
// makes the box refuse for kRefusalMs from now.
void NotePasswordResult(SupervisionRun* run, bool right, std::uint64_t now);
