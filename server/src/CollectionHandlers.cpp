/*
 * Adds found items to a player's per-hotel collection and trades a complete set for coins. A found
 * item needs a source on the player, either a pending chest or the open bingo round, and the
 * reward takes one of each item back out. Both handlers save first and then answer with the
 * collections.
 */
#include "CollectionHandlers.h"

#include "Game.h"
#include "PacketWriter.h"

#include <climits>

using gameserver::Player;

void CollectionHandlers::add(RouteTable& routes) {
    routes.push_back({"/collection/setCollection", "collectionInfo=", true, setCollection});
    routes.push_back({"/collection/setCollectionReward", "collectionInfo=", true, setCollectionReward});
}

Reply CollectionHandlers::setCollection(Game& game, const Call& call) {
    auto player = game.user(call.text(0));
    if (!player) return Reply::refuse("unknown_user");
    Player& p = *player;
    long long h = 0, item = 0, source = 0;
    // The item range 0 to 15 matches the 16 counters of a hotel row. Hotels are numbered from 1,
    // so row h - 1 must exist in p.collection for each hotel the fixtures know.
    if (call.fields.size() != 4 || !call.number(1, 1, INT_MAX, h) || !call.number(2, 0, 15, item) ||
        !call.number(3, 0, 1, source) || !game.fixtures.hotel(static_cast<int>(h)))
        return Reply::refuse("bad_fields", p.id);
    if (source == 1) {
        // A slot chest: pending from the last spin, opened with one key.
        if (p.chestHotel != h || p.chestItem != item) return Reply::refuse("no_chest", p.id);
        if (p.keys < 1) return Reply::refuse("not_enough_keys", p.id);
        p.keys -= 1;
        // Clearing the chest with the key payment means one spin's chest opens once. The empty
        // item is -1 because 0 is a valid item.
        p.chestHotel = 0;
        p.chestItem = -1;
    } else {
        // The bingo reward screen: the item belongs to the hotel of the round being played.
        const ThemeDef* round = game.fixtures.theme(static_cast<int>(p.roundTheme));
        // finishGame resets roundTheme, so the item has to be claimed before the round's report is
        // applied.
        if (!round || round->hotelId != h) return Reply::refuse("no_open_round", p.id);
    }
    int& count = p.collection[h - 1][item];
    // Stops at INT_MAX, as one more would overflow the int.
    if (count < INT_MAX) count += 1;
    if (!game.db.save(p)) return Reply::refuse("database_error", p.id);
    JsonOut out;
    out.beginObject().result(0, "");
    // The reward screen's answer carries no user record, so the round's local balances stand.
    if (source == 1) PacketWriter::user(out, game, p);
    PacketWriter::collections(out, game, p);
    out.endObject();
    return Reply::json(out.str(), p.id);
}

Reply CollectionHandlers::setCollectionReward(Game& game, const Call& call) {
    auto player = game.user(call.text(0));
    if (!player) return Reply::refuse("unknown_user");
    Player& p = *player;
    long long h = 0;
    if (call.fields.size() != 2 || !call.number(1, 1, INT_MAX, h) || !game.fixtures.hotel(static_cast<int>(h)))
        return Reply::refuse("bad_fields", p.id);
    auto& counts = p.collection[h - 1];
    // Every counter is tested before the first one is lowered. Spare items survive the trade:
    // counts of 3, 1 and 2 become 2, 0 and 1.
    for (int c : counts)
        if (c < 1) return Reply::refuse("collection_incomplete", p.id);
    for (int& c : counts) c -= 1;
    p.rewarded[h - 1] += 1;
    // The reward grows with the hotel number: at 1000 per hotel, the third pays 3000.
    p.coins += h * game.fixtures.settings.collectionRewardPerHotel;
    if (!game.db.save(p)) return Reply::refuse("database_error", p.id);
    JsonOut out;
    out.beginObject().result(0, "");
    PacketWriter::user(out, game, p);
    PacketWriter::collections(out, game, p);
    out.endObject();
    return Reply::json(out.str(), p.id);
}
