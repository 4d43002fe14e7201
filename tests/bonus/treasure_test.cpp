// The treasure game on Diamond Dash (theme 4, cards with an opening animation) and hotel 1's
// Pirate Gold (theme 10, cards that flip): items 1 to 7 worth the first values 10 to 70 of table
// rows 1 to 7, at a total bet of 100 that is 100 to 700 coins.
#include "BonusFixture.h"

#include "Number.h"
#include "NumberLabel.h"
#include "TreasureGameLayer.h"

#include "media/SpriteFrameCache.h"
#include "media/Texture2D.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace bonus;

namespace {

// What an opened card shows on it: the item's amount, "FAIL" for the FAIL mark, "" for nothing.
std::string shownOn(engine::Node* card) {
    // The first child that is a Number or the FAIL mark decides the answer. A card whose children
    // are neither counts as showing nothing.
    for (engine::Node* child : card->getChildren()) {
        if (auto* digits = dynamic_cast<Number*>(child)) return digits->getString();
        if (frameOf(dynamic_cast<engine::Sprite*>(child)) == "num_fail.png") return "FAIL";
    }
    return "";
}

// Gives a record in the same text form as shownOn, so card and record can be compared directly.
std::string expectedOf(const TreasureData* d) { return d->fail ? "FAIL" : std::to_string(d->coins); }

class TreasureTest : public BonusTest {
protected:
    // Stores the layer in game as well as returning it, so a test can assert on the result and
    // then use the member. A failed open leaves null there.
    TreasureGameLayer* open(int theme = 4) {
        game = openGame<TreasureGameLayer>(theme);
        return game;
    }
    TreasureGameLayer* game = nullptr;
};

TEST_F(TreasureTest, TheNthCardOpenedShowsTheNthRecordWhereverItLies) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The seed comes before open because the nine records are already in place when open
        // returns; seeding later could not make their order repeatable.
        engine::Random::seed(seed);
        ASSERT_NE(open(), nullptr);
        ASSERT_EQ(game->cards.size(), 9u);
        ASSERT_EQ(game->records.size(), 9u);
        ASSERT_TRUE(start(game));
        // A copy of the pointers, taken before the first tap, so the expected order does not
        // depend on what the game does with its own list.
        const std::vector<TreasureData*> order = game->records;
        // A scattered order over all nine cards, to show that the position of a card does not
        // choose its record.
        const int taps[] = {8, 0, 5, 2, 7, 1, 6, 3, 4};
        int fails = 0;
        for (int k : taps) {
            if (game->ended()) break;
            Button* card = game->cards[static_cast<std::size_t>(k)];
            touches.tapNode(card);
            frames.step();
            // The tap has already raised m_count, so the record just opened is one below it. The
            // third tap, on card 5, makes m_count 3 and is compared with order[2], not order[5].
            const TreasureData* d = order[static_cast<std::size_t>(game->m_count - 1)];
            fails += d->fail ? 1 : 0;
            EXPECT_EQ(shownOn(card), expectedOf(d)) << "card " << k;
            // A closed card's tag is its index, 0 to 8; a tag of 9 or more marks it as opened.
            EXPECT_GE(card->getTag(), 9);
            EXPECT_FALSE(card->getEnable()) << "an opened card stays off";
            frames.advance(0.6);
        }
        EXPECT_EQ(fails, 2) << "the game ends on the second FAIL";
        EXPECT_GE(game->m_count, 3) << "never two FAILs first";
    }
}

TEST_F(TreasureTest, ItemsThreeAndFiveBeforeTheSecondFailWin800) {
    ASSERT_NE(open(), nullptr);
    // Takes the first matching record out of the list and hands it back. The erase keeps a record
    // from standing in the list twice after the insert below, and makes the second search for a
    // FAIL find the other one.
    auto take = [this](auto pick) {
        auto it = std::find_if(game->records.begin(), game->records.end(), pick);
        TreasureData* d = *it;
        game->records.erase(it);
        return d;
    };
    TreasureData* three = take([](TreasureData* d) { return d->image == 3; });
    TreasureData* fail1 = take([](TreasureData* d) { return d->fail; });
    TreasureData* five = take([](TreasureData* d) { return d->image == 5; });
    TreasureData* fail2 = take([](TreasureData* d) { return d->fail; });
    // Done before START, so the first four cards opened meet item 3, FAIL, item 5, FAIL. The other
    // five records stay behind them in their old order.
    game->records.insert(game->records.begin(), {three, fail1, five, fail2});
    ASSERT_TRUE(start(game));
    // Item 3 is worth 300 and item 5 is worth 500. A FAIL adds nothing and takes nothing away, so
    // the win stands still on taps 1 and 3.
    const long long wins[] = {300, 300, 800, 800};
    for (int i = 0; i < 4; ++i) {
        touches.tapNode(game->cards[static_cast<std::size_t>(i)]);
        frames.step();
        EXPECT_EQ(game->getWin(), wins[i]) << "tap " << i;
    }
    EXPECT_TRUE(game->ended());
    EXPECT_EQ(game->failCount, 2);
    ASSERT_EQ(game->failMarks.size(), 2u);
    std::vector<engine::Vec2> icons;
    for (engine::Node* child : game->rootNode->getChildren())
        if (testsupport::textureOf(dynamic_cast<engine::Sprite*>(child)).find("fail_icon.png") != std::string::npos)
            icons.push_back(child->getPosition());
    // The marks line up from left to right, 50 apart, in the order the FAILs were opened.
    EXPECT_EQ(icons, (std::vector<engine::Vec2>{{188, 555}, {238, 555}}));
    auto* label = dynamic_cast<NumberLabel*>(game->rootNode->getChildByTag(TAG_TREASURE_WIN_LABEL));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->targetNumber, 800);
    EXPECT_EQ(effectsPlayed("sounds/bonus_fail.mp3"), 2);
    // The report is held back after the second FAIL: nothing has gone out after 1.4 seconds, and
    // it is sent within the next 0.2.
    frames.advance(1.4);
    EXPECT_EQ(reports(), 0u);
    frames.advance(0.2);
    ASSERT_EQ(reports(), 1u);
    // The 4 is the theme and the 800 is the win. The closing 3 is the report code of the treasure
    // game, the same one the server test expects for theme 10.
    EXPECT_EQ(game->resultParams(), "7::4::800::0::3");
}

TEST_F(TreasureTest, TwoFingersOnTwoCardsOpenOne) {
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(start(game));
    // Both touches reach the game before it can act on one alone, so it has to take the first card
    // and refuse the second. The second keeps its tag 1 and stays enabled, ready for a later tap.
    twoFingers(game->cards[0], game->cards[1]);
    EXPECT_EQ(game->m_count, 1);
    EXPECT_GE(game->cards[0]->getTag(), 9);
    EXPECT_EQ(game->cards[1]->getTag(), 1);
    EXPECT_TRUE(game->cards[1]->getEnable());
}

TEST_F(TreasureTest, TheNextThemesGameShowsItsOwnCardsNotThePreviousThemes) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    ASSERT_NE(open(4), nullptr);
    // Copied while the layer is alive, because game must not be used once its scene has been
    // replaced.
    const std::string sheet4 = game->sheetPath();
    EXPECT_NE(cache->getSpriteFrameByName("card_ani_1.png"), nullptr) << "theme 4 opens its cards animated";
    ASSERT_TRUE(start(game));
    touches.tapNode(game->cards[0]);
    frames.step();
    EXPECT_FLOAT_EQ(game->cards[0]->getScaleX(), 1.0f) << "animated, not flipped";
    frames.advance(1.0);
    const TreasureData* first = game->records[0];
    EXPECT_EQ(frameOf(game->cards[0]), first->fail ? "card_fail.png" : "card_" + std::to_string(first->image) + ".png");

    // Back to the machine of another theme: the game leaves the stage with its sheet.
    ASSERT_NE(openMachine(3), nullptr);
    // The step lets the change of scene take effect before the cache is examined. Frames are
    // looked up by name alone, so a sheet left behind could supply its cards to the next theme.
    frames.step();
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(sheet4));
    EXPECT_EQ(cache->getSpriteFrameByName("card_ani_1.png"), nullptr);

    game = openGame<TreasureGameLayer>(10);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->cards.size(), 9u);
    engine::SpriteFrame* back = game->cards[0]->getSpriteFrame();
    ASSERT_NE(back, nullptr);
    // The texture's path is checked because a frame name does not tell which theme's sheet the
    // frame came from.
    EXPECT_NE(back->getTexture()->getPath().find("theme10/"), std::string::npos) << back->getTexture()->getPath();
    ASSERT_TRUE(start(game));
    touches.tapNode(game->cards[0]);
    frames.step();
    frames.advance(0.1);
    // A flip squeezes the card's width and opens it again: below full scale after 0.1 seconds,
    // back at 1 after 0.6. The animated theme above keeps its scale at 1.
    EXPECT_LT(game->cards[0]->getScaleX(), 1.0f) << "theme 10 has no animation: its cards flip";
    frames.advance(0.5);
    EXPECT_FLOAT_EQ(game->cards[0]->getScaleX(), 1.0f);
    engine::SpriteFrame* face = game->cards[0]->getSpriteFrame();
    ASSERT_NE(face, nullptr);
    EXPECT_NE(face->getTexture()->getPath().find("theme10/"), std::string::npos);
}

} // namespace
