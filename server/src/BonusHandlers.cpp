/*
 * Pays two timed rewards, each guarded by a due time on the player that is moved forward when the
 * reward is collected. The plain bonus takes its amounts from the tuning settings, while the daily
 * amount comes from the client and is accepted only if it is a listed multiple of dailyBase. Both
 * handlers save before they answer.
 */
#include "BonusHandlers.h"

#include "Game.h"
#include "PacketWriter.h"

#include <climits>
#include <cmath>

using gameserver::Player;

namespace {
const long long kMultipliers[] = {1, 2, 3, 5, 7, 10, 100};
}

void BonusHandlers::add(RouteTable& routes) {
    routes.push_back({"/user/collectBonus", "resetInfo=", true, collectBonus});
    routes.push_back({"/user/collectDaily", "resetInfo=", true, collectDaily});
}

long long BonusHandlers::dailyBase(Game& game, const Player& p) {
    const Settings& s = game.fixtures.settings;
    // The level counts in whole tens. With daily_level_base 100, daily_base 501, level 27 and one
    // completed hotel the base is 100 * 2 + 501 = 701, and 701 * 1.5 = 1051.5 is cut to 1051.
    long long base = s.tuningValue("daily_level_base") * (p.level / 10) + s.tuningValue("daily_base");
    return static_cast<long long>(std::trunc(static_cast<double>(base) * std::pow(1.5, game.completedHotels(p))));
}

Reply BonusHandlers::collectBonus(Game& game, const Call& call) {
    auto player = game.user(call.text(0));
    if (!player) return Reply::refuse("unknown_user");
    Player& p = *player;
    // The client counts down on its own, so a request a few seconds early still counts.
    if (game.now() + Game::kBonusSlack < p.bonusDue) return Reply::refuse("bonus_not_ready", p.id);
    const Settings& s = game.fixtures.settings;
    p.coins += s.tuningValue("bonus_coin");
    p.chips += s.tuningValue("bonus_chip");
    // The lower limit of 1 keeps the new due time ahead of now even if the configured interval is
    // zero or negative.
    p.bonusDue = game.now() + std::max(1LL, s.bonusInterval);
    if (!game.db.save(p)) return Reply::refuse("database_error", p.id);
    return PacketWriter::userAnswer(game, p);
}

Reply BonusHandlers::collectDaily(Game& game, const Call& call) {
    auto player = game.user(call.text(0));
    if (!player) return Reply::refuse("unknown_user");
    Player& p = *player;
    long long bonus = 0, zero = 0;
    if (call.fields.size() != 3 || !call.number(1, 1, LLONG_MAX / 200, bonus) || !call.number(2, 0, 0, zero))
        return Reply::refuse("bad_fields", p.id);
    if (game.now() < p.dailyDue) return Reply::refuse("daily_not_ready", p.id);
    const long long base = dailyBase(game, p);
    bool valid = false;
    // The client sends the final prize, not the multiplier. For a base of 1051, 2102 matches
    // through 2 and 2103 matches nothing. Since bonus is at least 1, a base of 0 can never be
    // collected.
    for (long long m : kMultipliers) valid = valid || bonus == base * m;
    if (!valid) return Reply::refuse("bad_daily_bonus", p.id);
    p.coins += bonus;
    p.dailyDue = game.now() + std::max(1LL, game.fixtures.settings.dailyInterval);
    if (!game.db.save(p)) return Reply::refuse("database_error", p.id);
    return PacketWriter::userAnswer(game, p);
}
