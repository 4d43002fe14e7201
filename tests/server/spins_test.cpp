// The stored spins behind the play logs and the winner list: indexed for the queries that read
// them, and pruned of everything no answer can show.
#include "Database.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

std::string ids(const std::vector<SpinRecord>& spins) {
    std::string text;
    for (const auto& s : spins) text += std::to_string(s.id) + ",";
    return text;
}

class StoredSpins : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(db.open(path, error)) << error;
        // 200 spins a second apart on two themes by four players; every 25th a big win.
        ASSERT_TRUE(db.begin());
        for (int i = 0; i < 200; ++i)
            db.addSpin(1 + i % 4, 1 + i % 2, i % 25 == 0 ? 20000 : 100, 5000, 1000 + i);
        ASSERT_TRUE(db.commit());
    }

    testsupport::TempDir dir;
    std::string path = dir.path() + "/game.db";
    Database db;
};

TEST_F(StoredSpins, PruningKeepsWhatTheAnswersShow) {
    const long long now = 1000 + 199, since = now - 60;
    const std::string logs1 = ids(db.spinsAfter(1, 0, since)), logs2 = ids(db.spinsAfter(2, 0, since));
    const std::string winners = ids(db.bigWins(3, 10000));
    const auto players = db.recentPlayers(1, 0, since, 10);

    db.pruneSpins(since, 3, 10000);

    EXPECT_EQ(ids(db.spinsAfter(1, 0, since)), logs1);
    EXPECT_EQ(ids(db.spinsAfter(2, 0, since)), logs2);
    EXPECT_EQ(ids(db.bigWins(3, 10000)), winners);
    EXPECT_EQ(db.recentPlayers(1, 0, since, 10), players);
    // What is left: the 61 spins of the last 60 seconds, and of the three latest big wins the one
    // before them (spin 125, on theme 2).
    EXPECT_EQ(db.spinsAfter(1, 0, 0).size() + db.spinsAfter(2, 0, 0).size(), 61u + 1u);
    EXPECT_EQ(db.spinsAfter(1, 0, 0).front().time, 1000 + 140);
    EXPECT_EQ(db.spinsAfter(2, 0, 0).front().time, 1000 + 125);
}

TEST_F(StoredSpins, TheirQueriesUseAnIndex) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    // The shapes of the spin queries: the play logs, the slots' players, the winners, the pruning.
    for (const char* query : {"SELECT id FROM spins WHERE theme = 1 AND id > 0 AND time >= 5 ORDER BY time, id",
                              "SELECT user_id FROM spins WHERE theme = 1 AND user_id != 2 AND time >= 5 GROUP BY user_id",
                              "SELECT id FROM spins INDEXED BY spins_win WHERE coin_change >= 10000 ORDER BY id DESC LIMIT 10",
                              "DELETE FROM spins WHERE time < 5"}) {
        std::string plan;
        sqlite3_exec(raw, (std::string("EXPLAIN QUERY PLAN ") + query).c_str(),
                     [](void* out, int columns, char** values, char**) {
                         *static_cast<std::string*>(out) += std::string(values[columns - 1]) + "; ";
                         return 0;
                     },
                     &plan, nullptr);
        EXPECT_NE(plan.find("USING"), std::string::npos) << query << ": " << plan;
        EXPECT_EQ(plan.find("SCAN spins"), std::string::npos) << query << ": " << plan;
    }
    sqlite3_close(raw);
}

} // namespace
