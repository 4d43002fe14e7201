/*
 * Declares the handlers behind the client's start-up posts; add() is the one public entry and
 * takes the route table, while the private handlers turn a Game and a Call into a Reply.
 */
#pragma once
// Start-up requests: login, server check, event, reward, news and review.
#include "Route.h"

class LoginHandlers {
public:
    static void add(RouteTable& routes);

private:
    static Reply login(Game& game, const Call& call);
    static Reply checkServer(Game& game, const Call& call);
    static Reply checkEvent(Game& game, const Call& call);
    static Reply checkReward(Game& game, const Call& call);
    static Reply checkNews(Game& game, const Call& call);
    static Reply getReward(Game& game, const Call& call);
    static Reply setReview(Game& game, const Call& call);
};
