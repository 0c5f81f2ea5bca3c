// A terminal outlives the programs run in it: nothing to hold.
#include "vtlcheck/console_hold.h"

void HoldOwnConsoleForAKey() {}
