/*
 * Holds the process-wide game state and the rules for changing and reading it. Server answers
 * enter through the two updatePacket forms, which check success and then share mergePackets; that
 * replaces held packets by own clones and copies collection data. The collection getters compute
 * their figures from the stored maps and lists on each call. Reward counters are kept as encoded
 * strings, which initRewardData sets to zero and increaseReward decodes, changes and encodes
 * again. reset() returns the members to their load-time values.
 */
#include "StaticVars.h"

#include "ProtectedNumber.h"

#include <algorithm>
#include <climits>

namespace {
// Start values of the tuning values and the game mode, until an answer brings others.
const int kMessageLife = 5;
const int kAutodaubBaseCost = 2;
const int kCardchangeBaseCost = 2;
const int kDailyBase = 500;
const int kDailyLevelBase = 100;
const int kBonusCoin = 200;
const int kBonusChip = 5;
const int kGameMode = 1;
} // namespace

// Load and reset() both take these values from the constants above, so a start value is changed in
// one place. A new member needs a line in reset() as well.
int StaticVars::s_message_life = kMessageLife;
int StaticVars::s_autodaub_base_cost = kAutodaubBaseCost;
int StaticVars::s_cardchange_base_cost = kCardchangeBaseCost;
int StaticVars::s_daily_base = kDailyBase;
int StaticVars::s_daily_level_base = kDailyLevelBase;
int StaticVars::s_bonus_coin = kBonusCoin;
int StaticVars::s_bonus_chip = kBonusChip;
int StaticVars::s_gameMode = kGameMode;

engine::Vector<Model::ThemePacket*> StaticVars::s_themePacket;
engine::Vector<Model::HotelPacket*> StaticVars::s_hotelPacket;
engine::Vector<Model::PromotionPacket*> StaticVars::s_promotionPacket;
engine::Vector<Model::NewsPacket*> StaticVars::s_newsPacket;
engine::Vector<Model::ProductPacket*> StaticVars::s_coinProducts;
engine::Vector<Model::ProductPacket*> StaticVars::s_chipProducts;
engine::Vector<Model::ProductPacket*> StaticVars::s_keyProducts;
engine::Vector<Model::ProductPacket*> StaticVars::s_itemProducts;
engine::Vector<Model::ProductPacket*> StaticVars::s_superitemProducts;

std::vector<Model::BetInfoPacket> StaticVars::s_maxBetInfo;

// Null until a packet is first stored, so readers must test before use.
Model::UserPacket* StaticVars::s_userPacket = nullptr;
Model::EventPacket* StaticVars::s_eventPacket = nullptr;
Model::BingoPacket* StaticVars::s_bingoPacket = nullptr;

bool StaticVars::s_isMusicOn = false;
bool StaticVars::s_isSoundOn = false;
bool StaticVars::s_isNotificationOn = false;
TopBar* StaticVars::s_topBar = nullptr;

std::map<int, std::vector<int>> StaticVars::s_collections;
std::vector<int> StaticVars::s_rewarded;

std::string StaticVars::s_sound_prefix;
bool StaticVars::eventDidOpened = false;

std::string StaticVars::rewardXP;
std::string StaticVars::rewardCoins;
std::string StaticVars::rewardChips;
std::string StaticVars::rewardKeys;
std::string StaticVars::rewardChest;
std::string StaticVars::rewardItemCoins;
std::string StaticVars::rewardItemChips;
std::string StaticVars::rewardItemChest;
std::string StaticVars::rewardItemDaubx1;
std::string StaticVars::rewardItemInstantx1;
std::string StaticVars::rewardItemDaubx2;
std::string StaticVars::rewardItemDaubx3;
std::string StaticVars::rewardItemDaubx4;
std::string StaticVars::rewardItemInstantx2;
std::string StaticVars::rewardUsedChips;

namespace {
// Clamps a 64-bit sum to the int range: INT_MAX + 1 gives INT_MAX instead of wrapping to a
// negative number.
int saturate(long long v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Replaces a held packet by a retained clone of the new one.
template <class T>
void replaceHeld(T*& held, const T* incoming) {
    // The clone is made before the old packet is released, so incoming may even be the held packet
    // itself. The retain gives the holder its own reference, and the caller's packet is left
    // alone. Pointers taken earlier from the held packet, such as one from social::itemCounter,
    // may dangle afterwards.
    T* copy = incoming->clone();
    copy->retain();
    if (held) held->release();
    held = copy;
}

// Setting null makes a second call harmless and lets the getters see that nothing is held.
template <class T>
void releaseHeld(T*& held) {
    if (held) held->release();
    held = nullptr;
}
} // namespace

// Maps a type to its string, or null for a value outside the enum. The loops in initRewardData and
// reset dereference the result untested, so the numbers from REWARD_XP to REWARD_USED_CHIPS must
// stay without gaps and each needs a case here. A type added after REWARD_USED_CHIPS also needs
// those loop bounds moved.
std::string* StaticVars::counterFor(RewardType type) {
    switch (type) {
    case REWARD_XP: return &rewardXP;
    case REWARD_COINS: return &rewardCoins;
    case REWARD_CHIPS: return &rewardChips;
    case REWARD_KEYS: return &rewardKeys;
    case REWARD_CHEST: return &rewardChest;
    case REWARD_ITEM_COINS: return &rewardItemCoins;
    case REWARD_ITEM_CHIPS: return &rewardItemChips;
    case REWARD_ITEM_CHEST: return &rewardItemChest;
    case REWARD_ITEM_DAUBX1: return &rewardItemDaubx1;
    case REWARD_ITEM_INSTANTX1: return &rewardItemInstantx1;
    case REWARD_ITEM_DAUBX2: return &rewardItemDaubx2;
    case REWARD_ITEM_DAUBX3: return &rewardItemDaubx3;
    case REWARD_ITEM_DAUBX4: return &rewardItemDaubx4;
    case REWARD_ITEM_INSTANTX2: return &rewardItemInstantx2;
    case REWARD_USED_CHIPS: return &rewardUsedChips;
    }
    return nullptr;
}

void StaticVars::initRewardData() {
    // Encoded once and copied into each counter.
    const std::string zero = convertToEncString(0);
    for (int t = REWARD_XP; t <= REWARD_USED_CHIPS; ++t) *counterFor(static_cast<RewardType>(t)) = zero;
}

int StaticVars::getReward(RewardType type) {
    std::string* counter = counterFor(type);
    return counter ? convertToDecInteger(*counter) : 0;
}

void StaticVars::increaseReward(RewardType type, int amount) {
    std::string* counter = counterFor(type);
    if (!counter) return;
    // Added in 64 bits, then clamped: a counter at INT_MAX - 2 raised by 5 ends at INT_MAX. A
    // negative amount lowers the counter, and nothing stops it at 0.
    long long sum = static_cast<long long>(convertToDecInteger(*counter)) + amount;
    *counter = convertToEncString(saturate(sum));
}

void StaticVars::reset() {
    s_message_life = kMessageLife;
    s_autodaub_base_cost = kAutodaubBaseCost;
    s_cardchange_base_cost = kCardchangeBaseCost;
    s_daily_base = kDailyBase;
    s_daily_level_base = kDailyLevelBase;
    s_bonus_coin = kBonusCoin;
    s_bonus_chip = kBonusChip;
    s_gameMode = kGameMode;

    // The five product lists share one element type and can be cleared in a loop; the lists below
    // differ in type and are cleared singly.
    for (auto* list : {&s_coinProducts, &s_chipProducts, &s_keyProducts, &s_itemProducts, &s_superitemProducts})
        list->clear();
    s_themePacket.clear();
    s_hotelPacket.clear();
    s_promotionPacket.clear();
    s_newsPacket.clear();
    s_maxBetInfo.clear();

    releaseHeld(s_userPacket);
    releaseHeld(s_eventPacket);
    releaseHeld(s_bingoPacket);

    s_isMusicOn = false;
    s_isSoundOn = false;
    s_isNotificationOn = false;
    // Only forgotten, not released: no reference to the bar is held here.
    s_topBar = nullptr;

    s_collections.clear();
    s_rewarded.clear();
    s_sound_prefix.clear();
    eventDidOpened = false;

    // Back to empty strings as at load, not to the protected 0 that initRewardData writes.
    for (int t = REWARD_XP; t <= REWARD_USED_CHIPS; ++t) counterFor(static_cast<RewardType>(t))->clear();
}

int StaticVars::getPowerCount() {
    const Model::UserPacket* u = s_userPacket;
    if (!u) return 0;
    // The leading 0LL makes each addition 64-bit; nine plain ints could overflow before saturate
    // sees the sum.
    long long sum = 0LL + u->itemCoins + u->itemChips + u->itemChest + u->itemDaubx1 + u->itemDaubx2 +
                    u->itemDaubx3 + u->itemDaubx4 + u->itemInstantx1 + u->itemInstantx2;
    return saturate(sum);
}

// Each packet is handled on its own: the cast gives null for a null entry or another packet type,
// and the held data then stays as it was. requirePositiveUserId decides about a player whose id is
// 0 or less: when true that player is ignored, when false the contents are taken but the id is
// not.
void StaticVars::mergePackets(const Model::PacketMap& packets, bool requirePositiveUserId) {
    if (auto* user = dynamic_cast<Model::UserPacket*>(packets.at("USER_PACKET"))) {
        if (user->userId > 0) {
            replaceHeld(s_userPacket, user);
        } else if (!requirePositiveUserId) {
            // An answer without a user id must not turn every later request into user 0.
            int keptId = s_userPacket ? s_userPacket->userId : 0;
            // The old id has to be read before this call, which releases the packet holding it.
            // With user 42 held and an answer carrying id 0, the new counts are stored under 42;
            // with no player held the id becomes 0. The id is written to the clone, not to the
            // answer's packet.
            replaceHeld(s_userPacket, user);
            s_userPacket->userId = keptId;
        }
    }
    if (auto* collection = dynamic_cast<Model::CollectionPacket*>(packets.at("COLLECTION_PACKET"))) {
        // A non-empty map replaces the old one whole, so hotels absent from it disappear. An empty
        // one is taken as "not sent" and cannot clear what is held; the same goes for the rewards.
        if (!collection->collections.empty()) s_collections = collection->collections;
        if (!collection->rewarded.empty()) s_rewarded = collection->rewarded;
    }
    if (auto* bingo = dynamic_cast<Model::BingoPacket*>(packets.at("BINGOCONFIG_PACKET"))) {
        replaceHeld(s_bingoPacket, bingo);
    }
}

void StaticVars::updatePacket(Model::ResponseData* response) {
    // The same test the handlers use: an answer they accept is always merged.
    if (!isResponseOK(response)) return;
    // Strict form: a player without a positive id leaves the held one untouched.
    mergePackets(*response->packets, true);
}

void StaticVars::updatePacket(const Model::PacketMap* packets) {
    if (!Model::hasSuccessfulResult(packets)) return;
    mergePackets(*packets, false);
}

// Counts different items owned, not copies: counts of 3, 0 and 1 give 2.
int StaticVars::getCollectionCount(int hotel) {
    auto it = s_collections.find(hotel);
    if (it == s_collections.end()) return 0;
    return static_cast<int>(std::count_if(it->second.begin(), it->second.end(), [](int c) { return c > 0; }));
}

// Full sets equal the smallest item count: 3, 2 and 5 make two sets, and a single 0 makes none.
// The empty test is needed because min_element would return end(), which must not be dereferenced.
int StaticVars::getCollectionCompletionCount(int hotel) {
    auto it = s_collections.find(hotel);
    if (it == s_collections.end() || it->second.empty()) return 0;
    return *std::min_element(it->second.begin(), it->second.end());
}

int StaticVars::getCollectionCompletionCount() {
    long long sum = 0;
    int hotels = static_cast<int>(s_collections.size());
    // Relies on hotels being numbered from 1 without gaps, since the map's size serves as the last
    // number.
    for (int h = 1; h <= hotels; ++h) sum += getCollectionCompletionCount(h);
    return saturate(sum);
}

int StaticVars::getCollectionRewardedCount(int hotel) {
    // Checked while still signed: hotel 0 would turn into a huge index after the cast. Hotel 1
    // reads element 0.
    if (hotel < 1 || hotel > static_cast<int>(s_rewarded.size())) return 0;
    return s_rewarded[static_cast<size_t>(hotel - 1)];
}

int StaticVars::getCollectionRewardedCount() {
    long long sum = 0;
    for (int r : s_rewarded) sum += r;
    return saturate(sum);
}

// index counts from 0. A result of 0 means either no copy owned or an unknown hotel or index.
int StaticVars::getCollectionItem(int hotel, int index) {
    auto it = s_collections.find(hotel);
    if (it == s_collections.end() || index < 0 || index >= static_cast<int>(it->second.size())) return 0;
    return it->second[static_cast<size_t>(index)];
}

int StaticVars::getCollectionCompleteCount() {
    int count = 0;
    int hotels = static_cast<int>(s_collections.size());
    for (int h = 1; h <= hotels; ++h) {
        // A hotel counts once, either with exactly 16 different items owned or with a reward
        // already taken, even if fewer items are owned now. Rewards of hotels numbered above the
        // size of s_collections are not looked at.
        if (getCollectionCount(h) == 16 || getCollectionRewardedCount(h) > 0) ++count;
    }
    return count;
}
