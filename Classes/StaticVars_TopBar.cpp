// Kept apart from the rest of the game state so that builds without the screens (tools, fuzzers)
// link the state alone.
#include "StaticVars.h"

#if __has_include("TopBar.h")
#include "TopBar.h"
#define STATICVARS_HAS_TOPBAR 1
#endif

void StaticVars::refreshTopBar() {
#ifdef STATICVARS_HAS_TOPBAR
    if (s_topBar) s_topBar->refresh();
#endif
}
