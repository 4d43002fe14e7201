/*
 * Loads the game's tables from JSON files in one directory and answers lookups on them. load()
 * reads the files in a fixed order, hotels before themes because a theme is checked against the
 * hotel count, and stops at the first error with its reason in error. Small helpers read optional
 * members with a fallback, so most gaps in a file become defaults rather than errors. Themes and
 * hotels are numbered from 1 by their place in the file, so reordering a file renumbers them.
 */
#include "Fixtures.h"

#include "FileText.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Value = rapidjson::Value;

// A non-empty base replaces each @BASE@ in the raw text before parsing, so the marker may stand
// anywhere inside a string; with an empty base the text is parsed as it is.
bool parseFile(const std::string& dir, const char* name, rapidjson::Document& doc, std::string& error,
               const std::string& base = "") {
    std::string text;
    if (!FileText::read(dir + "/" + name, text)) {
        error = std::string("cannot read fixture ") + name;
        return false;
    }
    if (!base.empty()) {
        const std::string marker = "@BASE@";
        // The search resumes after the inserted base, so a base that itself holds the marker
        // cannot make the loop run forever.
        for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + base.size()))
            text.replace(at, marker.size(), base);
    }
    // The catalogue is copied into answers as it stands: it must be valid UTF-8 itself.
    doc.Parse<rapidjson::kParseValidateEncodingFlag>(text.c_str());
    if (doc.HasParseError()) {
        error = std::string("invalid JSON in fixture ") + name;
        return false;
    }
    return true;
}

// A fixture that must hold a non-empty array.
bool parseList(const std::string& dir, const char* name, rapidjson::Document& doc, std::string& error) {
    if (!parseFile(dir, name, doc, error)) return false;
    if (!doc.IsArray() || doc.Empty()) {
        error = std::string(name) + " must be a non-empty array";
        return false;
    }
    return true;
}

// Falls back for a missing key and also for a value of another kind: "5", 5.0 and numbers beyond
// 32 bits all give the fallback.
int intOf(const Value& object, const char* key, int fallback = 0) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : fallback;
}

long long int64Of(const Value& object, const char* key, long long fallback = 0) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsInt64() ? it->value.GetInt64() : fallback;
}

// Returns a copy, so the definitions stay valid when load() parses the next file into the same
// document.
std::string textOf(const Value& object, const char* key) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

// Entries that are not integers are dropped and later ones move up: [1, "x", 3] gives 1, 3.
IntList listOf(const Value& array) {
    IntList out;
    if (!array.IsArray()) return out;
    for (const auto& v : array.GetArray())
        if (v.IsInt()) out.push_back(v.GetInt());
    return out;
}

// A row that is not an array becomes an empty row, so the rows after it keep their index.
IntTable tableOf(const Value& object, const char* key) {
    IntTable out;
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsArray()) return out;
    for (const auto& row : it->value.GetArray()) out.push_back(listOf(row));
    return out;
}

// The result is whether error is still empty, so error must come in empty. A 5-column slot theme,
// for example, needs 5 reels of at least 3 symbols and at least 10 payout rows of 5 entries each.
bool checkTheme(const ThemeDef& t, int number, int hotelCount, std::string& error) {
    std::string where = "theme " + std::to_string(number) + ": ";
    if (t.hotelId < 1 || t.hotelId > hotelCount) error = where + "unknown hotel";
    else if (!t.isSlot() && !t.isBingo()) error = where + "category must be slot or bingo";
    else if (t.cardMax < 2 || t.cardMax > 6) error = where + "card_max must be 2 to 6";
    else if (t.isSlot()) {
        if (t.columns < 3 || t.columns > 5) error = where + "column_cnt must be 3 to 5";
        else if (static_cast<int>(t.reels.size()) != t.columns) error = where + "one reel per column";
        else if (t.lines < 1 || t.lines > (t.columns == 3 ? 27 : 30)) error = where + "too many lines";
        else if (t.payout.size() < 10) error = where + "payout needs 10 rows";
        else if (t.type == 3 && (t.fixedCost <= 0 || t.columns != 5)) error = where + "jackpot themes need 5 reels and a cost";
        // These loops run even when a check above has failed, so their message may replace an
        // earlier one.
        for (const auto& reel : t.reels)
            if (reel.size() < 3) error = where + "reels need at least 3 symbols";
        for (const auto& row : t.payout)
            if (static_cast<int>(row.size()) != t.columns) error = where + "payout rows need column_cnt entries";
    } else {
        if (t.fixedCost <= 0) error = where + "bingo rooms need a card cost";
        else if (t.xpDaub.empty() || t.payout.size() < 4) error = where + "bingo tables are short";
    }
    return error.empty();
}

} // namespace

// An unknown name gives 0, the same as a tuning key the settings file leaves out.
int Settings::tuningValue(const std::string& name) const {
    for (const auto& entry : tuning)
        if (entry.first == name) return entry.second;
    return 0;
}

// On false, the lists read so far are already replaced and the later ones untouched, so the object
// is a consistent set only after true.
bool Fixtures::load(const std::string& dir, const std::string& base, std::string& error) {
    rapidjson::Document doc;
    if (!parseList(dir, "hotels.json", doc, error)) return false;
    hotels.clear();
    for (const auto& h : doc.GetArray()) {
        HotelDef hotel;
        hotel.name = textOf(h, "name");
        hotel.shortName = textOf(h, "short_name");
        hotel.openLevel = intOf(h, "open_level", 1);
        hotel.version = intOf(h, "version");
        hotel.machineType = textOf(h, "machine_type");
        hotel.machineTheme = textOf(h, "machine_theme");
        hotels.push_back(hotel);
    }

    if (!parseList(dir, "themes.json", doc, error)) return false;
    themes.clear();
    for (const auto& t : doc.GetArray()) {
        ThemeDef theme;
        theme.name = textOf(t, "name");
        theme.category = textOf(t, "category");
        theme.type = intOf(t, "type", 1);
        theme.hotelId = intOf(t, "hotel_id", 1);
        theme.columns = intOf(t, "column_cnt", 5);
        theme.lines = intOf(t, "line", 1);
        theme.fixedCost = intOf(t, "fixed_cost");
        theme.betMin = intOf(t, "bet_min", 1);
        theme.cardMax = intOf(t, "card_max", 4);
        theme.bonusGameType = intOf(t, "bonus_game_type");
        theme.bgmId = intOf(t, "bgm_id");
        theme.version = intOf(t, "version");
        theme.jackpotSeed = int64Of(t, "jackpot_seed");
        theme.jackpotText = textOf(t, "jackpot_last_win_text");
        theme.payout = tableOf(t, "payout");
        theme.itemReward = tableOf(t, "item_reward");
        theme.bonusGameScore = tableOf(t, "bonus_game_score");
        auto xp = t.FindMember("xp_daub");
        if (xp != t.MemberEnd()) theme.xpDaub = listOf(xp->value);
        theme.reels = tableOf(t, "reels");
        auto spins = t.FindMember("free_spins");
        // JSON keys are text, so {"3": 10} is stored as freeSpins[3] = 10.
        if (spins != t.MemberEnd() && spins->value.IsObject())
            for (const auto& m : spins->value.GetObject())
                if (m.value.IsInt()) theme.freeSpins[std::atoi(m.name.GetString())] = m.value.GetInt();
        theme.chestPercent = intOf(t, "chest_percent");
        // The theme is not in the list yet, hence the + 1: the first one is reported as theme 1,
        // the number theme() finds it by.
        if (!checkTheme(theme, static_cast<int>(themes.size()) + 1, static_cast<int>(hotels.size()), error))
            return false;
        themes.push_back(theme);
    }

    if (!parseFile(dir, "products.json", doc, error)) return false;
    products.clear();
    // Products are optional: an empty array, or a root that is not an array, leaves the list empty
    // without an error.
    if (doc.IsArray())
        for (const auto& p : doc.GetArray()) {
            ProductDef product;
            product.productId = textOf(p, "product_id");
            product.type = intOf(p, "product_type");
            product.price = intOf(p, "price");
            product.quantity = intOf(p, "quantity");
            product.quantitySpecial = intOf(p, "quantity_special");
            product.bonusRate = intOf(p, "bonus_rate");
            product.level = intOf(p, "level");
            // Request fields are joined by "::", so an id such as "a::b" would arrive as two
            // fields.
            if (product.productId.find("::") != std::string::npos) {
                error = "product ids must not contain \"::\"";
                return false;
            }
            products.push_back(product);
        }

    if (!parseFile(dir, "levels.json", doc, error)) return false;
    levels.clear();
    if (doc.IsArray())
        for (const auto& l : doc.GetArray()) {
            LevelDef level;
            level.maxExp = intOf(l, "max_exp");
            level.maxBet = intOf(l, "max_bet");
            level.maxCard = intOf(l, "max_card", 1);
            level.coins = intOf(l, "coins");
            level.chips = intOf(l, "chips");
            // Each max_exp must exceed the one before, and the first must exceed 0: 100, 250, 250
            // fails at the third level. minExpOf() relies on this to give each level a start below
            // its end.
            int previous = levels.empty() ? 0 : levels.back().maxExp;
            if (level.maxExp <= previous || level.maxCard < 1) {
                error = "levels.json: max_exp must rise and max_card be at least 1";
                return false;
            }
            levels.push_back(level);
        }
    if (levels.empty()) {
        error = "levels.json is empty";
        return false;
    }

    if (!parseFile(dir, "settings.json", doc, error) || !doc.IsObject()) {
        // parseFile() has already set its own reason if it failed; only a root of the wrong kind
        // still needs one.
        if (error.empty()) error = "settings.json must be an object";
        return false;
    }
    // Filled apart and assigned at the end, so a key missing from the file gets the Settings
    // default and not a value from an earlier load.
    Settings s;
    const char* tuningKeys[] = {"message_life", "autodaub_base_cost", "cardchange_base_cost", "daily_base",
                                "daily_level_base", "bonus_coin", "bonus_chip"};
    auto tuning = doc.FindMember("tuning");
    // All the keys are added, in the order of the array, with 0 for one the file lacks.
    for (const char* key : tuningKeys)
        s.tuning.emplace_back(key, tuning != doc.MemberEnd() && tuning->value.IsObject() ? intOf(tuning->value, key) : 0);
    auto bets = doc.FindMember("bet_data");
    if (bets != doc.MemberEnd() && bets->value.IsArray())
        for (const auto& b : bets->value.GetArray()) s.betData.emplace_back(intOf(b, "level", 1), intOf(b, "value"));
    auto fresh = doc.FindMember("new_player");
    // Without a new_player object the defaults of Settings stand; with one, a key it leaves out
    // becomes 0.
    if (fresh != doc.MemberEnd() && fresh->value.IsObject()) {
        const Value& n = fresh->value;
        s.newCoins = int64Of(n, "coins");
        s.newChips = intOf(n, "chips");
        s.newKeys = intOf(n, "keys");
        s.newItems = intOf(n, "items");
        s.newBonusDate = int64Of(n, "bonus_date");
        s.newDailyEvent = int64Of(n, "daily_event");
    }
    s.bonusInterval = int64Of(doc, "bonus_interval", 3600);
    s.dailyInterval = int64Of(doc, "daily_interval", 86400);
    s.giftDailyLimit = intOf(doc, "gift_daily_limit", 50);
    s.giftCoins = intOf(doc, "gift_coins", 1000);
    s.giftChips = intOf(doc, "gift_chips", 1);
    s.collectionRewardPerHotel = intOf(doc, "collection_reward_per_hotel", 10000);
    // At least 1, so that dividing by it is always defined; a 0 in the file becomes 1.
    s.spinExpDivisor = std::max(1, intOf(doc, "spin_exp_divisor", 10));
    s.maintenance = textOf(doc, "maintenance");
    auto update = doc.FindMember("update_notice");
    if (update != doc.MemberEnd() && update->value.IsObject()) {
        s.hasUpdate = true;
        s.update.version = textOf(update->value, "version");
        s.update.url = textOf(update->value, "url");
        s.update.notice = textOf(update->value, "notice");
        s.update.forceUpgrade = intOf(update->value, "force_upgrade");
    }
    auto welcome = doc.FindMember("welcome_message");
    if (welcome != doc.MemberEnd() && welcome->value.IsObject()) {
        s.welcomeType = textOf(welcome->value, "type");
        s.welcomeCoins = intOf(welcome->value, "coins");
        s.welcomeChips = intOf(welcome->value, "chips");
        s.welcomeMessage = textOf(welcome->value, "message");
    }
    auto winners = doc.FindMember("winners");
    // Entries that are not strings are skipped and do not count towards the ten kept.
    if (winners != doc.MemberEnd() && winners->value.IsArray())
        for (const auto& w : winners->value.GetArray())
            if (w.IsString() && s.winners.size() < 10) s.winners.push_back(w.GetString());
    settings = s;

    // Parsed into the member rather than doc, because answers are copied from it after load() has
    // returned.
    if (!parseFile(dir, "catalogue.json", catalogue, error, base)) return false;
    if (!catalogue.IsObject()) {
        error = "catalogue.json must be an object";
        return false;
    }
    rewards.clear();
    auto rewardList = catalogue.FindMember("rewards");
    if (rewardList != catalogue.MemberEnd() && rewardList->value.IsArray())
        for (const auto& r : rewardList->value.GetArray()) {
            RewardDef reward;
            reward.id = intOf(r, "id");
            reward.title = textOf(r, "title");
            reward.description = textOf(r, "description");
            reward.coins = intOf(r, "coins");
            reward.chips = intOf(r, "chips");
            rewards.push_back(reward);
        }
    return true;
}

// Numbers start at 1; 0, negative or too large ones give null. The pointer leads into the list and
// must not be kept across another load().
const ThemeDef* Fixtures::theme(int number) const {
    return number >= 1 && number <= static_cast<int>(themes.size()) ? &themes[number - 1] : nullptr;
}

const HotelDef* Fixtures::hotel(int number) const {
    return number >= 1 && number <= static_cast<int>(hotels.size()) ? &hotels[number - 1] : nullptr;
}

// Ids are not checked for duplicates on loading; the first match in file order wins.
const ProductDef* Fixtures::product(const std::string& productId) const {
    for (const auto& p : products)
        if (p.productId == productId) return &p;
    return nullptr;
}

// Levels outside the table use its nearest end: with 50 levels, 0 reads the first and 80 the last.
// Needs a successful load(), which refuses an empty table.
const LevelDef& Fixtures::level(int level) const {
    int index = std::max(1, std::min(level, static_cast<int>(levels.size()))) - 1;
    return levels[index];
}

// A level starts where the one before ends: with max_exp 100 and 250, level 1 starts at 0, level 2
// at 100 and level 3 at 250. Higher levels stay at 250 through the clamp in level().
int Fixtures::minExpOf(int level) const { return level <= 1 ? 0 : this->level(level - 1).maxExp; }

// Sorted by value because the file may list bets in any order: the level and value pairs (1, 100),
// (5, 50), (3, 200) give 100, 200 at level 3. Empty when no bet is open yet.
std::vector<int> Fixtures::openBets(int level) const {
    std::vector<int> bets;
    for (const auto& b : settings.betData)
        if (b.first <= level) bets.push_back(b.second);
    std::sort(bets.begin(), bets.end());
    return bets;
}
