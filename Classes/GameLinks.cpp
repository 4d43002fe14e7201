/*
 * Keeps the process's one set of links, built on first use.
 */
#include "GameLinks.h"

#include "BuildSettings.h"

GameLinks::GameLinks() : baseAddress(WQ_SERVER_BASE) {}

GameLinks& GameLinks::get() {
    static GameLinks links;
    return links;
}

void GameLinks::reset() { get() = GameLinks(); }
