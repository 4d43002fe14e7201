// The main screen's street as it stands: the buildings' states, signs and lights, built once, the
// scroll to the stored hotel, and the ways into a hotel that need no download.
#include "StreetFixture.h"

#include "CommonLayer.h"
#include "NumberLabel.h"
#include "PopupLayer.h"

#include "TempDir.h"

#include "media/SpriteFrameCache.h"
#include "platform/Files.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace lobbytest;

// Hotels: 1 open (no sign), 2 open with a jackpot slot before an auto-daub room, 3 locked at
// level 5 with an auto-daub room, 4 version 0 without machines; 5 is "Coming Soon!". Level 3.
class MainSceneStreet : public StreetTest {
protected:
    // Hotels are numbered by the order they are added, each given as opening level, version and
    // theme list. Reordering these calls changes the numbers the tests rely on.
    void SetUp() override {
        StreetTest::SetUp();
        standardThemes();
        addHotel({1, 2, "1,4"});
        addHotel({1, 2, "2,3"});
        addHotel({5, 2, "3"});
        addHotel({1, 0, ""});
        setPlayer(3);
    }

    // Searches everything below the node and compares only the end of the texture's path, because
    // the front depends on where the resources lie.
    bool hasSprite(engine::Node* root, const std::string& file) {
        for (engine::Sprite* sprite : all<engine::Sprite>(root))
            if (testsupport::endsWith(testsupport::textureOf(sprite), file)) return true;
        return false;
    }
};

TEST_F(MainSceneStreet, BuildingsShowTheirStates) {
    ASSERT_TRUE(open());
    struct Row {
        int position;
        const char* picture;
        bool enabled;
        engine::Color3B tint;
        const char* caption; // "" for none
        bool lock, jackpot, autodaub;
    };
    const engine::Color3B white(255, 255, 255), grey(70, 70, 70), dim(100, 100, 100);
    // A building carries at most one theme sign: hotel 2 has a jackpot theme before an auto-daub
    // one and shows only the jackpot. Hotel 4 has the "off" picture yet is enabled, since version
    // 0 does not lock it. Position 5 is the extra building after the last hotel.
    const std::vector<Row> rows = {
        {1, "hotels/hotel1.png", true, white, "", false, false, false},
        {2, "hotels/hotel2.png", true, white, "", false, true, false},
        {3, "hotels/hotel3.png", false, grey, "Unlock Lv. 5", true, false, true},
        {4, "hotels/hotel4_off.png", true, white, "", false, false, false},
        {5, "hotels/hotel_off.png", false, dim, "Coming Soon!", false, false, false},
    };
    const StreetLayout geometry = layout();
    for (const Row& row : rows) {
        // Adds the position to any failure message, as the checks below are shared by all rows.
        SCOPED_TRACE("position " + std::to_string(row.position));
        Button* b = building(row.position);
        ASSERT_NE(b, nullptr);
        engine::Sprite* pic = picture(row.position);
        ASSERT_NE(pic, nullptr);
        EXPECT_TRUE(testsupport::endsWith(testsupport::textureOf(pic), row.picture)) << testsupport::textureOf(pic);
        EXPECT_EQ(b->getEnable(), row.enabled);
        EXPECT_EQ(pic->getColor(), row.tint);
        EXPECT_FLOAT_EQ(b->getPositionX(), geometry.buildingX(row.position));
        EXPECT_FLOAT_EQ(b->getPositionY(), 225);
        EXPECT_EQ(b->getLocalZOrder(), StreetLayout::buildingZ(row.position));
        EXPECT_FLOAT_EQ(pic->getPositionY(), StreetLayout::pictureOffsetY(row.position));
        if (*row.caption) {
            EXPECT_NE(labelWithText(b, row.caption), nullptr);
        }
        EXPECT_EQ(hasSprite(b, "ui/icon_lock.png"), row.lock);
        EXPECT_EQ(hasSprite(b, "ui/game/jackpot_bg_0.png"), row.jackpot);
        EXPECT_EQ(hasSprite(b, "ui/lobby/autodaub_1.png"), row.autodaub);
        // The list holds one entry per position, null where there is no jackpot sign, so position
        // 2 is found at index 1.
        EXPECT_EQ(screen->jackpotLabels[static_cast<std::size_t>(row.position - 1)] != nullptr, row.jackpot);
    }
    // The locked building greys itself and its sign.
    EXPECT_EQ(building(3)->getColor(), grey);
    // The jackpot sign shows the theme's amount with commas.
    EXPECT_NE(labelWithText(building(2), "123,456"), nullptr);
    // Hotel 3 is locked and hotel 4, though enabled, has version 0. Neither counts, which leaves
    // 2.
    EXPECT_EQ(screen->lastOpenHotel, 2);
    EXPECT_EQ(screen->hotelPictures.size(), 5u);
}

TEST_F(MainSceneStreet, LightsComeOnlyForOpenHotelsAndVersionZeroOnesFromTheSheetsNeeded) {
    ASSERT_TRUE(open());
    // This local hides the fixture's frame stepper of the same name, so the test cannot step
    // frames below this line.
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Hotel 2 is the last one open: only the first sheet is loaded.
    EXPECT_NE(frames->getSpriteFrameByName("hotel1_1.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("hotel4_1.png"), nullptr);
    // Lights are children of the picture that run an action, so one animated child is enough to
    // call a building lit.
    auto lit = [&](int position) {
        engine::Sprite* pic = picture(position);
        for (engine::Node* child : pic->getChildren())
            if (child->getNumberOfRunningActions() > 0) return true;
        return false;
    };
    EXPECT_TRUE(lit(1));
    EXPECT_TRUE(lit(2));
    EXPECT_FALSE(lit(3)) << "a locked hotel beyond the last open one stays dark";
    EXPECT_FALSE(lit(4)) << "its off frames are on the second sheet, not loaded";
}

TEST_F(MainSceneStreet, ReEntryBuildsNothingTwice) {
    ASSERT_TRUE(open());
    const std::size_t children = street()->getChildrenCount();
    const std::size_t labels = all<NumberLabel>(street()).size();
    // Leaves and re-enters the same screen object by hand, as when another scene covers it and
    // then goes away. Whatever onEnter builds must therefore notice that it already exists.
    screen->onExit();
    screen->onEnter();
    frames.step(2);
    // Cars come and go; the buildings and their jackpot labels stay as they were.
    int buildings = 0;
    // Only buildings are buttons directly on the street, so cars do not disturb this count.
    for (engine::Node* child : street()->getChildren())
        if (dynamic_cast<Button*>(child)) ++buildings;
    EXPECT_EQ(buildings, 5);
    EXPECT_EQ(all<NumberLabel>(street()).size(), labels);
    EXPECT_EQ(screen->jackpotLabels.size(), 5u);
    EXPECT_EQ(screen->hotelPictures.size(), 5u);
    // The total may grow by a few cars during the two frames, hence the allowance of 5.
    EXPECT_LE(street()->getChildrenCount(), children + 5);
}

TEST_F(MainSceneStreet, ScrollsToTheStoredHotelOrTheLastOpenOne) {
    struct Case {
        int stored;
        int expected;
    };
    // Stored numbers from 1 to 4 are used as they are, even 4 with its version 0. Values outside
    // the list, 0, 5 and -3, fall back to the last open hotel, 2.
    for (const Case& c : std::vector<Case>{{2, 2}, {4, 4}, {1, 1}, {0, 2}, {5, 2}, {-3, 2}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        // Has to be stored before open(), because the screen picks its target hotel on entering.
        engine::Settings::getInstance()->setIntegerForKey("hotel", c.stored);
        ASSERT_TRUE(open());
        // The wait grows with the distance, 0.2 seconds for each hotel and 0.1 to spare: 0.5
        // seconds for hotel 2 and 0.9 for hotel 4.
        frames.advance(c.expected * 0.2 + 0.1);
        EXPECT_NEAR(street()->getPositionX(), layout().xForHotel(c.expected), 0.01);
        EXPECT_EQ(screen->currentHotel, c.expected);
    }
}

// Uses the plain fixture because the derived one adds four hotels. The stored hotel 3 then points
// past an empty list and must not be used.
TEST_F(StreetTest, WithoutHotelsOnlyComingSoonStandsInTheMiddle) {
    standardThemes();
    setPlayer(3);
    engine::Settings::getInstance()->setIntegerForKey("hotel", 3);
    ASSERT_TRUE(open());
    frames.advance(1);
    ASSERT_NE(building(1), nullptr);
    EXPECT_EQ(building(2), nullptr);
    EXPECT_FALSE(building(1)->getEnable());
    // Measured on the screen, not within the street: 480 is the middle of a 960-wide window.
    EXPECT_NEAR(testsupport::TouchInjector::centreOf(building(1)).x, 480, 0.01);
    // The last open hotel is at least 1, even when the list is empty.
    EXPECT_EQ(screen->lastOpenHotel, 1);
    // Drags cannot move a street whose two bounds coincide.
    const float before = street()->getPositionX();
    touches.drag(world(500, 300), world(100, 300), 8);
    frames.step(20);
    EXPECT_FLOAT_EQ(street()->getPositionX(), before);
}

TEST_F(StreetTest, APlayerBelowEveryHotelSeesThemAllLockedAndHotelOneStillLit) {
    standardThemes();
    addHotel({2, 2, "1"});
    addHotel({4, 2, "2"});
    setPlayer(1);
    ASSERT_TRUE(open());
    // No hotel is open at level 1, but the value still falls back to 1. Lights go to positions up
    // to this one, which is why the locked first building is lit and keeps its animation.
    EXPECT_EQ(screen->lastOpenHotel, 1);
    EXPECT_FALSE(building(1)->getEnable());
    EXPECT_FALSE(building(2)->getEnable());
    bool lit = false;
    for (engine::Node* child : picture(1)->getChildren()) lit = lit || child->getNumberOfRunningActions() > 0;
    EXPECT_TRUE(lit);
}

TEST_F(MainSceneStreet, AnOpenHotelWithItsPackInstalledFadesToItsLobbyOnce) {
    // Records the version the hotel packet asks for, 2, so the pack counts as installed and the
    // tap leads straight to the lobby.
    CommonLayer::setHotelVersion(1, 2);
    ASSERT_TRUE(open());
    Button* first = building(1);
    // All three taps come before the next frame. The first must shut the street at once, or the
    // lobby link would be called again for hotel 1 or 2.
    touches.tapNode(first);
    touches.tapNode(first);
    touches.tapNode(building(2)); // another building while the first is entered
    frames.step();
    EXPECT_EQ(links.lobbies, std::vector<int>{1});
    EXPECT_EQ(engine::Settings::getInstance()->getIntegerForKey("hotel"), 1);
    EXPECT_FALSE(screen->streetTouchEnabled);
    EXPECT_TRUE(engine::Director::getInstance()->isTransitioning());
    // Lets the fade run out; until then the old screen is still part of the transition.
    frames.advance(1);
    EXPECT_EQ(testsupport::ScreenDriver::screen<MainScene>(), nullptr);
}

TEST_F(MainSceneStreet, AVersionZeroHotelGoesStraightToItsLobby) {
    // The scripted network records each request, which lets the loop below prove that no pack
    // address was asked for.
    useScriptedNetwork();
    ASSERT_TRUE(open());
    touches.tapNode(building(4));
    frames.step();
    EXPECT_EQ(links.lobbies, std::vector<int>{4});
    for (const auto& record : network.requests()) EXPECT_EQ(record.url.find("/packs/"), std::string::npos) << record.url;
}

TEST_F(MainSceneStreet, ALobbyThatCannotBeBuiltLeavesTheStreetUsable) {
    CommonLayer::setHotelVersion(1, 2);
    CommonLayer::setHotelVersion(2, 2);
    // The link still notes which hotel was requested but gives no lobby back.
    links.lobbyBuilds = false;
    ASSERT_TRUE(open());
    touches.tapNode(building(1));
    frames.step();
    EXPECT_EQ(links.lobbies, std::vector<int>{1});
    EXPECT_EQ(testsupport::ScreenDriver::screen<MainScene>(), screen);
    EXPECT_TRUE(screen->streetTouchEnabled);
    EXPECT_TRUE(building(1)->getEnable());
    // Giving the street back must restore each building's own state. Enabling them all would open
    // hotel 3 to a player below its level.
    EXPECT_FALSE(building(3)->getEnable()) << "the locked building stays off";
    // A second building is tried to show that the failed entry left no lock behind.
    touches.tapNode(building(2));
    frames.step();
    EXPECT_EQ(links.lobbies, (std::vector<int>{1, 2}));
}

// The app's own pack of a version-1 hotel: unpacked from the assets, no download.
class MainSceneAssetPack : public MainSceneStreet {
protected:
    void SetUp() override {
        MainSceneStreet::SetUp();
        // Version 1 is the case served from the app's assets. It replaces the version 2 set by the
        // base fixture, which would call for a download, so the base SetUp has to run first.
        StaticVars::s_hotelPacket.at(0)->version = 1;
        // The closing slash matters, as writeZip appends the file name directly.
        assets = bundle.path() + "assets/";
        std::filesystem::create_directories(assets);
        engine::Files::getInstance()->addSearchPath(assets, true);
        useScriptedNetwork();
    }
    // Writes an archive with a single compressed entry and returns true only if each step
    // succeeded.
    bool writeZip(const std::string& name, const std::string& entry, const std::string& content) {
        zipFile zip = zipOpen64((assets + name).c_str(), 0);
        if (!zip) return false;
        bool ok = zipOpenNewFileInZip(zip, entry.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
        // zipClose stands first in the condition so that it runs even after a failed step; with ok
        // in front, a failure would leave the archive open.
        return zipClose(zip, nullptr) == ZIP_OK && ok;
    }
    testsupport::TempDir bundle;
    std::string assets;
};

TEST_F(MainSceneAssetPack, IsUnpackedRecordedAndTheLobbyOpens) {
    // The content need not be a real image, since the pack is only unpacked here and the lobby
    // link is a recorder.
    ASSERT_TRUE(writeZip("hotel1.zip", "hotel1/bg.jpg", "background"));
    ASSERT_TRUE(open());
    touches.tapNode(building(1));
    frames.step();
    // One frame is enough because nothing is fetched: unpacking, recording the version and opening
    // the lobby follow directly from the tap.
    EXPECT_EQ(links.lobbies, std::vector<int>{1});
    EXPECT_EQ(CommonLayer::getHotelVersion(1), 1);
    for (const auto& record : network.requests()) EXPECT_EQ(record.url.find("/packs/"), std::string::npos) << record.url;
}

TEST_F(MainSceneAssetPack, ThatWillNotUnpackWarnsAndGivesTheStreetBack) {
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before the screen reads it.
    std::ofstream(assets + "hotel1.zip") << "not a zip";
    ASSERT_TRUE(open());
    touches.tapNode(building(1));
    frames.step();
    EXPECT_TRUE(links.lobbies.empty());
    // A version recorded for a broken pack would make the next tap treat the hotel as installed
    // and skip the unpacking.
    EXPECT_EQ(CommonLayer::getHotelVersion(1), 0);
    bool warned = false;
    for (engine::Node* popup : testsupport::ScreenDriver::popups())
        warned = warned || testsupport::ScreenDriver::readPopup(popup).title == "Warning";
    EXPECT_TRUE(warned);
    EXPECT_TRUE(building(1)->getEnable());
    EXPECT_TRUE(screen->streetTouchEnabled);
}

TEST_F(MainSceneStreet, OtherWaysInToAClosedOrLockedHotelAnswerWithAPopup) {
    ASSERT_TRUE(open());
    struct Case {
        int tag;
        const char* title;
    };
    // Tags 5 and 0 lie outside the four hotels and count as closed. Tag 3 is a listed hotel whose
    // level 5 is above the player's 3, so it gets a different message.
    for (const Case& c : std::vector<Case>{{5, "Hotel Closed"}, {0, "Hotel Closed"}, {3, "Level Up Needed"}}) {
        // The buildings for 3 and 5 are disabled and do not react to taps. A loose button carrying
        // the hotel number as its tag reaches the handler's own checks.
        Button* other = Button::create("ui/blank.png", nullptr, Button::NO_EFFECT);
        other->setTag(c.tag);
        screen->menuActionGoLobbyScene(other);
        frames.step();
        std::vector<engine::Node*> shown = testsupport::ScreenDriver::popups();
        ASSERT_FALSE(shown.empty()) << c.tag;
        EXPECT_EQ(testsupport::ScreenDriver::readPopup(shown.back()).title, c.title);
        EXPECT_EQ(shown.back()->getLocalZOrder(), 1000);
        // Each popup is removed before the next case, so that the last one shown belongs to the
        // case being checked.
        shown.back()->removeFromParent();
    }
    EXPECT_TRUE(links.lobbies.empty());
    EXPECT_TRUE(screen->streetTouchEnabled);
}

} // namespace
