// A power item order answered by game-server while a round is on screen: the server's player
// packet knows nothing of the round yet (its cost and card changes are charged, its item uses
// seen, only at the report), so the merged packet is corrected to what the device holds.
#include "PowerFixture.h"

#include "GameServerFixture.h"
#include "HttpUtil.h"
#include "SendRequest.h"

#include <array>
#include <string>

using namespace engine;
using namespace bingotest;

namespace {

const char* const kItemBundle = "com.brenmoorinteractive.quendiro.items_1";
// The first bundle adds this many of each of coins, chips, chest and single cell.
const int kBundleQuantity = 1;

class PowerOrder : public PowerTest {
protected:
    void SetUp() override {
        PowerTest::SetUp();
        ASSERT_TRUE(server.start(3));
        HttpUtil::setBaseAddress(server.baseURL());
        Model::ResponseData* login = testsupport::sendAndWait(
            frames, REQUEST::LOGIN_USER, "power-order::Pixel7::14::en::1.0.0::com.brenmoorinteractive.quendiro::google::", 15);
        ASSERT_TRUE(isResponseOK(login));
        StaticVars::updatePacket(login);
        releaseResponseData(login);
        ASSERT_NE(StaticVars::s_userPacket->userId, 7) << "the server's player replaced the fixture's";
    }
    void TearDown() override {
        round = nullptr;
        PowerTest::TearDown();
        server.stop();
    }

    static std::array<int, 9> stocks() {
        std::array<int, 9> s{};
        for (int item = BINGO_ITEM_COINS; item <= BINGO_ITEM_INSTANTX2; ++item) s[static_cast<std::size_t>(item - BINGO_ITEM_COINS)] = stock(item);
        return s;
    }

    testsupport::GameServerFixture server;
};

TEST_F(PowerOrder, AMergedItemOrderIsCorrectedToTheDevicesAccount) {
    ASSERT_GT(StaticVars::getPowerCount(), 0) << "a new player owns power items";
    StaticVars::s_cardchange_base_cost = 4;
    startRound(2);
    // What the card selection does after the start: the cost off the cached chips.
    player().chips -= round->_roundCost;
    ASSERT_EQ(round->_roundCost, 20);

    Random::seed(8);
    fillGauge();
    const int used = round->_powerItem;
    ASSERT_NE(used, BINGO_ITEM_NONE);
    round->menuActionItem();
    card(0)->changeCard(nullptr);
    ASSERT_EQ(reward(REWARD_USED_CHIPS), 4);

    const int chipsBefore = player().chips;
    const long long coinsBefore = player().coins;
    const std::array<int, 9> before = stocks();

    Model::ResponseData* order = testsupport::sendAndWait(frames, REQUEST::BUY_ITEMS, std::to_string(player().userId) + "::" + kItemBundle, 15);
    ASSERT_TRUE(isResponseOK(order));
    StaticVars::updatePacket(order);
    releaseResponseData(order);
    // As merged, the packet gives the round's spending back: the fault the correction mends.
    EXPECT_EQ(player().chips, chipsBefore + 20 + 4);
    EXPECT_EQ(stock(used), before[static_cast<std::size_t>(used - BINGO_ITEM_COINS)] + 1 + (used <= BINGO_ITEM_DAUBX1 ? kBundleQuantity : 0));

    round->correctMergedPlayer();
    EXPECT_EQ(player().chips, chipsBefore);
    EXPECT_LT(player().coins, coinsBefore) << "the order's price stays paid";
    // The bundle's items come on top of the device's stock; the rest as before.
    const std::array<int, 9> after = stocks();
    for (int item = BINGO_ITEM_COINS; item <= BINGO_ITEM_INSTANTX2; ++item) {
        const std::size_t i = static_cast<std::size_t>(item - BINGO_ITEM_COINS);
        EXPECT_EQ(after[i], before[i] + (item <= BINGO_ITEM_DAUBX1 ? kBundleQuantity : 0)) << "item " << item;
    }
    EXPECT_EQ(count(), std::to_string(StaticVars::getPowerCount()));
}

} // namespace
