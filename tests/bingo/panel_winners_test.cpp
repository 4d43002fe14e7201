/*
 * Checks the rows the status panel adds for winners: their numbering and place suffix, the way a
 * row appears and the list follows it, and the picture shown for opponents and for the player. An
 * avatar id of -1 means one of the player's cards, and ids from 0 up mean opponents. Each panel
 * test starts from a fresh full-height panel, adds winners and finds the parts of a row by their
 * tags. Timed checks mark the moment of adding and step to times counted from it, while random
 * waits are fixed by scripting the draws beforehand.
 */
#include "PanelFixture.h"

#include "CaseName.h"
#include "PlaceSuffix.h"
#include "PlayerStatusLayer.h"
#include "WqLib.h"
#include "WqScrollView.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;
using panel_test::WidgetTest;

namespace {

class WinnersTest : public WidgetTest {
protected:
    void SetUp() override {
        // The base setup runs first, since the panel is then shown through that fixture. If the
        // assertion below fails, GoogleTest skips the test body, so the tests can use the panel
        // without checking it again.
        WidgetTest::SetUp();
        panel = show(PlayerStatusLayer::create(Rect(774, 192, 176, 318)));
        ASSERT_NE(panel, nullptr);
    }
    // Rows are indexed from 0 in the order they were added, so row(2) is third place.
    Node* row(int index) const {
        return panel->winnerList->getItems().at(static_cast<std::size_t>(index));
    }
    // A missing child, or one that is not a label, gives a marker text. The comparison then fails
    // with a readable value instead of following a null pointer.
    static std::string text(Node* row, int tag) {
        auto* label = dynamic_cast<Label*>(row->getChildByTag(tag));
        return label ? label->getString() : "<none>";
    }
    // Null when the row has no sprite under the avatar tag, so the tests assert on the result
    // before using it.
    static Sprite* avatar(Node* row) { return dynamic_cast<Sprite*>(row->getChildByTag(PlayerStatusLayer::kRowAvatarTag)); }
    static std::string picture(Node* node) { return testsupport::textureOf(dynamic_cast<Sprite*>(node)); }
    // Notes the time 0 of stepTo: the moment the rows were added.
    void markTime() { startFrame = frames.framesStepped(); }
    // Steps until `seconds` after the mark.
    void stepTo(double seconds) {
        while ((frames.framesStepped() - startFrame) * static_cast<double>(frames.dt()) < seconds - 1e-6) frames.step();
    }

    PlayerStatusLayer* panel = nullptr;
    // Frame count at the last mark. Because stepTo measures from here, its times do not add up:
    // stepTo(0.2) followed by stepTo(0.35) steps only 0.15 s further.
    int startFrame = 0;
};

// ---- Places

struct SuffixCase {
    int place;
    const char* suffix;
};

// Needs no panel or screen, because the suffix depends on the number alone.
class PlaceSuffixes : public ::testing::TestWithParam<SuffixCase> {};

TEST_P(PlaceSuffixes, EndsInOneTwoThreeExceptTheTeens) {
    EXPECT_EQ(placeSuffix(GetParam().place), GetParam().suffix);
}

// The cases cover the plain endings, the teens, the return to st, nd and rd from 21 on, and
// numbers above 100, where the last digit alone decides for 111 to 113.
INSTANTIATE_TEST_SUITE_P(Places, PlaceSuffixes,
                         ::testing::Values(SuffixCase{1, "st"}, SuffixCase{2, "nd"}, SuffixCase{3, "rd"},
                                           SuffixCase{4, "th"}, SuffixCase{10, "th"}, SuffixCase{11, "th"},
                                           SuffixCase{12, "th"}, SuffixCase{13, "th"}, SuffixCase{14, "th"},
                                           SuffixCase{20, "th"}, SuffixCase{21, "st"}, SuffixCase{22, "nd"},
                                           SuffixCase{23, "rd"}, SuffixCase{24, "th"}, SuffixCase{101, "st"},
                                           // only 11, 12 and 13 themselves are teens here
                                           SuffixCase{111, "st"}, SuffixCase{112, "nd"}, SuffixCase{113, "rd"}),
                         [](const auto& info) { return testsupport::caseName(info.param.place); });

TEST_F(WinnersTest, PlacesCountEveryWinnerOfTheRoundInOrder) {
    // Opponents and the player's cards share one numbering.
    const std::vector<std::string> suffixes = {"st", "nd", "rd", "th", "th", "th", "th", "th", "th", "th", "th", "th",
                                               "th", "th", "th", "th", "th", "th", "th", "th", "st", "nd", "rd"};
    // 23 winners are enough to pass the teens and reach 21st, 22nd and 23rd.
    for (int i = 0; i < 23; ++i) {
        // Indexes 2, 6, 10, 14, 18 and 22 are the player's and the rest are opponents. Mixing them
        // shows that neither kind has a numbering of its own.
        const int avatarId = i % 4 == 2 ? -1 : i * 13;
        // The call returns the place it gave, counted from 1.
        EXPECT_EQ(panel->addWinner(avatarId), i + 1);
    }
    ASSERT_EQ(panel->winnerList->getItems().size(), 23u);
    for (int i = 0; i < 23; ++i) {
        SCOPED_TRACE(i);
        Node* r = row(i);
        EXPECT_EQ(text(r, PlayerStatusLayer::kRowPlaceTag), std::to_string(i + 1));
        EXPECT_EQ(text(r, PlayerStatusLayer::kRowSuffixTag), suffixes[static_cast<std::size_t>(i)]);
        EXPECT_EQ(text(r, PlayerStatusLayer::kRowBingoTag), "Bingo!");
        // The player's rows are told apart by their background picture.
        EXPECT_TRUE(testsupport::endsWith(picture(r), i % 4 == 2 ? "ui/bingo/player_bg3.png" : "ui/bingo/player_bg2.png"));
        // The first winner at the top, each next one below.
        if (i > 0) {
            // The y axis points up, so a lower row has the smaller y.
            EXPECT_LT(r->getPositionY(), row(i - 1)->getPositionY());
        }
    }
    EXPECT_EQ(panel->bingoCount, 0) << "the cards count the player's bingos, not the panel";
}

TEST_F(WinnersTest, ThePlayerAfterTwoOpponentsIsThird) {
    panel->addWinner(5);
    panel->addWinner(0);
    // An id of 0 is still an opponent, the one with the default picture, and takes a place like
    // any other.
    EXPECT_EQ(panel->addWinner(-1), 3);
    Node* own = row(2);
    EXPECT_TRUE(testsupport::endsWith(picture(own), "ui/bingo/player_bg3.png"));
    EXPECT_EQ(text(own, PlayerStatusLayer::kRowPlaceTag), "3");
    EXPECT_EQ(text(own, PlayerStatusLayer::kRowSuffixTag), "rd");

    auto* place = static_cast<Label*>(own->getChildByTag(PlayerStatusLayer::kRowPlaceTag));
    auto* suffix = static_cast<Label*>(own->getChildByTag(PlayerStatusLayer::kRowSuffixTag));
    auto* bingo = static_cast<Label*>(own->getChildByTag(PlayerStatusLayer::kRowBingoTag));
    EXPECT_EQ(place->getAnchorPoint(), Vec2(1, 0.5f));
    // The number is anchored at its right edge and ends at x 88, while the suffix is anchored at
    // its left and starts at 89. The gap therefore stays at one unit however many digits the place
    // has.
    EXPECT_EQ(place->getPosition(), Vec2(88, 44));
    EXPECT_EQ(suffix->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(suffix->getPosition(), Vec2(89, 57));
    EXPECT_EQ(bingo->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_EQ(bingo->getPosition(), Vec2(105.5f, 43));
    for (Label* label : {place, suffix, bingo}) EXPECT_EQ(label->getColor(), PlayerStatusLayer::kRowTextColour);
}

TEST_F(WinnersTest, ARowPopsInAndTheListFollowsTheNewest) {
    for (int i = 0; i < 8; ++i) panel->addWinner(i + 1);
    markTime();
    Node* newest = row(7);
    // The row starts at zero size and fully transparent, read before any frame has been stepped.
    EXPECT_EQ(newest->getScale(), 0);
    EXPECT_EQ(newest->getOpacity(), 0);
    stepTo(0.2);
    // At 0.2 s the row is slightly larger than its final size, and by 0.35 s it has settled at
    // exactly 1.
    EXPECT_NEAR(newest->getScale(), 1.03f, 0.01f);
    stepTo(0.35);
    EXPECT_EQ(newest->getScale(), 1.0f);
    EXPECT_EQ(newest->getOpacity(), 255);
    // Eight rows of 60 overflow the 280-high list: it has scrolled to its end for the newest.
    stepTo(1.0);
    EXPECT_FLOAT_EQ(panel->winnerList->getOffset().y, panel->winnerList->getMaxPosition());
    // The furthest scroll is the part that does not fit: 480 - 280 = 200.
    EXPECT_FLOAT_EQ(panel->winnerList->getMaxPosition(), 8 * 60 - 280);
}

// ---- Avatars

struct AvatarCase {
    // Describes one opponent: the id, the random number it is offered, the picture expected and
    // the seconds until that picture appears.
    const char* name;
    int avatarId;
    uint32_t draw;
    const char* file;
    double wait;
    // Whether the wait took a draw.
    bool draws;
};

class OpponentAvatars : public WinnersTest, public ::testing::WithParamInterface<AvatarCase> {};

TEST_P(OpponentAvatars, ArriveAfterTheirWait) {
    const AvatarCase& c = GetParam();
    EXPECT_EQ(PlayerStatusLayer::avatarFile(c.avatarId), c.file);
    const uint32_t marker = 424242;
    // Two numbers are queued, the one meant for the wait and a marker behind it. What the test
    // draws next shows whether adding the winner used up the first.
    Random::script({c.draw, marker});
    panel->addWinner(c.avatarId);
    markTime();
    // If the wait took a draw, the marker is next in line; if not, the first number is still
    // there. The default picture has to leave the random sequence untouched.
    EXPECT_EQ(Random::arc4random(), c.draws ? marker : c.draw);

    Sprite* face = avatar(row(0));
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(testsupport::endsWith(picture(face), c.file)) << picture(face);
    EXPECT_EQ(face->getPosition(), Vec2(30, 30));
    EXPECT_EQ(face->getOpacity(), 0);
    // The two readings close in on the arrival. The face is still invisible 0.03 s before the wait
    // ends and fully visible 0.13 s after it, so the fade has to fit in between.
    stepTo(c.wait - 0.03);
    EXPECT_EQ(face->getOpacity(), 0) << "still arriving";
    stepTo(c.wait + 0.13);
    EXPECT_EQ(face->getOpacity(), 255);
}

// Ids wrap at 601, so 601 and 1202 give picture 0 and 608 gives 7. For the others the wait is one
// second plus a tenth for each unit of the draw's last digit: 10 gives 1.0, 3 gives 1.3 and 19
// gives 1.9. The default picture waits 0.1 s whatever the number.
INSTANTIATE_TEST_SUITE_P(
    Ids, OpponentAvatars,
    ::testing::Values(AvatarCase{"DefaultPicture", 0, 7, "ui/profile/00.png", 0.1, false},
                      AvatarCase{"PoolWrapsToDefault", 601, 7, "ui/profile/00.png", 0.1, false},
                      AvatarCase{"SecondWrapToDefault", 1202, 7, "ui/profile/00.png", 0.1, false},
                      AvatarCase{"SevenSoonest", 7, 10, "ui/profile/07.jpg", 1.0, true},
                      AvatarCase{"SevenMiddle", 7, 3, "ui/profile/07.jpg", 1.3, true},
                      AvatarCase{"SevenLatest", 7, 19, "ui/profile/07.jpg", 1.9, true},
                      AvatarCase{"LastOfThePool", 600, 4, "ui/profile/600.jpg", 1.4, true},
                      AvatarCase{"WrappedSeven", 608, 5, "ui/profile/07.jpg", 1.5, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Describes what is known of the player's picture and whether the row can show it or falls back to
// the default.
struct OwnCase {
    const char* name;
    // The player packet: none when null.
    const char* address;
    // A picture of that many points wide is stored for the address (0: nothing stored).
    int storedWidth;
    // The own picture shows (else the default one).
    bool own;
};

class OwnAvatar : public WinnersTest, public ::testing::WithParamInterface<OwnCase> {};

TEST_P(OwnAvatar, ThePlayersPictureComesFromTheProfileCache) {
    const OwnCase& c = GetParam();
    // A null address leaves the player's picture unset, while an empty one is still set. Both must
    // end in the default picture.
    if (c.address) setPlayerPicture(c.address);
    // The picture has to be stored before the winner is added, since the row shows it at once.
    // Cases with a width above 0 also have an address, so the null address never reaches this
    // call.
    if (c.storedWidth > 0) {
        const std::string bytes = panel_test::pngBytes(static_cast<uint32_t>(c.storedWidth), 20);
        ASSERT_TRUE(CommonLayer::storePicture(c.address, bytes.data(), bytes.size(), CommonLayer::PictureKind::Profile));
    }
    // A file under a name of another rule (the plain last part, "picture") is never taken.
    const std::string images = writable.path() + "images/";
    WqLib::_mkdir(images);
    // The decoy is a valid picture, so if the row took it by name it would load and the test would
    // notice.
    const std::string decoy = panel_test::pngBytes(10, 10);
    std::ofstream(images + "picture", std::ios::binary) << decoy;

    panel->addWinner(-1);
    Sprite* face = avatar(row(0));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getPosition(), Vec2(30, 30));
    EXPECT_EQ(face->getOpacity(), 255) << "the player's picture shows at once";
    if (c.own) {
        // The exact cache path is compared, not just its ending, so a file of the same name in
        // another folder would not pass.
        EXPECT_EQ(picture(face), CommonLayer::pictureCachePath(c.address, CommonLayer::PictureKind::Profile));
        // The picture is scaled to 40 points wide: a stored width of 80 gives 0.5, 20 gives 2 and
        // 160 gives 0.25. The default picture keeps its own size.
        EXPECT_FLOAT_EQ(face->getScale(), 40.0f / static_cast<float>(c.storedWidth));
    } else {
        EXPECT_TRUE(testsupport::endsWith(picture(face), "ui/profile/00.png")) << picture(face);
        EXPECT_EQ(face->getScale(), 1.0f);
    }
    // 2.5 s is longer than the longest opponent wait of 1.9 s in the table above, so a delayed
    // fade wrongly applied to the player's row would have run its course by now.
    frames.advance(2.5);
    EXPECT_EQ(face->getOpacity(), 255);
}

// Addresses with nothing stored, including those ending in one or two dots, must fall back to the
// default picture. The stored ones differ in width so that the scale is checked both up and down.
INSTANTIATE_TEST_SUITE_P(
    Players, OwnAvatar,
    ::testing::Values(OwnCase{"NoPlayer", nullptr, 0, false}, OwnCase{"NoAddress", "", 0, false},
                      OwnCase{"NotCached", "http://pics.test/u/123.jpg", 0, false},
                      OwnCase{"CachedWithoutItsQuery", "http://pics.test/u/123.jpg?size=large", 80, true},
                      OwnCase{"CachedSmall", "http://pics.test/u/9.png", 20, true},
                      // The cache names a generic last part by its whole address, not "picture".
                      OwnCase{"GenericLastPart", "http://graph.test/17/picture?type=large", 160, true},
                      OwnCase{"GenericLastPartNotCached", "http://graph.test/18/picture?type=large", 0, false},
                      OwnCase{"DotDot", "http://pics.test/u/..", 0, false},
                      OwnCase{"Dot", "http://pics.test/u/.", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
