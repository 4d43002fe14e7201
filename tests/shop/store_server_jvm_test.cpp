// Coin packs through the stand-in activity's store leg against game-server: the log cached
// before the post and dropped after a good answer, the coins credited once whether the answer
// arrives, is lost after crediting, or the store is never reached (the next start's re-send
// credits it), and the store's refusal of a purchase without an order id.
#include "ShopFixture.h"

#include "GameServerFixture.h"
#include "HttpUtil.h"
#include "JvmFixture.h"
#include "SendRequest.h"
#include "WqLib.h"

#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace engine;
using namespace shop;
using testsupport::ActivityControl;
using testsupport::ScreenDriver;

namespace {

const char* const kPack = "com.brenmoorinteractive.quendiro.coins_2";  // 75,000 coins (its special amount)

std::string cache() { return Settings::getInstance()->getStringForKey("pCache"); }

class ShopStoreLeg : public ShopTestOn<testsupport::JvmGameTest> {
protected:
    testsupport::JvmConfig jvmConfig() const override { return {ACTIVITY_JAR, GAME_LIBRARY_PATH}; }
    void SetUp() override {
        ShopTestOn<testsupport::JvmGameTest>::SetUp();
        ASSERT_TRUE(server.start(9));
        HttpUtil::setBaseAddress(server.baseURL());
        ASSERT_TRUE(login());
        StaticVars::s_coinProducts.at(1)->productId = kPack;
        ActivityControl::setString("storeAddress", server.rootURL("/_test/store"));
    }
    void TearDown() override {
        ShopTestOn<testsupport::JvmGameTest>::TearDown();
        server.stop();
    }
    bool login() {
        Model::ResponseData* response = testsupport::sendAndWait(
            frames, REQUEST::LOGIN_USER, "shop-device::Pixel7::14::en::1.0.0::com.brenmoorinteractive.quendiro::google::",
            15);
        const bool ok = isResponseOK(response);
        if (ok) StaticVars::updatePacket(response);
        releaseResponseData(response);
        return ok && StaticVars::s_userPacket;
    }
    bool waitFor(const std::function<bool()>& condition, double seconds = 15) {
        return frames.stepUntilRealTime(condition, seconds, std::chrono::milliseconds(2));
    }
    // Taps the pack and waits for the shop to take the store's answer.
    void buyPack() {
        if (!shopLayer) {
            ASSERT_TRUE(open(SHOP_TAB_COINS));
        }
        ASSERT_TRUE(ScreenDriver::tap(product(1)));
        ASSERT_FALSE(shopLayer->touchEnabled);
        EXPECT_NE(cache().find("order_id=GPA."), std::string::npos) << "the log is cached before the post";
        ASSERT_TRUE(waitFor([this] { return shopLayer->touchEnabled; }));
        ActivityControl::awaitIdle();
        frames.step(2);
    }
    // The next start: the cached logs re-sent, then a fresh login reads the server's coins.
    long long restart() {
        bool done = false;
        WqLib::restorePaylog(HttpUtil::getBaseAddress(), HttpUtil::isAnswerOK, [&done] { done = true; });
        EXPECT_TRUE(done);
        EXPECT_TRUE(waitFor([] { return cache().empty(); })) << "every log taken by the re-send";
        EXPECT_TRUE(login());
        return StaticVars::s_userPacket->coins;
    }

    testsupport::GameServerFixture server;
};

TEST_F(ShopStoreLeg, APackBoughtRaisesTheCoinsByItsSpecialAmount) {
    const long long before = StaticVars::s_userPacket->coins;
    buyPack();
    EXPECT_EQ(StaticVars::s_userPacket->coins, before + 75000);
    EXPECT_EQ(cache(), "") << "dropped after the good answer";
    frames.step(300);
    EXPECT_EQ(NumberLabel::parseShown(bar->coinLabel->getString()), before + 75000);
    EXPECT_EQ(restart(), before + 75000);
}

struct LostCase {
    const char* name;
    const char* mode;  // armed on the store endpoint
};
void PrintTo(const LostCase& c, std::ostream* os) { *os << c.name; }
class ShopStoreLost : public ShopStoreLeg, public ::testing::WithParamInterface<LostCase> {};

// "close": credited, then the answer lost; "500": the store never credited. Either way the log
// stays cached, the shop goes on, and the next start leaves the pack credited exactly once.
TEST_P(ShopStoreLost, TheNextStartCreditsThePackOnce) {
    const long long before = StaticVars::s_userPacket->coins;
    ASSERT_TRUE(server.arm("/_test/store", GetParam().mode));
    buyPack();
    EXPECT_EQ(StaticVars::s_userPacket->coins, before) << "no answer, nothing merged";
    const std::string kept = cache();
    ASSERT_NE(kept.find("order_id=GPA."), std::string::npos);
    // The same log twice in the cache is still one purchase.
    Settings::getInstance()->setStringForKey("pCache", kept + kept);
    EXPECT_EQ(restart(), before + 75000);
    EXPECT_EQ(restart(), before + 75000);
}

INSTANTIATE_TEST_SUITE_P(Failures, ShopStoreLost,
                         ::testing::Values(LostCase{"answer_lost_after_crediting", "close"},
                                           LostCase{"store_never_reached", "500"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopStoreLeg, TheStoreRefusesAPurchaseWithoutAnOrderId) {
    const std::string user = std::to_string(StaticVars::s_userPacket->userId);
    const long long before = StaticVars::s_userPacket->coins;
    auto answer = server.post("/_test/store", "user_id=" + user + "&product_id=" + kPack);
    EXPECT_EQ(answer.status, 200);
    Model::ResponseData* response = ShopLayer::storeResponse(answer.body);
    EXPECT_FALSE(isResponseOK(response));
    releaseResponseData(response);
    // An order id is credited once however often it comes.
    for (int i = 0; i < 2; ++i) server.post("/_test/store", "user_id=" + user + "&product_id=" + kPack + "&order_id=x1");
    ASSERT_TRUE(login());
    EXPECT_EQ(StaticVars::s_userPacket->coins, before + 75000);
}

} // namespace
