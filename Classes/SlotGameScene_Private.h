#pragma once
// Helpers shared by the slot machine's source files (SlotGameScene.cpp and SlotGameScene_*.cpp),
// and by nothing else: only those files include it.
#include "StaticVars.h"

#include <cstdio>
#include <string>

namespace slotgame {

// The text of a printf pattern with at least one value, cut at 255 characters: the machine's
// file names, keys and captions.
template <class... Args>
std::string format(const char* pattern, Args... args) {
    static_assert(sizeof...(Args) > 0, "a pattern without values needs no formatting");
    char text[256];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

// The signed-in player's packet; null before the login.
inline Model::UserPacket* player() { return StaticVars::s_userPacket; }

} // namespace slotgame
