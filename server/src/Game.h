#pragma once
// The game's server-side rules shared by the handlers: the catalogue, the store, the random
// source, the clock, and the rules for new players, levels, timers and collections.
#include "Database.h"
#include "Fixtures.h"
#include "PackBuilder.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>

class Game {
public:
    // The store prefix of product ids on the wire.
    static const char* const kProductPrefix;
    static const long long kBonusSlack = 5;
    // Spins older than this are not replayed to other players.
    static constexpr long long kPlayLogWindow = 60;
    // The sync's winner list: the latest spins that won at least kBigWin coins.
    static constexpr int kWinnerCount = 10;
    static constexpr long long kBigWin = 10000;

    Game(Fixtures& fixtures, Database& database, uint64_t seed);

    Fixtures& fixtures;
    Database& db;
    std::mt19937_64 random;
    std::string base; // the real base address, e.g. "http://127.0.0.1:41234/zuzazadiduzedi"
    std::map<int, Pack> hotelPacks;
    std::map<int, Pack> themePacks;
    std::atomic<int> checksumMode{0}; // 0 right, 1 wrong checksums announced
    std::string maintenance;          // non-empty: checkServer announces maintenance
    // Test control: the grid the next spin on a theme lands on instead of a drawn one.
    std::map<int, IntTable> forcedGrids;
    // Per player, the fields of the last bonus or double-up report taken: the same report sent
    // again (its answer was lost) gets the answer again without a second credit. A spin forgets it.
    std::map<int, std::string> lastBonusReports;

    long long now() const;
    void advanceClock(long long seconds);
    long long day() const { return now() / 86400; }

    gameserver::Player newPlayer(const std::string& deviceId, const std::string& facebookId);
    // Grows per-theme and per-hotel lists to the catalogue's size (older records, new fixtures).
    void normalise(gameserver::Player& player) const;
    std::optional<gameserver::Player> user(const std::string& field);
    // exp += gained, then level up while exp > max_exp. True when the level rose.
    bool addExp(gameserver::Player& player, long long gained);
    bool hotelOpen(const gameserver::Player& player, int hotel) const;
    // Hotels whose 16 items are all owned or whose reward was taken (the daily wheel's n).
    int completedHotels(const gameserver::Player& player) const;
    // Charges a bingo round the client left without reporting.
    void chargeAbandonedRound(gameserver::Player& player);
    std::string newCheckCode();
    // Stores a spin for the play logs and the winner list, and drops the spins no answer shows any more.
    void recordSpin(int userId, int theme, long long win, long long coins);
    // Messages created before this have outlived message_life: never counted, listed or collected.
    long long messageCutoff() const;
    long long bonusSeconds(const gameserver::Player& player) const;
    long long dailySeconds(const gameserver::Player& player) const; // -1 when the wheel is due
    // A player's picture: the path under the base that is stored, and its address now.
    static std::string picturePath(int userId);
    std::string pictureFor(int userId) const;
    // The address to answer for a stored picture: a path under the base ("/pictures/u7.png") gets
    // the current base; an address an earlier run stored whole on a loopback port gets today's
    // base instead of its own; any other address is kept.
    std::string pictureAddress(const std::string& stored) const;
    // Credits a store pack (coins or chips); false for an unknown or non-store product.
    bool creditStoreProduct(gameserver::Player& player, const std::string& productId, const std::string& orderId);
    static std::string stripPrefix(const std::string& productId);

private:
    std::atomic<long long> _clockOffset{0};
};
