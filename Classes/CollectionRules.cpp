/*
 * Turns 0-based tile and slot numbers into pages, columns and rows by division and remainder;
 * hotel numbers count from 1. The functions keep no state, so they can be called in any order.
 */
#include "CollectionRules.h"

#include "GameConstants.h"

#include <cstdio>

namespace collection {

// The added 1 makes room for the extra tile: 5 hotels and that tile fill one page, 6 hotels need 6
// / 6 + 1 = 2.
int pageCount(int hotels) { return (hotels < 0 ? 0 : hotels) / kTilesPerPage + 1; }

int pageOf(int tile) { return tile / kTilesPerPage; }

bool inTopRow(int tile) { return (tile / 3) % 2 == 0; }

engine::Vec2 tilePosition(int tile, float m) {
    // Tile 7 is column 1 of page 1: 132 + 250 + 800 = 1182.
    const float x = 132 + 250.0f * (tile % 3) + kPageWidth * pageOf(tile);
    return engine::Vec2(x, inTopRow(tile) ? 1.5f * m + 25 : 0.5f * m + 25);
}

engine::Vec2 barPosition(int tile, float m) {
    return engine::Vec2(tilePosition(tile, m).x, inTopRow(tile) ? m + 30 : 30);
}

float barPercentage(int owned) {
    if (owned < 0) owned = 0;
    if (owned > kItemCount) owned = kItemCount;
    return owned * 100.0f / kItemCount;
}

TileKind tileKind(int tile, int hotels, int version, int openLevel, int playerLevel) {
    if (tile < 0 || tile >= hotels || version <= 0) return TileKind::ComingSoon;
    return playerLevel < openLevel ? TileKind::Locked : TileKind::Open;
}

bool isHotel(int hotel, int hotels) { return hotel >= 1 && hotel <= hotels; }

engine::Vec2 slotPosition(int index) {
    return engine::Vec2((index % 8) * 90.0f + 130, 365.0f - (index / 8) * 110.0f);
}

std::string itemFrame(int index, bool owned) {
    char name[16];
    std::snprintf(name, sizeof name, owned ? "%02d.png" : "%02d_off.png", index + 1);
    return name;
}

BoardExit backTarget(int fromSceneTag, int hotel, int theme) {
    switch (fromSceneTag) {
    case TAG_COLLECTION_SCENE:
        return BoardExit::Overview;
    case TAG_CARD_SELECT_SCENE:
        // Without a valid theme the lobby's rule applies: hotel 3 with theme 0 leads to the lobby,
        // hotel 0 to the overview.
        if (hotel >= 1 && theme >= 1) return BoardExit::CardSelect;
        [[fallthrough]];
    case TAG_LOBBY_SCENE:
        return hotel < 1 ? BoardExit::Overview : BoardExit::Lobby;
    default:
        return BoardExit::Main;
    }
}

} // namespace collection
