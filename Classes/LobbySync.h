#pragma once
// The lobby synchronisation's answer ("/user/syncLobbyData"), read once for the main screen and
// the slot machine alike: the inbox count, the timed bonus, the daily event, the jackpots and the
// winners' texts. Reading and applying to the game state are apart, so that each screen adds only
// what it shows.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct LobbySyncAnswer {
    // The most winner texts an answer brings; the ticker holds that many labels.
    static constexpr std::size_t kMaxWinners = 10;

    // Parsed, and its status is the integer 0: only then does anything below count.
    bool ok = false;
    // Present when the answer carries the value as a string; the counts only when 1 or more.
    bool hasMessageCount = false;
    int messageCount = 0;
    bool hasBonusDate = false;
    int bonusDate = 0;
    bool hasDailyEvent = false;
    int dailyEvent = 0;
    // (theme number, amount) in the answer's order, elements with both strings only.
    std::vector<std::pair<int, long long>> jackpots;
    // Whether "jackpot_packet" was an array (a machine refreshes its display only then).
    bool hasJackpots = false;
    // The first kMaxWinners string elements of "winner", in order.
    std::vector<std::string> winners;

    static LobbySyncAnswer parse(const char* data, std::size_t size);
    static LobbySyncAnswer parse(const std::string& body) { return parse(body.data(), body.size()); }

    // Writes the counts, the bonus, the daily event and the jackpots into the game state.
    // Returns the jackpots that named a theme of the list, (theme number, amount), in order.
    std::vector<std::pair<int, long long>> apply() const;
};
