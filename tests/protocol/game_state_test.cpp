// The global game state: merging answers, the reward counters, the collection queries and the
// reset to the start values.
#include "HttpUtil.h"
#include "ProtocolTestUtil.h"
#include "StaticVars.h"
#include "TopBar.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

using namespace Model;
using protocoltest::ProtocolTest;

namespace {

// JSON texts go through HttpUtil::parse into StaticVars::updatePacket, either inside a
// ResponseData or as a bare packet map, and the static members of StaticVars are then read back.
// Later groups skip the JSON where they can and set those members directly to test the reward
// counters, the collection queries and reset(). As the state is static, every test depends on the
// clean start from ProtocolTest, and the Rewards and Collections set-ups add their values after
// it. Reference counts are checked along the way, because the state owns the packets it keeps.
class Merge : public ProtocolTest {
protected:
    // A response as the request completion makes it, resultCode copied from the result packet.
    static ResponseData* respond(const std::string& text) {
        auto* response = new ResponseData();
        response->packets = HttpUtil::parse(text.c_str());
        // Without a result packet, resultCode keeps the value it was constructed with. The caller
        // owns the response and frees it with releaseResponseData.
        if (auto* r = response->packetAs<ResultPacket>("RESULT_PACKET")) response->resultCode = r->status;
        return response;
    }
    // The response is gone when this returns, so whatever a test reads afterwards must be the
    // state's own copy or reference.
    static void merge(const std::string& text) {
        ResponseData* response = respond(text);
        StaticVars::updatePacket(response);
        releaseResponseData(response);
    }
    // The same merge through the other overload; the parsed map is freed on return.
    static void mergeMap(const std::string& text) {
        auto map = HttpUtil::parse(text.c_str());
        StaticVars::updatePacket(map.get());
    }
    // Id and coins are written as quoted text. The check code is there so that a later answer
    // without one can be seen to clear it.
    static std::string user(const char* id, const char* coins) {
        return std::string("\"user_packet\": {\"user_id\": \"") + id + "\", \"coins\": \"" + coins +
               "\", \"check_code\": \"cc\"}";
    }
    // The status is a bare number: the quoted "0" used further down does not count as success.
    static const char* ok() { return "\"result_packet\": {\"status\": 0}"; }
};

TEST_F(Merge, UserPacketIsClonedAndHeldBeyondTheFrame) {
    merge(std::string("{") + ok() + ", " + user("17", "500") + "}");
    // Draining the pool drops any autoreleased reference, so the count of 1 below is the one the
    // state itself holds.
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
    // Three ways to fail: a status other than 0, a status given as text, and no result packet at
    // all. Each carries its own coin figure, so a wrong merge shows which text got through.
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
    // The casts choose the overload, since a plain nullptr would fit both. Null is accepted and
    // changes nothing.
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
    // An id other than zero does replace the held one, here 17 by 23.
    mergeMap(std::string("{") + ok() + ", " + user("23", "900") + "}");
    EXPECT_EQ(StaticVars::s_userPacket->userId, 23);
}

TEST_F(Merge, PacketMapFormTakesAUserWithoutIdWhenNoneIsHeld) {
    // No user is held at the start of the test, so there is no id to protect and the record is
    // taken with id 0.
    mergeMap(std::string("{") + ok() + ", \"user_packet\": {\"coins\": \"5\"}}");
    ASSERT_NE(StaticVars::s_userPacket, nullptr);
    EXPECT_EQ(StaticVars::s_userPacket->userId, 0);
    EXPECT_EQ(StaticVars::s_userPacket->coins, 5);
}

TEST_F(Merge, EmptyCollectionMapOrRewardedListKeepsWhatIsHeld) {
    // Values unlike those in the answer, so that keeping and replacing can be told apart.
    StaticVars::s_collections = {{1, {1, 1}}};
    StaticVars::s_rewarded = {4};
    merge(std::string("{") + ok() +
          ", \"collection_packet\": [], \"collection_info_packet\": {\"completion\": [], \"rewarded\": [0, 2]}}");
    EXPECT_EQ(StaticVars::s_collections, (std::map<int, std::vector<int>>{{1, {1, 1}}}));
    EXPECT_EQ(StaticVars::s_rewarded, (std::vector<int>{0, 2}));

    // A filled map replaces the old one as a whole: set 1 disappears instead of being joined by
    // set 2. The rewarded list is not in this answer and stays.
    merge(std::string("{") + ok() + ", \"collection_packet\": [{\"id\": 2, \"values\": [3]}]}");
    EXPECT_EQ(StaticVars::s_collections, (std::map<int, std::vector<int>>{{2, {3}}}));
    EXPECT_EQ(StaticVars::s_rewarded, (std::vector<int>{0, 2}));
}

TEST_F(Merge, BingoConfigurationIsReplacedWithDefaultsForMissingKeys) {
    merge(std::string("{") + ok() + ", \"config_packet\": {\"bot_count\": 80, \"item_cool\": 5}}");
    ASSERT_NE(StaticVars::s_bingoPacket, nullptr);
    EXPECT_EQ(StaticVars::s_bingoPacket->botCount, 80);
    EXPECT_EQ(StaticVars::s_bingoPacket->itemCool, 5);
    // item_cool is left out, and it returns to its default of 20 rather than keeping the 5 from
    // the answer before.
    merge(std::string("{") + ok() + ", \"config_packet\": {\"bot_count\": 10}}");
    EXPECT_EQ(StaticVars::s_bingoPacket->botCount, 10);
    EXPECT_EQ(StaticVars::s_bingoPacket->itemCool, 20);
    engine::AutoreleasePool::drain();
    EXPECT_EQ(StaticVars::s_bingoPacket->getReferenceCount(), 1u);
}

TEST_F(Merge, PowerCountSumsTheNineItems) {
    EXPECT_EQ(StaticVars::getPowerCount(), 0);
    // The nine items hold 1 to 9, which makes 45; the 100 keys are there to show that they are not
    // counted.
    merge(std::string("{") + ok() +
          ", \"user_packet\": {\"user_id\": \"1\", \"item_coins\": \"1\", \"item_chips\": \"2\", \"item_chest\": "
          "\"3\", \"item_daubx1\": \"4\", \"item_daubx2\": \"5\", \"item_daubx3\": \"6\", \"item_daubx4\": \"7\", "
          "\"item_instantx1\": \"8\", \"item_instantx2\": \"9\", \"keys\": \"100\"}}");
    EXPECT_EQ(StaticVars::getPowerCount(), 45);
    // The other eight items still add 44, which would overflow an int, so the sum has to stop at
    // INT_MAX.
    StaticVars::s_userPacket->itemCoins = INT_MAX;
    EXPECT_EQ(StaticVars::getPowerCount(), INT_MAX);
}

// ---- reward counters ------------------------------------------------------------------------

class Rewards : public ProtocolTest {
protected:
    void SetUp() override {
        ProtocolTest::SetUp();
        // Must follow the base set-up, which leaves the counters as empty strings; this gives them
        // their starting zeros.
        StaticVars::initRewardData();
    }
};

TEST_F(Rewards, StartAtZeroAndCountEachTypeApart) {
    for (int t = REWARD_XP; t <= REWARD_USED_CHIPS; ++t) EXPECT_EQ(StaticVars::getReward(RewardType(t)), 0) << t;
    // Negative amounts are allowed, which lets a counter go below zero: two steps of -1 give -2,
    // while coins and XP are unaffected.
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
    // 0 and 16 lie just outside the two ends of the range, -1 and 1000 further out.
    for (int t : {0, 16, -1, 1000}) {
        StaticVars::increaseReward(RewardType(t), 5);
        EXPECT_EQ(StaticVars::getReward(RewardType(t)), 0) << t;
    }
    // Goes over the valid types as well, in case one of the amounts of 5 was put on a neighbouring
    // counter.
    for (int t = REWARD_XP; t <= REWARD_USED_CHIPS; ++t) EXPECT_EQ(StaticVars::getReward(RewardType(t)), 0) << t;
}

TEST_F(Rewards, SumsSaturateAtTheIntRange) {
    StaticVars::increaseReward(REWARD_COINS, INT_MAX);
    StaticVars::increaseReward(REWARD_COINS, INT_MAX);
    EXPECT_EQ(StaticVars::getReward(REWARD_COINS), INT_MAX);
    // The stored value is the clamped one and the surplus is forgotten, so taking 1 away gives
    // INT_MAX - 1 at once.
    StaticVars::increaseReward(REWARD_COINS, -1);
    EXPECT_EQ(StaticVars::getReward(REWARD_COINS), INT_MAX - 1);
    StaticVars::increaseReward(REWARD_ITEM_CHIPS, INT_MIN);
    StaticVars::increaseReward(REWARD_ITEM_CHIPS, -5);
    EXPECT_EQ(StaticVars::getReward(REWARD_ITEM_CHIPS), INT_MIN);
}

TEST_F(Rewards, CountersBeforeInitReadZero) {
    // An empty string is the state before initRewardData. It reads as 0 and can be added to, so 3
    // on top of it gives 3.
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
        // Set 1 has all sixteen pieces and set 2 lacks the one at index 7, so one set is complete
        // and the other is just short of it.
        std::vector<int> fifteen(16, 1);
        fifteen[7] = 0;
        StaticVars::s_collections = {{1, std::vector<int>(16, 1)}, {2, fifteen}};
        // Entries follow the set numbers from 1: set 1 has been rewarded 0 times and set 2 twice.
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
    // Set 2 is found at index 1 of the list. Set 0 and set 3 have no entry and give 0 instead of
    // reading outside it.
    EXPECT_EQ(StaticVars::getCollectionRewardedCount(2), 2);
    EXPECT_EQ(StaticVars::getCollectionRewardedCount(3), 0);
    EXPECT_EQ(StaticVars::getCollectionRewardedCount(), 2);
    EXPECT_EQ(StaticVars::getCollectionItem(1, 15), 1);
    // Piece indexes run from 0 to 15. The next index, a negative one and an unknown set all read
    // as 0.
    EXPECT_EQ(StaticVars::getCollectionItem(1, 16), 0);
    EXPECT_EQ(StaticVars::getCollectionItem(1, -1), 0);
    EXPECT_EQ(StaticVars::getCollectionItem(2, 7), 0);
    EXPECT_EQ(StaticVars::getCollectionItem(9, 0), 0);
}

TEST_F(Collections, CompletedSetsAreTheSmallestCount) {
    StaticVars::s_collections = {{1, std::vector<int>(16, 3)}, {2, {}}};
    // Fifteen pieces are held three times and this one twice, so only two full sets can be made.
    StaticVars::s_collections[1][4] = 2;
    StaticVars::s_rewarded.clear();
    EXPECT_EQ(StaticVars::getCollectionCompletionCount(1), 2);
    // An empty set has no smallest count to take, and it gives 0.
    EXPECT_EQ(StaticVars::getCollectionCompletionCount(2), 0);
    EXPECT_EQ(StaticVars::getCollectionCompletionCount(), 2);
    // This counts sets, not copies: set 1 counts once although it can be completed twice.
    EXPECT_EQ(StaticVars::getCollectionCompleteCount(), 1);
}

TEST_F(Collections, FilledFromALoginAnswer) {
    // Without clearing, the last check would prove nothing, as the set-up also leaves set 2
    // rewarded twice.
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

// ---- reset ----------------------------------------------------------------------------------

// One member of the game state: a change away from its start value and the test of that value.
struct Member {
    // Named in the failure messages, since one loop covers all members.
    std::string name;
    // Must really move the member off its start value and leave every other listed member alone,
    // because the reset test checks each one just before changing it.
    std::function<void()> change;
    std::function<bool()> atStart;
};

// pushBack retains the packet and release() gives up the reference from new, so the list is the
// only owner and reset() can free it. The list is captured by reference, which is fine for a
// static that outlives the closure.
template <class T>
Member listMember(const std::string& name, engine::Vector<T*>& list) {
    return {name, [&list] {
                auto* packet = new T();
                list.pushBack(packet);
                packet->release();
            },
            [&list] { return list.empty(); }};
}

// The reference from new passes straight to the state, so there is no release here; reset() has to
// give it up.
template <class T>
Member heldMember(const std::string& name, T*& held) {
    return {name, [&held] { held = new T(); }, [&held] { return held == nullptr; }};
}

// -7 is none of the start values in use. The start is captured by value because the parameter is
// gone when the test runs.
Member intMember(const std::string& name, int& value, int start) {
    return {name, [&value] { value = -7; }, [&value, start] { return value == start; }};
}

// Fits only flags that start as false.
Member flagMember(const std::string& name, bool& value) {
    return {name, [&value] { value = true; }, [&value] { return !value; }};
}

// Changes the counter through increaseReward but looks at the string itself, so a type paired with
// the wrong counter is caught as "did not change". The start value is empty text, not a stored
// zero.
Member counterMember(const std::string& name, std::string& counter, RewardType type) {
    return {name, [type] { StaticVars::increaseReward(type, 3); }, [&counter] { return counter.empty(); }};
}

// The reset test knows only what is listed here, so a member added to StaticVars needs an entry
// too.
std::vector<Member> everyMember() {
    using S = StaticVars;
    std::vector<Member> members = {
        intMember("message_life", S::s_message_life, 5),
        intMember("autodaub_base_cost", S::s_autodaub_base_cost, 2),
        intMember("cardchange_base_cost", S::s_cardchange_base_cost, 2),
        intMember("daily_base", S::s_daily_base, 500),
        intMember("daily_level_base", S::s_daily_level_base, 100),
        intMember("bonus_coin", S::s_bonus_coin, 200),
        intMember("bonus_chip", S::s_bonus_chip, 5),
        intMember("gameMode", S::s_gameMode, 1),
        listMember("themes", S::s_themePacket),
        listMember("hotels", S::s_hotelPacket),
        listMember("promotions", S::s_promotionPacket),
        listMember("news", S::s_newsPacket),
        listMember("coin products", S::s_coinProducts),
        listMember("chip products", S::s_chipProducts),
        listMember("key products", S::s_keyProducts),
        listMember("item products", S::s_itemProducts),
        listMember("super item products", S::s_superitemProducts),
        {"bet table", [] { S::s_maxBetInfo = {{1, 100}}; }, [] { return S::s_maxBetInfo.empty(); }},
        heldMember("user", S::s_userPacket),
        heldMember("event", S::s_eventPacket),
        heldMember("bingo", S::s_bingoPacket),
        flagMember("music", S::s_isMusicOn),
        flagMember("sound", S::s_isSoundOn),
        flagMember("notification", S::s_isNotificationOn),
        flagMember("eventDidOpened", S::eventDidOpened),
        // The state points at the bar without holding it; the bar goes with the frame's pool.
        {"top bar", [] { S::s_topBar = TopBar::create(nullptr); }, [] { return S::s_topBar == nullptr; }},
        {"collections", [] { S::s_collections = {{1, std::vector<int>(16, 1)}}; },
         [] { return S::s_collections.empty(); }},
        {"rewarded", [] { S::s_rewarded = {1}; }, [] { return S::s_rewarded.empty(); }},
        {"sound prefix", [] { S::s_sound_prefix = "w_"; }, [] { return S::s_sound_prefix.empty(); }},
    };
    // Pairs each string with the type that increaseReward writes to it.
    const std::pair<std::string*, RewardType> counters[] = {
        {&S::rewardXP, REWARD_XP},
        {&S::rewardCoins, REWARD_COINS},
        {&S::rewardChips, REWARD_CHIPS},
        {&S::rewardKeys, REWARD_KEYS},
        {&S::rewardChest, REWARD_CHEST},
        {&S::rewardItemCoins, REWARD_ITEM_COINS},
        {&S::rewardItemChips, REWARD_ITEM_CHIPS},
        {&S::rewardItemChest, REWARD_ITEM_CHEST},
        {&S::rewardItemDaubx1, REWARD_ITEM_DAUBX1},
        {&S::rewardItemInstantx1, REWARD_ITEM_INSTANTX1},
        {&S::rewardItemDaubx2, REWARD_ITEM_DAUBX2},
        {&S::rewardItemDaubx3, REWARD_ITEM_DAUBX3},
        {&S::rewardItemDaubx4, REWARD_ITEM_DAUBX4},
        {&S::rewardItemInstantx2, REWARD_ITEM_INSTANTX2},
        {&S::rewardUsedChips, REWARD_USED_CHIPS},
    };
    // The closure keeps a reference to the static string behind c.first, not to this local array,
    // so it stays valid after the return.
    for (const auto& c : counters) members.push_back(counterMember("reward " + std::to_string(c.second), *c.first, c.second));
    return members;
}

using StaticVarsReset = ProtocolTest;

TEST_F(StaticVarsReset, PutsEveryMemberBackToItsValueAtLoad) {
    const std::vector<Member> members = everyMember();
    // Each member is checked twice before the reset: the first check catches a value left over
    // from elsewhere, the second makes sure the final loop cannot pass on a member that never
    // moved.
    for (const Member& m : members) {
        ASSERT_TRUE(m.atStart()) << m.name << " at the test's start";
        m.change();
        ASSERT_FALSE(m.atStart()) << m.name << " did not change";
    }
    // One reset for all, after every change, so the members are put back together and not one at a
    // time.
    StaticVars::reset();
    for (const Member& m : members) EXPECT_TRUE(m.atStart()) << m.name;
}

TEST_F(StaticVarsReset, ReleasesTheListsAndTheHeldPacketsOnce) {
    auto* theme = new ThemePacket();
    auto* user = new UserPacket();
    auto* event = new EventPacket();
    auto* bingo = new BingoPacket();
    StaticVars::s_themePacket.pushBack(theme);
    StaticVars::s_coinProducts.pushBack(new ProductPacket());
    // Gives up the reference from new, leaving the list as the product's only owner. The theme
    // keeps its own and is held twice.
    StaticVars::s_coinProducts.at(0)->release();
    StaticVars::s_userPacket = user;
    StaticVars::s_eventPacket = event;
    StaticVars::s_bingoPacket = bingo;
    // The state took over the reference from new, so the test needs one of its own to look at
    // these packets after the reset.
    for (engine::Ref* kept : std::vector<engine::Ref*>{user, event, bingo}) kept->retain();
    // Only differences from this figure are compared, so other live objects do not matter.
    const long alive = engine::Ref::liveCount();

    StaticVars::reset();
    EXPECT_EQ(engine::Ref::liveCount(), alive - 1) << "the product the list alone held is freed";
    for (engine::Ref* kept : std::vector<engine::Ref*>{theme, user, event, bingo}) {
        EXPECT_EQ(kept->getReferenceCount(), 1u);
        // Drops the test's reference, the last one, and frees the packet.
        kept->release();
    }
    // The packets are freed by now, so this also needs the first reset to have cleared the
    // pointers. One product and four kept packets make the 5.
    StaticVars::reset();
    EXPECT_EQ(engine::Ref::liveCount(), alive - 5) << "a second reset releases nothing more";
}

} // namespace
