#pragma once
// Slot machine requests: the spin and the bonus-game / double-up reports.
#include "Route.h"

class PlayHandlers {
public:
    static void add(RouteTable& routes);

private:
    static Reply playResult(Game& game, const Call& call);
    static Reply finishBonusGame(Game& game, const Call& call);
};
