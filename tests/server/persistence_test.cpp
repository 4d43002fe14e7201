// What outlives one run of game-server: progress in its database file, and spins that repeat
// exactly under the same seed.
#include "Game.h"
#include "ServerClient.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using servertest::Answer;
using servertest::ServerClient;

// Logs in a guest and spins n times on the first machine; returns the answers.
std::vector<Answer> spins(testsupport::GameServerFixture& server, const std::string& device, int n) {
    ServerClient client(server);
    std::vector<Answer> answers;
    Answer login = client.login(device);
    // The server hands out a check_code with the login and with the answers that follow, and each
    // spin sends the newest one. The loop therefore has to read it from the latest answer before
    // building the next request. The user_id stays that of the login throughout.
    std::string code = login.user("check_code");
    for (int i = 0; i < n; ++i) {
        answers.push_back(client.call("/play/playResult", "playInfo=",
                                      login.user("user_id") + "::1::5::100::" + code + "::3"));
        code = answers.back().user("check_code");
    }
    return answers;
}

// Flattens the drawn symbols into text so that whole runs can be compared as strings: columns
// {1,2,3} and {4,5,6} become "1,2,3,4,5,6,". The comma after each number keeps 1,12 apart from
// 11,2. An answer that is no object or has no slot_packet gives an empty string instead of failing
// here.
std::string grid(const Answer& a) {
    if (!a.json.IsObject() || !a.json.HasMember("slot_packet")) return "";
    std::string text;
    for (const auto& column : a.json["slot_packet"]["result_data"].GetArray())
        for (const auto& id : column.GetArray()) text += std::to_string(id.GetInt()) + ",";
    return text;
}

TEST(ServerPersistence, ProgressSurvivesARestart) {
    testsupport::GameServerFixture server;
    ASSERT_TRUE(server.start(3));
    auto played = spins(server, "keeper", 5);
    ASSERT_TRUE(played.back().ok());
    // The purchase comes after the spins, so its answer holds the last state before the stop. That
    // is why the checks below compare with keys and not with played.back().
    ServerClient client(server);
    Answer keys = client.call("/order/setBuyKeys", "buyKeysInfo=",
                              played.back().user("user_id") + "::com.brenmoorinteractive.quendiro.keys_1");
    ASSERT_TRUE(keys.ok());
    EXPECT_TRUE(server.stop()) << "game-server did not exit cleanly on SIGTERM";

    // Starting the same fixture again is what brings back the same database file; a second fixture
    // would not show that anything was kept.
    ASSERT_TRUE(server.start(3));
    Answer again = client.login("keeper");
    ASSERT_TRUE(again.ok()) << again.body;
    EXPECT_EQ(again.user("user_id"), keys.user("user_id"));
    // check_code is in the list too: the login after the restart has to answer with the code given
    // out by the purchase, so a client can carry on from where it was.
    for (const char* key : {"coins", "keys", "exp", "level", "check_code", "chips"})
        EXPECT_EQ(again.user(key), keys.user(key)) << key;
    EXPECT_EQ(again.json["user_packet"]["free_spin"], keys.json["user_packet"]["free_spin"]);
}

// A database written before the players' table had its last column (the last applied bingo
// finish) gets it at the start and keeps serving its players.
TEST(ServerPersistence, ADatabaseWithoutANewerColumnGetsIt) {
    testsupport::GameServerFixture server;
    ASSERT_TRUE(server.start(3));
    ServerClient client(server);
    Answer first = client.login("old-db");
    ASSERT_TRUE(first.ok());
    // The server has to be down before the file is opened here, so that the schema is not changed
    // underneath a running process.
    ASSERT_TRUE(server.stop());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(server.databasePath().c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // A failure is only recorded, not fatal, so the message is still freed and the database closed
    // before the server starts on it. sqlite3_free accepts the null left by a successful run.
    EXPECT_EQ(sqlite3_exec(db, "ALTER TABLE players DROP COLUMN lastFinish;", nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);

    ASSERT_TRUE(server.start(3));
    Answer again = client.login("old-db");
    ASSERT_TRUE(again.ok()) << again.body;
    EXPECT_EQ(again.user("user_id"), first.user("user_id"));
    const std::string u = again.user("user_id");
    ASSERT_TRUE(client.call("/bingo/startGame", "startInfo=", u + "::2::3").ok());
    // The same text is sent twice below. The first finish must be accepted, and after the repeat
    // exp must still read 10, which shows that the restored column is really used to recognise a
    // finish already applied and not merely present.
    const std::string finish = u + "::10::0::0::0::0::0::0::0::0::0::0::0::0::2::3::2::0";
    ASSERT_TRUE(client.call("/bingo/finishGame", "finishInfo=", finish).ok());
    EXPECT_EQ(client.call("/bingo/finishGame", "finishInfo=", finish).user("exp"), "10");
}

// Three servers run side by side, two on seed 11 and one on 12. All of them get the same device
// name and the same number of spins, which leaves the seed as the only intended difference.
TEST(ServerPersistence, SameSeedGivesTheSameSpins) {
    testsupport::GameServerFixture first, second, other;
    ASSERT_TRUE(first.start(11));
    ASSERT_TRUE(second.start(11));
    ASSERT_TRUE(other.start(12));
    auto a = spins(first, "seeded", 15), b = spins(second, "seeded", 15), c = spins(other, "seeded", 15);
    // The grids of all 15 spins are joined before comparing. Seeds 11 and 12 may well agree on a
    // single grid, so only the whole run is expected to differ. If grid() found no symbols at all,
    // every string would be just bars and the last check would fail.
    std::string ga, gb, gc;
    for (int i = 0; i < 15; ++i) {
        ASSERT_TRUE(a[i].ok()) << a[i].body;
        ga += grid(a[i]) + "|";
        gb += grid(b[i]) + "|";
        gc += grid(c[i]) + "|";
        EXPECT_EQ(a[i].user("coins"), b[i].user("coins"));
    }
    EXPECT_EQ(ga, gb);
    EXPECT_NE(ga, gc);
}

// Runs SQL on the database file of a stopped server, as an older run would have left it.
void rewrite(const std::string& path, const std::string& sql) {
    // The helper returns void because ASSERT_EQ needs that; when it fails it leaves this function
    // only, and the calling test goes on. One call may hold several statements separated by
    // semicolons, which sqlite3_exec runs in order.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Returns the picture of the first gift in the user's inbox. The fallback text can't equal an
// address, so a lost gift shows up as a readable mismatch in the caller.
std::string inboxPicture(ServerClient& client, const std::string& user) {
    Answer inbox = client.call("/social/getInbox", "inboxInfo=", user);
    for (const auto& m : inbox.json["inbox_packet"].GetArray())
        if (std::string(m["type"].GetString()) == "gift") return m["facebook_pic"].GetString();
    return "no gift";
}

TEST(ServerPersistence, PictureAddressesFollowTheServersPortAfterARestart) {
    testsupport::GameServerFixture server;
    ASSERT_TRUE(server.start(3));
    ServerClient client(server);
    Answer alice = client.login("alice-phone", "alice-token");
    Answer bob = client.login("bob-phone", "bob-token");
    Answer carol = client.login("carol-phone", "carol-token");
    const std::string a = alice.user("user_id"), b = bob.user("user_id"), c = carol.user("user_id");
    ASSERT_EQ(alice.user("facebook_pic"), server.baseURL() + "/pictures/u" + a + ".png");
    // Gifts name both players by facebook_id, while the inbox is asked for by user_id, so both
    // kinds of id are needed from the logins.
    ASSERT_EQ(client.call("/social/sendGift", "giftInfo=",
                          alice.user("facebook_id") + "::" + bob.user("facebook_id") + "::gift::facebook::com.x")
                  .message(),
              "send_gift_ok?" + bob.user("facebook_id"));
    ASSERT_EQ(inboxPicture(client, b), server.baseURL() + "/pictures/u" + a + ".png");
    ASSERT_TRUE(server.stop());

    // Rows as an older server stored them: whole addresses on a port nobody listens on now, and a
    // picture that lives elsewhere.
    const std::string basePath = server.baseURL().substr(server.baseURL().find('/', 7));
    const std::string oldBase = "http://127.0.0.1:1" + basePath;
    // Alice's row and the gift she sent each hold their own copy of her address, so both are aged.
    // Carol gets a foreign address that must come back unchanged, and Bob's row is left as the
    // server wrote it.
    rewrite(server.databasePath(),
            "UPDATE players SET facebookPic = '" + oldBase + "/pictures/u" + a + ".png' WHERE id = " + a + ";" +
                "UPDATE players SET facebookPic = 'https://pictures.example/carol.png' WHERE id = " + c + ";" +
                "UPDATE inbox SET sender_pic = '" + oldBase + "/pictures/u" + a + ".png' WHERE type = 'gift';");

    ASSERT_TRUE(server.start(3));
    // The table is built after the second start because baseURL() must already give the address
    // now in use.
    struct Expected {
        const char* device;
        const char* token;
        std::string picture;
    } cases[] = {{"alice-phone", "alice-token", server.baseURL() + "/pictures/u" + a + ".png"},
                 {"bob-phone", "bob-token", server.baseURL() + "/pictures/u" + b + ".png"},
                 {"carol-phone", "carol-token", "https://pictures.example/carol.png"}};
    for (const Expected& e : cases) EXPECT_EQ(client.login(e.device, e.token).user("facebook_pic"), e.picture) << e.device;
    const std::string gift = inboxPicture(client, b);
    EXPECT_EQ(gift, server.baseURL() + "/pictures/u" + a + ".png");
    // Cutting off the base leaves a path such as "/pictures/u1.png", which is then fetched to show
    // that the answered address leads to a real picture.
    EXPECT_EQ(server.get(gift.substr(server.baseURL().size()), true).status, 200) << gift;
}

TEST(PictureAddress, StoredFormsAnswerWithTheCurrentBase) {
    Fixtures fixtures;
    Database db;
    Game game(fixtures, db, 1);
    game.base = "http://127.0.0.1:4321/zuzazadiduzedi";
    // An empty address stays empty, and a bare path gets the base put in front. A loopback host in
    // any of its three spellings, with any port, is replaced when the path matches, and a query is
    // kept. The path has to match as a whole segment: the one ending in X begins with the same
    // letters but is left alone.
    const struct {
        std::string stored, answered;
    } cases[] = {
        {"", ""},
        {"/pictures/u7.png", "http://127.0.0.1:4321/zuzazadiduzedi/pictures/u7.png"},
        {"http://127.0.0.1:80/zuzazadiduzedi/pictures/u7.png", "http://127.0.0.1:4321/zuzazadiduzedi/pictures/u7.png"},
        {"http://localhost:9/zuzazadiduzedi/pictures/f1.png?x=1", "http://127.0.0.1:4321/zuzazadiduzedi/pictures/f1.png?x=1"},
        {"http://[::1]:9/zuzazadiduzedi/pictures/u7.png", "http://127.0.0.1:4321/zuzazadiduzedi/pictures/u7.png"},
        // Not this server's: another host, another path, another scheme.
        {"http://10.0.0.1:80/zuzazadiduzedi/pictures/u7.png", "http://10.0.0.1:80/zuzazadiduzedi/pictures/u7.png"},
        {"http://127.0.0.1:80/other/u7.png", "http://127.0.0.1:80/other/u7.png"},
        {"http://127.0.0.1:80/zuzazadiduzediX/u7.png", "http://127.0.0.1:80/zuzazadiduzediX/u7.png"},
        {"https://pictures.example/u7.png", "https://pictures.example/u7.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(game.pictureAddress(c.stored), c.answered) << c.stored;
}

TEST(ServerStart, RefusesABadCommandLineAndBrokenFixtures) {
    testsupport::GameServerFixture server;
    // 99999 is above 65535, the highest TCP port, so start() must report failure. The same fixture
    // is then used again with a directory that holds no fixture files.
    EXPECT_FALSE(server.start(1, {"--port", "99999"}));
    testsupport::TempDir empty;
    EXPECT_FALSE(server.start(1, {"--fixtures", empty.path()}));
}

} // namespace
