#pragma once
// Shared pieces of the opponents' tests: a bingo configuration and a bingo theme in the game
// state, a player of a given level, and cards laid out by hand.
#include "GameTest.h"

#include "Model.h"
#include "StaticVars.h"
#include "WqCardObject.h"

#include <initializer_list>
#include <vector>

namespace bots {

// The configuration the opponents read; replaces any held one.
inline Model::BingoPacket* setBingoConfig() {
    auto* config = new Model::BingoPacket();
    if (StaticVars::s_bingoPacket) StaticVars::s_bingoPacket->release();
    StaticVars::s_bingoPacket = config;
    return config;
}

// A bingo theme appended to the theme list (its number is the list's new size).
inline Model::ThemePacket* addBingoTheme(int cardMax) {
    auto* theme = new Model::ThemePacket();
    theme->category = "bingo";
    theme->cardMax = cardMax;
    StaticVars::s_themePacket.pushBack(theme);
    theme->release();
    return theme;
}

inline void setPlayerLevel(int level) {
    auto* user = new Model::UserPacket();
    user->userId = 7;
    user->level = level;
    if (StaticVars::s_userPacket) StaticVars::s_userPacket->release();
    StaticVars::s_userPacket = user;
}

// A card whose cells hold column * 15 + row + 1, nothing marked but the free centre.
inline WqCardObject* orderedCard() {
    WqCardObject* card = WqCardObject::create();
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 5; ++row) card->cells[column][row] = _cardData{column * 15 + row + 1, false, 0};
    card->cells[2][2].marked = true;
    return card;
}

struct Cell {
    int column;
    int row;
};

inline void mark(WqCardObject* card, std::initializer_list<Cell> cells) {
    for (Cell c : cells) card->cells[c.column][c.row].marked = true;
}

// Marks every cell except those listed.
inline void markAllBut(WqCardObject* card, std::initializer_list<Cell> keep) {
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 5; ++row) card->cells[column][row].marked = true;
    for (Cell c : keep) card->cells[c.column][c.row].marked = false;
}

} // namespace bots
