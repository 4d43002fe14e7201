/*
 * Turns the player record and the fixtures into the JSON packets that the handlers put in their
 * answers. Handlers open the outer object, call the writers they need on the same JsonOut and
 * close it; userAnswer() does all of that for the common case. Themes and hotels are numbered from
 * 1 by their place in the fixtures, and that number links them to their packs and, for themes, to
 * the jackpots. The small helpers above the class methods keep version, address and checksum of a
 * pack consistent with each other.
 */
#include "PacketWriter.h"

#include <climits>

using gameserver::Player;

namespace {

// Theme 3 at version 2 gives base + "/packs/theme3.zip?v=2". The version in the query makes the
// address change when the version does.
std::string packUrl(Game& game, const char* kind, int number, int version) {
    return game.base + "/packs/" + kind + std::to_string(number) + ".zip?v=" + std::to_string(version);
}

// Gives an empty text when there is no pack under that number.
std::string checksumOf(Game& game, const std::map<int, Pack>& packs, int number) {
    auto it = packs.find(number);
    if (it == packs.end()) return "";
    // The wrong-checksum switch announces a digest no download can match.
    return game.checksumMode.load() == 1 ? std::string(32, '0') : it->second.md5;
}

// Only versions from 2 up need a pack: version 3 without one becomes 0, while version 1 stays 1.
// Callers must use the returned value for the address and checksum too, or they would announce a
// download that does not exist.
int versionOf(const std::map<int, Pack>& packs, int number, int version) {
    // A pack the server cannot serve is announced as "no pack" rather than as a broken download.
    return version >= 2 && packs.find(number) == packs.end() ? 0 : version;
}

// Writes a nested array with one inner array per row; the inner arrays have no key because they
// are array elements.
void table(JsonOut& out, const char* key, const IntTable& rows) {
    out.beginArray(key);
    for (const auto& row : rows) out.numArray(nullptr, row);
    out.endArray();
}

// Limits a value to the int range instead of letting the cast wrap: 3000000000 becomes 2147483647.
int clampInt(long long value) { return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value))); }

} // namespace

// Must be called inside an open object. It mixes stored fields with values worked out at the time
// of the call, such as the message count, the two timers and the open bets, so call it after all
// changes to the player.
void PacketWriter::user(JsonOut& out, Game& game, const Player& p) {
    out.beginObject("user_packet");
    out.text("user_id", p.id);
    out.text("user_code", p.userCode);
    out.text("facebook_id", p.facebookId);
    out.text("facebook_name", p.facebookName);
    out.text("facebook_pic", game.pictureAddress(p.facebookPic));
    out.text("check_code", p.checkCode);
    out.text("level", p.level);
    out.text("exp", p.exp);
    out.text("min_exp", p.minExp);
    out.text("max_exp", p.maxExp);
    out.text("max_card", p.maxCard);
    out.text("min_self", 0LL);
    out.text("max_bet", p.maxBet);
    out.text("level_up_coins", p.levelUpCoins);
    out.text("level_up_chips", p.levelUpChips);
    out.text("coins", p.coins);
    // Chips, keys and items are limited to the int range, while coins above are written from the
    // stored value without that limit.
    out.text("chips", clampInt(p.chips));
    out.text("keys", clampInt(p.keys));
    out.text("item_coins", clampInt(p.itemCoins));
    out.text("item_chips", clampInt(p.itemChips));
    out.text("item_chest", clampInt(p.itemChest));
    out.text("item_daubx1", clampInt(p.itemDaubx1));
    out.text("item_daubx2", clampInt(p.itemDaubx2));
    out.text("item_daubx3", clampInt(p.itemDaubx3));
    out.text("item_daubx4", clampInt(p.itemDaubx4));
    out.text("item_instantx1", clampInt(p.itemInstantx1));
    out.text("item_instantx2", clampInt(p.itemInstantx2));
    out.text("msg_count", game.db.messageCount(p.id, game.messageCutoff()));
    int collected = 0;
    // Counts the different items owned, not the copies: counts of 3, 0 and 1 add 2.
    for (const auto& hotel : p.collection)
        for (int c : hotel) collected += c > 0 ? 1 : 0;
    out.text("collect_count", collected);
    out.text("bonus_date", game.bonusSeconds(p));
    out.text("daily_event", game.dailySeconds(p));
    out.text("review", p.reviewed ? "1" : "0");
    out.numArray("free_spin", p.freeSpins);
    out.numArray("bet", game.fixtures.openBets(static_cast<int>(p.level)));
    out.endObject();
}

// Wraps the user packet in an object with result 0 and passes the player's id along with the
// reply.
Reply PacketWriter::userAnswer(Game& game, const Player& player) {
    JsonOut out;
    out.beginObject().result(0, "");
    user(out, game, player);
    out.endObject();
    return Reply::json(out.str(), player.id);
}

// Hotels come from the fixtures rather than from the player, so a hotel the player has no row for
// still appears, with 16 zeros. The completion and rewarded arrays follow the same hotel order.
void PacketWriter::collections(JsonOut& out, Game& game, const Player& p) {
    const std::size_t hotels = game.fixtures.hotels.size();
    out.beginArray("collection_packet");
    std::vector<int> completion;
    for (std::size_t h = 0; h < hotels; ++h) {
        std::vector<int> counts(16, 0);
        if (h < p.collection.size()) counts.assign(p.collection[h].begin(), p.collection[h].end());
        int sets = INT_MAX;
        // The scarcest item limits the number of full sets: fifteen items held twice and one held
        // once make one set, and a single missing item makes none.
        for (int c : counts) sets = std::min(sets, c);
        completion.push_back(sets);
        out.beginObject().num("id", static_cast<long long>(h + 1)).numArray("values", counts).endObject();
    }
    out.endArray();
    std::vector<int> rewarded(hotels, 0);
    // Copies only the hotels that both sides know; the rest keep 0.
    for (std::size_t h = 0; h < hotels && h < p.rewarded.size(); ++h) rewarded[h] = p.rewarded[h];
    out.beginObject("collection_info_packet").numArray("completion", completion).numArray("rewarded", rewarded);
    out.endObject();
}

// Writes the themes in fixture order. The client gets no explicit theme number here, so that order
// must agree with the numbers used for packs, jackpots and plays.
void PacketWriter::themes(JsonOut& out, Game& game) {
    out.beginArray("theme_packet");
    int number = 0;
    for (const auto& t : game.fixtures.themes) {
        ++number;
        int version = versionOf(game.themePacks, number, t.version);
        out.beginObject();
        out.text("version", version);
        // Below version 2 the address and checksum are both empty, which includes themes whose
        // missing pack turned the version into 0.
        out.text("url", version >= 2 ? packUrl(game, "theme", number, version) : "");
        out.text("checksum", version >= 2 ? checksumOf(game, game.themePacks, number) : "");
        out.text("name", t.name);
        out.text("hotel_id", t.hotelId);
        out.text("type", t.type);
        out.text("category", t.category);
        out.text("column_cnt", t.columns);
        out.text("fixed_cost", t.fixedCost);
        out.text("line", t.lines);
        out.text("bet_min", t.betMin);
        out.text("card_max", t.cardMax);
        out.text("bonus_game_type", t.bonusGameType);
        out.text("bgm_id", t.bgmId);
        // Only type 3 themes have a running jackpot; the seed from the fixture is passed along
        // with the lookup. Other types report 0.
        out.text("jackpot_coin", t.type == 3 ? game.db.jackpot(number, t.jackpotSeed) : 0);
        out.text("jackpot_last_win_text", t.jackpotText);
        table(out, "payout", t.payout);
        table(out, "item_reward", t.itemReward);
        table(out, "bonus_game_score", t.bonusGameScore);
        out.numArray("xp_daub", t.xpDaub);
        out.endObject();
    }
    out.endArray();
}

// Follows the same numbering and pack rules as themes(), but looks in the hotel packs and writes
// the number out as hotel_id.
void PacketWriter::hotels(JsonOut& out, Game& game) {
    out.beginArray("hotel_packet");
    int number = 0;
    for (const auto& h : game.fixtures.hotels) {
        ++number;
        int version = versionOf(game.hotelPacks, number, h.version);
        out.beginObject();
        out.text("hotel_id", number);
        out.text("version", version);
        out.text("name", h.name);
        out.text("open_level", h.openLevel);
        out.text("short_name", h.shortName);
        out.text("url", version >= 2 ? packUrl(game, "hotel", number, version) : "");
        out.text("checksum", version >= 2 ? checksumOf(game, game.hotelPacks, number) : "");
        out.text("machine_type", h.machineType);
        out.text("machine_theme", h.machineTheme);
        out.endObject();
    }
    out.endArray();
}

// Lists all products whatever their type or level; the limits are applied when an order arrives.
void PacketWriter::products(JsonOut& out, Game& game) {
    out.beginArray("product_packet");
    for (const auto& p : game.fixtures.products) {
        out.beginObject();
        out.text("product_id", p.productId);
        out.text("product_type", p.type);
        out.text("price", p.price);
        out.text("quantity", p.quantity);
        out.text("quantity_special", p.quantitySpecial);
        out.text("bonus_rate", p.bonusRate);
        out.text("level", p.level);
        out.endObject();
    }
    out.endArray();
}

// Writes the tuning values straight into the object the caller has open, not into a packet of
// their own, so their names must not clash with other keys there.
void PacketWriter::tuning(JsonOut& out, Game& game) {
    for (const auto& entry : game.fixtures.settings.tuning) out.num(entry.first.c_str(), entry.second);
    out.beginObject("bet_data").beginArray("max_bet");
    // Each pair becomes an object with the level first and the bet value second.
    for (const auto& b : game.fixtures.settings.betData)
        out.beginObject().text("level", b.first).text("value", b.second).endObject();
    out.endArray().endObject();
}

// An entry that is present but null counts as absent, the same test that catalogue() makes before
// writing.
bool PacketWriter::hasCatalogue(Game& game, const char* key) {
    auto it = game.fixtures.catalogue.FindMember(key);
    return it != game.fixtures.catalogue.MemberEnd() && !it->value.IsNull();
}

// Passing as writes the entry under another key than the one it has in the fixture.
void PacketWriter::catalogue(JsonOut& out, Game& game, const char* key, const char* as) {
    auto it = game.fixtures.catalogue.FindMember(key);
    if (it == game.fixtures.catalogue.MemberEnd() || it->value.IsNull()) return;
    // The key is written only after the test above, since a key without a value would break the
    // JSON. The value is then streamed to the same writer, nested parts included.
    out.key(as ? as : key);
    it->value.Accept(out.writer());
}
