// The collection screens' arithmetic: pages and tile places of the overview, what a tile offers,
// the board's slots, and where a board's Back leads.
#include "CollectionRules.h"
#include "GameConstants.h"

#include <gtest/gtest.h>

#include <string>

using namespace collection;

namespace {

struct PageCase {
    int hotels, pages;
};

// There is always the extra tile, so even 0 hotels need a page. 12 hotels give 13 tiles, which is
// two full pages and one tile on a third.
TEST(OverviewPages, HoldEveryHotelAndTheExtraTile) {
    // 5 hotels: 6 tiles, one page; 6: the extra tile alone on page 2; 11: two full pages.
    for (PageCase c : {PageCase{0, 1}, PageCase{5, 1}, PageCase{6, 2}, PageCase{11, 2}, PageCase{12, 3}})
        EXPECT_EQ(pageCount(c.hotels), c.pages) << c.hotels << " hotels";
}

TEST(OverviewTiles, StandThreeOverThreeWithPagesEightHundredApart) {
    // Columns are 250 apart, rows 200, and each bar lies 95 below its tile. Tile 10 is the fifth
    // on page 1, so it stands in the middle of the lower row: 132 + 250 + 800 = 1182.
    const float m = 200; // panel 545 high
    struct Place {
        int tile;
        float x, y, barY;
    };
    for (Place p : {Place{0, 132, 325, 230}, Place{2, 632, 325, 230}, Place{3, 132, 125, 30}, Place{5, 632, 125, 30},
                    Place{6, 932, 325, 230}, Place{10, 1182, 125, 30}}) {
        SCOPED_TRACE(p.tile);
        EXPECT_FLOAT_EQ(tilePosition(p.tile, m).x, p.x);
        EXPECT_FLOAT_EQ(tilePosition(p.tile, m).y, p.y);
        EXPECT_FLOAT_EQ(barPosition(p.tile, m).x, p.x);
        EXPECT_FLOAT_EQ(barPosition(p.tile, m).y, p.barY);
    }
    // Pages count from 0, and six tiles fill one.
    EXPECT_EQ(pageOf(5), 0);
    EXPECT_EQ(pageOf(6), 1);
}

// Each item is a sixteenth, so 4 items give 25. Counts outside 0 to 16 are held at the ends: 20
// gives 100 and -1 gives 0.
TEST(OverviewBars, FillByOwnedItemsWithinTheBar) {
    EXPECT_FLOAT_EQ(barPercentage(0), 0);
    EXPECT_FLOAT_EQ(barPercentage(4), 25);
    EXPECT_FLOAT_EQ(barPercentage(16), 100);
    EXPECT_FLOAT_EQ(barPercentage(20), 100);
    EXPECT_FLOAT_EQ(barPercentage(-1), 0);
}

// version and openLevel belong to the tile's hotel, level to the player. tile counts from 0, so
// tile == hotels is the extra tile.
struct TileCase {
    const char* name;
    int tile, hotels, version, openLevel, level;
    TileKind kind;
};

class Tiles : public ::testing::TestWithParam<TileCase> {};

TEST_P(Tiles, OpenLockedOrComingSoon) {
    const TileCase& c = GetParam();
    EXPECT_EQ(tileKind(c.tile, c.hotels, c.version, c.openLevel, c.level), c.kind);
}

// Reaching the level exactly opens a hotel: 10 of 10 is open, 9 is locked. Level 50 in the last
// three cases shows that no level opens a hotel that is not offered, nor the extra tile.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Tiles,
    ::testing::Values(TileCase{"open", 0, 3, 1, 1, 1, TileKind::Open},
                      TileCase{"atTheOpenLevel", 1, 3, 2, 10, 10, TileKind::Open},
                      TileCase{"belowTheOpenLevel", 1, 3, 2, 10, 9, TileKind::Locked},
                      TileCase{"notOfferedYet", 2, 3, 0, 1, 50, TileKind::ComingSoon},
                      TileCase{"negativeVersion", 2, 3, -1, 1, 50, TileKind::ComingSoon},
                      TileCase{"theExtraTile", 3, 3, 1, 1, 50, TileKind::ComingSoon}),
    [](const auto& info) { return std::string(info.param.name); });

// Tags count from 1, so a list of 3 accepts 1 to 3. Tag 0 belongs to locked and coming soon tiles
// and must not pass as a hotel.
TEST(TileTags, NameAHotelOfTheListOnly) {
    EXPECT_FALSE(isHotel(0, 3));
    EXPECT_TRUE(isHotel(1, 3));
    EXPECT_TRUE(isHotel(3, 3));
    EXPECT_FALSE(isHotel(4, 3));
    EXPECT_FALSE(isHotel(-2, 3));
}

// Slot 7 ends the upper row at 130 + 7 x 90 = 760, and slot 8 starts the lower one at 130 again,
// 110 further down.
TEST(BoardSlots, TwoRowsOfEightNinetyApart) {
    EXPECT_FLOAT_EQ(slotPosition(0).x, 130);
    EXPECT_FLOAT_EQ(slotPosition(0).y, 365);
    EXPECT_FLOAT_EQ(slotPosition(7).x, 760);
    EXPECT_FLOAT_EQ(slotPosition(8).x, 130);
    EXPECT_FLOAT_EQ(slotPosition(8).y, 255);
    EXPECT_FLOAT_EQ(slotPosition(15).x, 760);
    // File names count from 1 with two digits, so slot 0 is 01 and slot 15 is 16.
    EXPECT_EQ(itemFrame(0, true), "01.png");
    EXPECT_EQ(itemFrame(15, false), "16_off.png");
}

// Checks only the decision, without a screen. The board's own tests check that the chosen screen
// is really opened.
struct BackCase {
    const char* name;
    int from, hotel, theme;
    BoardExit exit;
};

class BoardBack : public ::testing::TestWithParam<BackCase> {};

TEST_P(BoardBack, LeadsWhereTheOpeningScreenSays) {
    const BackCase& c = GetParam();
    EXPECT_EQ(backTarget(c.from, c.hotel, c.theme), c.exit);
}

// A missing hotel (0) leads to the overview, as there is no lobby or room to return to. Card
// select with a hotel but no theme still reaches the lobby. An unknown tag goes to the main screen
// even with a hotel and theme given.
INSTANTIATE_TEST_SUITE_P(
    Table, BoardBack,
    ::testing::Values(BackCase{"overview", TAG_COLLECTION_SCENE, 2, 0, BoardExit::Overview},
                      BackCase{"lobby", TAG_LOBBY_SCENE, 2, 0, BoardExit::Lobby},
                      BackCase{"lobbyWithoutHotel", TAG_LOBBY_SCENE, 0, 0, BoardExit::Overview},
                      BackCase{"cardSelect", TAG_CARD_SELECT_SCENE, 2, 3, BoardExit::CardSelect},
                      BackCase{"cardSelectWithoutTheme", TAG_CARD_SELECT_SCENE, 2, 0, BoardExit::Lobby},
                      BackCase{"cardSelectWithoutHotel", TAG_CARD_SELECT_SCENE, 0, 3, BoardExit::Overview},
                      BackCase{"mainScreen", TAG_MAIN_SCENE, 2, 0, BoardExit::Main},
                      BackCase{"unknownTag", 42, 2, 3, BoardExit::Main}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
