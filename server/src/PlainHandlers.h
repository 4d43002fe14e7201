#pragma once
// The posts that bypass the cipher: lobby synchronisation, other players' spins, and the
// purchase-log re-send.
#include "Route.h"

class PlainHandlers {
public:
    static void add(RouteTable& routes);

private:
    static Reply syncLobbyData(Game& game, const Call& call);
    static Reply playLogs(Game& game, const Call& call);
    static Reply paylog(Game& game, const Call& call);
};
