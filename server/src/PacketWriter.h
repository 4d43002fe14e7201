#pragma once
// Writes the packets of the answers, in the exact value kinds the client's parser takes.
#include "Call.h"
#include "Game.h"
#include "JsonOut.h"

class PacketWriter {
public:
    // "user_packet": every field, every time (the client replaces its whole record with it).
    static void user(JsonOut& out, Game& game, const gameserver::Player& player);
    // A successful answer holding only the user packet.
    static Reply userAnswer(Game& game, const gameserver::Player& player);
    // "collection_packet" with every hotel and 16 counts, and "collection_info_packet".
    static void collections(JsonOut& out, Game& game, const gameserver::Player& player);
    static void themes(JsonOut& out, Game& game);
    static void hotels(JsonOut& out, Game& game);
    static void products(JsonOut& out, Game& game);
    // The seven tuning values and "bet_data".
    static void tuning(JsonOut& out, Game& game);
    // A catalogue entry copied as it stands in the fixture; nothing when absent.
    static void catalogue(JsonOut& out, Game& game, const char* key, const char* as = nullptr);
    static bool hasCatalogue(Game& game, const char* key);
};
