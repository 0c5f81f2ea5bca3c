// The program state of a Win32 test: cleared when the test starts and again when it ends, so
// that no test sees what another left in g_app.
#pragma once

#include "script/app_state.h"

class ScopedAppState {
 public:
  ScopedAppState() { g_app = AppState{}; }
  ~ScopedAppState() { g_app = AppState{}; }
  ScopedAppState(const ScopedAppState&) = delete;
  ScopedAppState& operator=(const ScopedAppState&) = delete;
};
