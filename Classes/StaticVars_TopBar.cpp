// Kept apart from the rest of the game state so that builds without the screens (tools, fuzzers)
// link the state alone.
#include "StaticVars.h"

#include "TopBar.h"

void StaticVars::refreshTopBar() {
    if (s_topBar) s_topBar->refresh();
}
