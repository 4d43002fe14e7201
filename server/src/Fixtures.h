#pragma once
// The server's catalogue, read from the fixture JSON files at start: themes with their reels and
// tables, hotels, products, the level table, the tuning values and the passive lists (news,
// promotions, event, bingo configuration, rewards, simulated friends).
#include <rapidjson/document.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using IntList = std::vector<int>;
using IntTable = std::vector<IntList>;

struct ThemeDef {
    std::string name;
    std::string category; // "slot" or "bingo"
    int type = 1;
    int hotelId = 1;
    int columns = 5;
    int lines = 1;
    int fixedCost = 0;
    int betMin = 1;
    int cardMax = 4;
    int bonusGameType = 0;
    int bgmId = 0;
    int version = 0;
    long long jackpotSeed = 0;
    std::string jackpotText;
    IntTable payout;
    IntTable itemReward;
    IntTable bonusGameScore;
    IntList xpDaub;
    IntTable reels;                // slot: one strip of symbol ids per reel
    std::map<int, int> freeSpins;  // scatter count -> free spins awarded
    int chestPercent = 0;

    bool isSlot() const { return category == "slot"; }
    bool isBingo() const { return category == "bingo"; }
};

struct HotelDef {
    std::string name;
    std::string shortName;
    int openLevel = 1;
    int version = 0;
    std::string machineType;
    std::string machineTheme;
};

struct ProductDef {
    std::string productId; // without the store prefix, e.g. ".keys_1"
    int type = 0;
    int price = 0;
    int quantity = 0;
    int quantitySpecial = 0;
    int bonusRate = 0;
    int level = 0;
};

struct LevelDef {
    int maxExp = 0;
    int maxBet = 0;
    int maxCard = 1;
    int coins = 0;
    int chips = 0;
};

struct RewardDef {
    int id = 0;
    std::string title;
    std::string description;
    int coins = 0;
    int chips = 0;
};

struct UpdateNotice {
    std::string version;
    std::string url;
    std::string notice;
    int forceUpgrade = 0;
};

struct Settings {
    // The seven tuning values, in the answer's key order.
    std::vector<std::pair<std::string, int>> tuning;
    std::vector<std::pair<int, int>> betData; // (level, value)
    long long newCoins = 0;
    int newChips = 0;
    int newKeys = 0;
    int newItems = 0;
    long long newBonusDate = 0;  // seconds until the first timed bonus (0: due at once)
    long long newDailyEvent = 0; // seconds until the first wheel (-1 or 0: due at once)
    long long bonusInterval = 3600;
    long long dailyInterval = 86400;
    int giftDailyLimit = 50;
    int giftCoins = 1000;
    int giftChips = 1;
    int collectionRewardPerHotel = 10000;
    int spinExpDivisor = 10;
    std::string maintenance;
    bool hasUpdate = false;
    UpdateNotice update;
    std::string welcomeType;
    int welcomeCoins = 0;
    int welcomeChips = 0;
    std::string welcomeMessage;
    std::vector<std::string> winners;

    int tuningValue(const std::string& name) const;
};

class Fixtures {
public:
    // Reads every file of dir; "@BASE@" in the passive lists becomes base (the real address).
    bool load(const std::string& dir, const std::string& base, std::string& error);

    std::vector<ThemeDef> themes;
    std::vector<HotelDef> hotels;
    std::vector<ProductDef> products;
    std::vector<LevelDef> levels;
    std::vector<RewardDef> rewards;
    Settings settings;
    // promotion_packet, news_packet, event_packet, config_packet, friends, invitable: wire form.
    rapidjson::Document catalogue;

    // 1-based theme or hotel number; null outside the lists.
    const ThemeDef* theme(int number) const;
    const HotelDef* hotel(int number) const;
    const ProductDef* product(const std::string& productId) const;
    // Level table row of a level (the last row beyond the table).
    const LevelDef& level(int level) const;
    int minExpOf(int level) const;
    // Bets open at a level (bet_data rows with level <= it), ascending.
    std::vector<int> openBets(int level) const;
};
