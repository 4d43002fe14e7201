#pragma once
// Helpers shared by the bingo round's source files (BingoGameScene.cpp and BingoGameScene_*.cpp),
// and by nothing else: only those files include it.
#include "BingoRules.h"
#include "StaticVars.h"

#include <cstdio>
#include <string>

namespace bingogame {

// The text of a printf pattern with at least one value, cut at 255 characters.
template <class... Args>
std::string format(const char* pattern, Args... args) {
    static_assert(sizeof...(Args) > 0, "a pattern without values needs no formatting");
    char text[256];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

// The signed-in player's packet; null before the login.
inline Model::UserPacket* player() { return StaticVars::s_userPacket; }

// The design size of the card area and of one card.
const float kCardAreaWidth = 760;
const float kCardAreaHeight = 530;
const float kCardWidth = 372;
const float kCardHeight = 518;
const float kRowHeight = 530;

} // namespace bingogame
