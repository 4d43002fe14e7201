// The global game state: merging answers, the reward counters and the collection queries.
#include "HttpUtil.h"
#include "ProtocolTestUtil.h"
#include "StaticVars.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace Model;
using protocoltest::ProtocolTest;

namespace {

class Merge : public ProtocolTest {
protected:
    // A response as the request completion makes it, resultCode copied from the result packet.
    static ResponseData* respond(const std::string& text) {
        auto* response = new ResponseData();
        response->packets = HttpUtil::parse(text.c_str());
        if (auto* r = response->packetAs<ResultPacket>("RESULT_PACKET")) response->resultCode = r->status;
        return response;
    }
    static void merge(const std::string& text) {
        ResponseData* response = respond(text);
        StaticVars::updatePacket(response);
        releaseResponseData(response);
    }
    static void mergeMap(const std::string& text) {
        auto map = HttpUtil::parse(text.c_str());
        StaticVars::updatePacket(map.get());
    }
    static std::string user(const char* id, const char* coins) {
        return std::string("\"user_packet\": {\"user_id\": \"") + id + "\", \"coins\": \"" + coins +
               "\", \"check_code\": \"cc\"}";
    }
    static const char* ok() { return "\"result_packet\": {\"status\": 0}"; }
};

TEST_F(Merge, UserPacketIsClonedAndHeldBeyondTheFrame) {
    merge(std::string("{") + ok() + ", " + user("17", "500") + "}");
    engine::AutoreleasePool::drain();
    ASSERT_NE(StaticVars::s_userPacket, nullptr);
    EXPECT_EQ(StaticVars::s_userPacket->userId, 17);
    EXPECT_EQ(StaticVars::s_userPacket->coins, 500);
    EXPECT_EQ(StaticVars::s_userPacket->getReferenceCount(), 1u);

    // The next merge replaces the record as a whole.
    merge(std::string("{") + ok() + ", \"user_packet\": {\"user_id\": \"17\"}}");
    EXPECT_EQ(StaticVars::s_userPacket->coins, 0);
    EXPECT_EQ(StaticVars::s_userPacket->checkCode, "");
}

TEST_F(Merge, NothingIsMergedFromAnAnswerThatFailsTheSuccessTest) {
    merge(std::string("{") + ok() + ", " + user("17", "500") + "}");
    const std::vector<std::string> failing = {
        "{\"result_packet\": {\"status\": 1}, " + user("17", "1") + "}",
        "{\"result_packet\": {\"status\": \"0\"}, " + user("17", "2") + "}",
        "{" + user("17", "3") + "}",
    };
    for (const std::string& text : failing) {
        merge(text);
        mergeMap(text);
        EXPECT_EQ(StaticVars::s_userPacket->coins, 500) << text;
    }
    StaticVars::updatePacket(static_cast<ResponseData*>(nullptr));
    StaticVars::updatePacket(static_cast<const PacketMap*>(nullptr));
    EXPECT_EQ(StaticVars::s_userPacket->coins, 500);
}

TEST_F(Merge, AnAnswerThatPassesTheSuccessTestIsMergedWhateverItsResultCode) {
    // A creator that never copied the status leaves resultCode at -1; the handler's test passes.
    auto* response = new ResponseData();
    response->packets = HttpUtil::parse((std::string("{") + ok() + ", " + user("9", "70") + "}").c_str());
    ASSERT_TRUE(isResponseOK(response));
    StaticVars::updatePacket(response);
    releaseResponseData(response);
    ASSERT_NE(StaticVars::s_userPacket, nullptr);
    EXPECT_EQ(StaticVars::s_userPacket->coins, 70);
}

TEST_F(Merge, UserIdZeroNeverReplacesThePlayersId) {
    merge(std::string("{") + ok() + ", " + user("17", "500") + "}");
    // Response form: the packet is not taken at all.
    merge(std::string("{") + ok() + ", " + user("0", "1") + "}");
    EXPECT_EQ(StaticVars::s_userPacket->userId, 17);
    EXPECT_EQ(StaticVars::s_userPacket->coins, 500);
    // Packet-map form (relayed store answers): the record is taken, the id kept.
    mergeMap(std::string("{") + ok() + ", \"user_packet\": {\"user_id\": 17, \"coins\": \"800\"}}");
    EXPECT_EQ(StaticVars::s_userPacket->userId, 17);
    EXPECT_EQ(StaticVars::s_userPacket->coins, 800);
    mergeMap(std::string("{") + ok() + ", " + user("23", "900") + "}");
    EXPECT_EQ(StaticVars::s_userPacket->userId, 23);
}

TEST_F(Merge, PacketMapFormTakesAUserWithoutIdWhenNoneIsHeld) {
    mergeMap(std::string("{") + ok() + ", \"user_packet\": {\"coins\": \"5\"}}");
    ASSERT_NE(StaticVars::s_userPacket, nullptr);
    EXPECT_EQ(StaticVars::s_userPacket->userId, 0);
    EXPECT_EQ(StaticVars::s_userPacket->coins, 5);
}

TEST_F(Merge, EmptyCollectionMapOrRewardedListKeepsWhatIsHeld) {
    StaticVars::s_collections = {{1, {1, 1}}};
    StaticVars::s_rewarded = {4};
    merge(std::string("{") + ok() +
          ", \"collection_packet\": [], \"collection_info_packet\": {\"completion\": [], \"rewarded\": [0, 2]}}");
    EXPECT_EQ(StaticVars::s_collections, (std::map<int, std::vector<int>>{{1, {1, 1}}}));
    EXPECT_EQ(StaticVars::s_rewarded, (std::vector<int>{0, 2}));

    merge(std::string("{") + ok() + ", \"collection_packet\": [{\"id\": 2, \"values\": [3]}]}");
    EXPECT_EQ(StaticVars::s_collections, (std::map<int, std::vector<int>>{{2, {3}}}));
    EXPECT_EQ(StaticVars::s_rewarded, (std::vector<int>{0, 2}));
}

TEST_F(Merge, BingoConfigurationIsReplacedWithDefaultsForMissingKeys) {
    merge(std::string("{") + ok() + ", \"config_packet\": {\"bot_count\": 80, \"item_cool\": 5}}");
    ASSERT_NE(StaticVars::s_bingoPacket, nullptr);
    EXPECT_EQ(StaticVars::s_bingoPacket->botCount, 80);
    EXPECT_EQ(StaticVars::s_bingoPacket->itemCool, 5);
    merge(std::string("{") + ok() + ", \"config_packet\": {\"bot_count\": 10}}");
    EXPECT_EQ(StaticVars::s_bingoPacket->botCount, 10);
    EXPECT_EQ(StaticVars::s_bingoPacket->itemCool, 20);
    engine::AutoreleasePool::drain();
    EXPECT_EQ(StaticVars::s_bingoPacket->getReferenceCount(), 1u);
}

TEST_F(Merge, PowerCountSumsTheNineItems) {
    EXPECT_EQ(StaticVars::getPowerCount(), 0);
    merge(std::string("{") + ok() +
          ", \"user_packet\": {\"user_id\": \"1\", \"item_coins\": \"1\", \"item_chips\": \"2\", \"item_chest\": "
          "\"3\", \"item_daubx1\": \"4\", \"item_daubx2\": \"5\", \"item_daubx3\": \"6\", \"item_daubx4\": \"7\", "
          "\"item_instantx1\": \"8\", \"item_instantx2\": \"9\", \"keys\": \"100\"}}");
    EXPECT_EQ(StaticVars::getPowerCount(), 45);
    StaticVars::s_userPacket->itemCoins = INT_MAX;
    EXPECT_EQ(StaticVars::getPowerCount(), INT_MAX);
}

// ---- reward counters ------------------------------------------------------------------------

class Rewards : public ProtocolTest {
protected:
    void SetUp() override {
        ProtocolTest::SetUp();
        StaticVars::initRewardData();
    }
};

TEST_F(Rewards, StartAtZeroAndCountEachTypeApart) {
    for (int t = REWARD_XP; t <= REWARD_USED_CHIPS; ++t) EXPECT_EQ(StaticVars::getReward(RewardType(t)), 0) << t;
    StaticVars::increaseReward(REWARD_ITEM_DAUBX1, -1);
    StaticVars::increaseReward(REWARD_ITEM_DAUBX1, -1);
    StaticVars::increaseReward(REWARD_COINS, 1500);
    EXPECT_EQ(StaticVars::getReward(REWARD_ITEM_DAUBX1), -2);
    EXPECT_EQ(StaticVars::getReward(REWARD_COINS), 1500);
    EXPECT_EQ(StaticVars::getReward(REWARD_XP), 0);
    // Held only as protected text.
    EXPECT_EQ(StaticVars::rewardCoins.find("1500"), std::string::npos);
    EXPECT_EQ(StaticVars::rewardCoins.size(), 32u);
}

TEST_F(Rewards, TypesOutsideTheRangeReadZeroAndChangeNothing) {
    for (int t : {0, 16, -1, 1000}) {
        StaticVars::increaseReward(RewardType(t), 5);
        EXPECT_EQ(StaticVars::getReward(RewardType(t)), 0) << t;
    }
    for (int t = REWARD_XP; t <= REWARD_USED_CHIPS; ++t) EXPECT_EQ(StaticVars::getReward(RewardType(t)), 0) << t;
}

TEST_F(Rewards, SumsSaturateAtTheIntRange) {
    StaticVars::increaseReward(REWARD_COINS, INT_MAX);
    StaticVars::increaseReward(REWARD_COINS, INT_MAX);
    EXPECT_EQ(StaticVars::getReward(REWARD_COINS), INT_MAX);
    StaticVars::increaseReward(REWARD_COINS, -1);
    EXPECT_EQ(StaticVars::getReward(REWARD_COINS), INT_MAX - 1);
    StaticVars::increaseReward(REWARD_ITEM_CHIPS, INT_MIN);
    StaticVars::increaseReward(REWARD_ITEM_CHIPS, -5);
    EXPECT_EQ(StaticVars::getReward(REWARD_ITEM_CHIPS), INT_MIN);
}

TEST_F(Rewards, CountersBeforeInitReadZero) {
    StaticVars::rewardKeys.clear();
    EXPECT_EQ(StaticVars::getReward(REWARD_KEYS), 0);
    StaticVars::increaseReward(REWARD_KEYS, 3);
    EXPECT_EQ(StaticVars::getReward(REWARD_KEYS), 3);
}

// ---- collections ----------------------------------------------------------------------------

class Collections : public ProtocolTest {
protected:
    void SetUp() override {
        ProtocolTest::SetUp();
        std::vector<int> fifteen(16, 1);
        fifteen[7] = 0;
        StaticVars::s_collections = {{1, std::vector<int>(16, 1)}, {2, fifteen}};
        StaticVars::s_rewarded = {0, 2};
    }
};

TEST_F(Collections, Queries) {
    EXPECT_EQ(StaticVars::getCollectionCount(1), 16);
    EXPECT_EQ(StaticVars::getCollectionCount(2), 15);
    EXPECT_EQ(StaticVars::getCollectionCount(3), 0);
    EXPECT_EQ(StaticVars::getCollectionCompletionCount(1), 1);
    EXPECT_EQ(StaticVars::getCollectionCompletionCount(2), 0);
    EXPECT_EQ(StaticVars::getCollectionCompletionCount(), 1);
    EXPECT_EQ(StaticVars::getCollectionCompleteCount(), 2);
    EXPECT_EQ(StaticVars::getCollectionRewardedCount(0), 0);
    EXPECT_EQ(StaticVars::getCollectionRewardedCount(2), 2);
    EXPECT_EQ(StaticVars::getCollectionRewardedCount(3), 0);
    EXPECT_EQ(StaticVars::getCollectionRewardedCount(), 2);
    EXPECT_EQ(StaticVars::getCollectionItem(1, 15), 1);
    EXPECT_EQ(StaticVars::getCollectionItem(1, 16), 0);
    EXPECT_EQ(StaticVars::getCollectionItem(1, -1), 0);
    EXPECT_EQ(StaticVars::getCollectionItem(2, 7), 0);
    EXPECT_EQ(StaticVars::getCollectionItem(9, 0), 0);
}

TEST_F(Collections, CompletedSetsAreTheSmallestCount) {
    StaticVars::s_collections = {{1, std::vector<int>(16, 3)}, {2, {}}};
    StaticVars::s_collections[1][4] = 2;
    StaticVars::s_rewarded.clear();
    EXPECT_EQ(StaticVars::getCollectionCompletionCount(1), 2);
    EXPECT_EQ(StaticVars::getCollectionCompletionCount(2), 0);
    EXPECT_EQ(StaticVars::getCollectionCompletionCount(), 2);
    EXPECT_EQ(StaticVars::getCollectionCompleteCount(), 1);
}

TEST_F(Collections, FilledFromALoginAnswer) {
    StaticVars::s_collections.clear();
    StaticVars::s_rewarded.clear();
    auto* response = new ResponseData();
    response->packets = HttpUtil::parse(protocoltest::readFixture("collections.json").c_str());
    StaticVars::updatePacket(response);
    releaseResponseData(response);
    EXPECT_EQ(StaticVars::getCollectionItem(1, 2), 2);
    EXPECT_EQ(StaticVars::getCollectionItem(3, 1), 9);
    EXPECT_EQ(StaticVars::getCollectionRewardedCount(2), 2);
}

} // namespace
