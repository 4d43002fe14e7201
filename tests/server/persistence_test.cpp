// What outlives one run of game-server: progress in its database file, and spins that repeat
// exactly under the same seed.
#include "ServerClient.h"

#include <gtest/gtest.h>

namespace {

using servertest::Answer;
using servertest::ServerClient;

// Logs in a guest and spins n times on the first machine; returns the answers.
std::vector<Answer> spins(testsupport::GameServerFixture& server, const std::string& device, int n) {
    ServerClient client(server);
    std::vector<Answer> answers;
    Answer login = client.login(device);
    std::string code = login.user("check_code");
    for (int i = 0; i < n; ++i) {
        answers.push_back(client.call("/play/playResult", "playInfo=",
                                      login.user("user_id") + "::1::5::100::" + code + "::3"));
        code = answers.back().user("check_code");
    }
    return answers;
}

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
    ServerClient client(server);
    Answer keys = client.call("/order/setBuyKeys", "buyKeysInfo=",
                              played.back().user("user_id") + "::com.brenmoorinteractive.quendiro.keys_1");
    ASSERT_TRUE(keys.ok());
    EXPECT_TRUE(server.stop()) << "game-server did not exit cleanly on SIGTERM";

    ASSERT_TRUE(server.start(3));
    Answer again = client.login("keeper");
    ASSERT_TRUE(again.ok()) << again.body;
    EXPECT_EQ(again.user("user_id"), keys.user("user_id"));
    for (const char* key : {"coins", "keys", "exp", "level", "check_code", "chips"})
        EXPECT_EQ(again.user(key), keys.user(key)) << key;
    EXPECT_EQ(again.json["user_packet"]["free_spin"], keys.json["user_packet"]["free_spin"]);
}

TEST(ServerPersistence, SameSeedGivesTheSameSpins) {
    testsupport::GameServerFixture first, second, other;
    ASSERT_TRUE(first.start(11));
    ASSERT_TRUE(second.start(11));
    ASSERT_TRUE(other.start(12));
    auto a = spins(first, "seeded", 15), b = spins(second, "seeded", 15), c = spins(other, "seeded", 15);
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

TEST(ServerStart, RefusesABadCommandLineAndBrokenFixtures) {
    testsupport::GameServerFixture server;
    EXPECT_FALSE(server.start(1, {"--port", "99999"}));
    testsupport::TempDir empty;
    EXPECT_FALSE(server.start(1, {"--fixtures", empty.path()}));
}

} // namespace
