/*
 * Defines the one shared AppState, zeroed before any code runs.
 */
#include "script/app_state.h"

AppState g_app;
