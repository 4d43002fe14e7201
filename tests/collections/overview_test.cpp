// The collection overview: its tiles, bars and badges built from the game state, the pages and
// which tiles take touches, a tile opening its board once the hotel's pack is in (and only once),
// a failed pack, Back and the shop.
#include "CollectionFixture.h"

#include "CollectionScene.h"
#include "CommonLayer.h"
#include "TopBar.h"

#include "2d/Layer.h"
#include "2d/ProgressTimer.h"
#include "2d/TransitionFade.h"
#include "base/Director.h"

#include <gtest/gtest.h>

using namespace collectiontest;
using namespace engine;

namespace {

// Adds no hotels of its own, because their number decides the tiles and pages under test. Each
// test fills the list and the collections first and opens the screen afterwards, then works on the
// tiles through the helpers, counting them from 0.
class OverviewTest : public CollectionTest {
protected:
    // scene() may give no scene. Then nothing is run and null is returned, which the callers'
    // ASSERT_NE catches.
    CollectionScene* open() {
        Scene* scene = CollectionScene::scene();
        if (!scene) return nullptr;
        runScene(scene);
        return overview = ScreenDriver::screen<CollectionScene>();
    }
    Button* tile(int i) { return overview->hotelTiles.at(static_cast<std::size_t>(i)); }
    // Text of the first label under the bar, or "" when there is none, so a missing label shows up
    // as a failed comparison.
    std::string barText(int i) {
        auto labels = all<Label>(overview->barSprites.at(static_cast<std::size_t>(i)));
        return labels.empty() ? "" : labels.front()->getString();
    }
    // Returns -1 when there is no bar. A real fill lies between 0 and 100, so the two cannot be
    // mixed up.
    float barFill(int i) {
        auto bars = all<ProgressTimer>(overview->barSprites.at(static_cast<std::size_t>(i)));
        return bars.empty() ? -1 : bars.front()->getPercentage();
    }
    bool warningShown() const {
        for (Node* popup : ScreenDriver::popups())
            if (ScreenDriver::readPopup(popup).title == "Warning") return true;
        return false;
    }
    CollectionScene* overview = nullptr;
};

TEST_F(OverviewTest, TilesTellOpenLockedAndComingSoonHotels) {
    // The arguments are the hotel's version and the level that opens it. Version 0 means it is not
    // offered, whatever the level.
    addHotel(1, 1);  // open
    addHotel(1, 5);  // at the player's level
    addHotel(1, 6);  // above it
    addHotel(0, 1);  // not offered yet
    setCollection(1, counts(2));                // all owned twice
    setCollection(2, counts(1, {{4, 0}}));      // 15 of 16
    setCollection(4, counts(0, {{0, 3}}));      // a hotel not offered still shows its bar
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(overview->getTag(), TAG_COLLECTION_SCENE);
    // Four hotels and the extra tile make five, which fit on one page of six.
    ASSERT_EQ(overview->hotelTiles.size(), 5u);
    EXPECT_EQ(overview->pageCount, 1);

    // The tag is the hotel number a press acts on. Tiles that must not open anything carry 0
    // instead.
    EXPECT_EQ(tile(0)->getTag(), 1);
    EXPECT_EQ(tile(1)->getTag(), 2);
    EXPECT_EQ(tile(2)->getTag(), 0) << "locked";
    EXPECT_EQ(tile(2)->getColor(), Color3B(100, 100, 100));
    EXPECT_EQ(tile(2)->getChildrenCount(), 1u) << "the lock icon";
    EXPECT_EQ(tile(3)->getTag(), 0) << "coming soon";
    EXPECT_NE(ScreenDriver::label("More\nComing Soon", tile(3)), nullptr);
    EXPECT_NE(ScreenDriver::label("More\nComing Soon", tile(4)), nullptr) << "the extra tile";

    EXPECT_EQ(barText(0), "16/16");
    EXPECT_FLOAT_EQ(barFill(0), 100);
    EXPECT_EQ(barText(1), "15/16");
    // Three copies of one item fill one slot, so the bar counts different items and not copies.
    EXPECT_EQ(barText(3), "1/16");
    EXPECT_EQ(barText(4), "0/16") << "the extra tile reads hotel N + 1";
    // Only the hotel with complete sets has a badge, with their number, bobbing.
    EXPECT_NE(ScreenDriver::label("2", tile(0)), nullptr);
    // Fifteen different items are no set, so there is no badge, not even one reading "0".
    EXPECT_TRUE(testsupport::all<Label>(tile(1)).empty());
    // The label sits inside the badge and the badge is what moves, so the parent's position is
    // measured, before any time passes.
    const Vec2 start = testsupport::all<Label>(tile(0)).front()->getParent()->getPosition();
    frames.advance(0.5);
    EXPECT_NEAR(testsupport::all<Label>(tile(0)).front()->getParent()->getPositionY(), start.y + 10, 1.0f);
}

TEST_F(OverviewTest, PagesSlideAndOnlyTheShownPageTakesTouches) {
    // Six hotels and the extra tile make seven: tiles 0 to 5 on the first page and tile 6 alone on
    // the second.
    for (int i = 0; i < 6; ++i) addHotel();
    ASSERT_NE(open(), nullptr);
    ASSERT_EQ(overview->hotelTiles.size(), 7u);
    EXPECT_EQ(overview->pageCount, 2);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(tile(i)->getEnable(), i < 6) << i;

    // Previous on the first page: stays, and its tiles stay on.
    touches.tapNode(overview->prevButton);
    // 0.6 s lets a slide finish before positions are read or the next arrow is tapped.
    frames.advance(0.6);
    EXPECT_EQ(overview->currentPage, 0);
    EXPECT_TRUE(tile(0)->getEnable());

    touches.tapNode(overview->nextButton);
    frames.step();
    // The page number changes at once, while the layer is still on its way.
    EXPECT_EQ(overview->currentPage, 1);
    frames.advance(0.6);
    EXPECT_FLOAT_EQ(overview->pageLayer->getPositionX(), -800);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(tile(i)->getEnable(), i == 6) << i;
    // A hidden page's tile ignores a press.
    overview->menuActionShow(tile(6));
    touches.tapNode(tile(0));
    frames.step();
    // Neither press may open a board: tile 6 is on the shown page but is the extra tile and names
    // no hotel, and tile 0 has a hotel but is on the hidden page.
    EXPECT_TRUE(opened.boards.empty());

    touches.tapNode(overview->nextButton);
    frames.advance(0.6);
    EXPECT_EQ(overview->currentPage, 1) << "next on the last page";
    touches.tapNode(overview->prevButton);
    frames.advance(0.6);
    EXPECT_EQ(overview->currentPage, 0);
    EXPECT_FLOAT_EQ(overview->pageLayer->getPositionX(), 0);
    EXPECT_TRUE(tile(0)->getEnable());
}

TEST_F(OverviewTest, AnInstalledHotelOpensItsBoardOnceWithAFade) {
    addHotel(1);
    addHotel(1, 9);
    // The recorded version equals the list's, so the tap leads straight to the board without a
    // download.
    CommonLayer::setHotelVersion(1, 1);
    ASSERT_NE(open(), nullptr);
    touches.tapNode(tile(1)); // locked
    frames.step();
    EXPECT_TRUE(opened.boards.empty());
    touches.tapNode(tile(0));
    frames.step();
    // The entry reads opening screen, hotel, theme. The overview has no theme to pass on, so it
    // gives 0.
    EXPECT_EQ(opened.boards, (std::vector<std::vector<int>>{{TAG_COLLECTION_SCENE, 1, 0}}));
    auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    // The fade is still running. Both ways to a board are tried, the tile's handler and the direct
    // call, and neither may add an entry.
    overview->menuActionShow(tile(0));
    overview->goDetailScene(1);
    EXPECT_EQ(opened.boards.size(), 1u) << "no second board while the fade runs";
    frames.advance(0.7);
}

TEST_F(OverviewTest, ATileWaitsForItsDownloadAndNoOtherStarts) {
    addHotel(2, 1, "http://127.0.0.1:9/packs/hotel1.zip");
    addHotel(2, 1, "http://127.0.0.1:9/packs/hotel2.zip");
    // Hotel 1 is recorded at version 1 but listed at 2, and hotel 2 is not recorded at all, so
    // both would need a download.
    CommonLayer::setHotelVersion(1, 1);
    ASSERT_NE(open(), nullptr);
    touches.tapNode(tile(0));
    frames.step();
    ASSERT_EQ(network.count(), 1u);
    EXPECT_EQ(network.requests().front().url, "http://127.0.0.1:9/packs/hotel1.zip");
    EXPECT_TRUE(overview->indicatorShown);
    // One tap on the waiting hotel and one on another: neither may start a request or wait its
    // turn for later.
    touches.tapNode(tile(0));
    touches.tapNode(tile(1));
    frames.step();
    EXPECT_EQ(network.count(), 1u) << "no second download while one is on its way";
    EXPECT_TRUE(opened.boards.empty());

    // It fails: reported, nothing recorded, and the tiles work again.
    network.answer(-1, "", testsupport::ScriptedTransport::kNoAnswer);
    frames.step(3);
    EXPECT_TRUE(warningShown());
    EXPECT_FALSE(overview->indicatorShown);
    // Still the old version 1 and not 2, so the new pack still counts as missing.
    EXPECT_EQ(CommonLayer::getHotelVersion(1), 1);
    EXPECT_TRUE(opened.boards.empty());
    // A second request here shows that the failure ended the wait, and for the other hotel as
    // well.
    overview->menuActionShow(tile(1));
    frames.step();
    EXPECT_EQ(network.count(), 2u);
    EXPECT_EQ(network.requests().back().url, "http://127.0.0.1:9/packs/hotel2.zip");
    // Answers the second download too, so that no request is left open when the test ends.
    network.answer(-1, "", testsupport::ScriptedTransport::kNoAnswer);
    frames.step(3);
}

TEST_F(OverviewTest, ARecordAboveTheListsVersionOpensTheBoard) {
    addHotel(1);
    // Record 3 against list version 1: the pack is good enough when the record is at least the
    // list's version. A test for equality would start a download here.
    CommonLayer::setHotelVersion(1, 3);
    ASSERT_NE(open(), nullptr);
    touches.tapNode(tile(0));
    frames.step();
    EXPECT_EQ(opened.boards.size(), 1u);
    EXPECT_EQ(network.count(), 0u);
    frames.advance(0.7);
}

TEST_F(OverviewTest, BackGoesToTheStreetAndTheTopBarOpensTheShop) {
    addHotel();
    ASSERT_NE(open(), nullptr);
    auto* bar = dynamic_cast<TopBar*>(overview->getChildByTag(TAG_TOP_BAR));
    ASSERT_NE(bar, nullptr);
    overview->menuActionShop(dynamic_cast<Button*>(testsupport::findByTag(bar, SHOP_TAB_CHIPS)));
    EXPECT_EQ(opened.shopTabs, std::vector<int>{SHOP_TAB_CHIPS});
    // With no button to read a tab from, the shop opens on the coins tab.
    overview->menuActionShop(nullptr);
    EXPECT_EQ(opened.shopTabs, (std::vector<int>{SHOP_TAB_CHIPS, SHOP_TAB_COINS}));
    touches.tapNode(ScreenDriver::button(overview, "ui/top/btn_back.png"));
    frames.step();
    EXPECT_EQ(opened.streets, 1);
    frames.advance(0.7);
}

} // namespace
