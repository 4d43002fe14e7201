// End to end: the host plays hotel 1's four bonus games to their end and a double-up
// (host/scripts/bonus_games.txt) against its own local game-server in fast mode. Each game's
// report is answered with the coins the player had before it plus its win.
#include "HostRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#ifndef GAME_HOST_PATH
#define GAME_HOST_PATH "game-host"
#endif

namespace {

using testsupport::HostRun;

const std::string kScript = std::string(PROJECT_SOURCE_DIR_PATH) + "/host/scripts/bonus_games.txt";

bool startsWith(const std::string& line, const std::string& head) { return line.compare(0, head.size(), head) == 0; }

// "12,500" and "12500" read as 12500.
long long amount(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c == ',') continue;
        if (c < '0' || c > '9') break;
        digits += c;
    }
    return std::atoll(digits.c_str());
}

// The coins of an answer line ("answer PLAY_RESULT status 0 coins 104900 chips ..."); -1 for another line.
long long coinsOf(const std::string& line, const std::string& request) {
    const std::string head = "answer " + request + " status 0 coins ";
    return startsWith(line, head) ? amount(line.substr(head.size())) : -1;
}

// The coins of the last spin answer before line `at`.
long long coinsBefore(const HostRun& run, int at) {
    for (int i = at; i >= 0; --i) {
        const long long c = coinsOf(run.lines[static_cast<std::size_t>(i)], "PLAY_RESULT");
        if (c >= 0) return c;
    }
    return -1;
}

TEST(BonusGamesPlay, EachBonusGameAndADoubleUpArePlayedToTheirEndAndPaid) {
    HostRun run = HostRun::run(GAME_HOST_PATH, "--script " + kScript);
    ASSERT_EQ(run.status, 0) << run.dump();
    const std::vector<std::string> story = {
        "open slot 2 \"Golden Nile\"",
        "step double 2",
        "double-up: stake ",
        "guess 1: RED, drew ",
        "request FINISH_BONUS_GAME",
        "double-up over: won ",
        "back at the machine: total win ",
        "bonus game MatchGameLayer slides in",
        "pick 1: kind ",
        "bonus game over: won ",
        "open slot 1 \"Lucky Sevens\"",
        "bonus game LadderGameLayer slides in",
        "pick 1: ",
        "bonus game over: won ",
        "open slot 10 \"Pirate Gold\"",
        "bonus game TreasureGameLayer slides in",
        "pick 1: ",
        "bonus game over: won ",
        "open slot 11 \"Lucky Numbers\"",
        "bonus game HighLowGameLayer slides in",
        "guess 1: kept ",
        "bonus game over: won ",
        "end of script",
    };
    EXPECT_EQ(run.missingFromStory(story), "") << "missing, or out of order\n" << run.dump();

    // Every bonus game: the coins after its report are those before it plus its win.
    int games = 0;
    for (int at = run.find("bonus game "); at >= 0; at = run.find("bonus game ", at + 1)) {
        const std::string& line = run.lines[static_cast<std::size_t>(at)];
        if (line.find(" slides in") == std::string::npos) continue;
        const int over = run.find("bonus game over: won ", at);
        ASSERT_GT(over, at) << run.dump();
        long long after = -1;
        for (int i = at; i < over; ++i) {
            const long long c = coinsOf(run.lines[static_cast<std::size_t>(i)], "FINISH_BONUS_GAME");
            if (c >= 0) after = c;
        }
        const long long won = amount(run.lines[static_cast<std::size_t>(over)].substr(21));
        EXPECT_EQ(after, coinsBefore(run, at) + won) << line << "\n" << run.dump();
        ++games;
    }
    EXPECT_GE(games, 4);

    // The double-up: the stake is risked, what it won is paid.
    const int stakeAt = run.find("double-up: stake ");
    const int overAt = run.find("double-up over: won ", stakeAt);
    ASSERT_GT(overAt, stakeAt);
    const long long stake = amount(run.lines[static_cast<std::size_t>(stakeAt)].substr(17));
    const long long won = amount(run.lines[static_cast<std::size_t>(overAt)].substr(20));
    long long after = -1;
    for (int i = stakeAt; i < overAt; ++i) {
        const long long c = coinsOf(run.lines[static_cast<std::size_t>(i)], "FINISH_BONUS_GAME");
        if (c >= 0) after = c;
    }
    EXPECT_GT(stake, 0);
    EXPECT_EQ(after, coinsBefore(run, stakeAt) - stake + won) << run.dump();
    const long long lastWin = amount(run.lines[static_cast<std::size_t>(run.find("back at the machine: total win ", overAt))].substr(31));
    EXPECT_EQ(lastWin, won) << "the machine's win is the double-up's";
}

} // namespace
