#pragma once
// One player's record as the server keeps it (in the server's namespace: the game has a Player of
// its own, and a program may link both). The X-lists name every stored scalar once, so
// the database schema, its load and its save cannot drift apart.
#include <array>
#include <string>
#include <vector>

#define PLAYER_TEXT_FIELDS(X)                                                                                        \
    X(userCode) X(deviceId) X(facebookId) X(facebookName) X(facebookPic) X(checkCode) X(lastSpinFields)          \
    X(lastSpinCode) X(lastAnswer) X(lastFinish)

#define PLAYER_INT_FIELDS(X)                                                                                         \
    X(level) X(exp) X(minExp) X(maxExp) X(maxCard) X(maxBet) X(levelUpCoins) X(levelUpChips) X(coins) X(chips)     \
    X(keys) X(itemCoins) X(itemChips) X(itemChest) X(itemDaubx1) X(itemDaubx2) X(itemDaubx3) X(itemDaubx4)         \
    X(itemInstantx1) X(itemInstantx2) X(bonusDue) X(dailyDue) X(reviewed) X(roundTheme) X(roundCost) X(roundTime)  \
    X(owedTheme) X(owedBet) X(lastSpinTheme) X(lastSpinWin) X(lastBonusWin) X(doubleUsed) X(chestHotel)          \
    X(chestItem) X(created)

namespace gameserver {

struct Player {
    // Power items in the order of the bingo finish report (fields 6 to 14).
    enum Item { Coins, Chips, Chest, Daubx1, Instantx1, Daubx2, Daubx3, Daubx4, Instantx2, ItemCount };

    int id = 0;
#define PLAYER_DECLARE_TEXT(name) std::string name;
#define PLAYER_DECLARE_INT(name) long long name = 0;
    PLAYER_TEXT_FIELDS(PLAYER_DECLARE_TEXT)
    PLAYER_INT_FIELDS(PLAYER_DECLARE_INT)
#undef PLAYER_DECLARE_TEXT
#undef PLAYER_DECLARE_INT

    std::vector<int> freeSpins;                 // index t - 1
    std::vector<std::array<int, 16>> collection; // index h - 1, item 0..15
    std::vector<int> rewarded;                  // index h - 1

    long long& item(Item which) {
        switch (which) {
        case Coins: return itemCoins;
        case Chips: return itemChips;
        case Chest: return itemChest;
        case Daubx1: return itemDaubx1;
        case Instantx1: return itemInstantx1;
        case Daubx2: return itemDaubx2;
        case Daubx3: return itemDaubx3;
        case Daubx4: return itemDaubx4;
        default: return itemInstantx2;
        }
    }
};

} // namespace gameserver
