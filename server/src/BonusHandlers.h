#pragma once
// The timed bonus and the daily wheel.
#include "Route.h"

namespace gameserver {
struct Player;
}

class BonusHandlers {
public:
    static void add(RouteTable& routes);
    // The wheel's prize before its multiplier: trunc(base x 1.5^n) for the player's state.
    static long long dailyBase(Game& game, const gameserver::Player& player);

private:
    static Reply collectBonus(Game& game, const Call& call);
    static Reply collectDaily(Game& game, const Call& call);
};
