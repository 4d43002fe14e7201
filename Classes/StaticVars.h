#pragma once
// The process-wide game state: the player, the login lists, the server's tuning values, the bet
// table, the collections and the reward counters of a bingo game. Main thread only.
#include "Model.h"
#include "base/Vector.h"

#include <map>
#include <string>
#include <vector>

class TopBar;

enum RewardType {
    REWARD_XP = 1,
    REWARD_COINS = 2,
    REWARD_CHIPS = 3,
    REWARD_KEYS = 4,
    REWARD_CHEST = 5,
    REWARD_ITEM_COINS = 6,
    REWARD_ITEM_CHIPS = 7,
    REWARD_ITEM_CHEST = 8,
    REWARD_ITEM_DAUBX1 = 9,
    REWARD_ITEM_INSTANTX1 = 10,
    REWARD_ITEM_DAUBX2 = 11,
    REWARD_ITEM_DAUBX3 = 12,
    REWARD_ITEM_DAUBX4 = 13,
    REWARD_ITEM_INSTANTX2 = 14,
    REWARD_USED_CHIPS = 15,
};

class StaticVars {
public:
    StaticVars() = delete;

    // Tuning values, overwritten by the answer parser.
    static int s_message_life;
    static int s_autodaub_base_cost;
    static int s_cardchange_base_cost;
    static int s_daily_base;
    static int s_daily_level_base;
    static int s_bonus_coin;
    static int s_bonus_chip;
    static int s_gameMode;

    // Login lists; each element retained. Index of a theme or hotel = its number - 1.
    static engine::Vector<Model::ThemePacket*> s_themePacket;
    static engine::Vector<Model::HotelPacket*> s_hotelPacket;
    static engine::Vector<Model::PromotionPacket*> s_promotionPacket;
    static engine::Vector<Model::NewsPacket*> s_newsPacket;
    static engine::Vector<Model::ProductPacket*> s_coinProducts;
    static engine::Vector<Model::ProductPacket*> s_chipProducts;
    static engine::Vector<Model::ProductPacket*> s_keyProducts;
    static engine::Vector<Model::ProductPacket*> s_itemProducts;
    static engine::Vector<Model::ProductPacket*> s_superitemProducts;

    // Bet table from "bet_data", written by the answer parser.
    static std::vector<Model::BetInfoPacket> s_maxBetInfo;

    // Held packets: one reference each, or null.
    static Model::UserPacket* s_userPacket;
    static Model::EventPacket* s_eventPacket;
    static Model::BingoPacket* s_bingoPacket;

    static bool s_isMusicOn;
    static bool s_isSoundOn;
    static bool s_isNotificationOn;
    static TopBar* s_topBar;

    // Hotel number -> count of each of its items; rewards taken at index hotel number - 1.
    static std::map<int, std::vector<int>> s_collections;
    static std::vector<int> s_rewarded;

    static std::string s_sound_prefix;
    static bool eventDidOpened;

    // Reward counters of a bingo game, held as protected numbers.
    static std::string rewardXP;
    static std::string rewardCoins;
    static std::string rewardChips;
    static std::string rewardKeys;
    static std::string rewardChest;
    static std::string rewardItemCoins;
    static std::string rewardItemChips;
    static std::string rewardItemChest;
    static std::string rewardItemDaubx1;
    static std::string rewardItemInstantx1;
    static std::string rewardItemDaubx2;
    static std::string rewardItemDaubx3;
    static std::string rewardItemDaubx4;
    static std::string rewardItemInstantx2;
    static std::string rewardUsedChips;

    // Every counter becomes the protected number 0.
    static void initRewardData();
    // Plain value of a counter; 0 for a type outside 1 to 15.
    static int getReward(RewardType type);
    // Adds amount, saturating at the int range; a type outside 1 to 15 changes nothing.
    static void increaseReward(RewardType type, int amount);
    // Sum of the player's nine power-item counts; 0 without a player.
    static int getPowerCount();

    // Merges a successful answer: the player (when its user id is above 0), the collections and
    // the bingo configuration.
    static void updatePacket(Model::ResponseData* response);
    // The same on a bare packet map (store answers relayed by the Java side): the player is
    // replaced without the user id test, but a user id of 0 keeps the held one.
    static void updatePacket(const Model::PacketMap* packets);

    static void refreshTopBar();

    // Every member back to its value at the library's load: lists emptied (their packets
    // released), held packets released, tuning values, switches, collections, bet table and reward
    // counters to their start. For a restart of the whole game state (tests, tools).
    static void reset();

    static int getCollectionCount(int hotel);
    static int getCollectionCompletionCount(int hotel);
    static int getCollectionCompletionCount();
    static int getCollectionRewardedCount(int hotel);
    static int getCollectionRewardedCount();
    static int getCollectionItem(int hotel, int index);
    static int getCollectionCompleteCount();

private:
    static std::string* counterFor(RewardType type);
    static void mergePackets(const Model::PacketMap& packets, bool requirePositiveUserId);
};
