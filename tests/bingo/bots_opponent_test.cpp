// Creating one opponent: its card count from the configuration's weights within the theme's card
// maximum, its item budget and its starting state.
#include "BotsFixture.h"

#include "WqAutoBotElement.h"

#include "platform/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Random;

// These tests create single opponents for a theme number and check what creation settles: the card
// count, the cards themselves, the item budget and the starting state. The count is drawn from the
// configuration's weights, then held against the theme's card maximum, and the budget is drawn
// last because it scales with the final count. Scripted draws make each step predictable, so their
// order in a script must match the order in which creation consumes them.
class BotOpponentTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        config = bots::setBingoConfig();
    }
    Model::BingoPacket* config = nullptr;
};

// One row of the creation table. The budget is the card count times the last draw modulo 5, so 3
// cards and a draw of 3 give 9, and 2 cards with a draw of 5 give 0.
struct CountCase {
    const char* name;
    std::vector<float> cardDist;
    int cardMax;
    std::vector<uint32_t> draws; // the weight draw, the fallback draw when taken, the budget draw
    int cards;
    int budget;
};

// A count above the maximum is replaced by a new draw, not cut down to it. With five cards drawn
// and a maximum of 4, the fallback draw 6 gives 6 % 4 + 1 = 3 cards, and the budget draw 2 then
// gives 6.
TEST_F(BotOpponentTest, CardCountAndItemBudget) {
    const CountCase cases[] = {
        {"empty weights give one card", {}, 4, {999, 3}, 1, 3},
        {"weights passed by the draw give one card", {30}, 4, {500, 4}, 1, 4},
        {"entry i weighs i + 1 cards", {0, 0, 100}, 4, {0, 3}, 3, 9},
        {"the card maximum itself", {0, 0, 0, 100}, 4, {0, 1}, 4, 4},
        {"above the maximum: a draw of 1 to the maximum", {0, 0, 0, 0, 100}, 4, {0, 6, 2}, 3, 6},
        {"above the maximum, the draw's top", {0, 100}, 1, {0, 5, 4}, 1, 4},
        {"budget 0", {0, 100}, 4, {0, 5}, 2, 0},
        {"a card maximum of 0 counts as 1", {0, 100}, 0, {0, 7, 4}, 1, 4},
        {"a negative card maximum counts as 1", {0, 0, 100}, -3, {0, 8, 1}, 1, 1},
    };
    for (const CountCase& c : cases) {
        // Themes left from the previous case are removed, so that theme 1 has only this case's
        // maximum.
        StaticVars::s_themePacket.clear();
        bots::addBingoTheme(c.cardMax);
        config->botCardDist = c.cardDist;
        Random::script(c.draws);
        WqAutoBotElement* bot = WqAutoBotElement::create(1);
        ASSERT_NE(bot, nullptr) << c.name;
        EXPECT_EQ(bot->cardCount, c.cards) << c.name;
        EXPECT_EQ(bot->cards.size(), static_cast<std::size_t>(c.cards)) << c.name;
        EXPECT_EQ(bot->itemBudget, c.budget) << c.name;
    }
}

TEST_F(BotOpponentTest, StartsPlayingWithFreshCards) {
    bots::addBingoTheme(4);
    // The weight draw stays below 100, so this list yields two cards whatever the seed.
    config->botCardDist = {0, 100};
    WqAutoBotElement* bot = WqAutoBotElement::create(1);
    ASSERT_NE(bot, nullptr);
    EXPECT_FALSE(bot->isDone);
    EXPECT_EQ(bot->hitCount, 0);
    // -1 means that no item has been used yet, so the first use has no earlier one to wait for.
    EXPECT_EQ(bot->lastItemTime, -1);
    EXPECT_EQ(bot->avatarId, 0);
    ASSERT_EQ(bot->cards.size(), 2u);
    // The opponent must hold two separate card objects, or a daub on one would show on both.
    EXPECT_NE(bot->cards[0], bot->cards[1]);
    for (WqCardObject* card : bot->cards) {
        EXPECT_FALSE(card->isBingo);
        EXPECT_EQ(card->getBingoCount(), 0);
    }
}

TEST_F(BotOpponentTest, AnUnknownThemeUsesTheDefaultCardMaximum) {
    bots::addBingoTheme(1);
    // The weights ask for four cards, so a maximum of 1 taken from the existing theme would show
    // as a smaller count.
    config->botCardDist = {0, 0, 0, 100};
    Random::script({0, 0});
    WqAutoBotElement* bot = WqAutoBotElement::create(5); // only theme 1 exists
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(bot->cardCount, 4);
    EXPECT_EQ(WqAutoBotElement::themeCardMax(5), 4);
    EXPECT_EQ(WqAutoBotElement::themeCardMax(0), 4);
    EXPECT_EQ(WqAutoBotElement::themeCardMax(1), 1);
}

TEST_F(BotOpponentTest, WithoutAConfigurationEveryOpponentPlaysOneCard) {
    bots::addBingoTheme(4);
    // The reference is given up before the static pointer is cleared, and config is not used after
    // this point in the test.
    StaticVars::s_bingoPacket->release();
    StaticVars::s_bingoPacket = nullptr;
    // Several seeds show that the single card does not depend on a lucky draw.
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        Random::seed(seed);
        WqAutoBotElement* bot = WqAutoBotElement::create(1);
        ASSERT_NE(bot, nullptr);
        EXPECT_EQ(bot->cardCount, 1);
    }
}

} // namespace
