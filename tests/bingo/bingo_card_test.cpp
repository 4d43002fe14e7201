// The player's bingo cards: building, lines, BINGO good and bad, the freeze clock, enabling,
// power items, card changes and the auto-daub pass.
#include "BingoFixture.h"

#include "Button.h"

#include "platform/Random.h"

#include <set>

using namespace engine;
using namespace bingotest;

namespace {

// Common base of the card suites below. Its helpers set cell state straight on the card, so a test
// can reach a given board without playing it ball by ball.
class BingoCardTest : public BingoRoundTest {
protected:
    // Daubs the listed cells as the player would on called numbers.
    void daubCalled(CardObject* c, std::initializer_list<int> indexes) {
        // The flag is set directly, not through the player's tap, so these daubs earn no XP and a
        // later reward check sees the payout alone. Calling the number is what makes the daub a
        // rightful one when the card is claimed.
        for (int i : indexes) {
            CellObject* cell = c->cells[static_cast<std::size_t>(i)];
            cell->isDaubed = true;
            call(cell->number);
        }
    }
    // The clock label hangs under the freeze overlay, not under the card, so the lookup takes two
    // steps. Null means that the card shows no overlay, or an overlay without a clock.
    static Label* freezeClock(CardObject* c) {
        Node* overlay = c->getChildByTag(CardObject::kFreezeOverlayTag);
        return overlay ? dynamic_cast<Label*>(overlay->getChildByTag(CardObject::kFreezeClockTag)) : nullptr;
    }
    // Asking for item 0 counts the cells without an item, and the free centre is one of them.
    static int cellsWithItem(CardObject* c, int item) {
        int n = 0;
        for (CellObject* cell : c->cells)
            if (cell->item == item) ++n;
        return n;
    }
    // The static_cast relies on every child named "notice" being a Label. Texts come back in child
    // order, so comparing the whole vector also catches a notice shown twice.
    static std::vector<std::string> notices(Button* button) {
        std::vector<std::string> texts;
        for (Node* child : button->getChildren())
            if (child->getName() == "notice") texts.push_back(static_cast<Label*>(child)->getString());
        return texts;
    }
};

// ---- Building

TEST_F(BingoCardTest, AFreshCardHasItsNumbersFreeCentreAndAtMostThreeItems) {
    // Fixed seeds keep a failing layout repeatable, and the trace names the seed that produced it.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Random::seed(seed);
        auto* c = CardObject::create(Rect(0, 0, 372, 518), nullptr, 1, false);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->cells.size(), 25u);
        std::set<int> items;
        int itemCount = 0;
        for (int column = 0; column < 5; ++column) {
            std::set<int> numbers;
            for (int row = 0; row < 5; ++row) {
                CellObject* cell = c->cellAt(column, row);
                // Cells are stored column by column: column 4, row 0 is index 20, and the centre
                // (2, 2) is index 12. Row 0 is therefore 0, 5, 10, 15, 20, which is how the later
                // tests spell out a line.
                ASSERT_EQ(cell, c->cells[static_cast<std::size_t>(column * 5 + row)]);
                // Each column has its own band of 15 numbers: column 0 holds 1 to 15, column 4
                // holds 61 to 75.
                EXPECT_GE(cell->number, 15 * column + 1);
                EXPECT_LE(cell->number, 15 * column + 15);
                numbers.insert(cell->number);
                if (cell->item) {
                    ++itemCount;
                    items.insert(cell->item);
                    EXPECT_TRUE(cell->itemSprite->isVisible());
                }
                if (column == 2 && row == 2) {
                    EXPECT_TRUE(cell->isDaubed && cell->isFreeDaub);
                    EXPECT_TRUE(cell->daubSprite->isVisible());
                    EXPECT_EQ(cell->numberLabel->getString(), "");
                    EXPECT_EQ(cell->item, 0);
                } else {
                    EXPECT_FALSE(cell->isDaubed || cell->isFreeDaub);
                    EXPECT_EQ(cell->numberLabel->getString(), std::to_string(cell->number));
                }
            }
            // Five distinct values mean no number repeats within the column. In column 2 this
            // includes the centre, which keeps a number of its own although its label is blank.
            EXPECT_EQ(numbers.size(), 5u);
        }
        EXPECT_LE(itemCount, 3);
        // The set drops repeats while itemCount does not, so the two agree only if no item was
        // placed twice.
        EXPECT_EQ(static_cast<int>(items.size()), itemCount) << "each item at most once";
        for (int item : items) EXPECT_TRUE(item == BINGO_ITEM_KEYS || item == BINGO_ITEM_XP || item == BINGO_ITEM_CHEST);
    }
}

TEST_F(BingoCardTest, ItemsComeFromThePoolWhenTheirDrawsWin) {
    // Keys join the pool at a draw of 14 or less; the cells then take the pool's items one by one
    // at draws of 12 or less. Every later draw wins: three items on the first three numbered cells.
    Random::seed(5);
    // The sixth value is the keys draw, the only one that differs from the second script below.
    // The three zeros after it are winning cell draws.
    Random::script({0, 0, 0, 0, 0, 14, 0, 0, 0});
    auto* c = CardObject::create(Rect(0, 0, 372, 518), nullptr, 1, false);
    ASSERT_NE(c, nullptr);
    // A multiset leaves open which item lands on which of the three cells, yet still fails on a
    // repeated one.
    std::multiset<int> items;
    for (int i = 0; i < 3; ++i) items.insert(c->cells[static_cast<std::size_t>(i)]->item);
    EXPECT_EQ(items, (std::multiset<int>{BINGO_ITEM_KEYS, BINGO_ITEM_XP, BINGO_ITEM_CHEST}));
    // 25 cells less the three items leaves 22, the free centre among them.
    EXPECT_EQ(cellsWithItem(c, 0), 22);

    // A keys draw of 15 leaves keys out.
    Random::seed(5);
    Random::script({0, 0, 0, 0, 0, 15, 0, 0, 0});
    c = CardObject::create(Rect(0, 0, 372, 518), nullptr, 1, false);
    EXPECT_EQ(cellsWithItem(c, BINGO_ITEM_KEYS), 0);
    // XP and the chest need no draw to join the pool, so two items are still placed when keys stay
    // out.
    EXPECT_EQ(cellsWithItem(c, BINGO_ITEM_XP) + cellsWithItem(c, BINGO_ITEM_CHEST), 2);
}

TEST_F(BingoCardTest, HandAutoAndFillerCardsHaveTheirOwnParts) {
    // Three cards, the last of them automatic, in hotel 3. Cards 0 and 1 are the player's own,
    // card 2 is the auto card, and the filler takes index 3.
    startRound(3, 1, 3);
    ASSERT_EQ(round->_cards.size(), 4u) << "three cards and the filler";
    CardObject* hand = card(0);
    ASSERT_NE(hand->bingoButton, nullptr);
    ASSERT_NE(hand->changeButton, nullptr);
    EXPECT_TRUE(hand->bingoButton->getEnable());
    EXPECT_EQ(hand->bingoButton->getPosition(), Vec2(165, 45));
    EXPECT_EQ(hand->changeButton->getPosition(), Vec2(315, 45));
    EXPECT_EQ(hand->changeButton->getSoundEffect(), "");
    // The price label is found by its text among the button's children, so the test does not
    // depend on child order.
    bool price = false;
    for (Node* child : hand->changeButton->getChildren())
        if (auto* label = dynamic_cast<Label*>(child)) price = price || label->getString() == "6";
    EXPECT_TRUE(price) << "hotel 3 x the card change cost 2";

    CardObject* autoCard = card(2);
    EXPECT_TRUE(autoCard->isAuto);
    ASSERT_NE(autoCard->bingoButton, nullptr);
    EXPECT_EQ(autoCard->changeButton, nullptr);
    EXPECT_FALSE(autoCard->bingoButton->getEnable());
    EXPECT_NE(autoCard->bingoButton->getChildByTag(CardObject::kSpinnerTag), nullptr);

    CardObject* filler = card(3);
    EXPECT_TRUE(filler->isInactive);
    EXPECT_FALSE(filler->isBingo);
    EXPECT_TRUE(filler->cells.empty());
    EXPECT_EQ(filler->bingoButton, nullptr);
    EXPECT_EQ(filler->changeButton, nullptr);
    EXPECT_EQ(filler->getPosition(), Vec2(384, 10 - 530));
    // A filler has neither cells nor buttons, so these calls must pass over it without touching
    // either, and the pattern count must come out as 0.
    filler->setEnable(true);
    filler->useItem(BINGO_ITEM_DAUBX4);
    EXPECT_TRUE(filler->cells.empty());
    EXPECT_EQ(filler->checkPattern(), 0);
}

// ---- Lines

TEST_F(BingoCardTest, EachOfTheThirteenLinesAndEachDaubedInstantCellCounts) {
    startRound(2);
    CardObject* c = card(0);
    // The card is cleared on every pass; otherwise daubs left from one line could help to complete
    // the next and push the count above 1.
    for (const BingoRules::Line& line : BingoRules::cardLines()) {
        clearCard(c);
        for (int i : line) c->cells[static_cast<std::size_t>(i)]->isDaubed = true;
        EXPECT_EQ(c->checkPattern(), 1);
        // Four of five is no line.
        c->cells[static_cast<std::size_t>(line[1])]->isDaubed = false;
        EXPECT_EQ(c->checkPattern(), 0);
    }
    clearCard(c);
    c->cells[3]->item = BINGO_ITEM_INSTANTX1;
    c->cells[8]->item = BINGO_ITEM_INSTANTX2;
    EXPECT_EQ(c->checkPattern(), 0) << "undaubed instant cells count nothing";
    // Each daubed instant cell counts as a pattern by itself, so two of them give 2 with no line
    // on the card. Marking one as a free daub must not change that.
    c->cells[3]->isDaubed = c->cells[8]->isDaubed = true;
    EXPECT_EQ(c->checkPattern(), 2);
    c->cells[8]->isFreeDaub = true;
    EXPECT_EQ(c->checkPattern(), 2);
}

// ---- BINGO

TEST_F(BingoCardTest, AGoodBingoPaysChipsCoinsXpAndKeysInThatOrderAndTakesAPlace) {
    startRound(2);
    CardObject* c = card(0);
    clearCard(c);
    // Row 0 avoids the free centre, so all five cells of this line need a daub on a called number.
    daubCalled(c, {0, 5, 10, 15, 20});
    // The voice, then chips, coins, XP, keys: each draw lands on its own row.
    Random::script({0, 0, 1, 2, 3});
    touches.tapNode(c->bingoButton);
    frames.step();
    EXPECT_TRUE(c->isBingo);
    EXPECT_TRUE(c->isInactive);
    EXPECT_EQ(c->place, 1);
    EXPECT_EQ(round->playerBingoCount(), 1);
    // With the scripted draws, chips take 0 and pay 10, coins take 1 and pay 101, XP takes 2 and
    // pays 22, and keys take 3 and pay 4. As the draws all differ, a changed payout order would
    // show up in these sums.
    EXPECT_EQ(reward(REWARD_CHIPS), 10);
    EXPECT_EQ(reward(REWARD_COINS), 101);
    EXPECT_EQ(reward(REWARD_XP), 22);
    EXPECT_EQ(reward(REWARD_KEYS), 4);
    EXPECT_TRUE(played("sounds/w_bingo_1.mp3"));
    EXPECT_FALSE(c->bingoButton->isVisible());
    EXPECT_FALSE(c->changeButton->isVisible());
    EXPECT_FALSE(c->bingoButton->getEnable());
    EXPECT_NE(c->getChildByTag(CardObject::kBingoArtTag), nullptr);
    EXPECT_FALSE(round->_isFinished) << "the other card still plays";

    // The second card's bingo gets the next place and ends the round.
    CardObject* other = card(1);
    clearCard(other);
    // This is a diagonal, from column 0, row 4 up to column 4, row 0, running through the centre
    // at index 12.
    daubCalled(other, {4, 8, 12, 16, 20});
    other->checkBingo();
    EXPECT_EQ(other->place, 2);
    EXPECT_TRUE(round->_isFinished);
}

TEST_F(BingoCardTest, ASecondBingoOnTheSameCardDoesNothing) {
    startRound(2);
    CardObject* c = card(0);
    // didBingo awards the bingo without looking at the daubs, which lets a test skip building a
    // line. The second card stays open, so the round keeps running and the repeated calls are
    // ignored because of the card, not because the round is over.
    c->didBingo();
    const int chips = reward(REWARD_CHIPS);
    const int coins = reward(REWARD_COINS);
    c->didBingo();
    // On a card still in play, a claim without a line would freeze it. Here it must leave the
    // place and the rewards as they are.
    c->checkBingo();
    EXPECT_EQ(round->playerBingoCount(), 1);
    EXPECT_EQ(c->place, 1);
    EXPECT_EQ(reward(REWARD_CHIPS), chips);
    EXPECT_EQ(reward(REWARD_COINS), coins);
    EXPECT_FALSE(round->_isFinished);
}

class BingoFixedCoins : public BingoCardTest {
protected:
    // A coin range of 100 to 100 takes the chance out of the payout, so the coins of a whole round
    // can be compared exactly.
    ThemeTables tables() const override {
        ThemeTables t;
        t.payout[BingoRules::ROW_COINS] = {100, 100};
        return t;
    }
};

struct PerfectCase {
    const char* name;
    int cards;
    // Coins earned over the whole round, any extra at its end included.
    int coins;
};

class BingoPerfectRound : public BingoFixedCoins, public ::testing::WithParamInterface<PerfectCase> {};

TEST_P(BingoPerfectRound, TheLastCardsBingoEndsTheRoundWithExtraCoinsAboveThreeCards) {
    const PerfectCase& p = GetParam();
    startRound(p.cards);
    for (int i = 0; i < p.cards; ++i) {
        // Checked before every bingo, so the round may end only with the last card's, not earlier.
        EXPECT_FALSE(round->_isFinished);
        card(i)->didBingo();
        EXPECT_EQ(card(i)->place, i + 1);
    }
    EXPECT_TRUE(round->_isFinished);
    EXPECT_EQ(reward(REWARD_COINS), p.coins);
    // The filler that pads out a round has no BINGO button, hence the null check.
    for (CardObject* c : round->_cards)
        if (c->bingoButton) {
            EXPECT_FALSE(c->bingoButton->getEnable());
        }
}

// At 100 coins a bingo, three cards earn 300 with no extra. Four earn 400 and end at 800, six earn
// 600 and end at 1200: the extra equals what the bingos paid.
INSTANTIATE_TEST_SUITE_P(Cards, BingoPerfectRound,
                         ::testing::Values(PerfectCase{"three", 3, 300}, PerfectCase{"four", 4, 800},
                                           PerfectCase{"six", 6, 1200}, PerfectCase{"one", 1, 100}),
                         [](const ::testing::TestParamInfo<PerfectCase>& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::vector<int> calledDaubs;  // daubed on called numbers
    std::vector<int> wrongDaubs;   // daubed on numbers never called
};

class BingoBadBingo : public BingoCardTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BingoBadBingo, FreezesTheCardWithoutPayingAnything) {
    const BadCase& b = GetParam();
    startRound(2);
    CardObject* c = card(0);
    clearCard(c);
    // One index per call, because an initializer_list cannot be built from the vector.
    for (int i : b.calledDaubs) daubCalled(c, {i});
    // Only the flag is set and the number stays uncalled. Cells 0 and 1 share a column, where
    // numbers do not repeat, so calling cell 0's number cannot make the daub on cell 1 a rightful
    // one.
    for (int i : b.wrongDaubs) c->cells[static_cast<std::size_t>(i)]->isDaubed = true;
    touches.tapNode(c->bingoButton);
    frames.step();
    EXPECT_TRUE(c->isFrozen);
    EXPECT_FALSE(c->isBingo);
    EXPECT_FALSE(c->bingoButton->isVisible());
    EXPECT_FALSE(c->changeButton->isVisible());
    EXPECT_EQ(reward(REWARD_CHIPS) + reward(REWARD_COINS) + reward(REWARD_XP) + reward(REWARD_KEYS), 0);
    EXPECT_TRUE(played("sounds/w_bad_bingo.mp3"));
    EXPECT_NE(c->getChildByTag(CardObject::kFreezeOverlayTag), nullptr);
}

// The first case has a complete, fully called row 0 and still freezes, because one wrong daub
// spoils the claim. The second lacks cell 20 to finish that row, and the third claims an empty
// card.
INSTANTIATE_TEST_SUITE_P(Claims, BingoBadBingo,
                         ::testing::Values(BadCase{"wrongDaubWithALine", {0, 5, 10, 15, 20}, {1}},
                                           BadCase{"noLine", {0, 5, 10, 15}, {}},
                                           BadCase{"nothingDaubed", {}, {}}),
                         [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST_F(BingoCardTest, TheFreezeClockCountsDownFourSecondsAndGivesTheButtonsBack) {
    startRound(2);
    CardObject* c = card(0);
    clearCard(c);
    // A claim on a cleared card has no line, which makes it the shortest way into a freeze. The
    // tests below use it too.
    c->checkBingo();
    frames.step();
    const char* shown[] = {"00:04", "00:03", "00:02", "00:01"};
    // The clock is read before time moves on, so the first pass sees 00:04 and the last 00:01. The
    // advance of the last pass is the one that ends the freeze.
    for (int s = 0; s < 4; ++s) {
        // Looked up afresh on each pass, so the test never holds on to a label whose overlay has
        // been removed.
        Label* clock = freezeClock(c);
        ASSERT_NE(clock, nullptr) << "second " << s;
        EXPECT_EQ(clock->getString(), shown[s]);
        EXPECT_TRUE(c->isFrozen);
        frames.advance(1.0);
    }
    EXPECT_FALSE(c->isFrozen);
    EXPECT_EQ(c->getChildByTag(CardObject::kFreezeOverlayTag), nullptr);
    EXPECT_TRUE(c->bingoButton->isVisible());
    EXPECT_TRUE(c->changeButton->isVisible());
    EXPECT_TRUE(c->bingoButton->getEnable()) << "the buttons were never switched off";
}

TEST_F(BingoCardTest, TimeAwayShortensARunningFreeze) {
    startRound(2);
    CardObject* c = card(0);
    clearCard(c);
    c->checkBingo();
    frames.step();
    ASSERT_EQ(c->freezeSeconds, 4);
    // The round passes the time away on to its frozen cards: 4 - 2 leaves 2 seconds. The next
    // clock step takes that to 1, shown as 00:01, and the one after it ends the freeze.
    round->adjustTimer(2);
    EXPECT_EQ(c->freezeSeconds, 2);
    frames.advance(1.0);
    ASSERT_NE(freezeClock(c), nullptr);
    EXPECT_EQ(freezeClock(c)->getString(), "00:01");
    frames.advance(1.0);
    EXPECT_FALSE(c->isFrozen);

    // Away longer than the freeze: the next step ends it.
    clearCard(c);
    c->checkBingo();
    frames.step();
    // Thirty seconds is more than the four left, so the freeze has to end on running out and not
    // on meeting exactly zero. It ends with the next clock step.
    round->adjustTimer(30);
    frames.advance(1.0);
    EXPECT_FALSE(c->isFrozen);
}

TEST_F(BingoCardTest, AFreezeThatOutlastsTheRoundLeavesTheButtonsOff) {
    startRound(2);
    CardObject* c = card(0);
    clearCard(c);
    c->checkBingo();
    frames.step();
    round->finishGame();
    // 4.5 s carries the clock past its four seconds. The end of the freeze shows the buttons again
    // but must not switch them on, since the round is over.
    frames.advance(4.5);
    EXPECT_FALSE(c->isFrozen);
    EXPECT_TRUE(c->bingoButton->isVisible());
    EXPECT_FALSE(c->bingoButton->getEnable());
    c->checkBingo();
    EXPECT_FALSE(c->isFrozen) << "no BINGO once the round is over";
}

// ---- Enabling

TEST_F(BingoCardTest, SetEnableKeepsFrozenCardsOffAndLeavesInactiveCardsAlone) {
    startRound(2);
    CardObject* c = card(0);
    c->setEnable(false);
    EXPECT_FALSE(c->bingoButton->getEnable());
    EXPECT_FALSE(c->changeButton->getEnable());
    c->setEnable(true);
    EXPECT_TRUE(c->bingoButton->getEnable());
    EXPECT_TRUE(c->changeButton->getEnable());

    clearCard(c);
    c->checkBingo();
    // The claim itself only hides the buttons. It is setEnable(true) that turns them off here,
    // because the card is frozen, so they have to be enabled again after endFreeze.
    c->setEnable(true);
    EXPECT_FALSE(c->bingoButton->getEnable()) << "frozen";
    EXPECT_FALSE(c->changeButton->getEnable());
    c->endFreeze();
    c->setEnable(true);
    EXPECT_TRUE(c->bingoButton->getEnable());

    // didBingo hides the button, switches it off and makes the card inactive. From then on
    // setEnable passes the card by, so a general re-enable cannot bring its BINGO back.
    c->didBingo();
    c->setEnable(true);
    EXPECT_FALSE(c->bingoButton->getEnable()) << "inactive after its bingo";
    EXPECT_FALSE(c->bingoButton->isVisible());
}

// ---- Power items

TEST_F(BingoCardTest, ADaubItemUndaubsAWrongDaubFirstAndDaubsFreelyAfterHalfASecond) {
    startRound(2);
    CardObject* c = card(0);
    // With a single open cell the item has just one place to go, so the test knows where it lands.
    onlyOpen(c, {3});
    CellObject* cell = c->cells[3];
    cell->isDaubed = true;  // on a number never called
    cell->daubSprite->setVisible(true);
    // The item takes effect in two stages. At once it clears the wrong daub, restores the number's
    // colour and covers the number; the free daub follows half a second later.
    c->useItem(BINGO_ITEM_DAUBX1);
    EXPECT_EQ(cell->item, BINGO_ITEM_DAUBX1);
    EXPECT_FALSE(cell->isDaubed) << "undaubed first";
    EXPECT_FALSE(cell->daubSprite->isVisible());
    EXPECT_EQ(cell->numberLabel->getTextColor(), Color4B(43, 43, 43, 255));
    EXPECT_FALSE(cell->numberLabel->isVisible());
    EXPECT_TRUE(played("sounds/item_drop.mp3"));
    frames.advance(0.6);
    EXPECT_TRUE(cell->isDaubed);
    EXPECT_TRUE(cell->isFreeDaub);
}

TEST_F(BingoCardTest, ADaubItemSkipsCellsDaubedOnCalledNumbersAndTreatsOnlyTheRoomThereIs) {
    startRound(2);
    CardObject* c = card(0);
    onlyOpen(c, {1, 9, 17});
    // Cell 17 is now daubed on a called number, so it no longer counts as room for the item,
    // unlike a wrong daub, which the item would clear.
    daubCalled(c, {17});
    c->useItem(BINGO_ITEM_DAUBX4);
    EXPECT_EQ(cellsWithItem(c, BINGO_ITEM_DAUBX4), 2) << "four asked, two open cells";
    EXPECT_EQ(c->cells[1]->item, BINGO_ITEM_DAUBX4);
    EXPECT_EQ(c->cells[9]->item, BINGO_ITEM_DAUBX4);
    EXPECT_EQ(c->cells[17]->item, BINGO_ITEM_NONE);
    EXPECT_TRUE(c->cells[17]->numberLabel->isVisible());
}

struct CoveredCase {
    const char* name;
    // The item already on the cell, which the daub item then covers.
    int own;
    RewardType type;
    // Bounds of the expected amount, both included. Chips are drawn from a range, while the fixed
    // rewards have equal bounds.
    int low, high;
};

class BingoCoveredItem : public BingoCardTest, public ::testing::WithParamInterface<CoveredCase> {};

TEST_P(BingoCoveredItem, ADaubItemPaysTheItemItCovers) {
    const CoveredCase& k = GetParam();
    startRound(2);
    CardObject* c = card(0);
    onlyOpen(c, {7});
    c->cells[7]->makeItem(k.own);
    // Rewards are read with no time passing, so they hold only what covering the item paid and
    // nothing from the free daub that lands half a second later.
    c->useItem(BINGO_ITEM_DAUBX2);
    EXPECT_EQ(c->cells[7]->item, BINGO_ITEM_DAUBX2);
    int paid = 0;
    // Walks the reward types by value and adds up all but the expected one, so a payment under the
    // wrong type is caught. For the unpaid instant item the expected XP is 0 to 0, which means
    // that nothing may be paid at all.
    for (int t = REWARD_XP; t <= REWARD_USED_CHIPS; ++t) {
        const int amount = reward(static_cast<RewardType>(t));
        if (t == k.type) {
            EXPECT_GE(amount, k.low);
            EXPECT_LE(amount, k.high);
        } else {
            paid += amount;
        }
    }
    EXPECT_EQ(paid, 0) << "nothing else paid";
}

INSTANTIATE_TEST_SUITE_P(Items, BingoCoveredItem,
                         ::testing::Values(CoveredCase{"xp", BINGO_ITEM_XP, REWARD_XP, 5, 5},
                                           CoveredCase{"chips", BINGO_ITEM_CHIPS, REWARD_CHIPS, 7, 9},
                                           CoveredCase{"coins", BINGO_ITEM_COINS, REWARD_COINS, 50, 50},
                                           CoveredCase{"keys", BINGO_ITEM_KEYS, REWARD_KEYS, 3, 3},
                                           CoveredCase{"chest", BINGO_ITEM_CHEST, REWARD_CHEST, 1, 1},
                                           CoveredCase{"instantUnpaid", BINGO_ITEM_INSTANTX1, REWARD_XP, 0, 0}),
                         [](const ::testing::TestParamInfo<CoveredCase>& info) { return std::string(info.param.name); });

TEST_F(BingoCardTest, AnInstantItemWithNoEmptyCellReplacesOneCellItemUnpaid) {
    startRound(2);
    CardObject* c = card(0);
    onlyOpen(c, {2, 8});
    c->cells[2]->makeItem(BINGO_ITEM_KEYS);
    c->cells[8]->makeItem(BINGO_ITEM_CHEST);
    c->useItem(BINGO_ITEM_INSTANTX1);
    EXPECT_EQ(cellsWithItem(c, BINGO_ITEM_INSTANTX1), 1);
    // Either item may be the one replaced, so only their sum is fixed: one of the two is left.
    EXPECT_EQ(cellsWithItem(c, BINGO_ITEM_KEYS) + cellsWithItem(c, BINGO_ITEM_CHEST), 1);
    EXPECT_EQ(reward(REWARD_KEYS) + reward(REWARD_CHEST), 0);

    // A plain power item on an empty cell does not daub it.
    onlyOpen(c, {5});
    c->useItem(BINGO_ITEM_COINS);
    EXPECT_EQ(c->cells[5]->item, BINGO_ITEM_COINS);
    // Longer than the half second after which a daub item would have daubed the cell.
    frames.advance(0.6);
    EXPECT_FALSE(c->cells[5]->isDaubed);
}

// ---- Changing the card

TEST_F(BingoCardTest, AChangeWithExactlyThePriceRedrawsAndDaubsCalledNumbersWithoutReward) {
    startRound(2);
    // Exactly the price of a change in this round, so the purchase must go through at equality and
    // leave 0 chips.
    user->chips = 2;
    // These are all the numbers column 0 can hold. Whatever the redraw picks, column 0 comes out
    // fully called and the other columns not at all.
    for (int n = 1; n <= 15; ++n) call(n);
    CardObject* c = card(0);
    // A leftover daub item in column 0 must not survive the change: the cells there end up daubed
    // by their called numbers, not freely, and hold no item.
    c->cells[3]->makeItem(BINGO_ITEM_DAUBX1);
    touches.tapNode(c->changeButton);
    frames.step();
    EXPECT_EQ(user->chips, 0);
    EXPECT_EQ(reward(REWARD_USED_CHIPS), 2);
    EXPECT_TRUE(played("sounds/card_change.mp3"));
    EXPECT_EQ(notices(c->changeButton), std::vector<std::string>{"-2"});
    for (int column = 0; column < 5; ++column) {
        std::set<int> numbers;
        for (int row = 0; row < 5; ++row) {
            CellObject* cell = c->cellAt(column, row);
            numbers.insert(cell->number);
            EXPECT_GE(cell->number, 15 * column + 1);
            EXPECT_LE(cell->number, 15 * column + 15);
            if (column == 2 && row == 2) {
                EXPECT_TRUE(cell->isFreeDaub && cell->isDaubed);
                EXPECT_FALSE(cell->numberLabel->isVisible());
            } else {
                EXPECT_FALSE(cell->isFreeDaub);
                EXPECT_EQ(cell->isDaubed, column == 0) << "column 0's numbers were all called";
                if (column == 0) {
                    EXPECT_EQ(cell->item, BINGO_ITEM_NONE);
                }
            }
        }
        EXPECT_EQ(numbers.size(), 5u);
    }
    EXPECT_EQ(reward(REWARD_XP), 0) << "daubs of a change earn nothing";
    // The new numbers need a moment to appear, so text and opacity are checked once that has run
    // its course.
    frames.advance(0.7);
    EXPECT_EQ(c->cells[1]->numberLabel->getString(), std::to_string(c->cells[1]->number));
    EXPECT_EQ(c->cells[1]->numberLabel->getOpacity(), 255);
}

TEST_F(BingoCardTest, AChangeOneChipShortOpensTheChipsTab) {
    startRound(2);
    user->chips = 1;
    CardObject* c = card(0);
    // The numbers are kept to show that a refused change leaves the card as it was, and does not
    // just spare the chips.
    std::vector<int> before;
    for (CellObject* cell : c->cells) before.push_back(cell->number);
    touches.tapNode(c->changeButton);
    frames.step();
    EXPECT_EQ(user->chips, 1);
    EXPECT_EQ(reward(REWARD_USED_CHIPS), 0);
    // Comparing the whole list also proves that the shop was opened only once.
    EXPECT_EQ(shopTabs, std::vector<int>{SHOP_TAB_CHIPS});
    EXPECT_EQ(round->_shopTab, SHOP_TAB_CHIPS);
    EXPECT_EQ(notices(c->changeButton), std::vector<std::string>{"Not Enough Chips"});
    std::vector<int> after;
    for (CellObject* cell : c->cells) after.push_back(cell->number);
    EXPECT_EQ(after, before);
    frames.advance(1.1);
    EXPECT_TRUE(notices(c->changeButton).empty()) << "the notice floats off and goes";
}

TEST_F(BingoCardTest, ACardChangeStopsADaubItemStillOnItsWay) {
    startRound(2);
    user->chips = 10;
    CardObject* c = card(0);
    c->cells[3]->makeItem(BINGO_ITEM_DAUBX1);
    // 0.2 s is short of the item's half second, so its free daub is still pending when the card
    // changes.
    frames.advance(0.2);
    c->changeCard(c->changeButton);
    // Well past the moment at which the old item would have daubed the cell.
    frames.advance(1.0);
    CellObject* cell = c->cells[3];
    EXPECT_FALSE(cell->isFreeDaub) << "no free daub lands on the new number";
    EXPECT_FALSE(cell->isDaubed);
    // The redraw may put another item on this cell, so only the old one is ruled out.
    EXPECT_NE(cell->item, BINGO_ITEM_DAUBX1);
}

// ---- Auto-daub

TEST_F(BingoCardTest, AnAutoCardDaubsCalledNumbersAndClaimsOneBingoForALineAndAnInstantCell) {
    startRound(2, 1);
    CardObject* c = card(1);
    ASSERT_TRUE(c->isAuto);
    clearCard(c);
    c->cells[20]->makeItem(BINGO_ITEM_INSTANTX1);
    // Four cells of row 0 are daubed before their numbers are called, which leaves cell 20 as the
    // only one for the auto pass to find.
    for (int i : {0, 5, 10, 15}) c->cells[static_cast<std::size_t>(i)]->isDaubed = true;
    for (int i : {0, 5, 10, 15}) call(c->cells[static_cast<std::size_t>(i)]->number);
    // The ball that completes row 0 on the instant cell.
    call(c->cells[20]->number);
    // markAuto returns how many cells it daubed, here one. That daub makes two patterns at once,
    // the line and the instant cell, but the card may claim only one bingo.
    EXPECT_EQ(c->markAuto(), 1);
    EXPECT_TRUE(c->isBingo);
    EXPECT_EQ(round->playerBingoCount(), 1);
    EXPECT_EQ(c->place, 1);
    // One payout gives 10 to 19 chips. Two would give at least 20, so the upper bound is what
    // shows a second claim.
    EXPECT_GE(reward(REWARD_CHIPS), 10);
    EXPECT_LE(reward(REWARD_CHIPS), 19) << "one payout";
    // The auto daub earns 4 XP and the payout 20 to 29, so the total has to lie between 24 and 33.
    EXPECT_EQ(reward(REWARD_XP) - 4 >= 20 && reward(REWARD_XP) - 4 <= 29, true) << "one daub's XP and one payout's";
    EXPECT_TRUE(c->cells[20]->isDaubed);
    // Daubing the cell uses up its instant item.
    EXPECT_EQ(c->cells[20]->item, BINGO_ITEM_NONE);
    EXPECT_TRUE(played("sounds/daub.mp3"));

    EXPECT_EQ(c->markAuto(), 0) << "nothing left to daub";
    round->finishGame();
    call(c->cells[1]->number);
    EXPECT_EQ(c->markAuto(), 0) << "nothing after the round";
    EXPECT_FALSE(c->cells[1]->isDaubed);
}

TEST_F(BingoCardTest, TheRoundAutoDaubsItsAutoCardsOnEachBall) {
    startRound(2, 1);
    CardObject* hand = card(0);
    CardObject* autoCard = card(1);
    // Every ball of the pool, one by one: the auto card is daubed on each, the hand card never.
    int balls = 0;
    // The loop stops at the bingo, since a finished card takes no more daubs. The limit of 75, the
    // highest number on a card, keeps the test from running on if the pool never empties.
    while (!round->_ballPool.empty() && !autoCard->isBingo && balls < 75) {
        round->callNumber(0);
        ++balls;
        const int last = round->_calledNumbers.back();
        // A ball may match no cell of the card, and then there is nothing to check on this pass.
        // The ball that completes the bingo must be daubed too.
        for (CellObject* cell : autoCard->cells)
            if (cell->number == last) {
                EXPECT_TRUE(cell->isDaubed);
            }
        // The free centre is daubed from the start, so it is left out of the check that the hand
        // card stays untouched.
        for (CellObject* cell : hand->cells)
            if (cell->number == last && !cell->isFreeDaub) {
                EXPECT_FALSE(cell->isDaubed);
            }
    }
    EXPECT_TRUE(autoCard->isBingo) << "a full pool always completes a line";
    EXPECT_EQ(round->playerBingoCount(), 1);
}

} // namespace
