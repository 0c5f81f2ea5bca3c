// The script buffer: the one heap block, holding the text of the script last applied.
#pragma once
#include <cstddef>

#include "script/app_state.h"

// A block of length + 1 bytes for a script text, or null.
char* AllocScriptText(std::size_t length);
void FreeScriptText(char* text);

// Makes text the script buffer. The old buffer is freed, unless a section run is in
// progress: runs read their lines straight from the buffer, so it is kept until the
// outermost run has ended.
void InstallScriptBuffer(AppState* app, char* text);

// Bracket a section run (runs nest inside the message boxes of other runs).
void BeginSectionRun(AppState* app);
void EndSectionRun(AppState* app);

// At exit: frees the script buffer and anything still kept.
void ReleaseScriptBuffers(AppState* app);
