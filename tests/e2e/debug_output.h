// The debug output of the programs the driver starts (OutputDebugStringA), read the way a
// debug-output viewer reads it when no debugger is attached: through the session's shared
// buffer. One listener per session; the driver starts it before the first program.
#pragma once
#include <windows.h>

#include <string>

namespace e2e {

// Starts listening, once; false when the buffer is not available (another listener holds it).
bool ListenToDebugOutput();
// Drops what an earlier process of the same id sent (ids come round again under Wine).
void ForgetDebugOutputOf(DWORD processId);
// The lines process processId has sent so far, each ended by its own line end.
std::string DebugOutputOf(DWORD processId);
// Waits until a line of the process starts with prefix; the rest of that line, or empty.
std::string WaitForDebugLine(DWORD processId, const std::string& prefix, DWORD timeoutMs = 3000);

}  // namespace e2e
