/*
 * Stores players, collections, inbox, gifts, spins, totals, jackpots and purchases in one SQLite
 * database. The methods build a scoped Statement, bind its values in placeholder order and read or
 * run it. A failing statement logs the error and raises the shared _failed flag, which matters
 * because many methods return nothing or a plain default. begin clears that flag, so it describes
 * the current transaction. The player columns come from field macros that schema, reading and
 * writing all expand in the same order.
 */
#include "Database.h"

#include "Logger.h"

#include <sqlite3.h>

#include <sstream>

using gameserver::Player;

namespace {

// One prepared statement with positional binding; finalised with its scope.
class Statement {
public:
    // A statement that cannot be prepared or run sets failed (see Database::failed).
    Statement(sqlite3* db, bool& failed, const std::string& sql) : _db(db), _failed(failed) {
        // On failure the statement stays null, and bind and step then do nothing harmful, so
        // callers may chain calls without testing the constructor's outcome.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &_stmt, nullptr) != SQLITE_OK) {
            Logger::line("database: %s", sqlite3_errmsg(db));
            _stmt = nullptr;
            _failed = true;
        }
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(long long value) {
        // SQLite counts parameters from 1, hence the increment before use. Binds must follow the
        // order of the question marks in the SQL.
        if (_stmt) sqlite3_bind_int64(_stmt, ++_index, value);
        return *this;
    }
    Statement& bind(const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once. Callers bind temporaries, such as
        // the result of joinInts, that are gone before the statement is stepped.
        if (_stmt) sqlite3_bind_text(_stmt, ++_index, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // False means either no more rows or an error; only the failed flag tells them apart.
    bool row() { return step() == SQLITE_ROW; }
    // Steps once, which is enough for a statement that writes. A returned row also counts as
    // success.
    bool run() {
        int rc = step();
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    // Valid only after row() returned true. Columns count from 0, unlike bound parameters, and an
    // SQL NULL reads as 0.
    long long integer(int column) { return sqlite3_column_int64(_stmt, column); }
    std::string text(int column) {
        const unsigned char* t = sqlite3_column_text(_stmt, column);
        return t ? reinterpret_cast<const char*>(t) : "";
    }

private:
    int step() {
        // The constructor has already logged and flagged a statement that could not be prepared,
        // so nothing is reported twice.
        if (!_stmt) return SQLITE_ERROR;
        int rc = sqlite3_step(_stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            Logger::line("database: %s", sqlite3_errmsg(_db));
            _failed = true;
        }
        return rc;
    }

    sqlite3* _db;
    // Refers to the database's own flag, so the failure is still known after the statement has
    // been destroyed.
    bool& _failed;
    sqlite3_stmt* _stmt = nullptr;
    int _index = 0;
};

// Writes {3, 0, 5} as "3,0,5" and an empty vector as "", which splitInts turns back into the same
// vectors.
std::string joinInts(const std::vector<int>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + std::to_string(values[i]);
    return out;
}

std::vector<int> splitInts(const std::string& text) {
    std::vector<int> out;
    std::stringstream in(text);
    // Parts that are not numbers become 0 through atoi, so "4,,7" gives 4, 0, 7 and keeps the
    // later positions in place.
    std::string part;
    while (std::getline(in, part, ',')) out.push_back(std::atoi(part.c_str()));
    return out;
}

// Fixes the column order id, text fields, integer fields, freeSpins. readPlayer reads by position
// and save binds by position, so a change of order here must be made in both.
std::string playerColumns() {
    std::string columns = "id";
#define PLAYER_COLUMN(name) columns += std::string(", ") + #name;
    PLAYER_TEXT_FIELDS(PLAYER_COLUMN)
    PLAYER_INT_FIELDS(PLAYER_COLUMN)
#undef PLAYER_COLUMN
    return columns + ", freeSpins";
}

Player readPlayer(Statement& s) {
    Player p;
    int column = 0;
    // The running column index must advance exactly once per listed column; freeSpins comes last
    // and is kept as a comma list in one text column.
    p.id = static_cast<int>(s.integer(column++));
#define PLAYER_READ_TEXT(name) p.name = s.text(column++);
#define PLAYER_READ_INT(name) p.name = s.integer(column++);
    PLAYER_TEXT_FIELDS(PLAYER_READ_TEXT)
    PLAYER_INT_FIELDS(PLAYER_READ_INT)
#undef PLAYER_READ_TEXT
#undef PLAYER_READ_INT
    p.freeSpins = splitInts(s.text(column));
    return p;
}

} // namespace

Database::~Database() { sqlite3_close(_db); }

bool Database::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        Logger::line("database: %s", message ? message : "error");
        // The message was allocated by sqlite3_exec and has to be released by SQLite's own
        // function, which accepts null.
        sqlite3_free(message);
        _failed = true;
        return false;
    }
    return true;
}

bool Database::open(const std::string& path, std::string& error) {
    // An empty path gives a database in memory that vanishes on close. SQLite usually hands out a
    // handle even when opening fails, and the destructor closes it.
    if (sqlite3_open(path.empty() ? ":memory:" : path.c_str(), &_db) != SQLITE_OK) {
        error = "cannot open database " + path;
        return false;
    }
    // Waits up to two seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(_db, 2000);
    // The table is generated from the same field macros as the reads and writes, so a field added
    // to a macro becomes a column without a change here.
    std::string players = "CREATE TABLE IF NOT EXISTS players (id INTEGER PRIMARY KEY";
#define PLAYER_SCHEMA_TEXT(name) players += std::string(", ") + #name + " TEXT NOT NULL DEFAULT ''";
#define PLAYER_SCHEMA_INT(name) players += std::string(", ") + #name + " INTEGER NOT NULL DEFAULT 0";
    PLAYER_TEXT_FIELDS(PLAYER_SCHEMA_TEXT)
    PLAYER_INT_FIELDS(PLAYER_SCHEMA_INT)
#undef PLAYER_SCHEMA_TEXT
#undef PLAYER_SCHEMA_INT
    players += ", freeSpins TEXT NOT NULL DEFAULT '');";
    // The chain stops at the first failure, and the players table has to come before the indexes
    // built on it. IF NOT EXISTS lets the same statements run at each start without touching
    // existing data.
    bool ok = exec("PRAGMA journal_mode=WAL;") && exec(players.c_str()) &&
              exec("CREATE INDEX IF NOT EXISTS players_device ON players(deviceId);"
                   "CREATE INDEX IF NOT EXISTS players_facebook ON players(facebookId);"
                   "CREATE TABLE IF NOT EXISTS collections (user_id INTEGER, hotel INTEGER, counts TEXT, "
                   "  rewarded INTEGER, PRIMARY KEY (user_id, hotel));"
                   "CREATE TABLE IF NOT EXISTS inbox (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER, "
                   "  sender TEXT, sender_name TEXT, sender_pic TEXT, type TEXT, coins INTEGER, chips INTEGER, "
                   "  item_code INTEGER, message TEXT, created INTEGER);"
                   "CREATE TABLE IF NOT EXISTS gifts (user_id INTEGER, friend_id TEXT, day INTEGER);"
                   "CREATE TABLE IF NOT EXISTS spins (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER, "
                   "  theme INTEGER, coin_change INTEGER, coin_current INTEGER, time INTEGER);"
                   // The play logs read a theme's recent spins, the sync the latest big wins, and
                   // the pruning the oldest spins.
                   "CREATE INDEX IF NOT EXISTS spins_theme_time ON spins(theme, time);"
                   "CREATE INDEX IF NOT EXISTS spins_time ON spins(time);"
                   "CREATE INDEX IF NOT EXISTS spins_win ON spins(coin_change);"
                   "CREATE TABLE IF NOT EXISTS playlog_marks (requester INTEGER, theme INTEGER, spin_id INTEGER, "
                   "  PRIMARY KEY (requester, theme));"
                   "CREATE TABLE IF NOT EXISTS totals (user_id INTEGER, theme INTEGER, total INTEGER, "
                   "  PRIMARY KEY (user_id, theme));"
                   "CREATE TABLE IF NOT EXISTS jackpots (theme INTEGER PRIMARY KEY, amount INTEGER);"
                   "CREATE TABLE IF NOT EXISTS claimed_rewards (user_id INTEGER, reward_id INTEGER, "
                   "  PRIMARY KEY (user_id, reward_id));"
                   "CREATE TABLE IF NOT EXISTS purchases (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER, "
                   "  product_id TEXT, order_id TEXT, price INTEGER, quantity INTEGER, time INTEGER);"
                   // A store order is credited once: by the store's leg or the paylog re-send.
                   "CREATE UNIQUE INDEX IF NOT EXISTS purchases_order ON purchases (order_id) WHERE order_id <> '';"
                   "CREATE TABLE IF NOT EXISTS paylogs (id INTEGER PRIMARY KEY AUTOINCREMENT, text TEXT, "
                   "  time INTEGER);");
    // A database made before a column was added gets it now, empty.
    if (ok) {
        // Collects the existing column names, each with a space on both sides. The search for "
        // name " then finds whole names only, so a column "item2" does not hide a missing "item".
        std::string columns;
        {
            sqlite3_stmt* info = nullptr;
            if (sqlite3_prepare_v2(_db, "PRAGMA table_info(players);", -1, &info, nullptr) == SQLITE_OK)
                while (sqlite3_step(info) == SQLITE_ROW)
                    columns += std::string(" ") + reinterpret_cast<const char*>(sqlite3_column_text(info, 1)) + " ";
            sqlite3_finalize(info);
        }
        auto addMissing = [&](const char* name, const char* type) {
            if (columns.find(std::string(" ") + name + " ") != std::string::npos) return;
            // Once one ALTER has failed, ok stays false and the remaining ones are skipped. The
            // types carry a default because SQLite cannot add a NOT NULL column without a non-null
            // one.
            ok = ok && exec(("ALTER TABLE players ADD COLUMN " + std::string(name) + " " + type + ";").c_str());
        };
#define PLAYER_ADD_TEXT(name) addMissing(#name, "TEXT NOT NULL DEFAULT ''");
#define PLAYER_ADD_INT(name) addMissing(#name, "INTEGER NOT NULL DEFAULT 0");
        PLAYER_TEXT_FIELDS(PLAYER_ADD_TEXT)
        PLAYER_INT_FIELDS(PLAYER_ADD_INT)
#undef PLAYER_ADD_TEXT
#undef PLAYER_ADD_INT
    }
    if (!ok) error = "cannot create the database schema";
    return ok;
}

bool Database::begin() {
    // Starts the transaction with a clean flag, so a failure seen later belongs to this
    // transaction and not to an earlier one.
    _failed = false;
    // IMMEDIATE takes the write lock now. Waiting for another writer therefore happens here, not
    // in the middle of a request that has already read its data.
    return exec("BEGIN IMMEDIATE;");
}
bool Database::commit() { return exec("COMMIT;"); }
void Database::rollback() { exec("ROLLBACK;"); }

// Fills the per-hotel rows that live in their own table. Hotels without a stored row below the
// highest stored one become zero rows, and rows above it are not created here.
void Database::loadExtras(Player& player) {
    Statement s(_db, _failed, "SELECT hotel, counts, rewarded FROM collections WHERE user_id = ? ORDER BY hotel");
    s.bind(player.id);
    while (s.row()) {
        int hotel = static_cast<int>(s.integer(0));
        // The hotel number becomes a vector index and size, so a stray value must neither go below
        // the first row nor force a huge allocation.
        if (hotel < 1 || hotel > 1000) continue;
        // collection and rewarded grow together, which keeps hotel - 1 valid in both. A first
        // stored row for hotel 3 creates three entries in each.
        if (static_cast<int>(player.collection.size()) < hotel) {
            player.collection.resize(hotel, std::array<int, 16>{});
            player.rewarded.resize(hotel, 0);
        }
        std::vector<int> counts = splitInts(s.text(1));
        // A stored list shorter than 16 leaves the remaining counters at zero, and extra entries
        // are ignored.
        for (std::size_t i = 0; i < 16 && i < counts.size(); ++i) player.collection[hotel - 1][i] = counts[i];
        player.rewarded[hotel - 1] = static_cast<int>(s.integer(2));
    }
}

std::optional<Player> Database::loadWhere(const char* column, const std::string& value) {
    // The column name is pasted into the SQL because names cannot be bound, so it must be a fixed
    // name from the code. The value is bound as text; for id, SQLite converts it to a number since
    // the column is an INTEGER.
    Statement s(_db, _failed, "SELECT " + playerColumns() + " FROM players WHERE " + column + " = ? ORDER BY id LIMIT 1");
    s.bind(value);
    // An empty result covers both no such player and a failed query.
    if (!s.row()) return std::nullopt;
    // The extras are loaded after the main row, so callers receive a player that save can write
    // back whole.
    Player p = readPlayer(s);
    loadExtras(p);
    return p;
}

std::optional<Player> Database::load(int userId) {
    if (userId <= 0) return std::nullopt;
    return loadWhere("id", std::to_string(userId));
}

std::optional<Player> Database::findByDevice(const std::string& deviceId) {
    // Guests only: a device that also logged in with a Facebook account keeps a separate guest.
    Statement s(_db, _failed, "SELECT " + playerColumns() + " FROM players WHERE deviceId = ? AND facebookId = '' "
                     "ORDER BY id LIMIT 1");
    s.bind(deviceId);
    if (!s.row()) return std::nullopt;
    Player p = readPlayer(s);
    loadExtras(p);
    return p;
}

std::optional<Player> Database::findByFacebook(const std::string& facebookId) {
    // Guests are stored with an empty facebookId, so an empty search would return the first guest
    // as if it were an account.
    if (facebookId.empty()) return std::nullopt;
    return loadWhere("facebookId", facebookId);
}

bool Database::create(Player& player) {
    // An empty table gives 1001 as the first id, and a highest id of 1500 gives 1501. No other
    // create may run between this read and the save, because save replaces a row with the same id
    // and would overwrite the other new player.
    Statement next(_db, _failed, "SELECT COALESCE(MAX(id), 1000) + 1 FROM players");
    if (!next.row()) return false;
    // The caller's player receives its id here, even if the save that follows fails.
    player.id = static_cast<int>(next.integer(0));
    return save(player);
}

bool Database::save(const Player& p) {
    const std::string columns = playerColumns();
    // One mark for id plus one per comma matches the number of columns: "id, a, b" gives "?,?,?".
    std::string marks = "?";
    for (char c : columns)
        if (c == ',') marks += ",?";
    // REPLACE removes the old row and inserts a new one, so a column left out would fall back to
    // its default. That is why the full column list is written each time.
    Statement s(_db, _failed, "INSERT OR REPLACE INTO players (" + columns + ") VALUES (" + marks + ")");
    s.bind(static_cast<long long>(p.id));
#define PLAYER_BIND(name) s.bind(p.name);
    PLAYER_TEXT_FIELDS(PLAYER_BIND)
    PLAYER_INT_FIELDS(PLAYER_BIND)
#undef PLAYER_BIND
    s.bind(joinInts(p.freeSpins));
    if (!s.run()) return false;
    // Writes one row per hotel after the player row. A failure part way returns false with the
    // earlier rows already written, so keeping the player consistent depends on the surrounding
    // transaction being rolled back.
    for (std::size_t h = 0; h < p.collection.size(); ++h) {
        Statement c(_db, _failed, "INSERT OR REPLACE INTO collections (user_id, hotel, counts, rewarded) VALUES (?,?,?,?)");
        std::vector<int> counts(p.collection[h].begin(), p.collection[h].end());
        c.bind(static_cast<long long>(p.id))
            .bind(static_cast<long long>(h + 1))
            .bind(joinInts(counts))
            .bind(static_cast<long long>(h < p.rewarded.size() ? p.rewarded[h] : 0));
        if (!c.run()) return false;
    }
    return true;
}

std::vector<int> Database::playerIds() {
    std::vector<int> ids;
    Statement s(_db, _failed, "SELECT id FROM players ORDER BY id");
    while (s.row()) ids.push_back(static_cast<int>(s.integer(0)));
    return ids;
}

// Returns the new row's id, or 0 on failure; AUTOINCREMENT ids start at 1, so 0 is never a
// message.
long long Database::addMessage(const InboxMessage& m) {
    Statement s(_db, _failed, "INSERT INTO inbox (user_id, sender, sender_name, sender_pic, type, coins, chips, item_code, "
                     "message, created) VALUES (?,?,?,?,?,?,?,?,?,?)");
    s.bind(static_cast<long long>(m.userId)).bind(m.from).bind(m.fromName).bind(m.fromPic).bind(m.type);
    s.bind(static_cast<long long>(m.coins)).bind(static_cast<long long>(m.chips));
    s.bind(static_cast<long long>(m.itemCode)).bind(m.message).bind(m.created);
    // The row id belongs to the connection's latest successful insert, so it may be read only
    // after this insert has worked.
    if (!s.run()) return 0;
    return sqlite3_last_insert_rowid(_db);
}

namespace {
// messages and message share this column list, and readMessage reads by position, so list and
// indexes have to change together.
const char* kMessageColumns =
    "SELECT id, user_id, sender, sender_name, sender_pic, type, coins, chips, item_code, message, created FROM inbox ";

InboxMessage readMessage(Statement& s) {
    InboxMessage m;
    m.id = s.integer(0);
    m.userId = static_cast<int>(s.integer(1));
    m.from = s.text(2);
    m.fromName = s.text(3);
    m.fromPic = s.text(4);
    m.type = s.text(5);
    m.coins = static_cast<int>(s.integer(6));
    m.chips = static_cast<int>(s.integer(7));
    m.itemCode = static_cast<int>(s.integer(8));
    m.message = s.text(9);
    m.created = s.integer(10);
    return m;
}
} // namespace

std::vector<InboxMessage> Database::messages(int userId, long long since) {
    std::vector<InboxMessage> out;
    // The time limit is inclusive. dropMessagesBefore deletes strictly older rows, so with the
    // same time the two split the inbox without overlap.
    Statement s(_db, _failed, std::string(kMessageColumns) + "WHERE user_id = ? AND created >= ? ORDER BY id");
    s.bind(static_cast<long long>(userId)).bind(since);
    while (s.row()) out.push_back(readMessage(s));
    return out;
}

std::optional<InboxMessage> Database::message(long long id) {
    Statement s(_db, _failed, std::string(kMessageColumns) + "WHERE id = ?");
    s.bind(id);
    if (!s.row()) return std::nullopt;
    return readMessage(s);
}

void Database::removeMessage(long long id) {
    Statement s(_db, _failed, "DELETE FROM inbox WHERE id = ?");
    // Deleting an id that does not exist is no error; a real failure shows only in the flag.
    s.bind(id).run();
}

void Database::dropMessagesBefore(int userId, long long time) {
    Statement s(_db, _failed, "DELETE FROM inbox WHERE user_id = ? AND created < ?");
    s.bind(static_cast<long long>(userId)).bind(time).run();
}

int Database::messageCount(int userId, long long since) {
    Statement s(_db, _failed, "SELECT COUNT(*) FROM inbox WHERE user_id = ? AND created >= ?");
    s.bind(static_cast<long long>(userId)).bind(since);
    // COUNT yields a row even when nothing matches, so the 0 after the colon stands for a failed
    // query.
    return s.row() ? static_cast<int>(s.integer(0)) : 0;
}

int Database::giftsSent(int userId, long long day) {
    // The day is compared for equality, so callers must compute it the same way here, in
    // giftSentTo and in addGift.
    Statement s(_db, _failed, "SELECT COUNT(*) FROM gifts WHERE user_id = ? AND day = ?");
    s.bind(static_cast<long long>(userId)).bind(day);
    return s.row() ? static_cast<int>(s.integer(0)) : 0;
}

bool Database::giftSentTo(int userId, const std::string& friendId, long long day) {
    Statement s(_db, _failed, "SELECT 1 FROM gifts WHERE user_id = ? AND friend_id = ? AND day = ?");
    s.bind(static_cast<long long>(userId)).bind(friendId).bind(day);
    return s.row();
}

void Database::addGift(int userId, const std::string& friendId, long long day) {
    // The table has no unique key: a second gift to the same friend on the same day is stored
    // again and raises giftsSent. giftSentTo is the test for that.
    Statement s(_db, _failed, "INSERT INTO gifts (user_id, friend_id, day) VALUES (?,?,?)");
    s.bind(static_cast<long long>(userId)).bind(friendId).bind(day).run();
}

long long Database::addSpin(int userId, int theme, long long coinChange, long long coinCurrent, long long time) {
    Statement s(_db, _failed, "INSERT INTO spins (user_id, theme, coin_change, coin_current, time) VALUES (?,?,?,?,?)");
    s.bind(static_cast<long long>(userId)).bind(static_cast<long long>(theme)).bind(coinChange).bind(coinCurrent);
    s.bind(time);
    // Returns 0 on failure, otherwise the spin's id, the kind of value that spinsAfter takes as
    // its starting point.
    if (!s.run()) return 0;
    return sqlite3_last_insert_rowid(_db);
}

std::vector<SpinRecord> Database::spinsAfter(int theme, long long afterId, long long since) {
    std::vector<SpinRecord> out;
    // afterId is exclusive and since is inclusive. Rows come in time order, with the id deciding
    // equal times, so the last row carries the highest id only as long as times never run
    // backwards.
    Statement s(_db, _failed, "SELECT id, user_id, coin_change, coin_current, time FROM spins WHERE theme = ? AND id > ? "
                     "AND time >= ? ORDER BY time, id");
    s.bind(static_cast<long long>(theme)).bind(afterId).bind(since);
    while (s.row()) out.push_back({s.integer(0), static_cast<int>(s.integer(1)), s.integer(2), s.integer(3), s.integer(4)});
    return out;
}

void Database::pruneSpins(long long before, int keepWins, long long bigWin) {
    // Old spins go, except the newest keepWins big wins. The quota counts wins of any age: with
    // keepWins 2 and big wins at ids 5, 9 and 12, only 9 and 12 are spared, even if 12 is recent
    // and needed no protection.
    Statement s(_db, _failed, "DELETE FROM spins WHERE time < ? AND id NOT IN "
                              "(SELECT id FROM spins INDEXED BY spins_win WHERE coin_change >= ? ORDER BY id DESC LIMIT ?)");
    s.bind(before).bind(bigWin).bind(static_cast<long long>(keepWins)).run();
}

std::vector<int> Database::recentPlayers(int theme, int excluding, long long since, int limit) {
    std::vector<int> out;
    // Grouping lists each player once, ordered by their latest spin. If A, B and A spin in that
    // order, the result is A, B.
    Statement s(_db, _failed, "SELECT user_id FROM spins WHERE theme = ? AND user_id != ? AND time >= ? GROUP BY user_id "
                     "ORDER BY MAX(id) DESC LIMIT ?");
    s.bind(static_cast<long long>(theme)).bind(static_cast<long long>(excluding)).bind(since);
    s.bind(static_cast<long long>(limit));
    while (s.row()) out.push_back(static_cast<int>(s.integer(0)));
    return out;
}

long long Database::playLogMark(int requester, int theme) {
    Statement s(_db, _failed, "SELECT spin_id FROM playlog_marks WHERE requester = ? AND theme = ?");
    s.bind(static_cast<long long>(requester)).bind(static_cast<long long>(theme));
    // Without a mark the result is 0, which is below all spin ids and so makes spinsAfter start
    // from the beginning.
    return s.row() ? s.integer(0) : 0;
}

void Database::setPlayLogMark(int requester, int theme, long long spinId) {
    // The primary key on requester and theme means a new mark replaces the old one. It is not
    // compared with it, so a lower id would move the mark back.
    Statement s(_db, _failed, "INSERT OR REPLACE INTO playlog_marks (requester, theme, spin_id) VALUES (?,?,?)");
    s.bind(static_cast<long long>(requester)).bind(static_cast<long long>(theme)).bind(spinId).run();
}

// Returns the newest wins of at least the given size, not the largest. INDEXED BY makes the query
// fail to prepare if the spins_win index is missing, so the index must not be dropped or renamed
// alone.
std::vector<SpinRecord> Database::bigWins(int limit, long long atLeast) {
    std::vector<SpinRecord> out;
    // Big wins are few: reading them by their index beats walking every spin from the newest.
    Statement s(_db, _failed, "SELECT id, user_id, coin_change, coin_current, time FROM spins INDEXED BY spins_win "
                              "WHERE coin_change >= ? ORDER BY id DESC LIMIT ?");
    s.bind(atLeast).bind(static_cast<long long>(limit));
    while (s.row()) out.push_back({s.integer(0), static_cast<int>(s.integer(1)), s.integer(2), s.integer(3), s.integer(4)});
    return out;
}

void Database::addWin(int userId, int theme, long long win) {
    // The first win inserts a row and later ones add to it: 500 followed by 200 leaves 700. The
    // conflict clause relies on the primary key of user and theme.
    Statement s(_db, _failed, "INSERT INTO totals (user_id, theme, total) VALUES (?,?,?) "
                     "ON CONFLICT(user_id, theme) DO UPDATE SET total = total + excluded.total");
    s.bind(static_cast<long long>(userId)).bind(static_cast<long long>(theme)).bind(win).run();
}

std::vector<RankRow> Database::leaderboard(int theme, int limit) {
    std::vector<RankRow> out;
    // Equal totals are ordered by the lower user id, the same rule that rankOf uses, so listed
    // position and rank agree.
    Statement s(_db, _failed, "SELECT user_id, total FROM totals WHERE theme = ? AND total > 0 ORDER BY total DESC, user_id "
                     "LIMIT ?");
    s.bind(static_cast<long long>(theme)).bind(static_cast<long long>(limit));
    while (s.row()) out.push_back({static_cast<int>(s.integer(0)), s.integer(1)});
    return out;
}

long long Database::totalWin(int userId, int theme) {
    Statement s(_db, _failed, "SELECT total FROM totals WHERE user_id = ? AND theme = ?");
    s.bind(static_cast<long long>(userId)).bind(static_cast<long long>(theme));
    return s.row() ? s.integer(0) : 0;
}

int Database::rankOf(int userId, int theme) {
    long long mine = totalWin(userId, theme);
    // A player without a positive total is unranked and gets 0, just as the leaderboard leaves
    // such rows out.
    if (mine <= 0) return 0;
    // Counts the players ahead and adds one. With 900 for user 7 and 500 for both users 3 and 9,
    // user 3 has one ahead and ranks 2, while user 9 has two ahead and ranks 3.
    Statement s(_db, _failed, "SELECT COUNT(*) FROM totals WHERE theme = ? AND (total > ? OR (total = ? AND user_id < ?))");
    s.bind(static_cast<long long>(theme)).bind(mine).bind(mine).bind(static_cast<long long>(userId));
    return s.row() ? static_cast<int>(s.integer(0)) + 1 : 0;
}

long long Database::jackpot(int theme, long long seed) {
    Statement s(_db, _failed, "SELECT amount FROM jackpots WHERE theme = ?");
    s.bind(static_cast<long long>(theme));
    // The seed is only returned, not stored, so it applies until setJackpot writes the first
    // amount. A failed query returns it as well.
    return s.row() ? s.integer(0) : seed;
}

void Database::setJackpot(int theme, long long amount) {
    Statement s(_db, _failed, "INSERT OR REPLACE INTO jackpots (theme, amount) VALUES (?,?)");
    s.bind(static_cast<long long>(theme)).bind(amount).run();
}

bool Database::rewardClaimed(int userId, int rewardId) {
    Statement s(_db, _failed, "SELECT 1 FROM claimed_rewards WHERE user_id = ? AND reward_id = ?");
    s.bind(static_cast<long long>(userId)).bind(static_cast<long long>(rewardId));
    return s.row();
}

void Database::claimReward(int userId, int rewardId) {
    // The key on user and reward lets a repeated claim pass without a second row or an error, so
    // the caller must ask rewardClaimed beforehand to learn whether it is new.
    Statement s(_db, _failed, "INSERT OR IGNORE INTO claimed_rewards (user_id, reward_id) VALUES (?,?)");
    s.bind(static_cast<long long>(userId)).bind(static_cast<long long>(rewardId)).run();
}

void Database::addPurchase(int userId, const std::string& productId, const std::string& orderId, long long price,
                           long long quantity, long long time) {
    // A non-empty order id that is already stored breaks the unique index. The insert then fails
    // and raises the flag, although nothing is returned, so orderCredited should be asked first.
    Statement s(_db, _failed, "INSERT INTO purchases (user_id, product_id, order_id, price, quantity, time) VALUES (?,?,?,?,?,?)");
    s.bind(static_cast<long long>(userId)).bind(productId).bind(orderId).bind(price).bind(quantity).bind(time).run();
}

bool Database::orderCredited(const std::string& orderId) {
    // The unique index leaves out empty order ids and several purchases may share one, so an empty
    // id says nothing about an earlier credit.
    if (orderId.empty()) return false;
    Statement s(_db, _failed, "SELECT 1 FROM purchases WHERE order_id = ?");
    s.bind(orderId);
    return s.row();
}

void Database::addPaylog(const std::string& text, long long time) {
    Statement s(_db, _failed, "INSERT INTO paylogs (text, time) VALUES (?,?)");
    s.bind(text).bind(time).run();
}

int Database::paylogCount() {
    Statement s(_db, _failed, "SELECT COUNT(*) FROM paylogs");
    return s.row() ? static_cast<int>(s.integer(0)) : 0;
}
