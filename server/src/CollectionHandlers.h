#pragma once
// Hotel collections: an item found in a chest, and the reward for a complete set.
#include "Route.h"

class CollectionHandlers {
public:
    static void add(RouteTable& routes);

private:
    static Reply setCollection(Game& game, const Call& call);
    static Reply setCollectionReward(Game& game, const Call& call);
};
