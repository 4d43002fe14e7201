/*
 * Runs a bingo round as two requests that are joined by the round fields stored on the player. The
 * start request checks hotel, cost and chips and records theme, cost and time; the finish request
 * must match that record, has its rewards bounded by the theme's tables, and only then moves the
 * balances and clears the record. Both ask costFits whether a cost is possible. The changed player
 * counts once Database::save succeeds, and the answer is built after that.
 */
#include "BingoHandlers.h"

#include "Game.h"
#include "PacketWriter.h"

#include <algorithm>
#include <climits>

using gameserver::Player;

namespace {

// Highest value of row r of a [low, high] table; 0 when the row is missing.
long long high(const IntTable& table, std::size_t r) {
    // max_element on an empty row would return end(), which must not be dereferenced, so a missing
    // or empty row counts as 0.
    if (r >= table.size() || table[r].empty()) return 0;
    return *std::max_element(table[r].begin(), table[r].end());
}

// What a round of this many cards and bingos can pay at most in row r (0 XP, 1 chips, 2 coins,
// 3 keys), counting line rewards, cell items and reward-screen chests, with a generous margin.
long long rewardCap(const ThemeDef& theme, std::size_t r, long long cards, long long bingos) {
    // With row maxima of 10, 5 and 5, two cards and one bingo, per is 20 and the cap is (2 + 1) *
    // 20 * 5 = 300. In the XP row an xpDaub[0] of 2 adds 2 * 25 * 2 = 100, giving 400.
    long long per = high(theme.payout, r) + high(theme.itemReward, r) + high(theme.bonusGameScore, r);
    long long cap = (cards + bingos) * per * 5;
    if (r == 0 && !theme.xpDaub.empty()) cap += cards * 25 * theme.xpDaub[0];
    return cap;
}

} // namespace

void BingoHandlers::add(RouteTable& routes) {
    routes.push_back({"/bingo/startGame", "startInfo=", true, startGame});
    routes.push_back({"/bingo/finishGame", "finishInfo=", true, finishGame});
    routes.push_back({"/bingo/restoreUser", "", true, restoreUser});
}

bool BingoHandlers::costFits(const ThemeDef& theme, long long cards, long long cost, long long autodaubFactor) {
    if (cards < 1) return false;
    // Autodaub is priced only for themes of type 10 played with at least three cards, and on at
    // most as many cards as are in play. With fixedCost 10, factor 2 and three cards the accepted
    // costs are 30, 50, 70 and 90.
    long long maxAuto = theme.type == 10 && cards >= 3 ? cards : 0;
    for (long long a = 0; a <= maxAuto; ++a)
        if (theme.fixedCost * (cards + a * autodaubFactor) == cost) return true;
    return false;
}

Reply BingoHandlers::startGame(Game& game, const Call& call) {
    auto player = game.user(call.text(0));
    if (!player) return Reply::refuse("unknown_user");
    Player& p = *player;
    long long cost = 0, t = 0;
    if (call.fields.size() != 3 || !call.number(1, 1, INT_MAX, cost) || !call.number(2, 1, INT_MAX, t))
        return Reply::refuse("bad_fields", p.id);
    const ThemeDef* theme = game.fixtures.theme(static_cast<int>(t));
    if (!theme || !theme->isBingo()) return Reply::refuse("unknown_theme", p.id);
    if (!game.hotelOpen(p, theme->hotelId)) return Reply::refuse("hotel_locked", p.id);
    const long long factor = game.fixtures.settings.tuningValue("autodaub_base_cost");
    const long long maxCards = std::min<long long>(theme->cardMax, p.maxCard);
    bool fits = false;
    // The start request carries a cost but no card count, so any count up to the lower of the
    // theme's and the player's limit may explain it. A limit of 0 skips the loop and the round is
    // refused.
    for (long long c = 1; c <= maxCards && !fits; ++c) fits = costFits(*theme, c, cost, factor);
    if (!fits) return Reply::refuse("bad_round_cost", p.id);
    // Has to run before the round fields are overwritten, while they still describe the previous
    // round, and before the chip test, so that the test sees the balance it leaves.
    game.chargeAbandonedRound(p);
    if (p.chips < cost) return Reply::refuse("not_enough_chips", p.id);
    // The cost is charged when the round is reported; the client subtracts it from its copy.
    p.roundTheme = t;
    p.roundCost = cost;
    p.roundTime = game.now();
    if (!game.db.save(p)) return Reply::refuse("database_error", p.id);
    return PacketWriter::userAnswer(game, p);
}

Reply BingoHandlers::finishGame(Game& game, const Call& call) {
    auto player = game.user(call.text(0));
    if (!player) return Reply::refuse("unknown_user");
    Player& p = *player;
    if (call.fields.size() != 18) return Reply::refuse("bad_fields", p.id);
    std::string text;
    // Joins the whole report into one string, which is compared with lastFinish here and stored
    // there once the report has been applied.
    for (std::size_t i = 0; i < call.fields.size(); ++i) text += (i ? "::" : "") + call.fields[i];
    // The resend of a report already applied (its answer was lost): the same answer, nothing paid.
    if (p.roundTheme == 0 && !p.lastFinish.empty() && text == p.lastFinish) return PacketWriter::userAnswer(game, p);
    // Values sit one place higher than in the request: field 1 lands in f[2] and field 17 in
    // f[18]. Field 0 is the user and is not parsed as a number here.
    long long f[19] = {0};
    for (std::size_t i = 1; i < 18; ++i)
        if (!call.number(i, INT_MIN, INT_MAX, f[i + 1])) return Reply::refuse("bad_fields", p.id);
    const long long xp = f[2], coins = f[3], chips = f[4], keys = f[5], cost = f[15], t = f[16], cards = f[17],
                    bingos = f[18];
    const ThemeDef* theme = game.fixtures.theme(static_cast<int>(t));
    if (!theme || !theme->isBingo()) return Reply::refuse("unknown_theme", p.id);
    // Ties the report to the theme and cost accepted by startGame, so a round cannot be settled at
    // another price than the one it was opened with.
    if (p.roundTheme != t || p.roundCost != cost) return Reply::refuse("no_open_round", p.id);
    const long long factor = game.fixtures.settings.tuningValue("autodaub_base_cost");
    // The card count is known now, so the cost must fit exactly that count. With fixedCost 10, a
    // cost of 30 passes at the start because three cards explain it, but a report of two cards is
    // refused here.
    if (cards > std::min<long long>(theme->cardMax, p.maxCard) || !costFits(*theme, cards, cost, factor))
        return Reply::refuse("bad_round_cost", p.id);
    if (bingos < 0 || bingos > cards || xp < 0 || coins < 0) return Reply::refuse("bad_round_result", p.id);
    // Chips and keys are bounded from above only and may be negative, unlike xp and coins, which
    // were checked against zero just before.
    if (xp > rewardCap(*theme, 0, cards, bingos) || chips > rewardCap(*theme, 1, cards, bingos) ||
        coins > rewardCap(*theme, 2, cards, bingos) || keys > rewardCap(*theme, 3, cards, bingos))
        return Reply::refuse("round_reward_out_of_bounds", p.id);
    for (int i = 0; i < Player::ItemCount; ++i) {
        // Item changes are zero or negative, since a round can use items but not grant them: with
        // 2 in stock, -2 passes and -3 is refused. They fill f[6] to f[14], so ItemCount cannot
        // exceed nine without running into the cost at f[15].
        long long used = f[6 + i];
        if (used > 0 || -used > p.item(static_cast<Player::Item>(i))) return Reply::refuse("bad_item_count", p.id);
    }
    // The player is untouched up to this point; a new check belongs above it.
    game.addExp(p, xp);
    p.coins = std::max(0LL, p.coins + coins);
    // Here the cost recorded at the start is really paid. The balance stops at zero: 50 chips, a
    // result of 10 and a cost of 80 leave 0, not -20.
    p.chips = std::max(0LL, p.chips + chips - cost);
    p.keys = std::max(0LL, p.keys + keys);
    for (int i = 0; i < Player::ItemCount; ++i) {
        long long& count = p.item(static_cast<Player::Item>(i));
        count = std::max(0LL, count + f[6 + i]);
    }
    // Clearing the round and storing lastFinish go into the same save. The resend test at the top
    // needs both, a closed round and the identical text.
    p.roundTheme = 0;
    p.roundCost = 0;
    p.roundTime = 0;
    p.lastFinish = text;
    if (!game.db.save(p)) return Reply::refuse("database_error", p.id);
    return PacketWriter::userAnswer(game, p);
}

Reply BingoHandlers::restoreUser(Game& game, const Call& call) {
    auto player = game.user(call.text(0));
    if (!player) return Reply::refuse("unknown_user");
    return PacketWriter::userAnswer(game, *player);
}
