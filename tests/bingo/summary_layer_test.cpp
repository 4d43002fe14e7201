// The round summary over the round screen: best place and its suffix, the bingo count and its
// "S", the perfect badge, the share button's rule and post, CONTINUE's hand-over, and that no
// touch gets through to the screen beneath.
#include "GameTest.h"
#include "ScreenDriver.h"

#include "BingoMedia.h"
#include "Button.h"
#include "CommonLayer.h"
#include "GameLinks.h"
#include "HttpUtil.h"
#include "StaticVars.h"
#include "SummaryLayer.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "platform/Audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;
using testsupport::ScreenDriver;

namespace {

class SummaryTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Sound must be on for the summary's opening effect to reach the audio log that a later
        // test counts.
        StaticVars::s_isSoundOn = true;
        // The shared user packet has to be set before a summary is created: the share button
        // depends on its facebookId, and the shared text is built from its facebookName.
        auto* user = new Model::UserPacket();
        user->userId = 7;
        user->facebookId = "1001";
        user->facebookName = "Ann";
        StaticVars::s_userPacket = user;
        // Posts are collected in the order of the callback's parameters, so index 0 is the link, 1
        // the picture, 2 the title, 3 the caption and 4 the description.
        GameLinks::get().FBPublishFeed = [this](const std::string& link, const std::string& picture,
                                                const std::string& title, const std::string& caption,
                                                const std::string& description) {
            posts.push_back({link, picture, title, caption, description});
        };
    }

    // The summary over a plain screen that has a button where the summary shows nothing.
    SummaryLayer* show(const std::vector<int>& places, int bingos, bool perfect) {
        Scene* scene = Scene::create();
        screen = CommonLayer::create();
        scene->addChild(screen);
        // This button counts its taps, which shows whether a touch went through the summary. It
        // lies on the screen's root node, while the summary is added to the screen itself at order
        // 10, above that node.
        beneath = Button::create("ui/btn_g.png", [this](Button*) { ++beneathTaps; }, Button::NO_EFFECT);
        beneath->setPosition(60, 600);
        screen->rootNode->addChild(beneath);
        summary = SummaryLayer::create([this] { ++continued; }, places, bingos, perfect);
        EXPECT_NE(summary, nullptr);
        screen->addChild(summary, 10);
        runScene(scene);
        return summary;
    }

    float cx() const { return summary->background->getContentSize().width / 2; }

    CommonLayer* screen = nullptr;
    Button* beneath = nullptr;
    SummaryLayer* summary = nullptr;
    int continued = 0;
    int beneathTaps = 0;
    std::vector<std::vector<std::string>> posts;
};

struct PlaceCase {
    std::vector<int> places;
    // The lowest of the places, wherever it stands in the list: {7, 3, 5} gives 3.
    int best;
    const char* suffix;
};

TEST_F(SummaryTest, ShowsTheBestPlaceWithItsSuffixInCapitals) {
    const PlaceCase cases[] = {
        {{3, 1}, 1, "ST"},   {{2}, 2, "ND"},     {{7, 3, 5}, 3, "RD"}, {{4}, 4, "TH"},   {{11}, 11, "TH"},
        {{12}, 12, "TH"},   {{13, 14}, 13, "TH"}, {{21}, 21, "ST"},    {{22}, 22, "ND"}, {{111}, 111, "ST"},
    };
    for (const PlaceCase& c : cases) {
        // The labels are filled in by create, so no scene or frame is needed to read them. The
        // callback may be null here because CONTINUE is not pressed.
        SummaryLayer* layer = SummaryLayer::create(nullptr, c.places, 1, false);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->bestPlace, c.best) << c.best;
        EXPECT_EQ(layer->placeLabel->getString(), std::to_string(c.best));
        EXPECT_EQ(layer->suffixLabel->getString(), c.suffix) << c.best;
    }
}

TEST_F(SummaryTest, OneBingoHasNoSAndTwoHaveItAfterTheBingoPicture) {
    show({1}, 1, false);
    EXPECT_EQ(summary->bingoCountLabel->getString(), "1");
    // With a single bingo the label is not built at all, so code that uses pluralLabel must expect
    // null.
    EXPECT_EQ(summary->pluralLabel, nullptr);

    SummaryLayer* two = SummaryLayer::create(nullptr, {4, 2}, 2, false);
    ASSERT_NE(two->pluralLabel, nullptr);
    EXPECT_EQ(two->pluralLabel->getString(), "S");
    EXPECT_EQ(two->bingoCountLabel->getString(), "2");
    // The count ends 15 left of the picture; the S starts 2 right of its bottom-right corner.
    const Sprite* bingoText = BingoMedia::makePicture("ui/reward/t_bingo.png");
    ASSERT_NE(bingoText, nullptr);
    const float w = bingoText->getContentSize().width, h = bingoText->getContentSize().height;
    // The picture's centre lies 35 right of the background's middle. If it were 200 wide, the
    // count would stand at textX - 115 and the S at textX + 102.
    const float textX = two->background->getContentSize().width / 2 + 35;
    EXPECT_FLOAT_EQ(two->bingoCountLabel->getPositionX(), textX - w / 2 - 15);
    EXPECT_FLOAT_EQ(two->pluralLabel->getPositionX(), textX + w / 2 + 2);
    // 295 is the height of the picture's centre, so taking off half its height gives its bottom
    // edge.
    EXPECT_FLOAT_EQ(two->pluralLabel->getPositionY(), 295 - h / 2);
}

TEST_F(SummaryTest, ThePerfectBadgeComesOnlyWithThePerfectFlagAndPlaysItsThreeFrames) {
    SummaryLayer* plain = SummaryLayer::create(nullptr, {1}, 3, false);
    EXPECT_EQ(plain->perfectText, nullptr);
    EXPECT_EQ(plain->perfectEffect, nullptr);

    show({1, 2, 3, 4}, 4, true);
    ASSERT_NE(summary->perfectText, nullptr);
    ASSERT_NE(summary->perfectEffect, nullptr);
    ASSERT_EQ(summary->perfectEffect->getNumberOfRunningActions(), 1u);
    // The empty sprite takes the effect's frames, and they keep going long after.
    frames.advance(0.35);
    // A width of 300 can only come from a frame, since the sprite starts without a picture of its
    // own.
    EXPECT_FLOAT_EQ(summary->perfectEffect->getContentSize().width, 300);
    frames.advance(10);
    // An animation played once would have finished by now; the action still running shows that it
    // repeats.
    EXPECT_EQ(summary->perfectEffect->getNumberOfRunningActions(), 1u);
}

struct ShareCase {
    int place;
    const char* facebookId;
    bool share;
};

TEST_F(SummaryTest, TheShareButtonNeedsFacebookAndAPlaceOfThirtyOrBetter) {
    // 30 and 31 test both sides of the limit, and the last case shows that even a first place
    // gives no button without a Facebook id.
    const ShareCase cases[] = {{1, "1001", true}, {30, "1001", true}, {31, "1001", false}, {1, "", false}};
    for (const ShareCase& c : cases) {
        // Set before create, because the summary decides then whether to build the share button
        // and where CONTINUE goes.
        StaticVars::s_userPacket->facebookId = c.facebookId;
        SummaryLayer* layer = SummaryLayer::create(nullptr, {c.place}, 1, false);
        ASSERT_NE(layer, nullptr);
        const float mid = layer->background->getContentSize().width / 2;
        Button* cont = layer->continueButton;
        ASSERT_NE(cont, nullptr);
        EXPECT_EQ(layer->shareButton != nullptr, c.share) << c.place << " " << c.facebookId;
        EXPECT_FLOAT_EQ(cont->getPositionY(), 80);
        // Side by side, CONTINUE is anchored at its right edge and the share button at its left
        // edge, each 10 from the middle. The gap therefore stays 20 wide whatever the buttons'
        // widths.
        if (c.share) {
            EXPECT_FLOAT_EQ(cont->getAnchorPoint().x, 1);
            EXPECT_FLOAT_EQ(cont->getPositionX(), mid - 10);
            EXPECT_FLOAT_EQ(layer->shareButton->getAnchorPoint().x, 0);
            EXPECT_FLOAT_EQ(layer->shareButton->getPositionX(), mid + 10);
        } else {
            EXPECT_FLOAT_EQ(cont->getAnchorPoint().x, 0.5f);
            // On its own, CONTINUE is centred, so its anchor changes along with its position.
            EXPECT_FLOAT_EQ(cont->getPositionX(), mid);
        }
    }
}

TEST_F(SummaryTest, ShareGivesTheFiveTextsInOrderAndTheSummaryStays) {
    show({2, 5}, 2, false);
    // The summary grows from scale 0, so its buttons can be hit only after the opening has run.
    frames.advance(0.5);
    ASSERT_TRUE(ScreenDriver::tap(summary->shareButton));
    frames.step(2);
    ASSERT_EQ(posts.size(), 1u);
    const std::vector<std::string>& post = posts[0];
    EXPECT_FALSE(post[0].empty());
    EXPECT_EQ(post[1], HttpUtil::getBaseAddress() + "/images/icon_fbshare_quendiro.png");
    // The best of {2, 5} is used, and the suffix is in small letters here, unlike the capitals on
    // the summary's own label.
    EXPECT_EQ(post[2], "Ann won the 2nd place BINGO!");
    EXPECT_EQ(post[3], "");
    EXPECT_EQ(post[4], "Ann is an AWESOME BINGO player! Come and celebrate Ann's new record in QUENDIRO!");
    EXPECT_EQ(summary->getParent(), screen);
    EXPECT_EQ(continued, 0);
}

TEST_F(SummaryTest, ContinueHandsOverOnceOnTheNextStepAndTheSummaryGoes) {
    show({1}, 1, false);
    const std::vector<AudioCall> sounds = Audio::getInstance()->callsOf("playEffect");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].file, "sounds/ranked.mp3");
    // These two are read before any frame has run: the dimming is there at once, while the panel
    // starts at scale 0 and reaches 1 within half a second.
    EXPECT_EQ(summary->getOpacity(), 127);
    EXPECT_FLOAT_EQ(summary->background->getScale(), 0);
    frames.advance(0.5);
    EXPECT_FLOAT_EQ(summary->background->getScale(), 1);

    // Two presses in the same frame stand for a double tap. The second must not queue another
    // hand-over, or the round would move on twice.
    summary->menuActionContinue(summary->continueButton);
    summary->menuActionContinue(summary->continueButton);
    EXPECT_EQ(continued, 0) << "the callback runs with the actions, not inside the press";
    frames.step(2);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(screen->getChildrenCount(), 1u) << "only the root node is left";
    // A few more steps give a late second callback time to show up.
    frames.step(5);
    EXPECT_EQ(continued, 1);
}

TEST_F(SummaryTest, NoTouchReachesTheScreenBeneath) {
    show({1}, 1, false);
    frames.advance(0.5);
    // The driver's true says only that the touch was sent to that spot; beneathTaps tells whether
    // the button took it.
    ASSERT_TRUE(ScreenDriver::tap(beneath));
    frames.step(2);
    EXPECT_EQ(beneathTaps, 0);

    ASSERT_TRUE(ScreenDriver::tap(summary->continueButton));
    frames.step(3);
    EXPECT_EQ(continued, 1);
    // The same touch at the same spot now counts, which also proves that the earlier one was
    // stopped by the summary and did not simply miss.
    ASSERT_TRUE(ScreenDriver::tap(beneath));
    frames.step(2);
    EXPECT_EQ(beneathTaps, 1) << "the screen takes touches again once the summary is gone";
}

} // namespace
