/*
 * Answers three posts whose arguments are read from named form fields: the lobby refresh, the feed
 * of other players' spins, and the purchase logs sent again by the client. The first two look up
 * the player and build their answer from the database and the fixtures. playLogs also moves a
 * stored mark, so asking twice does not give the same spins again. paylog can credit an order, and
 * it checks the order id first because the same log may arrive more than once.
 */
#include "PlainHandlers.h"

#include "Envelope.h"
#include "Game.h"
#include "PacketWriter.h"

#include <algorithm>
#include <climits>

using gameserver::Player;

namespace {
// Number of other players shown beside the requester in playLogs.
const int kSlots = 5;
const long long kPlayLogWindow = Game::kPlayLogWindow;
} // namespace

void PlainHandlers::add(RouteTable& routes) {
    // Unlike the order and play routes, these have an empty field name and false as the third
    // value, and their handlers use call.form instead of call.fields.
    routes.push_back({"/user/syncLobbyData", "", false, syncLobbyData});
    routes.push_back({"/player/getPlayLogs", "", false, playLogs});
    routes.push_back({"/order/setPaylog", "", false, paylog});
}

// Collects the values that change while the client sits in the lobby: message count, timers,
// jackpots and the winner lines.
Reply PlainHandlers::syncLobbyData(Game& game, const Call& call) {
    auto it = call.form.find("user_id");
    auto player = game.user(it == call.form.end() ? "" : it->second);
    if (!player) return Reply::refuse("unknown_user");
    const Player& p = *player;
    JsonOut out;
    out.beginObject().result(0, "");
    out.text("message_count", game.db.messageCount(p.id, game.messageCutoff()));
    out.text("bonus_date", game.bonusSeconds(p));
    out.text("daily_event", game.dailySeconds(p));
    out.beginArray("jackpot_packet");
    for (std::size_t i = 0; i < game.fixtures.themes.size(); ++i) {
        const ThemeDef& t = game.fixtures.themes[i];
        // Skips themes without a jackpot, so theme_id must carry the theme's own number; the
        // position in this array does not give it.
        if (t.type != 3) continue;
        out.beginObject().text("theme_id", static_cast<long long>(i + 1));
        out.text("theme_jackpot_reward", game.db.jackpot(static_cast<int>(i + 1), t.jackpotSeed)).endObject();
    }
    out.endArray();
    std::vector<std::string> winners;
    // Real big wins come first, for example "Player 12 won 50000 coins"; fixture lines then fill
    // the list up to kWinnerCount.
    for (const auto& spin : game.db.bigWins(Game::kWinnerCount, Game::kBigWin))
        winners.push_back("Player " + std::to_string(spin.userId) + " won " + std::to_string(spin.coinChange) + " coins");
    for (const auto& text : game.fixtures.settings.winners)
        if (winners.size() < static_cast<std::size_t>(Game::kWinnerCount)) winners.push_back(text);
    out.beginArray("winner");
    for (const auto& text : winners) out.value(text);
    out.endArray();
    out.endObject();
    return Reply::json(out.str(), p.id);
}

// Works in three steps: choose up to five players, write who they are, then write their new spins.
// The choice must come first because spins of players outside the slots are left out.
Reply PlainHandlers::playLogs(Game& game, const Call& call) {
    auto userField = call.form.find("user_id");
    auto player = game.user(userField == call.form.end() ? "" : userField->second);
    if (!player) return Reply::refuse("unknown_user");
    long long theme = 0;
    // The lower bound of 1 and the lookup together make the later casts and database calls use a
    // real theme number.
    if (!call.formNumber("theme_id", 1, INT_MAX, theme) || !game.fixtures.theme(static_cast<int>(theme)))
        return Reply::refuse("unknown_theme", player->id);
    const int requester = player->id;
    const long long now = game.now();

    // Keep the players already shown in their slots; fill empty slots with recent players.
    std::vector<int> slots;
    auto listed = call.form.find("player_ids");
    if (listed != call.form.end())
        for (const auto& id : Envelope::split(listed->second)) {
            long long value = 0;
            // Drops ids that are malformed, unknown, repeated or the requester's own. The slot
            // count is tested first, so a long list causes no more database loads once five are
            // found.
            if (slots.size() < kSlots && Call::parseNumber(id, 1, INT_MAX, value) && value != requester &&
                std::find(slots.begin(), slots.end(), value) == slots.end() && game.db.load(static_cast<int>(value)))
                slots.push_back(static_cast<int>(value));
        }
    // Asks for ten candidates because up to five of them may already hold a slot; duplicates are
    // passed over.
    for (int id : game.db.recentPlayers(static_cast<int>(theme), requester, now - kPlayLogWindow, kSlots * 2))
        if (slots.size() < kSlots && std::find(slots.begin(), slots.end(), id) == slots.end()) slots.push_back(id);

    JsonOut out;
    out.beginObject().result(0, "");
    out.beginArray("players");
    for (int id : slots) {
        auto other = game.db.load(id);
        out.beginObject().text("player_id", id);
        // A player without a stored name is shown as "Player" and the id.
        out.text("facebook_name", other && !other->facebookName.empty() ? other->facebookName : "Player " + std::to_string(id));
        out.text("facebook_pic", game.pictureFor(id)).endObject();
    }
    out.endArray();
    // Each spin goes to a requester once: a high-water mark per requester and theme.
    long long mark = game.db.playLogMark(requester, static_cast<int>(theme));
    long long highest = mark;
    out.beginArray("play_logs");
    for (const auto& spin : game.db.spinsAfter(static_cast<int>(theme), mark, now - kPlayLogWindow)) {
        // Raised before the slot test, so spins of players not shown are passed over for good.
        // With mark 100, a shown player's spin 101 and another's 103, the answer holds 101 and the
        // mark becomes 103.
        highest = std::max(highest, spin.id);
        if (std::find(slots.begin(), slots.end(), spin.userId) == slots.end()) continue;
        out.beginObject().text("player_id", spin.userId);
        out.text("coin_change", std::min<long long>(INT_MAX, spin.coinChange));
        out.text("coin_current", std::min<long long>(INT_MAX, spin.coinCurrent));
        // Time relative to now, zero or negative: a spin 30 units ago gives -30, and one stamped
        // later than now gives 0.
        out.text("timestamp", std::min(0LL, spin.time - now)).endObject();
    }
    out.endArray();
    out.endObject();
    // Written only when it grows, so an answer without new spins leaves the database alone.
    if (highest > mark) game.db.setPlayLogMark(requester, static_cast<int>(theme), highest);
    return Reply::json(out.str(), requester);
}

// Answers ok even when nothing is credited, for instance when a field is absent, the order was
// credited before, or the user or product is unknown. Only a failed save is refused.
Reply PlainHandlers::paylog(Game& game, const Call& call) {
    // The raw body is stored before any check, so logs that cannot be credited are still on
    // record.
    game.db.addPaylog(call.rawBody, game.now());
    // A log naming a user, a store product and an order not yet credited is credited now.
    auto user = call.form.find("user_id");
    auto product = call.form.find("product_id");
    auto order = call.form.find("order_id");
    int userId = 0;
    if (user != call.form.end() && product != call.form.end() && order != call.form.end() && !order->second.empty() &&
        !game.db.orderCredited(order->second)) {
        auto player = game.user(user->second);
        if (player && game.creditStoreProduct(*player, product->second, order->second)) {
            // Refused, the log keeps its place in the client's cache and comes again.
            if (!game.db.save(*player)) return Reply::refuse("database_error", player->id);
            // Stays 0 unless this call credited a player, so the reply names a user only in that
            // case.
            userId = player->id;
        }
    }
    JsonOut out;
    out.beginObject().result(0, "ok").endObject();
    return Reply::json(out.str(), userId);
}
