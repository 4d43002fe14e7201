// Each request changes the database all or nothing: a refusal, or a write that fails part-way,
// leaves every table as it was.
#include "Dispatcher.h"
#include "Fixtures.h"
#include "Game.h"
#include "ServerClient.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>

namespace {

using servertest::Answer;
using servertest::ServerClient;

// Every row of every table of a database file, as text.
std::string dump(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return "cannot open";
    std::string text;
    auto collect = [](void* out, int columns, char** values, char**) {
        auto* s = static_cast<std::string*>(out);
        for (int i = 0; i < columns; ++i) *s += std::string(values[i] ? values[i] : "NULL") + "|";
        *s += "\n";
        return 0;
    };
    std::vector<std::string> tables;
    sqlite3_exec(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
                 [](void* out, int, char** values, char**) {
                     static_cast<std::vector<std::string>*>(out)->push_back(values[0]);
                     return 0;
                 },
                 &tables, nullptr);
    for (const auto& table : tables) {
        text += "== " + table + "\n";
        sqlite3_exec(db, ("SELECT * FROM " + table + " ORDER BY rowid").c_str(), collect, &text, nullptr);
    }
    sqlite3_close(db);
    return text;
}

bool execute(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

struct FailingWrite {
    const char* name;
    // Sends the request for the user (id, check code); returns its answer.
    std::function<Answer(testsupport::GameServerFixture&, const std::string&, const std::string&)> send;
};

class ServerTransactions : public ::testing::TestWithParam<FailingWrite> {};

Answer plain(testsupport::GameServerFixture& server, const std::string& path, const std::string& body) {
    Answer a;
    auto result = server.post(path, body, true);
    a.status = result.status;
    a.body = result.body;
    a.json.Parse(result.body.c_str());
    return a;
}

// The player's record cannot be written: every request that changes the player fails at its
// last write, after the others went through.
TEST_P(ServerTransactions, ARequestWhosePlayerCannotBeSavedChangesNothing) {
    testsupport::GameServerFixture server;
    ASSERT_TRUE(server.start(4));
    ServerClient client(server);
    Answer login = client.login("all-or-nothing");
    ASSERT_TRUE(login.ok());
    const std::string u = login.user("user_id");
    ASSERT_TRUE(server.advanceClock(86400));
    ASSERT_TRUE(execute(server.databasePath(), "CREATE TRIGGER no_save BEFORE INSERT ON players WHEN NEW.id = " + u +
                                                   " BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    const std::string before = dump(server.databasePath());

    Answer a = GetParam().send(server, u, login.user("check_code"));
    EXPECT_EQ(a.status, 200);
    ASSERT_TRUE(a.json.IsObject()) << a.body;
    EXPECT_EQ(a.json["result_packet"]["status"].GetInt(), 1) << a.body;
    EXPECT_EQ(a.message(), "database_error");
    EXPECT_EQ(dump(server.databasePath()), before);

    // Once the record can be written again, the same request goes through.
    ASSERT_TRUE(execute(server.databasePath(), "DROP TRIGGER no_save;"));
    a = GetParam().send(server, u, login.user("check_code"));
    EXPECT_EQ(a.json["result_packet"]["status"].GetInt(), 0) << a.body;
    EXPECT_NE(dump(server.databasePath()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerTransactions,
    ::testing::Values(
        // The spin records the play log and the leaderboard total before the player.
        FailingWrite{"Spin",
                     [](testsupport::GameServerFixture& server, const std::string& u, const std::string& code) {
                         return ServerClient(server).call("/play/playResult", "playInfo=",
                                                          u + "::1::5::100::" + code + "::3");
                     }},
        // The purchase log is stored, and the order recorded, before the player is credited.
        FailingWrite{"PurchaseLog",
                     [](testsupport::GameServerFixture& server, const std::string& u, const std::string&) {
                         return plain(server, "/order/setPaylog",
                                      "user_id=" + u + "&product_id=com.brenmoorinteractive.quendiro.coins_1&order_id=GPA.1");
                     }},
        FailingWrite{"TimedBonus",
                     [](testsupport::GameServerFixture& server, const std::string& u, const std::string&) {
                         return ServerClient(server).call("/user/collectBonus", "resetInfo=", u);
                     }},
        FailingWrite{"DailyWheel",
                     [](testsupport::GameServerFixture& server, const std::string& u, const std::string&) {
                         return ServerClient(server).call("/user/collectDaily", "resetInfo=", u + "::500::0");
                     }}),
    [](const ::testing::TestParamInfo<FailingWrite>& info) { return std::string(info.param.name); });

// A handler that wrote and then refused: its writes are gone.
TEST(DispatcherTransactions, ARefusalRollsBackWhatTheHandlerWrote) {
    Fixtures fixtures;
    std::string error;
    ASSERT_TRUE(fixtures.load(GAME_SERVER_FIXTURES_DIR, "http://127.0.0.1:1/base", error)) << error;
    Database db;
    ASSERT_TRUE(db.open("", error)) << error;
    Game game(fixtures, db, 1);
    Dispatcher dispatcher(game);
    auto writer = [](bool refuse) {
        return [refuse](Game& g, const Call&) {
            gameserver::Player p = g.newPlayer("dev", "");
            g.db.create(p);
            return refuse ? Reply::refuse("changed_my_mind") : Reply::json("{}");
        };
    };
    const Route refusing{"/refuses", "", false, writer(true)}, accepting{"/accepts", "", false, writer(false)};
    EXPECT_TRUE(dispatcher.execute(refusing, Call()).refused);
    EXPECT_TRUE(db.playerIds().empty());
    EXPECT_FALSE(dispatcher.execute(accepting, Call()).refused);
    EXPECT_EQ(db.playerIds().size(), 1u);
}

} // namespace
