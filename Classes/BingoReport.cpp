/*
 * Turns the round's reward counters into the figures sent to the server, and card results into the
 * end summary. finished and left both start from the same base and add only what differs, then
 * text joins the figures; summary works from its arguments alone.
 */
#include "BingoReport.h"

#include "StaticVars.h"

namespace BingoReport {

namespace {

// Fields 6 to 14: the power items, in the report's order.
const RewardType kItems[] = {REWARD_ITEM_COINS,  REWARD_ITEM_CHIPS, REWARD_ITEM_CHEST,
                             REWARD_ITEM_DAUBX1, REWARD_ITEM_INSTANTX1, REWARD_ITEM_DAUBX2,
                             REWARD_ITEM_DAUBX3, REWARD_ITEM_DAUBX4, REWARD_ITEM_INSTANTX2};

// Starts from zeros, so indexes 1 to 4 and 17 stay 0 unless the caller fills them. The items go to
// indexes 5 to 13.
Fields base(const Round& round) {
    Fields f{};
    f[0] = round.userId;
    for (int i = 0; i < 9; ++i) f[static_cast<std::size_t>(5 + i)] = StaticVars::getReward(kItems[i]);
    f[14] = round.roundCost;
    f[15] = round.theme;
    f[16] = round.cardCount;
    return f;
}

} // namespace

// 50 chips earned and 20 spent on card changes report 30.
Fields finished(const Round& round) {
    Fields f = base(round);
    f[1] = StaticVars::getReward(REWARD_XP);
    f[2] = StaticVars::getReward(REWARD_COINS);
    f[3] = StaticVars::getReward(REWARD_CHIPS) - StaticVars::getReward(REWARD_USED_CHIPS);
    f[4] = StaticVars::getReward(REWARD_KEYS);
    f[17] = round.bingos;
    return f;
}

Fields left(const Round& round) {
    Fields f = base(round);
    f[3] = -StaticVars::getReward(REWARD_USED_CHIPS);
    return f;
}

std::string text(const Fields& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += "::";
        out += std::to_string(fields[i]);
    }
    return out;
}

} // namespace BingoReport

namespace BingoReport {

// Bingo cards placed 4, 0 and 2 give three bingo cards, places {4, 2} and best 2.
Summary summary(const std::vector<CardResult>& cards, int playerBingos, int cardCount) {
    Summary s;
    for (const CardResult& card : cards) {
        if (!card.isBingo) continue;
        ++s.bingoCards;
        if (card.place > 0) {
            s.places.push_back(card.place);
            if (card.place < s.best) s.best = card.place;
        }
    }
    s.perfect = playerBingos == cardCount && cardCount > 3;
    return s;
}

} // namespace BingoReport
