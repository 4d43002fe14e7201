#pragma once
// The nine power items of a bingo round (bingo item ids 3 to 11): the player's stock of each, its
// picture and name on the power item button, the reward counter a use adds to, the draw of the
// item a full gauge loads, and the round's spending taken back out of a player packet the server
// sent during the round. No scene here.
#include "Model.h"
#include "StaticVars.h"

#include <array>
#include <cstdint>

namespace BingoPowerItems {

struct Info {
    int item;                     // 3 to 11
    int Model::UserPacket::*stock; // the player's count of it
    const char* picture;
    const char* name;
    RewardType counter;           // a use adds -1 here
};

// The power button's pictures when nothing can be loaded, and its titles.
extern const char* const kShopPicture;  // a full gauge with nothing owned
extern const char* const kNoItemName;   // the title with nothing loaded on a full gauge
extern const char* const kGaugeTitle;   // the title while the gauge fills or cools

// The nine in draw order: coins, chips, chest, single, instant, double, triple, quadruple cell,
// double instant (item ids 3 to 11 ascending).
const std::array<Info, 9>& all();
// The entry of a power item; null for any other id.
const Info* find(int item);
// The player's stock of a power item; null without a player or for another id.
int* stockOf(Model::UserPacket* user, int item);
// The item that owned unit `unit` falls on, the stocks walked in draw order with a running sum
// (negative stocks count as none): each owned unit alike when `unit` is drawn below the total.
// 0 when `unit` is not below the owned total.
int itemForUnit(const Model::UserPacket& user, uint32_t unit);
// A player packet merged from the server during a round does not know the round yet: the server
// charges the round's cost and card changes at its report, and sees its power item uses only
// there. Lowers its chips by `roundCost` and the round's card changes (REWARD_USED_CHIPS), and
// each power item's stock by this round's uses (its counter, negative), never below 0.
void takeBackRoundSpending(Model::UserPacket& user, int roundCost);

} // namespace BingoPowerItems
