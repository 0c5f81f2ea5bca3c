// Windows only: defined in password_box_win.cpp.
// The small dialog that asks for the session's password, and the one that takes a new one.
#pragma once
#include <cstddef>

// Asks for the password of the applied script; true when the right one was typed. A wrong
// one says so; after three the box refuses for 30 seconds. The typed text is wiped once checked.
bool AskSessionPassword();

// Asks for a new password twice; true with its hash line (a fresh salt) in line
// (kPasswordLineSize bytes) when both were the same and not empty. A mismatch says so.
bool AskNewPasswordLine(char* line);
