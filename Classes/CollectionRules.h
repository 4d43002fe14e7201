#pragma once
// The arithmetic of the collection screens, with no scene: where the overview's tiles and bars
// stand and on which page, what a hotel's tile offers, where a board's 16 slots stand, and which
// screen a board's Back leads to.
#include "base/Types.h"

#include <string>

namespace collection {

// Items in one hotel's collection.
constexpr int kItemCount = 16;
// Tiles of the overview per page (three over three) and the distance between pages.
constexpr int kTilesPerPage = 6;
constexpr float kPageWidth = 800;

// Pages that hold the tiles of `hotels` hotels plus the extra "more coming" tile.
int pageCount(int hotels);
// The page tile i stands on.
int pageOf(int tile);
// Whether tile i stands in the upper row of its page.
bool inTopRow(int tile);
// Centre of tile i and of its bar in the page layer; m = (panel height - 145) / 2.
engine::Vec2 tilePosition(int tile, float m);
engine::Vec2 barPosition(int tile, float m);
// Filled share of a bar, 0 to 100, for `owned` items out of 16.
float barPercentage(int owned);

// What a hotel's tile offers.
enum class TileKind {
    Open,       // its board opens on a press
    Locked,     // the player's level is below the hotel's open level: grey, with a lock
    ComingSoon  // no hotel, or one not offered yet (version 0 or less)
};
TileKind tileKind(int tile, int hotels, int version, int openLevel, int playerLevel);
// A hotel number taken from a tile is one of the list's (1 to hotels).
bool isHotel(int hotel, int hotels);

// Centre of board slot i (0 to 15): two rows of eight, 90 apart.
engine::Vec2 slotPosition(int index);
// Frame of item i (0-based), lit or dark: "01.png", "01_off.png".
std::string itemFrame(int index, bool owned);

// The screen a board's Back leads to, by the tag of the screen that opened it.
enum class BoardExit { Overview, Lobby, CardSelect, Main };
BoardExit backTarget(int fromSceneTag, int hotel, int theme);

} // namespace collection
