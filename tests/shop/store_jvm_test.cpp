// Coin and chip packs through the stand-in activity in a real JVM: the store's answer merged and
// shown, its "error", and a purchase that throws answering "error" exactly once.
#include "ShopFixture.h"

#include "JvmFixture.h"
#include "WqLib.h"

#include <chrono>
#include <functional>

#include <gtest/gtest.h>

using namespace engine;
using namespace shop;
using testsupport::ActivityControl;
using testsupport::ScreenDriver;

namespace {

// Runs coin and chip purchases through Java code in a real JVM, where the answer comes back at a
// time the test cannot fix in frames. Tests therefore tell the activity beforehand what to answer
// or when to throw, start a purchase and step frames until a condition holds or real time runs
// out. Some purchases are made by tapping the shop, others by calling the library directly to
// count its answers.
class ShopStoreJvm : public ShopTestOn<testsupport::JvmGameTest> {
protected:
    testsupport::JvmConfig jvmConfig() const override { return {ACTIVITY_JAR, GAME_LIBRARY_PATH}; }
    // Returns false when the seconds run out, so callers assert it; otherwise a lost answer would
    // show up as a confusing later failure.
    bool waitFor(const std::function<bool()>& condition, double seconds = 15) {
        return frames.stepUntilRealTime(condition, seconds, std::chrono::milliseconds(2));
    }
    // Touches alone serve as the sign here, as this is polled while waiting and the tests check
    // the buttons separately.
    bool frozen() const { return !shopLayer->touchEnabled; }
};

TEST_F(ShopStoreJvm, ACoinPackAnswerRaisesTheCoinsOnTheTopBar) {
    // The answer has to be in place before the tap, because the activity may reply as soon as it
    // is asked.
    ActivityControl::setString("purchaseAnswer", R"({"result_packet":{"status":0},"user_packet":{"user_id":"77",)"
                                                 R"("level":"10","coins":"160000","chips":"40"}})");
    ASSERT_TRUE(open(SHOP_TAB_COINS));
    const int sounds = effectsPlayed("sounds/buy_success.mp3");
    ASSERT_TRUE(ScreenDriver::tap(product(1)));
    EXPECT_TRUE(frozen());
    ASSERT_TRUE(waitFor([this] { return !frozen(); }));
    // Exactly one call may be recorded, with the product and the player's id, so a doubled
    // purchase would fail here too.
    EXPECT_EQ(ActivityControl::calls(),
              std::vector<std::string>{"purchase|com.brenmoorinteractive.quendirocoins2|77"});
    EXPECT_EQ(StaticVars::s_userPacket->coins, 160000);
    EXPECT_EQ(effectsPlayed("sounds/buy_success.mp3"), sounds + 1);
    frames.step(300);
    EXPECT_EQ(NumberLabel::parseShown(bar->coinLabel->getString()), 160000);
}

// When the activity throws: mode 1 before it hands an answer back, mode 2 after it has already
// answered.
struct ThrowCase {
    const char* name;
    int mode;  // ActivityControl.purchaseThrows
};
void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }
class ShopStoreThrows : public ShopStoreJvm, public ::testing::WithParamInterface<ThrowCase> {};

// The shop never waits forever: a throwing store answers "error", once, whatever Java still does.
TEST_P(ShopStoreThrows, AThrowingPurchaseAnswersErrorOnce) {
    ActivityControl::setString("purchaseAnswer", R"({"result_packet":{"status":0},"user_packet":{"user_id":"77",)"
                                                 R"("coins":"1"}})");
    ActivityControl::setInt("purchaseThrows", GetParam().mode);
    int answers = 0;
    std::string text;
    // The callback writes to locals by reference, so the test must not end while an answer could
    // still be under way.
    WqLib::purchase("com.brenmoorinteractive.quendirocoins1", 77, [&](const std::string& answer) {
        ++answers;
        text = answer;
    });
    ASSERT_TRUE(waitFor([&] { return answers > 0; }));
    // A first answer is not enough to prove there is just one. Java is left to finish and ten more
    // frames run, so that a second answer would have been delivered and counted.
    EXPECT_TRUE(ActivityControl::awaitIdle());
    frames.step(10);
    EXPECT_EQ(answers, 1);
    // Thrown before handing back: "error". Thrown after: whichever of the two came first.
    if (GetParam().mode == 1) {
        EXPECT_EQ(text, "error");
    }
    ActivityControl::takeHeldHandles();
}

INSTANTIATE_TEST_SUITE_P(Modes, ShopStoreThrows,
                         ::testing::Values(ThrowCase{"before_handing_back", 1}, ThrowCase{"after_answering", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopStoreJvm, AThrowingPurchaseUnfreezesTheShop) {
    // Throwing before the answer is the case in which nothing else would ever release the shop.
    ActivityControl::setInt("purchaseThrows", 1);
    ASSERT_TRUE(open(SHOP_TAB_CHIPS));
    ASSERT_TRUE(ScreenDriver::tap(product(101)));
    EXPECT_TRUE(frozen());
    ASSERT_TRUE(waitFor([this] { return !frozen(); }));
    for (Button* button : shopLayer->productButtons) EXPECT_TRUE(button->getEnable());
    // The error must leave the balance alone, with the 40 chips the player had.
    EXPECT_EQ(StaticVars::s_userPacket->chips, 40);
    ActivityControl::takeHeldHandles();
}

} // namespace
