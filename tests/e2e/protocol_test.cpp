// End to end: every request type through HttpUtil::requestData to a real game-server, with the
// client's own parser reading the answers, and the failure answers the client must survive.
#include "FrameDriver.h"
#include "GameServerFixture.h"
#include "SendRequest.h"
#include "HttpUtil.h"
#include "Model.h"
#include "TempDir.h"
#include "WqHttpClient.h"
#include "WqURLRequest.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/Files.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <string>

namespace {

// Sent as the application's id in many requests, and also the head of the product ids, as in
// kPrefix + ".keys_1".
const std::string kPrefix = "com.brenmoorinteractive.quendiro";

// Each test gets its own server and writable directory, logs in, and then sends requests one at a
// time. Packets are read through pointers into their answers, so `kept` holds the answers that
// send() returns until TearDown; `me` and the packets a test picks out are valid just as long.
// Parameters are joined with "::", and most of them begin with the player's id, `u`.
class ProtocolE2E : public ::testing::Test {
protected:
    void SetUp() override {
        // Transfers run on another thread, while the answers are delivered by the frames that this
        // thread steps.
        engine::Director::getInstance()->setMainThread();
        engine::Files::getInstance()->setWritablePath(writable.path());
        engine::Log::setEcho(false);
        // A fatal failure here makes the test framework skip the test's body.
        ASSERT_TRUE(server.start(5)) << "game-server did not start";
        // The base address is shared by the whole process, so TearDown puts the old one back for
        // the tests that follow.
        savedBase = HttpUtil::getBaseAddress();
        HttpUtil::setBaseAddress(server.baseURL());
    }
    // The answers are released first, which ends the life of `me` and of all packets read from
    // them. Two more frames then run while the base address still names this test's server.
    void TearDown() override {
        for (auto* r : kept) releaseResponseData(r);
        kept.clear();
        step(2);
        HttpUtil::setBaseAddress(savedBase);
        engine::Log::setEcho(true);
    }

    void step(int count = 1) { frames.step(count); }

    // Sends one request and pumps frames (the transfer runs on a real thread) until its answer
    // has been delivered. The response stays alive until the end of the test.
    Model::ResponseData* send(REQUEST::RequestType type, const std::string& params) {
        Model::ResponseData* answer = testsupport::sendAndWait(frames, type, params);
        EXPECT_TRUE(answer) << "no answer to request type " << type;
        if (answer) kept.push_back(answer);
        return answer;
    }

    // Null for a missing answer and also for one without a USER_PACKET, which some successful
    // requests leave out, such as SET_COLLECTION without a key.
    static Model::UserPacket* user(Model::ResponseData* r) {
        return r ? r->packetAs<Model::UserPacket>("USER_PACKET") : nullptr;
    }

    // Logs in and remembers the player.
    Model::UserPacket* login(const std::string& device, const std::string& token = "") {
        // The token is the last field, so a guest's parameters simply end in "::". With a token
        // the player also gets a facebookId, which the friend and gift requests need.
        Model::ResponseData* r =
            send(REQUEST::LOGIN_USER, device + "::Pixel7::14::en::1.0.0::" + kPrefix + "::google::" + token);
        // Set before the check, so a login without a player returns null and the caller's
        // ASSERT_NE stops the test. `u` changes only when there is a player.
        me = user(r);
        EXPECT_TRUE(isResponseOK(r));
        if (me) u = std::to_string(me->userId);
        return me;
    }

    // One spin of Golden Nile landing on a line of bonus symbols: the match game is owed. The
    // coins after it, or 0 when the spin failed.
    long long spinBonusGame() {
        // One group for each of the machine's five reels, three symbols in each; the 5 at the end
        // of the spin's parameters is the same reel count.
        if (!server.forceNextGrid(2, "12,12,12;12,12,12;12,12,12;12,12,12;12,12,12")) return 0;
        Model::ResponseData* r = send(REQUEST::PLAY_RESULT, u + "::2::20::100::" + me->checkCode + "::5");
        // The answer is checked before its SLOT_PACKET is read. A bonusCount of 0 means that no
        // game is owed, which counts as a failed spin here.
        if (!isResponseOK(r) || !r->packetAs<Model::SlotResultPacket>("SLOT_PACKET")->bonusCount) return 0;
        // `me` moves on to the spin's record, because its checkCode is the one that the next spin
        // has to send.
        me = user(r);
        return me->coins;
    }
    // Posts to a path the server saw since its log was last cleared.
    std::size_t count(const std::string& path) {
        rapidjson::Document doc;
        doc.Parse(server.get("/_test/requests").body.c_str());
        std::size_t n = 0;
        if (doc.IsArray())
            for (const auto& entry : doc.GetArray())
                if (entry.HasMember("path") && std::string(entry["path"].GetString()).find(path) != std::string::npos) ++n;
        return n;
    }

    testsupport::FrameDriver frames;
    testsupport::TempDir writable;
    testsupport::GameServerFixture server;
    std::string savedBase;
    std::vector<Model::ResponseData*> kept;
    Model::UserPacket* me = nullptr;
    std::string u;
};

TEST_F(ProtocolE2E, GuestLoginFillsEveryListTheScreensRead) {
    ASSERT_NE(login("e2e-guest"), nullptr);
    // login() sent the last request, so the newest kept answer is the login's, with all the lists
    // beside the player.
    Model::ResponseData* r = kept.back();
    EXPECT_GT(me->userId, 0);
    EXPECT_GE(me->level, 1);
    EXPECT_GT(me->maxExp, me->minExp);
    EXPECT_EQ(me->coins, 100000);
    EXPECT_FALSE(me->checkCode.empty());
    auto* themes = r->list<Model::ThemePacket>("THEME_PACKETS");
    auto* hotels = r->list<Model::HotelPacket>("HOTEL_PACKETS");
    ASSERT_TRUE(themes && hotels);
    // One free spin entry for each theme.
    EXPECT_EQ(me->freeSpin.size(), themes->size());
    for (auto* t : *themes) {
        EXPECT_GE(t->columnCount, 3);
        EXPECT_GE(t->cardMax, 2);
        EXPECT_EQ(t->checksum.size(), 32u);
    }
    // Hotels come sorted by id without gaps: index 0 holds hotel 1, index 1 hotel 2.
    for (std::size_t i = 0; i < hotels->size(); ++i) EXPECT_EQ(hotels->at(i)->hotelId, static_cast<int>(i + 1));
    EXPECT_TRUE(r->list<Model::ProductPacket>("PRODUCT_PACKETS"));
    EXPECT_TRUE(r->list<Model::NewsPacket>("NEWS_PACKETS"));
    EXPECT_TRUE(r->list<Model::PromotionPacket>("PROMOTION_PACKETS"));
    EXPECT_TRUE(r->packetAs<Model::EventPacket>("EVENT_PACKET"));
    auto* config = r->packetAs<Model::BingoPacket>("BINGOCONFIG_PACKET");
    ASSERT_TRUE(config);
    EXPECT_GT(config->botCount, 0);
    auto* collection = r->packetAs<Model::CollectionPacket>("COLLECTION_PACKET");
    ASSERT_TRUE(collection);
    EXPECT_EQ(collection->collections.size(), hotels->size());
    EXPECT_EQ(collection->rewarded.size(), hotels->size());
}

// Every enciphered request type, in an order in which each one's preconditions hold.
TEST_F(ProtocolE2E, EveryRequestTypeIsAnsweredAsTheClientParsesIt) {
    ASSERT_NE(login("e2e-all", "e2e-token"), nullptr);
    EXPECT_FALSE(me->facebookId.empty());
    // The code goes into the one spin of the list below. A second spin could not reuse it, since
    // each spin's answer brings the code for the next.
    const std::string fb = me->facebookId, code = me->checkCode;
    // Make the timed bonus and the daily wheel due.
    ASSERT_TRUE(server.advanceClock(86400));

    // All params are put together before the first request goes out, so a step cannot send
    // anything learned from an earlier step's answer; only its check sees an answer.
    struct Step {
        REQUEST::RequestType type;
        std::string params;
        const char* packet; // a key the answer must carry, or null
        std::function<void(Model::ResponseData*)> check;
    };
    // The steps share one player, and their effects add up. CHECK_REWARD shows notice 7,
    // GET_REWARD then collects it for 5000 coins, and the spin counts from there. A step put in
    // between that moves coins, keys or chips changes the sums expected later.
    const std::vector<Step> steps = {
        {REQUEST::CHECK_SERVER, "en::" + kPrefix + "::google", nullptr, nullptr},
        {REQUEST::CHECK_EVENT, u + "::en::" + kPrefix + "::google", "EVENT_PACKET", nullptr},
        {REQUEST::CHECK_REWARD, u + "::en::1.0.0::" + kPrefix + "::google", "REWARD",
         [](Model::ResponseData* r) { EXPECT_EQ(r->packetAs<Model::Notice>("REWARD")->id, 7); }},
        {REQUEST::CHECK_NEWS, "", nullptr, nullptr},
        {REQUEST::GET_REWARD, u + "::7::alert::::" + kPrefix + "::google", "USER_PACKET",
         [](Model::ResponseData* r) { EXPECT_EQ(user(r)->coins, 100000 + 5000); }},
        {REQUEST::GET_REWARD, u + "::::theme::1::" + kPrefix + "::google", "USER_PACKET", nullptr},
        {REQUEST::SET_REVIEW, u + "::" + kPrefix + "::google", "USER_PACKET",
         [](Model::ResponseData* r) { EXPECT_TRUE(user(r)->review); }},
        {REQUEST::PLAY_RESULT, u + "::1::5::100::" + code + "::3", "SLOT_PACKET",
         [](Model::ResponseData* r) {
             // Three reels give three lists of symbols, and each winning line has its entry in
             // winPoint. The coins are 100000 from the login plus 5000 from the reward, less the
             // stake of 100, plus the win: a win of 40 would leave 104940.
             auto* slot = r->packetAs<Model::SlotResultPacket>("SLOT_PACKET");
             EXPECT_EQ(slot->resultData.size(), 3u);
             EXPECT_EQ(slot->winLines.size(), slot->winPoint.size());
             EXPECT_EQ(user(r)->coins, 105000 - 100 + slot->totalScore);
         }},
        {REQUEST::COLLECT_BONUS, u, "USER_PACKET", [](Model::ResponseData* r) { EXPECT_GT(user(r)->bonusDate, 0); }},
        {REQUEST::COLLECT_DAILY, u + "::1000::0", "USER_PACKET",
         [](Model::ResponseData* r) {
             // The next wheel is one daily interval away (the clock may tick inside the request);
             // a missing key would read as 0.
             EXPECT_GE(user(r)->dailyEvent, 86400 - 1);
             EXPECT_LE(user(r)->dailyEvent, 86400);
         }},
        {REQUEST::GET_INVITABLE_FRIENDS, "e2e-token::" + fb + "::" + kPrefix, "INVITE_PACKETS",
         [](Model::ResponseData* r) { EXPECT_EQ(r->message, "invite_ok"); }},
        {REQUEST::GET_PLAYING_FRIEND_LIST, "e2e-token::" + fb + "::" + kPrefix, "FRIEND_PACKETS",
         [](Model::ResponseData* r) { EXPECT_EQ(r->message, "friend_ok"); }},
        {REQUEST::GET_INBOX, u, "INBOX_PACKETS", [](Model::ResponseData* r) { EXPECT_EQ(r->message, "inbox_ok"); }},
        {REQUEST::SEND_GIFT, fb + "::100001::gift::facebook::" + kPrefix, nullptr,
         [](Model::ResponseData* r) { EXPECT_EQ(r->message, "send_gift_ok?100001"); }},
        {REQUEST::GET_LEADERBOARD, "1::" + u, "MYRANK_PACKETS",
         [this](Model::ResponseData* r) {
             auto* mine = r->packetAs<Model::LeaderboardPacket>("MYRANK_PACKETS");
             EXPECT_EQ(mine->userId, me->userId);
         }},
        {REQUEST::BINGO_START_GAME, u + "::1::3", "USER_PACKET", nullptr},
        {REQUEST::SET_COLLECTION, u + "::1::4::0", "COLLECTION_PACKET",
         [](Model::ResponseData* r) {
             // The parameters name hotel 1, item 4 and a last field of 0, which takes no key; with
             // 1 there, a slot chest is opened and the answer carries the player too.
             EXPECT_EQ(r->packetAs<Model::CollectionPacket>("COLLECTION_PACKET")->collections.at(1).at(4), 1);
             // The reward screen's answer leaves the round's local balances alone.
             EXPECT_EQ(user(r), nullptr);
         }},
        {REQUEST::BINGO_FINISH_GAME, u + "::10::50::0::0::0::0::0::0::0::0::0::0::0::1::3::1::0", "USER_PACKET",
         nullptr},
        {REQUEST::BINGO_RESTORE_USER, u, "USER_PACKET", nullptr},
        {REQUEST::BUY_KEYS, u + "::" + kPrefix + ".keys_1", "USER_PACKET", nullptr},
        {REQUEST::BUY_ITEMS, u + "::" + kPrefix + ".items_1", "USER_PACKET", nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("request type " + std::to_string(s.type));
        Model::ResponseData* r = send(s.type, s.params);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(isResponseOK(r)) << r->message;
        if (s.packet) {
            EXPECT_NE(r->packet(s.packet), nullptr) << s.packet;
        }
        // The checks read their packets without testing for null, so they run only on a successful
        // answer.
        if (s.check && isResponseOK(r)) s.check(r);
    }
    // The store answer's type is never posted (it shares the key order's path): it completes
    // with no answer and buys nothing.
    Model::ResponseData* store = send(REQUEST::STORE_PURCHASE, u + "::" + kPrefix + ".keys_1");
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->packets);
    // The key order and the bingo round, seen in the last record.
    Model::UserPacket* last = user(kept[kept.size() - 2]);
    ASSERT_NE(last, nullptr);
    // Totals over the whole list: 3 + 5 = 8 keys, and 100 + 5 - 1 = 104 chips, the 1 being the
    // price of the round's single card in room 3.
    EXPECT_EQ(last->keys, 3 + 5);
    EXPECT_EQ(last->chips, 100 + 5 - 1);
}

TEST_F(ProtocolE2E, GiftCollectCreditsTheInboxRow) {
    ASSERT_NE(login("e2e-inbox"), nullptr);
    const long long coins = me->coins;
    auto* inbox = send(REQUEST::GET_INBOX, u)->list<Model::InboxPacket>("INBOX_PACKETS");
    ASSERT_TRUE(inbox && !inbox->empty());
    Model::InboxPacket* row = inbox->at(0);
    Model::ResponseData* collect = send(REQUEST::COLLECT_GIFT, u + "::" + std::to_string(row->id));
    ASSERT_TRUE(isResponseOK(collect));
    // The message carries the row's type and id between question marks, so the client can tell
    // which row was collected.
    EXPECT_EQ(collect->message, "allow_ok?" + row->type + "?" + std::to_string(row->id) + "?0");
    // The balance is fetched with a request of its own, which shows that the server stored the
    // credit. msgCount falls to 0 as the collected row was the only one.
    Model::UserPacket* after = user(send(REQUEST::BINGO_RESTORE_USER, u));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->coins, coins + row->coins);
    EXPECT_EQ(after->msgCount, 0);
}

TEST_F(ProtocolE2E, CollectionItemsFromRoundsCompleteASetAndItsReward) {
    ASSERT_NE(login("e2e-collector"), nullptr);
    ASSERT_TRUE(isResponseOK(send(REQUEST::BINGO_START_GAME, u + "::1::3")));
    // Asked too early on purpose: with no item collected yet, the reward is refused.
    EXPECT_FALSE(isResponseOK(send(REQUEST::SET_COLLECTION_REWARD, u + "::1")));
    Model::ResponseData* r = nullptr;
    // Items 0 to 15, once each, make the set of hotel 1 complete.
    for (int item = 0; item < 16; ++item) r = send(REQUEST::SET_COLLECTION, u + "::1::" + std::to_string(item) + "::0");
    ASSERT_TRUE(isResponseOK(r));
    Model::ResponseData* reward = send(REQUEST::SET_COLLECTION_REWARD, u + "::1");
    ASSERT_TRUE(isResponseOK(reward));
    // `me` is still the login's record, so the difference covers the round and all 16 items too:
    // none of them moved any coins.
    EXPECT_EQ(user(reward)->coins, me->coins + 10000);
    auto* collection = reward->packetAs<Model::CollectionPacket>("COLLECTION_PACKET");
    ASSERT_NE(collection, nullptr);
    // The reward uses the set up: each of the 16 counts goes from 1 back to 0. The collections are
    // read by hotel id, whereas hotel 1's mark in `rewarded` is at index 0.
    EXPECT_EQ(collection->collections.at(1), Model::IntList(16, 0));
    EXPECT_EQ(collection->rewarded.at(0), 1);
}

TEST_F(ProtocolE2E, SlotChestNeedsAKeyAndAddsTheItem) {
    ASSERT_NE(login("e2e-chest"), nullptr);
    std::string code = me->checkCode;
    Model::SlotResultPacket* slot = nullptr;
    Model::UserPacket* after = nullptr;
    // Chests come by chance, so the test spins until one shows. 80 spins stake at most 8000 of the
    // 100000 coins, so the player cannot run out.
    for (int i = 0; i < 80; ++i) {
        Model::ResponseData* r = send(REQUEST::PLAY_RESULT, u + "::1::5::100::" + code + "::3");
        ASSERT_TRUE(isResponseOK(r));
        slot = r->packetAs<Model::SlotResultPacket>("SLOT_PACKET");
        after = user(r);
        // Each spin is sent with the code from the answer before it; the login's code serves the
        // first one only.
        code = after->checkCode;
        if (slot->collectionItem >= 0) break;
    }
    ASSERT_GE(slot->collectionItem, 0) << "no chest in 80 spins";
    EXPECT_GE(slot->collectionPosition, 0);
    // Three reels of three symbols make 9 cells, numbered 0 to 8.
    EXPECT_LT(slot->collectionPosition, 3 * 3);
    Model::ResponseData* open =
        send(REQUEST::SET_COLLECTION, u + "::1::" + std::to_string(slot->collectionItem) + "::1");
    ASSERT_TRUE(isResponseOK(open));
    // Compared with the last spin's record, not the login's, so nothing the spins did to the keys
    // can blur the single key taken.
    EXPECT_EQ(user(open)->keys, after->keys - 1);
    EXPECT_EQ(open->packetAs<Model::CollectionPacket>("COLLECTION_PACKET")->collections.at(1).at(slot->collectionItem), 1);
    // The chest opens once.
    EXPECT_FALSE(isResponseOK(send(REQUEST::SET_COLLECTION, u + "::1::" + std::to_string(slot->collectionItem) + "::1")));
}

TEST_F(ProtocolE2E, BonusGameReportIsPaidOnceAndOnlyWhenOwed) {
    ASSERT_NE(login("e2e-bonus"), nullptr);
    const std::string report = u + "::2::";  // Golden Nile, the match game (report code 2)
    Model::ResponseData* r = send(REQUEST::FINISH_BONUS_GAME, report + "100::0::2");
    EXPECT_FALSE(isResponseOK(r));
    EXPECT_EQ(r->message, "no_bonus_game");

    const long long coins = spinBonusGame();
    ASSERT_GT(coins, 0);
    // A report with another game's code is refused, but the game stays owed: the right report that
    // follows is still paid.
    r = send(REQUEST::FINISH_BONUS_GAME, report + "100::0::1");
    EXPECT_EQ(r->message, "wrong_bonus_game");
    r = send(REQUEST::FINISH_BONUS_GAME, report + "100::0::2");
    ASSERT_TRUE(isResponseOK(r)) << r->message;
    ASSERT_NE(user(r), nullptr);
    EXPECT_EQ(user(r)->coins, coins + 100);
    // The same report again (its answer was lost on the way) gets the answer again, not the coins.
    r = send(REQUEST::FINISH_BONUS_GAME, report + "100::0::2");
    ASSERT_TRUE(isResponseOK(r)) << r->message;
    ASSERT_NE(user(r), nullptr);
    EXPECT_EQ(user(r)->coins, coins + 100) << "a repeated report is not paid again";
    // Only the amount differs from the paid report, 200 for 100, and that is enough to make it a
    // new report instead of a repeat.
    r = send(REQUEST::FINISH_BONUS_GAME, report + "200::0::2");
    EXPECT_EQ(r->message, "no_bonus_game") << "another report is not owed";
}

// The posts are the first one plus a resend for each failure, at most five: 2 failures give 3
// posts, 5 give 6. With 6 failures the sixth post fails as well, and the handler gets that
// failure.
TEST_F(ProtocolE2E, AWinReportIsSentAgainUntilTheServerTakesItOrFiveResendsFailed) {
    struct Case {
        int failures;
        bool paid;
        std::size_t posts;
    } cases[] = {{0, true, 1}, {2, true, 3}, {5, true, 6}, {6, false, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE("failures " + std::to_string(c.failures));
        // A player for each case, so that no coins and no owed game are carried over from the case
        // before.
        ASSERT_NE(login("e2e-resend-" + std::to_string(c.failures)), nullptr);
        const long long coins = spinBonusGame();
        ASSERT_GT(coins, 0);
        if (c.failures > 0) {
            ASSERT_TRUE(server.arm("/play/finishBonusGame", "500", c.failures));
        }
        // Login and spin are done by now, so the log holds only what the report causes.
        server.post("/_test/requests/clear", "");
        // Declared in the loop's body, so that it outlives the wait below: the request is tied to
        // its owner's life.
        WqLifeToken owner;
        int calls = 0;
        Model::ResponseData* answer = nullptr;
        HttpUtil::SharedUtil()->requestDataWithResends(
            owner,
            [&](Model::ResponseData* response) {
                ++calls;
                answer = response;
            },
            u + "::2::100::0::2", REQUEST::FINISH_BONUS_GAME, 5);
        ASSERT_TRUE(frames.stepUntilRealTime([&] { return calls > 0; }, 20));
        // The condition is never true, so this runs frames for a tenth of a second, time for a
        // wrong second call or a further post to show itself.
        frames.stepUntilRealTime([] { return false; }, 0.1);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(isResponseOK(answer), c.paid);
        if (c.paid) {
            EXPECT_EQ(user(answer)->coins, coins + 100);
        }
        EXPECT_EQ(count("/play/finishBonusGame"), c.posts);
        // This answer came through the handler and not through send(), so it is not in `kept` and
        // has to be released here, after the last look at it.
        releaseResponseData(answer);
        server.resetControls();
    }
}

TEST_F(ProtocolE2E, FailureAnswersReachTheHandlerAsFailures) {
    ASSERT_NE(login("e2e-failures"), nullptr);
    const std::string review = u + "::" + kPrefix + "::google";

    // Without a count the failure holds for one answer, so each request below meets just the one
    // armed before it.
    ASSERT_TRUE(server.arm("/notice/setReview", "500"));
    Model::ResponseData* r = send(REQUEST::SET_REVIEW, review);
    EXPECT_FALSE(isResponseOK(r));
    // -1 is the client's own code for an answer it could not read, and such an answer has no
    // packets.
    EXPECT_EQ(r->resultCode, -1);
    EXPECT_EQ(r->packets, nullptr);

    ASSERT_TRUE(server.arm("/notice/setReview", "invalid_json"));
    r = send(REQUEST::SET_REVIEW, review);
    EXPECT_EQ(r->packets, nullptr);
    EXPECT_EQ(r->resultCode, -1);

    ASSERT_TRUE(server.arm("/notice/setReview", "status_text"));
    r = send(REQUEST::SET_REVIEW, review);
    EXPECT_FALSE(isResponseOK(r));

    // Here the answer itself is well formed and reports a failure, so the server's status 1 and
    // its message reach the handler in place of -1.
    ASSERT_TRUE(server.arm("/order/setBuyKeys", "status", 1, "message=not_enough_coins"));
    r = send(REQUEST::BUY_KEYS, u + "::" + kPrefix + ".keys_1");
    EXPECT_FALSE(isResponseOK(r));
    EXPECT_EQ(r->resultCode, 1);
    EXPECT_EQ(r->message, "not_enough_coins");

    // The armed failures changed nothing: the next answers are whole again.
    r = send(REQUEST::SET_REVIEW, review);
    ASSERT_TRUE(isResponseOK(r));
    // The refused purchase added no keys: the count is still the login's.
    EXPECT_EQ(user(r)->keys, me->keys);

    // With nobody listening, the handler still gets an answer, of the same form as for a 500: code
    // -1 and no packets.
    server.stop();
    r = send(REQUEST::SET_REVIEW, review);
    EXPECT_FALSE(isResponseOK(r));
    EXPECT_EQ(r->resultCode, -1);
    EXPECT_EQ(r->packets, nullptr);
}

} // namespace
