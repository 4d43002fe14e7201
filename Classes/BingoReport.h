#pragma once
// The one report of a bingo round, "/bingo/finishGame": eighteen figures built from the round's
// reward counters (StaticVars) and its place in the round (player, cost, theme, cards, bingos).
#include <array>
#include <string>
#include <vector>

namespace BingoReport {

using Fields = std::array<int, 18>;

// What the round's screen knows of its round; the rest comes from the reward counters.
struct Round {
    int userId = 0;
    int roundCost = 0;
    int theme = 0;
    int cardCount = 0;
    int bingos = 0;
};

// The finished round: XP, coins, chips earned less chips spent on card changes, keys, the nine
// power items used (negative counts), the cost, theme, cards and the player's bingos.
Fields finished(const Round& round);
// A round left now: its costs only. No XP, coins, keys or bingos; chips = minus the card
// changes; the items used as they stand.
Fields left(const Round& round);
// "a::b::...::r", the request's parameter text.
std::string text(const Fields& fields);

} // namespace BingoReport

namespace BingoReport {

// What the round's summary shows, from the cards in card order (whether each has its bingo, and
// its place in the winners' list, 0 for none).
struct Summary {
    int bingoCards = 0;
    // The places above 0 of the cards with a bingo, in card order.
    std::vector<int> places;
    // The smallest of them, 500 when there is none.
    int best = 500;
    // Every card has its bingo and there are more than 3.
    bool perfect = false;
    // Whether the summary is shown at all: a bingo placed 1 to 20.
    bool shown() const { return bingoCards > 0 && best <= 20; }
};

struct CardResult {
    bool isBingo = false;
    int place = 0;
};

Summary summary(const std::vector<CardResult>& cards, int playerBingos, int cardCount);

} // namespace BingoReport
