#pragma once
// SQLite store of everything that outlives a request: players with their balances, progress,
// timers, collections and open rounds; inboxes, gifts, purchases, spins for the play logs and
// leaderboards, jackpots and claimed rewards. A file keeps progress across restarts; without one
// everything lives in memory. Not thread-safe: the server runs one request at a time on it.
#include "Player.h"

#include <optional>
#include <string>
#include <vector>

struct sqlite3;

struct InboxMessage {
    long long id = 0;
    int userId = 0;
    std::string from;      // "0" for the system
    std::string fromName;
    std::string fromPic;
    std::string type;      // "gift", "reward", "response", "request"
    int coins = 0;
    int chips = 0;
    int itemCode = 0;
    std::string message;
    long long created = 0;
};

struct SpinRecord {
    long long id = 0;
    int userId = 0;
    long long coinChange = 0;
    long long coinCurrent = 0;
    long long time = 0;
};

struct RankRow {
    int userId = 0;
    long long totalWin = 0;
};

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // "" opens an in-memory database.
    bool open(const std::string& path, std::string& error);
    bool begin();
    bool commit();
    void rollback();
    // Whether a statement failed since begin(): the transaction must then not be committed.
    bool failed() const { return _failed; }

    std::optional<gameserver::Player> load(int userId);
    std::optional<gameserver::Player> findByDevice(const std::string& deviceId);
    std::optional<gameserver::Player> findByFacebook(const std::string& facebookId);
    // Gives the player a fresh id (never 0) and stores it.
    bool create(gameserver::Player& player);
    bool save(const gameserver::Player& player);
    std::vector<int> playerIds();

    long long addMessage(const InboxMessage& message);
    // A user's messages created at or after since, oldest first.
    std::vector<InboxMessage> messages(int userId, long long since);
    std::optional<InboxMessage> message(long long id);
    void removeMessage(long long id);
    void dropMessagesBefore(int userId, long long time);
    int messageCount(int userId, long long since);

    int giftsSent(int userId, long long day);
    bool giftSentTo(int userId, const std::string& friendId, long long day);
    void addGift(int userId, const std::string& friendId, long long day);

    long long addSpin(int userId, int theme, long long coinChange, long long coinCurrent, long long time);
    std::vector<SpinRecord> spinsAfter(int theme, long long afterId, long long since);
    // Removes the spins older than before, except the keepWins latest of at least bigWin coins.
    void pruneSpins(long long before, int keepWins, long long bigWin);
    std::vector<int> recentPlayers(int theme, int excluding, long long since, int limit);
    long long playLogMark(int requester, int theme);
    void setPlayLogMark(int requester, int theme, long long spinId);
    std::vector<SpinRecord> bigWins(int limit, long long atLeast);

    void addWin(int userId, int theme, long long win);
    std::vector<RankRow> leaderboard(int theme, int limit);
    // 1-based rank on the theme, 0 when the player has no win there.
    int rankOf(int userId, int theme);
    long long totalWin(int userId, int theme);

    long long jackpot(int theme, long long seed);
    void setJackpot(int theme, long long amount);

    bool rewardClaimed(int userId, int rewardId);
    void claimReward(int userId, int rewardId);

    void addPurchase(int userId, const std::string& productId, const std::string& orderId, long long price,
                     long long quantity, long long time);
    bool orderCredited(const std::string& orderId);
    void addPaylog(const std::string& text, long long time);
    int paylogCount();

private:
    bool exec(const char* sql);
    void loadExtras(gameserver::Player& player);
    std::optional<gameserver::Player> loadWhere(const char* column, const std::string& value);

    sqlite3* _db = nullptr;
    bool _failed = false;
};
