#pragma once
// Orders paid in coins: keys and power-item bundles. Store packs (real money) are credited by
// the loopback store helper that stands in for the store's server leg.
#include "Route.h"

class OrderHandlers {
public:
    static void add(RouteTable& routes);
    // The store helper's answer: the complete answer the store relays to the client.
    static Reply storePurchase(Game& game, const Call& call);

private:
    static Reply buyKeys(Game& game, const Call& call);
    static Reply buyItems(Game& game, const Call& call);
};
