// The cells of a player's card under the finger: daub, undaub, the cards and rounds that refuse
// touches, and the item pictures' own steps.
#include "BingoFixture.h"

#include "2d/Sprite.h"

using namespace engine;
using namespace bingotest;
using testsupport::TouchInjector;

namespace {

class BingoCellTest : public BingoRoundTest {
protected:
    // Goes through a position on screen instead of calling the cell, so everything that can refuse
    // a touch takes part.
    void tapCell(CellObject* cell) {
        touches.tap(TouchInjector::centreOf(cell));
        frames.step();
    }
};

TEST_F(BingoCellTest, ATouchThatEndsOutsideTheCellDoesNothing) {
    startRound(2);
    CellObject* cell = plain(card(0), 0);
    const Vec2 inside = TouchInjector::centreOf(cell);
    // Only the release is moved, 150 up: a press on the cell alone must not daub it.
    touches.down(1, inside);
    touches.up(1, inside + Vec2(0, 150));
    frames.step();
    EXPECT_FALSE(cell->isDaubed);
    EXPECT_FALSE(played("sounds/daub.mp3"));
    tapCell(cell);
    EXPECT_TRUE(cell->isDaubed) << "the same cell takes a plain tap";
}

TEST_F(BingoCellTest, ATapOnAnUncalledNumberDaubsItForNothingAndASecondTapTakesItBack) {
    startRound(2);
    CellObject* cell = plain(card(0), 0);
    tapCell(cell);
    EXPECT_TRUE(cell->isDaubed);
    EXPECT_FALSE(cell->isFreeDaub);
    EXPECT_TRUE(cell->daubSprite->isVisible());
    EXPECT_EQ(cell->numberLabel->getTextColor(), Color4B(255, 255, 255, 255));
    EXPECT_TRUE(played("sounds/daub.mp3"));
    // No ball was called, so the daub changes the flag, picture, colour and sound but pays no XP,
    // and isValid stays false.
    EXPECT_EQ(reward(REWARD_XP), 0);
    EXPECT_FALSE(cell->isValid());

    tapCell(cell);
    EXPECT_FALSE(cell->isDaubed);
    EXPECT_FALSE(cell->daubSprite->isVisible());
    EXPECT_EQ(cell->numberLabel->getTextColor(), Color4B(43, 43, 43, 255));
    EXPECT_TRUE(played("sounds/undaub.mp3"));
}

TEST_F(BingoCellTest, CalledAndFreeDaubsStayWhenTouched) {
    startRound(2);
    CardObject* c = card(0);
    CellObject* cell = plain(c, 0);
    // Calling before the tap is what makes this daub count: the same tap without a call pays 0 XP
    // and can be taken back.
    call(cell->number);
    tapCell(cell);
    ASSERT_TRUE(cell->isDaubed);
    EXPECT_EQ(reward(REWARD_XP), 4);
    tapCell(cell);
    EXPECT_TRUE(cell->isDaubed);
    EXPECT_EQ(reward(REWARD_XP), 4) << "credited once";

    // The centre is a free daub from the start, so a toggle here would clear it. The sound check
    // that follows covers both the called cell's second tap and this one.
    CellObject* centre = c->cellAt(2, 2);
    tapCell(centre);
    EXPECT_TRUE(centre->isDaubed && centre->isFreeDaub);
    EXPECT_FALSE(played("sounds/undaub.mp3"));
}

struct RefusingCase {
    const char* name;
    int autos;
    // A plain function pointer, so the cases' lambdas can't capture. Both the round and the card
    // are handed in because one case ends the round and two change the card.
    void (*prepare)(BingoGameScene*, CardObject*);
};

class BingoCellRefuses : public BingoCellTest, public ::testing::WithParamInterface<RefusingCase> {};

TEST_P(BingoCellRefuses, TouchesOnThisCardDoNothing) {
    const RefusingCase& r = GetParam();
    startRound(2, r.autos);
    // Auto cards come last, so with two cards and one auto it is card 1 that plays itself; the
    // other cases use the same card as one of the player's own.
    CardObject* c = card(1);
    CellObject* cell = plain(c, 0);
    CellObject* wrong = plain(c, 1);
    wrong->isDaubed = true;  // on an uncalled number: a tap would take it back
    r.prepare(round, c);
    // A tap would daub the one cell and undaub the other, so a card that blocked only one
    // direction would fail here.
    tapCell(cell);
    tapCell(wrong);
    EXPECT_FALSE(cell->isDaubed);
    EXPECT_TRUE(wrong->isDaubed);
    EXPECT_FALSE(played("sounds/daub.mp3"));
    EXPECT_FALSE(played("sounds/undaub.mp3"));
}

INSTANTIATE_TEST_SUITE_P(
    Cards, BingoCellRefuses,
    ::testing::Values(RefusingCase{"autoCard", 1, [](BingoGameScene*, CardObject*) {}},
                      RefusingCase{"afterItsBingo", 0, [](BingoGameScene*, CardObject* c) { c->didBingo(); }},
                      RefusingCase{"frozen", 0, [](BingoGameScene*, CardObject* c) { c->freeze(); }},
                      RefusingCase{"roundFinished", 0, [](BingoGameScene* r, CardObject*) { r->finishGame(); }}),
    [](const ::testing::TestParamInfo<RefusingCase>& info) { return std::string(info.param.name); });

TEST_F(BingoCellTest, AnInstantCellOnACalledNumberGivesItsCardTheBingoAtOnce) {
    startRound(2);
    CardObject* c = card(0);
    CellObject* cell = plain(c, 6);
    cell->makeItem(BINGO_ITEM_INSTANTX2);
    // The call has to come first: the tap then credits the cell, which uses up the item and gives
    // the card its bingo without waiting.
    call(cell->number);
    tapCell(cell);
    EXPECT_TRUE(c->isBingo);
    EXPECT_EQ(c->place, 1);
    EXPECT_EQ(cell->item, BINGO_ITEM_NONE);
    EXPECT_TRUE(played("sounds/item_get.mp3"));
}

TEST_F(BingoCellTest, ADaubItemDaubsTheCellFreelyOnlyOnceItsHalfSecondIsOver) {
    startRound(2);
    CellObject* cell = plain(card(0), 4);
    const std::string number = cell->numberLabel->getString();
    cell->makeItem(BINGO_ITEM_DAUBX3);
    EXPECT_TRUE(cell->itemSprite->isVisible());
    EXPECT_FLOAT_EQ(cell->itemSprite->getScale(), 2.0f);
    // 0.4 s and then 0.2 s more put one check on each side of the half second: nothing at 0.4, the
    // free daub at 0.6.
    frames.advance(0.4);
    EXPECT_FALSE(cell->isDaubed);
    EXPECT_FALSE(cell->isFreeDaub);
    frames.advance(0.2);
    EXPECT_TRUE(cell->isDaubed);
    EXPECT_TRUE(cell->isFreeDaub);
    EXPECT_FLOAT_EQ(cell->itemSprite->getScale(), 1.0f);
    EXPECT_EQ(cell->numberLabel->getString(), number) << "hiding the number is the card's step";
    EXPECT_TRUE(cell->numberLabel->isVisible());
    // Valid without a call, unlike a plain daub on an uncalled number, because this daub is free.
    EXPECT_TRUE(cell->isValid());
}

TEST_F(BingoCellTest, AnItemAfterAFlyOffShowsAtTheCellsCentreAgain) {
    startRound(2);
    CardObject* c = card(0);
    CellObject* cell = plain(c, 9);
    const Vec2 centre(cell->getContentSize().width / 2, cell->getContentSize().height / 2);
    cell->makeItem(BINGO_ITEM_CHIPS);
    frames.advance(0.6);
    call(cell->number);
    tapCell(cell);
    frames.advance(1.1);
    EXPECT_EQ(cell->item, BINGO_ITEM_NONE);
    EXPECT_NEAR(cell->itemSprite->getPositionY(), centre.y + 100, 0.5) << "the fly-off moved it up";
    EXPECT_EQ(cell->itemSprite->getOpacity(), 0);

    cell->makeItem(BINGO_ITEM_COINS);
    // Checked before any frame runs. The same sprite is reused, still 100 too high from the
    // fly-off, so makeItem itself has to put it back.
    EXPECT_EQ(cell->itemSprite->getPosition(), centre);
    frames.advance(0.6);
    EXPECT_EQ(cell->itemSprite->getOpacity(), 255);
    EXPECT_FLOAT_EQ(cell->itemSprite->getScale(), 1.0f);
    EXPECT_EQ(cell->itemSprite->getPosition(), centre);
}

} // namespace
