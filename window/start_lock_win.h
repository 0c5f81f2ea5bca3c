// Windows only: defined in start_lock_win.cpp.
// One start of a script at a time looks for another instance on it and marks its own window:
// two starts of the same script at one moment would each find no marker yet.
#pragma once

// Waits (bounded) until no other start of the script whose instance marker is markerName, in
// this logon, holds the lock, then holds it; once in a process, the later calls do nothing.
// Starts of other scripts never wait; a start that waited in vain goes on as before,
// unserialised.
void TakeStartLock(const char* markerName);
// Lets the lock go, once the timer window carries its marker or the start was refused; nothing
// when it is not held.
void LetStartLockGo();
