// The match game on hotel 1's Golden Nile (theme 2): kinds 1 to 6 worth the first values 10 to 60
// of table rows 1 to 6, at a total bet of 100 that is 100 to 600 coins.
#include "BonusFixture.h"

#include "MatchGameLayer.h"
#include "Number.h"

#include <gtest/gtest.h>

using namespace bonus;

namespace {

// Plays the match game by reading the kind hidden in each tile's record and tapping the tiles a
// test needs. START enables the board; a tap opens one tile and shows its face, and the rest stay
// open to picks until one kind is complete. That kind's prize becomes the win, its tiles are
// marked and the others greyed, and the report goes out after a delay. A board without tiles ends
// on START with a win of 0.
MatchData* dataOf(Button* tile) { return static_cast<MatchData*>(tile->getUserData()); }

class MatchTest : public BonusTest {
protected:
    MatchGameLayer* open(int theme = 2) {
        game = openGame<MatchGameLayer>(theme);
        return game;
    }
    // The board's tiles of a kind, in board order.
    std::vector<Button*> ofKind(int kind) const {
        // The records know their kind before a tile is opened, so a test can choose its tiles
        // whatever the shuffle.
        std::vector<Button*> out;
        for (Button* tile : game->tiles)
            if (dataOf(tile)->kind == kind) out.push_back(tile);
        return out;
    }
    MatchGameLayer* game = nullptr;
};

TEST_F(MatchTest, ATapShowsItsKindsFaceWithTheAmountAndLetsThePlayerPickAgain) {
    engine::Random::seed(11);
    ASSERT_NE(open(), nullptr);
    ASSERT_EQ(game->tiles.size(), 18u);
    for (int l = 0; l < 18; ++l) {
        Button* tile = game->tiles[static_cast<std::size_t>(l)];
        const BonusRules::Point at = BonusRules::matchTilePosition(l);
        EXPECT_FLOAT_EQ(tile->getPositionX(), at.x);
        EXPECT_FLOAT_EQ(tile->getPositionY(), at.y);
        EXPECT_FALSE(tile->getEnable()) << "under the intro popup";
        // Kind 4, for example, has the table value 40 and so pays 400 coins.
        EXPECT_EQ(dataOf(tile)->coins, dataOf(tile)->kind * 100);
    }
    ASSERT_TRUE(start(game));
    for (Button* tile : game->tiles) EXPECT_TRUE(tile->getEnable());
    Button* first = game->tiles[0];
    const MatchData* d = dataOf(first);
    touches.tapNode(first);
    frames.step();
    auto* face = dynamic_cast<engine::Sprite*>(first->getChildByTag(TAG_MATCH_TILE_FACE));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(frameOf(face), "bonus_item_2_" + std::to_string(d->kind) + ".png");
    // The digits are a child of the face, not of the tile, so they are looked for there.
    Number* digits = nullptr;
    for (engine::Node* child : face->getChildren())
        if (auto* n = dynamic_cast<Number*>(child)) digits = n;
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->getString(), std::to_string(d->coins));
    EXPECT_EQ(digits->getPrefix(), "bonus_yellow_");
    EXPECT_FLOAT_EQ(digits->getPositionY(), face->getContentSize().height / 4) << "the lower quarter, but on theme 14";
    // The face fades in, so its full opacity is checked after a short wait.
    frames.advance(0.3);
    EXPECT_EQ(face->getOpacity(), 255);
    EXPECT_TRUE(d->opened);
    EXPECT_FALSE(first->getEnable()) << "an opened tile is never enabled again";
    // Tile 0 is the opened one; the others must be enabled again, or the player could not go on.
    for (std::size_t l = 1; l < game->tiles.size(); ++l) EXPECT_TRUE(game->tiles[l]->getEnable());
    EXPECT_FALSE(game->ended());
}

TEST_F(MatchTest, TheThirdTileOfAKindEndsTheGameWithThatKindsPrize) {
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(start(game));
    // One tile of kind 1 first, so that a kind opened twice does not end it.
    touches.tapNode(ofKind(1)[0]);
    frames.step();
    const std::vector<Button*> winners = ofKind(4);
    for (Button* tile : winners) {
        // Checked before every tap, so an end after the first or second tile of the kind fails
        // here.
        EXPECT_FALSE(game->ended());
        touches.tapNode(tile);
        frames.step();
    }
    ASSERT_TRUE(game->ended());
    EXPECT_EQ(game->getWin(), 400);
    for (Button* tile : game->tiles) {
        EXPECT_FALSE(tile->getEnable());
        const bool winner = std::find(winners.begin(), winners.end(), tile) != winners.end();
        bool overlay = false;
        // The winning picture is recognised by its frame name, which holds the theme and the kind;
        // children that are not sprites give an empty name and cannot match.
        for (engine::Node* child : tile->getChildren())
            overlay = overlay || frameOf(dynamic_cast<engine::Sprite*>(child)) == "bonus_win_2_4.png";
        EXPECT_EQ(overlay, winner);
        // The two sides must agree for every tile: a winner keeps its colour and a loser is
        // greyed.
        EXPECT_EQ(tile->getColor() == engine::Color3B(100, 100, 100), !winner);
    }
    frames.advance(1.7);
    EXPECT_EQ(reports(), 0u) << "the winners pulse three times first";
    // The waits add up to 1.9 s, so the report has to leave between 1.7 and 1.9 s after the last
    // tap.
    frames.advance(0.2);
    ASSERT_EQ(reports(), 1u);
    EXPECT_EQ(game->resultParams(), "7::2::400::0::2");
    ASSERT_TRUE(answerReport(game));
    Button* back = nullptr;
    for (Button* b : all<Button>(game->getChildByTag(TAG_BONUS_END_POPUP)))
        if (testsupport::textureOf(b).find("btn_bonus_back") != std::string::npos) back = b;
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->getScale(), 1.0f) << "no pop-in of its own";
}

TEST_F(MatchTest, TwoFingersOnTwoTilesOpenOne) {
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(start(game));
    // Tile 0 is pressed first and must be the one that opens; tile 1 is refused but not used up.
    twoFingers(game->tiles[0], game->tiles[1]);
    int opened = 0;
    for (Button* tile : game->tiles) opened += dataOf(tile)->opened ? 1 : 0;
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(dataOf(game->tiles[0])->opened);
    EXPECT_TRUE(game->tiles[1]->getEnable()) << "the refused tile can be picked next";
}

TEST_F(MatchTest, ASheetWithoutTilesEndsAtOnceWithNothingAndReports) {
    // Theme 3 has no bonus sheet, yet the game still opens; it merely has no tiles to place.
    ASSERT_NE(open(3), nullptr);
    EXPECT_TRUE(game->tiles.empty());
    ASSERT_TRUE(start(game));
    EXPECT_TRUE(game->ended());
    // The same wait as after a normal win covers the delay before the report, which is sent even
    // for a prize of 0.
    frames.advance(1.9);
    ASSERT_EQ(reports(), 1u);
    EXPECT_EQ(game->resultParams(), "7::3::0::0::2");
}

} // namespace
