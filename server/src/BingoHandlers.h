#pragma once
// Bingo rounds: start (no charge yet), finish (the round's outcome and cost), restore.
#include "Route.h"

struct ThemeDef;

class BingoHandlers {
public:
    static void add(RouteTable& routes);
    // True when cost = fixed_cost x (cards + auto x autodaub_base_cost) for some allowed auto count.
    static bool costFits(const ThemeDef& theme, long long cards, long long cost, long long autodaubFactor);

private:
    static Reply startGame(Game& game, const Call& call);
    static Reply finishGame(Game& game, const Call& call);
    static Reply restoreUser(Game& game, const Call& call);
};
