// The street's numbers: geometry and bounds, building states, the one sign of a hotel and the
// reading of its theme list.
#include "StreetFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace lobbytest;
using street::BuildingState;
using street::SignKind;

// Checks the street's calculations without opening a screen. Rows of input and expected output go
// through parameterised tests: StreetLayout turns a window gap and a hotel count into positions
// and bounds, and the building functions turn a hotel entry and a player level into a state. The
// sign tests first fill the shared theme list, which hotels then refer to by place, counted from
// 1. A street of N hotels has N + 1 buildings, the last being "Coming Soon!".
struct GeometryCase {
    const char* name;
    float gap;
    int hotels;
    float step, width, maxX, minX;
};

class StreetGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(StreetGeometry, BuildingsSpacedAndTheStreetBoundedByHotelOneAndComingSoon) {
    const GeometryCase& c = GetParam();
    const StreetLayout layout(c.gap, c.hotels);
    EXPECT_FLOAT_EQ(layout.step(), c.step);
    EXPECT_FLOAT_EQ(layout.width(), c.width);
    EXPECT_FLOAT_EQ(layout.maxX(), c.maxX);
    EXPECT_FLOAT_EQ(layout.minX(), c.minX);
    // At either bound the building of that end stands in the middle of the window.
    const float middle = 480;
    // The street's x is that of its middle, so half the width comes off to reach the left edge.
    // With four hotels and no gap, 1280 - 1280 = 0 leaves hotel 1 at 480; at the other end -320 -
    // 1280 = -1600 brings building 5 from 2080 to 480.
    const float leftEdge = layout.maxX() - layout.width() / 2;
    EXPECT_FLOAT_EQ(leftEdge + layout.buildingX(1), middle);
    const float leftEdgeAtEnd = layout.minX() - layout.width() / 2;
    EXPECT_FLOAT_EQ(leftEdgeAtEnd + layout.buildingX(c.hotels + 1), middle);
    EXPECT_FLOAT_EQ(layout.xForHotel(c.hotels + 1), layout.minX());
    // Clamping: above the upper bound, below the lower one, and inside.
    EXPECT_FLOAT_EQ(layout.clamp(layout.maxX() + 1000), layout.maxX());
    EXPECT_FLOAT_EQ(layout.clamp(layout.minX() - 1000), layout.minX());
    // hotelAt must undo xForHotel at both ends. With no hotels both ends are 480 and both lines
    // expect building 1.
    EXPECT_EQ(layout.hotelAt(layout.xForHotel(c.hotels + 1)), c.hotels + 1);
    EXPECT_EQ(layout.hotelAt(layout.maxX()), 1);
}

// In the wide window the step grows by a sixth of the gap: 400 + 29.63 = 429.63. The width is then
// 960 + 177.78 + 4 * 429.63 = 2856.30, and half the gap shifts the bounds to 1339.26 and -379.26.
INSTANTIATE_TEST_SUITE_P(
    Windows, StreetGeometry,
    ::testing::Values(GeometryCase{"FourHotelsDesignWindow", 0, 4, 400, 2560, 1280, -320},
                      // A 16:9 window: 1137.78 units wide, the gap 177.78.
                      GeometryCase{"FourHotelsWideWindow", 1600.0f / 9, 4, 400 + 1600.0f / 54,
                                   960 + 1600.0f / 9 + 4 * (400 + 1600.0f / 54),
                                   (960 + 1600.0f / 9 + 4 * (400 + 1600.0f / 54)) / 2 - 800.0f / 9,
                                   960 - (960 + 1600.0f / 9 + 4 * (400 + 1600.0f / 54)) / 2 + 800.0f / 9},
                      // No hotels: the two bounds coincide and the street cannot move.
                      GeometryCase{"NoHotels", 0, 0, 400, 960, 480, 480}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

TEST(StreetGeometry, BuildingsStandForwardOrBackByTheirNumber) {
    for (int position = 1; position <= 13; ++position) {
        const bool forward = position == 1 || position == 2 || position == 4 || position == 6 || position == 7 ||
                             position == 8 || position == 9 || position == 12;
        EXPECT_EQ(StreetLayout::buildingZ(position), forward ? 10 : 15) << position;
        EXPECT_FLOAT_EQ(StreetLayout::pictureOffsetY(position), forward ? -50 : -90) << position;
    }
}

// `level` is the player's, `openLevel` the hotel's. State and enterable are expected separately
// because an open building need not be enterable, as VersionZeroOpen shows.
struct StateCase {
    const char* name;
    int position;
    int openLevel;
    int version;
    int level;
    BuildingState state;
    bool enterable;
};

class BuildingStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(BuildingStates, FollowLevelVersionAndPosition) {
    const StateCase& c = GetParam();
    Model::HotelPacket hotel;
    hotel.openLevel = c.openLevel;
    hotel.version = c.version;
    // Each row runs on a street of 3 hotels, so position 4 has no entry and hands null to both
    // functions, which must answer ComingSoon and false even at level 99.
    const Model::HotelPacket* entry = c.position <= 3 ? &hotel : nullptr;
    EXPECT_EQ(street::buildingState(c.position, 3, entry, c.level), c.state);
    EXPECT_EQ(street::isEnterable(entry, c.level), c.enterable);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BuildingStates,
    ::testing::Values(StateCase{"Open", 1, 1, 2, 1, BuildingState::Open, true},
                      StateCase{"LockedOneLevelShort", 2, 5, 2, 4, BuildingState::Locked, false},
                      StateCase{"OpenAtItsLevel", 2, 5, 2, 5, BuildingState::Open, true},
                      // Version 0: open building, but it never counts as the last open hotel.
                      StateCase{"VersionZeroOpen", 3, 1, 0, 9, BuildingState::Open, false},
                      StateCase{"VersionZeroLocked", 3, 10, 0, 9, BuildingState::Locked, false},
                      StateCase{"ComingSoon", 4, 1, 2, 99, BuildingState::ComingSoon, false}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

class HotelSigns : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A theme's number is its place in this order: inserting one in the middle would shift the
        // numbers the cases use.
        addTheme("slot", 1, 1);                          // 1
        addTheme("slot", THEME_KIND_JACKPOT, 1, 500);    // 2
        addTheme("bingo", THEME_KIND_AUTO_DAUB, 1);      // 3
        addTheme("bingo", THEME_KIND_JACKPOT, 1);        // 4: a bingo room of type 3 is no jackpot
        addTheme("slot", THEME_KIND_AUTO_DAUB, 1);       // 5: a slot of type 10 is no auto-daub room
    }
    street::Sign sign(const std::string& themes) {
        Model::HotelPacket hotel;
        hotel.machineTheme = themes;
        return street::signOf(&hotel, StaticVars::s_themePacket);
    }
};

TEST_F(HotelSigns, TheFirstJackpotSlotOrAutoDaubRoomOfTheListGivesTheOneSign) {
    struct Case {
        std::string themes;
        SignKind kind;
        int theme;
    };
    // List order decides, not the kind: in "1,3,2" theme 1 gives no sign, theme 3 wins as an
    // auto-daub room, and jackpot 2 comes too late. Entries that are not numbers are passed over
    // without ending the search.
    const std::vector<Case> cases = {
        {"1,2,3", SignKind::Jackpot, 2},  {"1,3,2", SignKind::AutoDaub, 3}, {"4,5,1", SignKind::None, 0},
        {"", SignKind::None, 0},          {"9,0,-2,3", SignKind::AutoDaub, 3}, // outside the list: skipped
        {" 2", SignKind::Jackpot, 2},     {"x,,2", SignKind::Jackpot, 2},
    };
    for (const Case& c : cases) {
        const street::Sign s = sign(c.themes);
        EXPECT_EQ(s.kind, c.kind) << '"' << c.themes << '"';
        EXPECT_EQ(s.theme, c.theme) << '"' << c.themes << '"';
    }
    EXPECT_EQ(street::signOf(nullptr, StaticVars::s_themePacket).kind, SignKind::None);
}

// The second argument is the size of the theme list, and numbers from 1 up to it are kept: with 3,
// "1,4,0,2" loses 4 and 0. A trailing comma adds no entry.
TEST(ThemeNumbers, OnlyNumbersOfTheThemeListInTheirOrder) {
    EXPECT_EQ(street::themeNumbers("3,1,2", 3), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(street::themeNumbers("1,4,0,2", 3), (std::vector<int>{1, 2}));
    EXPECT_EQ(street::themeNumbers("", 3), std::vector<int>{});
    EXPECT_EQ(street::themeNumbers("1,2", 0), std::vector<int>{});
    EXPECT_EQ(street::themeNumbers("2,", 3), std::vector<int>{2});
}

} // namespace
