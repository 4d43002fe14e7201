/*
 * Declares request handlers that keep no state of their own; add() is the one public entry and
 * reaches the private handlers by putting them in the route table.
 */
#pragma once
// Friends, invitations, the inbox, gifts and the leaderboard.
#include "Route.h"

class SocialHandlers {
public:
    static void add(RouteTable& routes);

private:
    static Reply invitableFriends(Game& game, const Call& call);
    static Reply playingFriends(Game& game, const Call& call);
    static Reply inbox(Game& game, const Call& call);
    static Reply sendGift(Game& game, const Call& call);
    static Reply collectGift(Game& game, const Call& call);
    static Reply leaderboard(Game& game, const Call& call);
};
