/*
 * Holds the rules the request handlers share: building and bounding player records, levelling,
 * timers, collections and store credit. Methods that take a Player change that copy in memory, and
 * the handler must save it afterwards; recording a spin or a store purchase also writes its own
 * row to the database. Times come from now(), the system clock plus an adjustable offset, so
 * timers, cutoffs and logged times shift together.
 */
#include "Game.h"

#include "Call.h"

#include <algorithm>
#include <climits>
#include <ctime>

using gameserver::Player;

const char* const Game::kProductPrefix = "com.brenmoorinteractive.quendiro";

Game::Game(Fixtures& fixtures, Database& database, uint64_t seed) : fixtures(fixtures), db(database), random(seed) {}

long long Game::now() const { return static_cast<long long>(std::time(nullptr)) + _clockOffset.load(); }

void Game::advanceClock(long long seconds) { _clockOffset += seconds; }

std::string Game::newCheckCode() {
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // Both ends of the distribution are included and sizeof counts the closing zero byte, hence
    // the 2: 32 characters give sizeof 33 and picks from 0 to 31.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof alphabet) - 2);
    std::string code;
    for (int i = 0; i < 12; ++i) code += alphabet[pick(random)];
    return code;
}

std::string Game::picturePath(int userId) { return "/pictures/u" + std::to_string(userId) + ".png"; }

std::string Game::pictureFor(int userId) const { return base + picturePath(userId); }

std::string Game::pictureAddress(const std::string& stored) const {
    if (stored.empty()) return "";
    if (stored[0] == '/') return base + stored;
    // "http://127.0.0.1:<port>" + the base path + the rest, as stored by an earlier run.
    const std::string scheme = "http://";
    if (stored.compare(0, scheme.size(), scheme) != 0) return stored;
    const std::size_t slash = stored.find('/', scheme.size());
    if (slash == std::string::npos) return stored;
    std::string host = stored.substr(scheme.size(), slash - scheme.size());
    const std::size_t port = host.rfind(':');
    // Cuts the port, but not part of a bracketed IPv6 host: in "[::1]" a "]" follows the last
    // colon, so it stays whole, while "[::1]:80" becomes "[::1]".
    if (port != std::string::npos && host.find(']', port) == std::string::npos) host.resize(port);
    const bool loopback = host == "localhost" || host == "[::1]" || host.compare(0, 4, "127.") == 0;
    const std::size_t pathStart = base.find('/', base.find("://") + 3);
    const std::string basePath = pathStart == std::string::npos ? "" : base.substr(pathStart);
    // The added "/" makes the base path match as a whole segment: "/game" must not match
    // "/game2/pictures/u7.png".
    if (!loopback || stored.compare(slash, basePath.size() + 1, basePath + "/") != 0) return stored;
    return base + stored.substr(slash + basePath.size());
}

// New slots start at zero and existing entries keep their place. The level is held between 1 and
// the last table row, which the levelling code relies on.
void Game::normalise(Player& p) const {
    p.freeSpins.resize(fixtures.themes.size(), 0);
    p.collection.resize(fixtures.hotels.size(), std::array<int, 16>{});
    p.rewarded.resize(fixtures.hotels.size(), 0);
    if (p.level < 1) p.level = 1;
    if (p.level > static_cast<long long>(fixtures.levels.size())) p.level = static_cast<long long>(fixtures.levels.size());
}

Player Game::newPlayer(const std::string& deviceId, const std::string& facebookId) {
    const Settings& s = fixtures.settings;
    Player p;
    p.deviceId = deviceId;
    p.facebookId = facebookId;
    p.level = 1;
    const LevelDef& first = fixtures.level(1);
    p.minExp = 0;
    p.maxExp = first.maxExp;
    p.maxCard = first.maxCard;
    p.maxBet = first.maxBet;
    p.coins = s.newCoins;
    p.chips = s.newChips;
    p.keys = s.newKeys;
    for (int i = 0; i < Player::ItemCount; ++i) p.item(static_cast<Player::Item>(i)) = s.newItems;
    p.bonusDue = now() + std::max(0LL, s.newBonusDate);
    p.dailyDue = now() + std::max(0LL, s.newDailyEvent);
    p.checkCode = newCheckCode();
    p.chestItem = -1;
    p.created = now();
    normalise(p);
    return p;
}

std::optional<Player> Game::user(const std::string& field) {
    long long id = 0;
    if (!Call::parseNumber(field, 1, INT_MAX, id)) return std::nullopt;
    auto player = db.load(static_cast<int>(id));
    if (player) normalise(*player);
    return player;
}

bool Game::addExp(Player& p, long long gained) {
    p.exp = std::max(0LL, std::min<long long>(INT_MAX, p.exp + gained));
    bool rose = false;
    const long long top = static_cast<long long>(fixtures.levels.size());
    // One gain can cross several rows. With maxExp 100, 250 and 500 for levels 1 to 3, reaching
    // 300 exp from level 1 ends at level 3 with minExp 250; exactly 100 stays at level 1. Coins
    // and chips add up over the rows, while the levelUp fields keep the last row's amounts.
    while (p.exp > p.maxExp && p.level < top) {
        p.level += 1;
        const LevelDef& row = fixtures.level(static_cast<int>(p.level));
        p.minExp = p.maxExp;
        p.maxExp = row.maxExp;
        p.maxBet = row.maxBet;
        p.maxCard = row.maxCard;
        p.levelUpCoins = row.coins;
        p.levelUpChips = row.chips;
        p.coins += row.coins;
        p.chips += row.chips;
        rose = true;
    }
    // At the top of the table the bar stays full rather than overflowing its span.
    if (p.level >= top && p.exp > p.maxExp) p.exp = p.maxExp;
    return rose;
}

bool Game::hotelOpen(const Player& p, int hotel) const {
    const HotelDef* h = fixtures.hotel(hotel);
    return h && p.level >= h->openLevel;
}

int Game::completedHotels(const Player& p) const {
    int n = 0;
    for (std::size_t h = 0; h < fixtures.hotels.size(); ++h) {
        bool all = h < p.collection.size() &&
                   std::all_of(p.collection[h].begin(), p.collection[h].end(), [](int c) { return c > 0; });
        // A hotel counts once, even when it is both complete and rewarded. The size checks allow
        // records whose lists are shorter than the catalogue.
        if (all || (h < p.rewarded.size() && p.rewarded[h] > 0)) ++n;
    }
    return n;
}

// A positive roundTheme marks a round still open. Clearing it here means a second call charges
// nothing; a cost of 5 against 3 chips leaves 0.
void Game::chargeAbandonedRound(Player& p) {
    if (p.roundTheme <= 0) return;
    p.chips = std::max(0LL, p.chips - p.roundCost);
    p.roundTheme = 0;
    p.roundCost = 0;
    p.roundTime = 0;
}

void Game::recordSpin(int userId, int theme, long long win, long long coins) {
    db.addSpin(userId, theme, win, coins, now());
    db.pruneSpins(now() - kPlayLogWindow, kWinnerCount, kBigWin);
}

long long Game::messageCutoff() const {
    const long long days = fixtures.settings.tuningValue("message_life");
    // A life of 2 days puts the cutoff 172800 seconds back. Zero or less turns expiry off, since
    // no creation time lies below LLONG_MIN.
    return days > 0 ? now() - days * 86400 : LLONG_MIN;
}

long long Game::bonusSeconds(const Player& p) const { return std::max(0LL, p.bonusDue - now()); }

long long Game::dailySeconds(const Player& p) const { return now() >= p.dailyDue ? -1 : p.dailyDue - now(); }

std::string Game::stripPrefix(const std::string& productId) {
    const std::string prefix = kProductPrefix;
    return productId.compare(0, prefix.size(), prefix) == 0 ? productId.substr(prefix.size()) : productId;
}

bool Game::creditStoreProduct(Player& p, const std::string& productId, const std::string& orderId) {
    const ProductDef* product = fixtures.product(stripPrefix(productId));
    if (!product || (product->type != 1 && product->type != 2)) return false;
    // A positive special quantity replaces the normal one rather than adding to it: 100 with a
    // special of 150 credits 150. The same amount goes into the purchase row, which needs p.id, so
    // the player must already exist in the database.
    long long amount = product->quantitySpecial > 0 ? product->quantitySpecial : product->quantity;
    if (product->type == 1) p.coins += amount;
    else p.chips = std::min<long long>(INT_MAX, p.chips + amount);
    db.addPurchase(p.id, product->productId, orderId, product->price, amount, now());
    return true;
}
