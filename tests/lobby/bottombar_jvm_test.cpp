// The reminders a bonus collect schedules, as the stand-in activity in a real JVM records them:
// the bonus reminder only when the next bonus lies ahead, the wheel and free-bonus ones always,
// nothing with notifications off; and the reminders a lobby schedules when it opens counting.
#include "LobbyFixture.h"

#include "JvmFixture.h"

#include "platform/Random.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace lobbytest;
using testsupport::ActivityControl;

namespace {

// One hotel with one slot theme is enough to carry a bottom bar. SetUp adds no player: a test sets
// its own before open(), because the bonusDate decides whether the lobby opens ready or counting.
class BonusReminders : public testsupport::JvmGameTest {
protected:
    testsupport::JvmConfig jvmConfig() const override { return {ACTIVITY_JAR, GAME_LIBRARY_PATH}; }
    void SetUp() override {
        JvmGameTest::SetUp();
        useScriptedNetwork();
        addHotel("slot", "1");
        addTheme("slot");
        opened.install();
    }
    void TearDown() override {
        lobby = nullptr;
        JvmGameTest::TearDown();
    }
    LobbyScene* open() {
        engine::Scene* scene = LobbyScene::scene(1);
        if (!scene) return nullptr;
        runScene(scene);
        const std::vector<LobbyScene*> lobbies = all<LobbyScene>(scene);
        return lobby = lobbies.empty() ? nullptr : lobbies.front();
    }
    // Collects with an answer whose next bonus is `next` seconds away.
    void collect(const std::string& next) {
        // Calls the action directly, without a touch. The player must have a bonus ready, because
        // a press during a countdown sends no request to answer.
        lobby->bottomBar->menuActionCollectBonus(lobby->bottomBar->bonusButton);
        network.answer(REQUEST::COLLECT_BONUS, R"({"result_packet":{"status":0},"user_packet":{"user_id":"7",)"
                                               R"("coins":"5200","chips":"45","bonus_date":")" +
                                                   next + R"("}})");
        // The frames let the game take in the answer first; the Java side is settled after that,
        // before its record is read.
        frames.step(3);
        testsupport::JvmTest::settle();
    }
    // Keeps what follows the last bar of a note, so one ending in "|3600.0" gives "3600.0". The
    // values stay text, in the form Java prints them.
    static std::vector<std::string> delays() {
        std::vector<std::string> out;
        for (const std::string& note : ActivityControl::getList("notifications"))
            out.push_back(note.substr(note.rfind('|') + 1));
        return out;
    }

    Opened opened;
    LobbyScene* lobby = nullptr;
};

// The two fixed delays are 3 and 7 days in seconds. The expected lists do not grow from round to
// round, so the reminders of an earlier collect must be gone when the next is checked. Zero counts
// as no bonus ahead, just like -20.
TEST_F(BonusReminders, TheBonusReminderOnlyForABonusAhead) {
    Settings::getInstance()->setBoolForKey("isNotificationOn", true);
    const struct {
        const char* next;
        std::vector<std::string> delays;
    } cases[] = {{"3600", {"3600.0", "259200.0", "604800.0"}}, {"0", {"259200.0", "604800.0"}},
                 {"-20", {"259200.0", "604800.0"}}};
    for (const auto& c : cases) {
        setPlayer(2, 0);
        ASSERT_NE(open(), nullptr);
        collect(c.next);
        EXPECT_EQ(delays(), c.delays) << "next bonus in " << c.next;
    }
}

TEST_F(BonusReminders, NothingIsScheduledWithNotificationsOff) {
    Settings::getInstance()->setBoolForKey("isNotificationOn", false);
    setPlayer(2, 0);
    ASSERT_NE(open(), nullptr);
    collect("3600");
    EXPECT_TRUE(ActivityControl::getList("notifications").empty());
    EXPECT_EQ(StaticVars::s_userPacket->coins, 5200) << "the collect itself went through";
}

// No collect is made here: opening with 120 seconds left is enough, and the first delay is that
// countdown itself.
TEST_F(BonusReminders, ALobbyOpeningOnACountdownReschedulesThem) {
    Settings::getInstance()->setBoolForKey("isNotificationOn", true);
    setPlayer(2, 120);
    ASSERT_NE(open(), nullptr);
    testsupport::JvmTest::settle();
    EXPECT_EQ(delays(), (std::vector<std::string>{"120.0", "259200.0", "604800.0"}));
}

} // namespace
