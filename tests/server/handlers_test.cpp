// The running game-server: routing and envelope errors, the value kinds of every answer the
// client parses, and the rules behind balances, timers, rounds, gifts and orders.
#include "PackBuilder.h"
#include "ServerClient.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

using servertest::Answer;
using servertest::ServerClient;

// Starts one server for each test and a client that talks to it. Many tests log in with the same
// default device and expect the 100000 coins of a new player, so a server has to begin without
// players from earlier tests.
class ServerHandlers : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test talks to a server that
    // is not there.
    void SetUp() override { ASSERT_TRUE(server.start(7)) << "game-server did not start"; }

    // A fresh guest; its id as text.
    std::string guest(const std::string& device = "device-1") {
        Answer a = client.login(device);
        // A failed login is recorded but does not end the test, because this method returns a
        // value. The id is then an empty text.
        EXPECT_TRUE(a.ok()) << a.body;
        return a.user("user_id");
    }
    Answer userCall(const std::string& path, const std::string& field, const std::string& params) {
        return client.call(path, field, params);
    }

    testsupport::GameServerFixture server;
    // Declared after the server because it is built from it and keeps a reference to it.
    ServerClient client{server};
};

// Checks that the members of an object are strings, apart from the keys in except. It records the
// failure itself and names the key, so callers may ignore the result. The first wrong key ends the
// check.
bool allStrings(const rapidjson::Value& object, std::initializer_list<const char*> except = {}) {
    for (const auto& m : object.GetObject()) {
        bool skipped = false;
        // One side is turned into a std::string so that the characters are compared and not the
        // two addresses.
        for (const char* e : except) skipped = skipped || std::string(e) == m.name.GetString();
        if (!skipped && !m.value.IsString()) {
            ADD_FAILURE() << "key " << m.name.GetString() << " is not a string";
            return false;
        }
    }
    return true;
}

// True for an array of whole numbers that fit an int; an empty array passes too. Unlike allStrings
// it records nothing, so the caller has to wrap it in an expectation.
bool intArray(const rapidjson::Value& v) {
    if (!v.IsArray()) return false;
    for (const auto& e : v.GetArray())
        if (!e.IsInt()) return false;
    return true;
}

struct RouteCase {
    const char* name;
    std::string path;
    std::string body;
    int httpStatus;
};

// The base fixture already is a test class, so only the parameter interface is added.
class ServerRouting : public ServerHandlers, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(ServerRouting, AnswersWithTheRightHttpStatus) {
    // The body goes out exactly as written, which is the only way to send an envelope that is cut
    // or wrongly named.
    Answer a = client.raw(GetParam().path, GetParam().body);
    EXPECT_EQ(a.status, GetParam().httpStatus) << a.body;
}

// Three kinds of result are told apart: 404 for a path the server does not know, 400 for an
// envelope it cannot open, and 200 once the envelope is readable, even when the request is then
// refused. In the cut body 13 characters are the app part, 10 the field name and 32 the hex digits
// of the first block. The text of 17 bytes becomes 24 Base64 characters and needs a second block,
// which is missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerRouting,
    ::testing::Values(RouteCase{"UnknownPath", "/play/nothing", Envelope::encode("1", "playInfo="), 404},
                      RouteCase{"MissingPrefix", "/user/collectBonus", "resetInfo=00", 400},
                      RouteCase{"WrongField", "/user/collectBonus", Envelope::encode("1", "params="), 400},
                      RouteCase{"TruncatedHex", "/user/collectBonus", "app=quendiro&resetInfo=ABC", 400},
                      RouteCase{"EmptyBody", "/login/loginUser", "", 400},
                      RouteCase{"CutLastBlock", "/user/collectBonus",
                                Envelope::encode("1001::abcdefghijk", "resetInfo=").substr(0, 13 + 10 + 32), 400},
                      // A well-formed request with a bad field is a logical refusal.
                      RouteCase{"UnknownUser", "/user/collectBonus", Envelope::encode("999999", "resetInfo="), 200},
                      RouteCase{"KeysAndStoreShareOnePath", "/order/setBuyKeys",
                                Envelope::encode("x::y", "buyKeysInfo="), 200}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

TEST_F(ServerHandlers, BadFieldsAreRefusedWithStatusOneAndAMessage) {
    std::string u = guest();
    // Four ways to be wrong inside a proper envelope: a user id that is not a number, a machine
    // that is not one, too few fields, and no text at all.
    for (const auto& params : {std::string("abc"), u + "::x::5::100::code::3", u + "::1", std::string("")}) {
        Answer a = userCall("/play/playResult", "playInfo=", params);
        ASSERT_EQ(a.status, 200) << params;
        // The next line looks up members, which is only allowed on a JSON object.
        ASSERT_TRUE(a.json.IsObject()) << a.body;
        EXPECT_EQ(a.json["result_packet"]["status"].GetInt(), 1) << params;
        EXPECT_FALSE(a.message().empty());
        // Refusals carry neither tuning values nor the bet table.
        EXPECT_FALSE(a.json.HasMember("bet_data"));
    }
}

TEST_F(ServerHandlers, TextThatIsNotUtf8IsRefusedAndNeverEchoed) {
    // The login uses a token because only such a player has the facebook_id that a gift needs as
    // its sender.
    Answer alice = client.login("utf8-phone", "utf8-token");
    const std::string fb = alice.user("facebook_id");
    // Three kinds of bad text: bytes that never occur in UTF-8, a two-byte form of zero, and a
    // character cut off before its last byte.
    for (const std::string& friendId : {std::string("\xFF\xFE"), std::string("fb\xC0\x80"), std::string("\xE2\x82")}) {
        Answer a = userCall("/social/sendGift", "giftInfo=", fb + "::" + friendId + "::gift::facebook::com.x");
        EXPECT_EQ(a.status, 200);
        rapidjson::Document strict;
        // The client's own parse does not check the encoding, so the raw body is parsed again with
        // that check turned on. An echoed bad byte would show up here as a parse error.
        strict.Parse<rapidjson::kParseValidateEncodingFlag>(a.body.c_str());
        ASSERT_FALSE(strict.HasParseError()) << a.body;
        EXPECT_EQ(a.json["result_packet"]["status"].GetInt(), 1) << a.body;
        EXPECT_EQ(a.message(), "bad_text");
    }
    // The refused gifts were not counted: a proper one still goes.
    EXPECT_EQ(userCall("/social/sendGift", "giftInfo=", fb + "::100001::gift::facebook::com.x").message(),
              "send_gift_ok?100001");
    // The request log shows what came, as valid UTF-8.
    rapidjson::Document log;
    // The log also holds the refused requests, so it is parsed with the same encoding check.
    log.Parse<rapidjson::kParseValidateEncodingFlag>(server.get("/_test/requests").body.c_str());
    EXPECT_FALSE(log.HasParseError());
}

TEST_F(ServerHandlers, LoginAnswerUsesTheClientsValueKinds) {
    Answer a = client.login("kinds-device");
    ASSERT_TRUE(a.ok()) << a.body;
    const auto& j = a.json;
    const auto& user = j["user_packet"];
    // Two keys are left out because they are not text; free_spin is checked as an array of numbers
    // below.
    allStrings(user, {"free_spin", "bet"});
    EXPECT_GT(a.userNumber("user_id"), 0);
    EXPECT_EQ(a.user("facebook_id"), "");
    EXPECT_GE(a.userNumber("level"), 1);
    EXPECT_GE(a.userNumber("max_card"), 1);
    // The range must not be empty, because progress within a level is a share of it.
    EXPECT_GT(a.userNumber("max_exp"), a.userNumber("min_exp"));
    EXPECT_FALSE(a.user("check_code").empty());
    // The client sends this code back as one field of a request, so a separator inside it would
    // split it in two.
    EXPECT_EQ(a.user("check_code").find("::"), std::string::npos);
    EXPECT_TRUE(intArray(user["free_spin"]));

    const auto& themes = j["theme_packet"];
    ASSERT_TRUE(themes.IsArray());
    // There is one free spin count for each theme, so both arrays must have the same length.
    EXPECT_EQ(user["free_spin"].Size(), themes.Size());
    // These flags are collected over the whole list: at least one theme of type 3, one of type 5
    // and one of type 10 must be offered.
    bool jackpot = false, noPanel = false, autoDaub = false;
    std::set<std::string> reels;
    for (const auto& t : themes.GetArray()) {
        // The four excepted keys hold tables or lists of numbers and are checked separately below.
        allStrings(t, {"payout", "item_reward", "bonus_game_score", "xp_daub"});
        for (const char* table : {"payout", "item_reward", "bonus_game_score"}) {
            ASSERT_TRUE(t[table].IsArray());
            for (const auto& row : t[table].GetArray()) EXPECT_TRUE(intArray(row)) << table;
        }
        EXPECT_TRUE(intArray(t["xp_daub"]));
        std::string type = t["type"].GetString(), category = t["category"].GetString();
        EXPECT_TRUE(category == "slot" || category == "bingo");
        // A set drops repeats, so the later comparison asks for machines with 3, 4 and 5 columns
        // and no others, however many there are of each.
        if (category == "slot") reels.insert(t["column_cnt"].GetString());
        jackpot = jackpot || type == "3";
        noPanel = noPanel || type == "5";
        autoDaub = autoDaub || type == "10";
        std::string checksum = t["checksum"].GetString();
        EXPECT_TRUE(std::regex_match(checksum, std::regex("[0-9a-f]{32}"))) << checksum;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix: packs must come from the very server that answered.
        EXPECT_EQ(std::string(t["url"].GetString()).rfind(server.baseURL() + "/packs/", 0), 0u);
    }
    EXPECT_TRUE(jackpot && noPanel && autoDaub);
    EXPECT_EQ(reels, (std::set<std::string>{"3", "4", "5"}));

    const auto& hotels = j["hotel_packet"];
    ASSERT_TRUE(hotels.IsArray());
    std::set<std::string> openLevels;
    for (rapidjson::SizeType i = 0; i < hotels.Size(); ++i) {
        allStrings(hotels[i]);
        // Hotel ids count up from 1 in list order, so the entry at index 0 has the id 1.
        EXPECT_EQ(std::string(hotels[i]["hotel_id"].GetString()), std::to_string(i + 1));
        openLevels.insert(hotels[i]["open_level"].GetString());
    }
    EXPECT_GE(openLevels.size(), 3u);

    const auto& collections = j["collection_packet"];
    // Collections run parallel to the hotels, with the same number of entries in the same order.
    // The checks index one list by the length of the other, so the sizes are settled first.
    ASSERT_EQ(collections.Size(), hotels.Size());
    for (rapidjson::SizeType i = 0; i < collections.Size(); ++i) {
        // The id is a number here, whereas hotel_packet carries its ids as text.
        EXPECT_EQ(collections[i]["id"].GetInt(), static_cast<int>(i + 1));
        EXPECT_TRUE(intArray(collections[i]["values"]));
        EXPECT_EQ(collections[i]["values"].Size(), 16u);
    }
    EXPECT_EQ(j["collection_info_packet"]["rewarded"].Size(), hotels.Size());

    for (const char* key : {"message_life", "autodaub_base_cost", "cardchange_base_cost", "daily_base",
                            "daily_level_base", "bonus_coin", "bonus_chip"})
        EXPECT_TRUE(j[key].IsInt()) << key;
    for (const auto& row : j["bet_data"]["max_bet"].GetArray()) allStrings(row);
    for (const auto& p : j["product_packet"].GetArray()) {
        allStrings(p);
        EXPECT_EQ(std::string(p["product_id"].GetString()).rfind(".", 0), 0u);
    }
    // A config value may be a single number or a list of numbers, and nothing else.
    for (const auto& m : j["config_packet"].GetObject())
        EXPECT_TRUE(m.value.IsInt() || intArray(m.value)) << m.name.GetString();
    // The same key has two kinds: open_rate is a number in the news but text in the promotions.
    EXPECT_TRUE(j["news_packet"][0]["open_rate"].IsInt());
    EXPECT_TRUE(j["promotion_packet"][0]["open_rate"].IsString());
    EXPECT_TRUE(j["event_packet"]["button_position"].IsArray());
    // Buttons and products are matched by index, so one list must not be longer than the other.
    EXPECT_EQ(j["event_packet"]["button_position"].Size(), j["event_packet"]["product_id"].Size());
}

TEST_F(ServerHandlers, PlayersAreFoundAgainByDeviceOrByFacebookToken) {
    std::string first = guest("phone-a");
    EXPECT_EQ(guest("phone-a"), first);
    EXPECT_NE(guest("phone-b"), first);
    // The device is known already, but the token leads to a player of its own and not to the guest
    // of that phone.
    Answer fb = client.login("phone-a", "token-123");
    ASSERT_TRUE(fb.ok());
    EXPECT_FALSE(fb.user("facebook_id").empty());
    EXPECT_NE(fb.user("user_id"), first);
    // With a token the device does not matter: an unknown phone finds the same player.
    EXPECT_EQ(client.login("phone-z", "token-123").user("user_id"), fb.user("user_id"));
}

TEST_F(ServerHandlers, SpinChargesTheBetPaysTheWinAndRotatesTheCheckCode) {
    Answer login = client.login("spinner");
    const std::string u = login.user("user_id");
    long long coins = login.userNumber("coins");
    // The codes form a chain: a spin must carry the code from the latest answer, and that answer
    // brings the code for the next.
    std::string code = login.user("check_code");
    for (int i = 0; i < 20; ++i) {
        // The fields are user, machine, lines, bet, check code and reels.
        std::string params = u + "::1::5::100::" + code + "::3";
        Answer a = userCall("/play/playResult", "playInfo=", params);
        ASSERT_TRUE(a.ok()) << a.body;
        const auto& s = a.json["slot_packet"];
        ASSERT_EQ(s["result_data"].Size(), 3u);
        for (const auto& column : s["result_data"].GetArray()) {
            ASSERT_TRUE(intArray(column));
            EXPECT_EQ(column.Size(), 3u);
        }
        EXPECT_TRUE(s["jackpot_current"].IsString() && s["jackpot_earned"].IsString());
        EXPECT_TRUE(s["level_up"].IsBool() && s["is_jackpot"].IsBool());
        // The three lists describe the same wins by index, so their lengths must agree.
        EXPECT_EQ(s["win_lines"].Size(), s["win_point"].Size());
        EXPECT_EQ(s["win_lines"].Size(), s["win_image_count"].Size());
        // This is the balance before the bet is taken. From 100000 coins with a score of 50, a
        // paid spin ends at 99950 and a free one at 100050.
        long long expected = coins + s["total_score"].GetInt();
        long long now = a.userNumber("coins");
        // A paid spin costs the bet; a free one (after scatters) costs nothing.
        EXPECT_TRUE(now == expected - 100 || now == expected) << a.body;
        EXPECT_NE(a.user("check_code"), code);
        // The same request again (a resend after a lost answer) gets the same answer, no charge.
        Answer again = userCall("/play/playResult", "playInfo=", params);
        // Comparing the whole body shows that the resend neither spun again nor issued another
        // code.
        EXPECT_EQ(again.body, a.body);
        // The next round starts from this balance, so a charge made by the resend would show up in
        // the next spin's sum.
        coins = now;
        code = a.user("check_code");
    }
    // A code that was never issued is refused, unlike the resend above, which carried the code
    // that had just been used.
    Answer stale = userCall("/play/playResult", "playInfo=", u + "::1::5::100::WRONGCODE::3");
    EXPECT_EQ(stale.json["result_packet"]["status"].GetInt(), 1);
}

TEST_F(ServerHandlers, SpinRefusesLockedHotelsWrongMachinesAndBets) {
    Answer login = client.login("strict");
    const std::string u = login.user("user_id"), code = login.user("check_code");
    // The spin test shows the form that is accepted for this player: machine 1, 5 lines, a bet of
    // 100, the current code and 3 reels. The rows leave that form in the way noted beside them.
    for (const auto& params : {u + "::4::15::100::" + code + "::4",   // hotel 2 opens at level 3
                               u + "::1::9::100::" + code + "::3",    // wrong line count
                               u + "::1::5::100::" + code + "::5",    // wrong reel count
                               u + "::1::5::123::" + code + "::3",    // not a bet of the table
                               u + "::3::5::100::" + code + "::3"}) { // a bingo room
        Answer a = userCall("/play/playResult", "playInfo=", params);
        EXPECT_EQ(a.json["result_packet"]["status"].GetInt(), 1) << params;
    }
}

TEST_F(ServerHandlers, TimedBonusIsDueOnTheServerClock) {
    std::string u = guest();
    Answer early = userCall("/user/collectBonus", "resetInfo=", u);
    EXPECT_EQ(early.message(), "bonus_not_ready");
    // The server's clock is moved on by an hour, so the test need not wait for the bonus.
    ASSERT_TRUE(server.advanceClock(3600));
    Answer due = userCall("/user/collectBonus", "resetInfo=", u);
    ASSERT_TRUE(due.ok()) << due.body;
    // A new guest has 100000 coins and 100 chips, and the bonus adds 200 and 5.
    EXPECT_EQ(due.userNumber("coins"), 100000 + 200);
    EXPECT_EQ(due.userNumber("chips"), 100 + 5);
    // Collecting starts the wait again, so a positive time remains and the request below is
    // refused.
    EXPECT_GT(due.userNumber("bonus_date"), 0);
    EXPECT_FALSE(userCall("/user/collectBonus", "resetInfo=", u).ok());
}

TEST_F(ServerHandlers, DailyWheelAcceptsOnlyTheBaseTimesAMultiplier) {
    std::string u = guest();
    // The amount is right, but a new player's wheel is not due yet, so the time alone causes this
    // refusal.
    EXPECT_FALSE(userCall("/user/collectDaily", "resetInfo=", u + "::500::0").ok());
    ASSERT_TRUE(server.advanceClock(86400));
    // Level 1, no complete hotel: base = 100 x (1 / 10) + 500 = 500.
    EXPECT_FALSE(userCall("/user/collectDaily", "resetInfo=", u + "::501::0").ok());
    // The refusals must not use up the wheel, because the proper claim on the next line still has
    // to be paid.
    EXPECT_FALSE(userCall("/user/collectDaily", "resetInfo=", u + "::500::1").ok());
    // 3500 is seven times the base of 500, whereas 501 above is no multiple of it.
    Answer a = userCall("/user/collectDaily", "resetInfo=", u + "::3500::0");
    ASSERT_TRUE(a.ok()) << a.body;
    EXPECT_EQ(a.userNumber("coins"), 100000 + 3500);
    // The next wheel is one daily interval away (the clock may tick inside the request).
    ASSERT_FALSE(a.user("daily_event").empty()) << a.body;
    // One second of slack below the full day covers a clock tick between the claim and the answer.
    EXPECT_GE(a.userNumber("daily_event"), 86400 - 1);
    EXPECT_LE(a.userNumber("daily_event"), 86400);
    EXPECT_FALSE(userCall("/user/collectDaily", "resetInfo=", u + "::500::0").ok());
}

TEST_F(ServerHandlers, BingoRoundIsChargedAtTheFinishNotTheStart) {
    std::string u = guest();
    // Room 3 costs 1 chip a card; a level-1 player may play max_card cards.
    Answer start = userCall("/bingo/startGame", "startInfo=", u + "::2::3");
    ASSERT_TRUE(start.ok()) << start.body;
    // Opening the round only records its cost, so the 100 chips are still there.
    EXPECT_EQ(start.userNumber("chips"), 100);
    // A cost that no card count explains.
    EXPECT_FALSE(userCall("/bingo/startGame", "startInfo=", u + "::7::3").ok());
    // U, xp, coins, chips, keys, nine items, cost, theme, cards, bingos.
    std::string finish = u + "::40::300::3::0::0::0::0::-1::0::0::0::0::0::2::3::2::1";
    // The report names a cost of 1 for one card, but the round was opened with a cost of 2. Its
    // refusal has to leave the round open, since the proper report comes next.
    Answer wrongCost = userCall("/bingo/finishGame", "finishInfo=", u + "::40::300::3::0::0::0::0::-1::0::0::0::0::0::1::3::1::1");
    EXPECT_FALSE(wrongCost.ok());
    Answer done = userCall("/bingo/finishGame", "finishInfo=", finish);
    ASSERT_TRUE(done.ok()) << done.body;
    // Chips won are added and the cost is taken off in one step: 100 + 3 - 2 = 101.
    EXPECT_EQ(done.userNumber("chips"), 100 + 3 - 2);
    EXPECT_EQ(done.userNumber("coins"), 100000 + 300);
    // The fourth item figure of the report is -1: one of the player's two is used up.
    EXPECT_EQ(done.userNumber("item_daubx1"), 2 - 1);
    EXPECT_EQ(done.userNumber("exp"), 40);
    // The round is closed: the same report again (a resend after a lost answer) is answered as
    // before and pays nothing again; another report for it is refused.
    Answer again = userCall("/bingo/finishGame", "finishInfo=", finish);
    // The figures after the resend equal those after the first report, so nothing was paid or
    // charged twice.
    ASSERT_TRUE(again.ok()) << again.body;
    EXPECT_EQ(again.userNumber("chips"), 100 + 3 - 2);
    EXPECT_EQ(again.userNumber("coins"), 100000 + 300);
    EXPECT_EQ(again.userNumber("item_daubx1"), 2 - 1);
    EXPECT_EQ(again.userNumber("exp"), 40);
    // This report differs only in the chips won, 4 instead of 3, so it is not taken for a resend
    // and there is no open round for it.
    EXPECT_FALSE(userCall("/bingo/finishGame", "finishInfo=", u + "::40::300::4::0::0::0::0::-1::0::0::0::0::0::2::3::2::1").ok());
    // Once a new round is open, the same figures are that round's report and are paid.
    ASSERT_TRUE(userCall("/bingo/startGame", "startInfo=", u + "::2::3").ok());
    Answer next = userCall("/bingo/finishGame", "finishInfo=", finish);
    ASSERT_TRUE(next.ok()) << next.body;
    // Two paid rounds of 300 coins each. A server that knew resends only by their text would still
    // answer with 300 here.
    EXPECT_EQ(next.userNumber("coins"), 100000 + 600);
}

TEST_F(ServerHandlers, GiftsReachLocalFriendsOncePerDay) {
    Answer alice = client.login("alice-phone", "alice-token");
    // Both players log in with tokens, because gifts are addressed by facebook_id and guests have
    // none.
    Answer bob = client.login("bob-phone", "bob-token");
    const std::string aliceFb = alice.user("facebook_id"), bobFb = bob.user("facebook_id");
    const std::string gift = aliceFb + "::" + bobFb + "::gift::facebook::com.x";
    EXPECT_EQ(userCall("/social/sendGift", "giftInfo=", gift).message(), "send_gift_ok?" + bobFb);
    // The same gift again on the same day is refused with a message of its own.
    EXPECT_EQ(userCall("/social/sendGift", "giftInfo=", gift).message(), "gift_sent_today");

    Answer friends = userCall("/social/getPlayingFriendList", "friendInfo=", "alice-token::" + aliceFb + "::com.x");
    EXPECT_EQ(friends.message(), "friend_ok");
    // The friend is searched for by id, as the list may hold others. The flag stays false when he
    // is missing, so that fails the test too.
    bool markedSent = false;
    for (const auto& f : friends.json["friend_packet"].GetArray()) {
        EXPECT_TRUE(f["installed"].IsBool() && f["is_sent_gift"].IsString());
        // One side is a std::string, so the text is compared and not the pointers.
        if (f["id"].GetString() == bobFb) markedSent = std::string(f["is_sent_gift"].GetString()) == "1";
    }
    EXPECT_TRUE(markedSent);

    Answer inbox = userCall("/social/getInbox", "inboxInfo=", bob.user("user_id"));
    EXPECT_EQ(inbox.message(), "inbox_ok");
    std::string giftId, coins;
    for (const auto& m : inbox.json["inbox_packet"].GetArray()) {
        allStrings(m);
        // The inbox may also hold messages of other kinds, such as the welcome message, so the
        // gift is picked by its type.
        if (std::string(m["type"].GetString()) == "gift") {
            giftId = m["id"].GetString();
            coins = m["coins"].GetString();
        }
    }
    // Without an id the refusals below would pass for the wrong reason, so the test ends here.
    ASSERT_FALSE(giftId.empty()) << inbox.body;
    // Alice cannot collect Bob's message.
    EXPECT_FALSE(userCall("/social/collectGift", "inboxInfo=", alice.user("user_id") + "::" + giftId).ok());
    Answer collect = userCall("/social/collectGift", "inboxInfo=", bob.user("user_id") + "::" + giftId);
    // The answer names the kind of message and its id, with question marks between the parts.
    EXPECT_EQ(collect.message(), "allow_ok?gift?" + giftId + "?0");
    // This request is used because its answer carries the player, which lets the new balance be
    // read. It also sets the review mark.
    Answer after = userCall("/notice/setReview", "params=", bob.user("user_id") + "::com.x::google");
    // The balance at login plus the amount the inbox announced, so what is shown and what is paid
    // must agree.
    EXPECT_EQ(after.userNumber("coins"), bob.userNumber("coins") + std::atoll(coins.c_str()));
    EXPECT_EQ(after.user("review"), "1");
    // A collected message is used up, even for its owner.
    EXPECT_FALSE(userCall("/social/collectGift", "inboxInfo=", bob.user("user_id") + "::" + giftId).ok());
}

TEST_F(ServerHandlers, MessagesOlderThanTheirLifeAreNeitherCountedNorSent) {
    // A new guest finds the welcome message; message_life is 5 days.
    Answer login = client.login("old-messages");
    const std::string u = login.user("user_id");
    Answer inbox = userCall("/social/getInbox", "inboxInfo=", u);
    // Exactly one message is needed, as the counts below expect 1 and then 0.
    ASSERT_EQ(inbox.json["inbox_packet"].Size(), 1u) << inbox.body;
    const std::string id = inbox.json["inbox_packet"][0]["id"].GetString();
    // Reads the message count in two ways, from a new login and from the lobby sync, and joins
    // them as in 1/1. The device is the same, so the login finds the same player. A question mark
    // stands for a sync answer without the count.
    auto counts = [&] {
        rapidjson::Document sync;
        sync.Parse(server.post("/user/syncLobbyData", "user_id=" + u, true).body.c_str());
        std::string synced = sync.IsObject() && sync["message_count"].IsString() ? sync["message_count"].GetString() : "?";
        return client.login("old-messages").user("msg_count") + "/" + synced;
    };
    EXPECT_EQ(counts(), "1/1");
    // Five days less one minute leaves the message just inside its life. The 120 seconds added
    // later put it one minute past the end.
    ASSERT_TRUE(server.advanceClock(5 * 86400 - 60));
    EXPECT_EQ(counts(), "1/1") << "a message within its life still counts";
    ASSERT_TRUE(server.advanceClock(120));
    EXPECT_EQ(counts(), "0/0");
    // The id was valid before, yet an expired message is answered as if it did not exist.
    EXPECT_EQ(userCall("/social/collectGift", "inboxInfo=", u + "::" + id).message(), "no_such_message");
    inbox = userCall("/social/getInbox", "inboxInfo=", u);
    EXPECT_EQ(inbox.json["inbox_packet"].Size(), 0u) << inbox.body;
}

TEST_F(ServerHandlers, OrdersChargeCoinsAndRefuseWithNotEnoughCoins) {
    std::string u = guest();
    Answer keys = userCall("/order/setBuyKeys", "buyKeysInfo=", u + "::com.brenmoorinteractive.quendiro.keys_1");
    ASSERT_TRUE(keys.ok()) << keys.body;
    // A new player has 3 keys, and this product adds 5 for 5000 coins.
    EXPECT_EQ(keys.userNumber("keys"), 3 + 5);
    EXPECT_EQ(keys.userNumber("coins"), 100000 - 5000);
    // A key product on the items path, a locked bundle, an unknown product.
    EXPECT_FALSE(userCall("/order/setBuyItems", "buyItemsInfo=", u + "::com.brenmoorinteractive.quendiro.keys_1").ok());
    EXPECT_EQ(userCall("/order/setBuyItems", "buyItemsInfo=", u + "::com.brenmoorinteractive.quendiro.items_3").message(),
              "level_too_low");
    Answer bundle = userCall("/order/setBuyItems", "buyItemsInfo=", u + "::com.brenmoorinteractive.quendiro.items_1");
    ASSERT_TRUE(bundle.ok());
    // The first bundle covers the first four slots: coins, chips, chest, daub x1.
    EXPECT_EQ(bundle.userNumber("item_daubx1"), 3);
    EXPECT_EQ(bundle.userNumber("item_instantx1"), 2);
    // These orders only use up the coins. Their answers are not looked at, since the later ones
    // may already be refused.
    for (int i = 0; i < 10; ++i) userCall("/order/setBuyKeys", "buyKeysInfo=", u + "::com.brenmoorinteractive.quendiro.keys_2");
    Answer broke = userCall("/order/setBuyKeys", "buyKeysInfo=", u + "::com.brenmoorinteractive.quendiro.keys_2");
    EXPECT_EQ(broke.json["result_packet"]["status"].GetInt(), 1);
    EXPECT_EQ(broke.message(), "not_enough_coins");
}

TEST_F(ServerHandlers, CollectionsNeedAPendingChestAndACompleteSet) {
    std::string u = guest();
    // A new player has no chest waiting, so a piece cannot be added, and the reward asked for next
    // needs a full set.
    EXPECT_EQ(userCall("/collection/setCollection", "collectionInfo=", u + "::1::3::1").message(), "no_chest");
    EXPECT_EQ(userCall("/collection/setCollectionReward", "collectionInfo=", u + "::1").message(),
              "collection_incomplete");
    EXPECT_FALSE(userCall("/collection/setCollection", "collectionInfo=", u + "::1::16::1").ok());
    EXPECT_FALSE(userCall("/collection/setCollection", "collectionInfo=", u + "::99::1::1").ok());
}

TEST_F(ServerHandlers, PlainPostsAnswerWithStringValues) {
    std::string u = guest();
    // This request is an ordinary form post, so it goes straight through the server fixture and
    // not through the enciphering client.
    auto sync = server.post("/user/syncLobbyData", "user_id=" + u, true);
    rapidjson::Document j;
    j.Parse(sync.body.c_str());
    ASSERT_TRUE(j.IsObject()) << sync.body;
    EXPECT_EQ(j["result_packet"]["status"].GetInt(), 0);
    // These values are numbers in meaning but must arrive as text.
    for (const char* key : {"message_count", "bonus_date", "daily_event"}) EXPECT_TRUE(j[key].IsString()) << key;
    ASSERT_GE(j["jackpot_packet"].Size(), 1u);
    for (const auto& e : j["jackpot_packet"].GetArray()) allStrings(e);
    EXPECT_LE(j["winner"].Size(), 10u);
    // The body holds none of the usual fields and is accepted all the same.
    auto paylog = server.post("/order/setPaylog", "anything&at=all", true);
    EXPECT_EQ(paylog.status, 200);
    EXPECT_NE(paylog.body.find("\"status\":0"), std::string::npos);
}

TEST_F(ServerHandlers, OtherPlayersSpinsAreSentOnce) {
    Answer other = client.login("other");
    std::string code = other.user("check_code");
    const std::string o = other.user("user_id");
    for (int i = 0; i < 3; ++i) {
        Answer a = userCall("/play/playResult", "playInfo=", o + "::1::5::100::" + code + "::3");
        // The code changes with each spin, so the next request has to use the one just received.
        code = a.user("check_code");
    }
    std::string me = guest("watcher");
    // The five player places are all 0, so the watcher knows nobody yet and the server names the
    // players it has logs for.
    auto first = server.post("/player/getPlayLogs", "user_id=" + me + "&player_ids=0::0::0::0::0&theme_id=1", true);
    rapidjson::Document j;
    j.Parse(first.body.c_str());
    ASSERT_TRUE(j.IsObject()) << first.body;
    ASSERT_EQ(j["players"].Size(), 1u);
    EXPECT_EQ(std::string(j["players"][0]["player_id"].GetString()), o);
    // The three entries match the three spins made above.
    ASSERT_EQ(j["play_logs"].Size(), 3u);
    for (const auto& e : j["play_logs"].GetArray()) {
        allStrings(e);
        // Times are zero or negative, so no spin may lie in the future.
        EXPECT_LE(std::atoi(e["timestamp"].GetString()), 0);
    }
    // The same question again, now with the other player in the first place. He is still listed,
    // but his three spins were sent before and must not come twice.
    auto second = server.post("/player/getPlayLogs", "user_id=" + me + "&player_ids=" + o + "::0::0::0::0&theme_id=1", true);
    // Parsing into the same document replaces the first answer, so the checks below see only the
    // second.
    j.Parse(second.body.c_str());
    EXPECT_EQ(j["players"].Size(), 1u);
    EXPECT_EQ(j["play_logs"].Size(), 0u);
}

struct FailureCase {
    const char* name;
    std::string mode;
    // A value of -1 means that no HTTP status arrived at all.
    int httpStatus;
    std::string body; // "" when any
};

class ServerFailureModes : public ServerHandlers, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ServerFailureModes, ArmedFailureHitsOnlyTheNextRequest) {
    std::string u = guest();
    // The failure is armed for one request. The message and the delay are passed in all cases,
    // whatever the mode makes of them.
    ASSERT_TRUE(server.arm("/notice/setReview", GetParam().mode, 1, "message=not_enough_coins&delay_ms=100"));
    Answer failed = userCall("/notice/setReview", "params=", u + "::com.x::google");
    EXPECT_EQ(failed.status, GetParam().httpStatus);
    // Bodies that are not fixed are left empty in the table and not compared.
    if (!GetParam().body.empty()) {
        EXPECT_EQ(failed.body, GetParam().body);
    }
    // The same request again must now succeed, which shows that the failure was used up.
    Answer next = userCall("/notice/setReview", "params=", u + "::com.x::google");
    EXPECT_TRUE(next.ok()) << next.body;
}

// These cover the ways an answer can go wrong for the client: an error status, no body, JSON that
// is not an object, a status sent as text instead of a number, a proper refusal, a late answer and
// a dropped connection.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerFailureModes,
    ::testing::Values(FailureCase{"Http500", "500", 500, ""}, FailureCase{"Empty", "empty", 200, ""},
                      FailureCase{"ScalarRoot", "scalar_root", 200, "42"},
                      FailureCase{"StatusText", "status_text", 200, "{\"result_packet\":{\"status\":\"0\",\"message\":\"\"}}"},
                      FailureCase{"Status", "status", 200, "{\"result_packet\":{\"status\":1,\"message\":\"not_enough_coins\"}}"},
                      FailureCase{"Delay", "delay", 200, ""}, FailureCase{"Close", "close", -1, ""}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(ServerHandlers, PacksAreServedWithTheAnnouncedChecksum) {
    Answer login = client.login("packs");
    const auto& theme = login.json["theme_packet"][0];
    std::string url = theme["url"].GetString();
    // The server's own address is cut off first and then the query, because the fixture takes a
    // bare path. With no question mark, find returns the largest value and substr keeps the whole
    // path.
    std::string path = url.substr(server.baseURL().size());
    path = path.substr(0, path.find('?'));
    auto pack = server.get(path, true);
    ASSERT_EQ(pack.status, 200);
    // The checksum is taken over the bytes received, so the login must announce exactly the file
    // that is served.
    EXPECT_EQ(PackBuilder::md5Hex(pack.body), theme["checksum"].GetString());
    // Without a count the failure applies to a single request: the first fetch below gets 404 and
    // the second 200.
    ASSERT_TRUE(server.arm(path, "404"));
    EXPECT_EQ(server.get(path, true).status, 404);
    EXPECT_EQ(server.get(path, true).status, 200);
    // The slash is written in its encoded form. The name still must not lead out of the pack
    // folder, so the answer is 404.
    EXPECT_EQ(server.get("/packs/..%2Fsettings.json", true).status, 404);
    EXPECT_EQ(server.get("/pictures/u1001.png", true).status, 200);
}

} // namespace
