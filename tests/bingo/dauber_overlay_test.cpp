// The auto-daub overlay of an auto-daub room: when it shows, its grid, the surcharge and its font,
// the preselection from the stored choice, a repeated choice, and the start with auto-daub or
// without it, refused for chips and retried.
#include "CardSelectFixture.h"

#include "CardSelectRules.h"

#include "input/KeyCode.h"

using namespace engine;
using namespace cardselecttest;
using testsupport::ScreenDriver;

namespace {

// The overlay's button list is ordered: the choices first, auto-daub at the index equal to the
// card count, skip last. With 3 cards that is 0 to 2, 3 and 4. The helpers below rely on this
// order.
class DauberTest : public CardSelectTest {
protected:
    void SetUp() override {
        CardSelectTest::SetUp();
        theme->type = THEME_KIND_AUTO_DAUB;
    }

    // Opens the screen, chooses the cards and lets the overlay arrive.
    DauberLayer* overlayFor(int cards) {
        if (!open()) return nullptr;
        choose(cards);
        // The wait covers the round box sliding away and the overlay arriving, so positions read
        // afterwards are final.
        frames.advance(1.5);
        return select->dauberLayer;
    }

    // The tag alone is not taken as proof of a choice; the parent and the card count are checked
    // too, so a different button with the same tag is not returned.
    Button* choice(DauberLayer* overlay, int n) const {
        for (Button* b : overlay->buttons)
            if (b->getTag() == n && b->getParent() == overlay->roundBox && n <= overlay->cardCount) return b;
        return nullptr;
    }
    Button* autoDaubButton(DauberLayer* overlay) const { return overlay->buttons.at(static_cast<std::size_t>(overlay->cardCount)); }
    Button* skipButton(DauberLayer* overlay) const { return overlay->buttons.back(); }
    static bool checked(Button* b) { return b->getChildByTag(DauberLayer::kCheckMarkTag) != nullptr; }
};

// The overlay begins at three cards. Below that the start goes out at once at the plain price, 2 *
// 20 = 40, even in an auto-daub room, and create() itself returns null for two cards, so its
// callers must cope with having no overlay.
TEST_F(DauberTest, OneOrTwoCardsStartAtOnceWithoutOverlayOrSurcharge) {
    ASSERT_NE(open(), nullptr);
    choose(2);
    EXPECT_EQ(select->dauberLayer, nullptr);
    ASSERT_EQ(network.count(REQUEST::BINGO_START_GAME), 1u);
    EXPECT_EQ(network.requests().back().body, startBody(7, 40, 1));
    EXPECT_EQ(DauberLayer::create(select, 1, 2), nullptr);
    frames.advance(1.5);
    EXPECT_FALSE(select->roundBox->isVisible()) << "the round box slides away all the same";
}

// Choosing three cards brings up the overlay instead of sending the start. The choices keep the
// columns of the card grid, two to a row for a maximum of 4, so the third choice stands alone on
// the left of the second row.
TEST_F(DauberTest, ThreeCardsBringTheOverlayWithAChoiceEachInTheCardMaxGrid) {
    DauberLayer* overlay = overlayFor(3);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(network.count(), 0u) << "nothing is sent before the choice";
    EXPECT_EQ(overlay->getParent(), select->rootNode);
    EXPECT_EQ(overlay->getLocalZOrder(), 10);
    EXPECT_EQ(overlay->getPosition(), Vec2(0, 0)) << "arrived from below";
    EXPECT_FALSE(select->roundBox->isVisible());
    for (Button* b : select->cardButtons) EXPECT_FALSE(b->getEnable());
    ASSERT_EQ(overlay->buttons.size(), 5u) << "three choices, auto-daub, skip";

    const Size box = overlay->roundBox->getContentSize();
    // The rows are one button height plus 10 apart and centred 5 above the middle of the box. A
    // height of 100 would give half = 55 and rows at 60 and -50.
    const float half = (choice(overlay, 1)->getContentSize().height + 10) / 2;
    const std::vector<Vec2> at = {{-141, 5 + half}, {141, 5 + half}, {-141, 5 - half}};
    for (int n = 1; n <= 3; ++n) {
        Button* b = choice(overlay, n);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getPosition() - Vec2(box.width / 2, box.height / 2), at[static_cast<std::size_t>(n - 1)]) << n;
    }
    const Size autoSize = autoDaubButton(overlay)->getContentSize();
    // Edges are compared instead of centres: auto-daub begins 60 left of the middle and skip ends
    // 70 left of it. This keeps a gap of 10 between them whatever the widths of their pictures.
    EXPECT_FLOAT_EQ(autoDaubButton(overlay)->getPositionX() - autoSize.width / 2, box.width / 2 - 60);
    const Size skipSize = skipButton(overlay)->getContentSize();
    EXPECT_FLOAT_EQ(skipButton(overlay)->getPositionX() + skipSize.width / 2, box.width / 2 - 70);
    EXPECT_FLOAT_EQ(skipButton(overlay)->getPositionY(), box.height / 2 - 175);
}

struct PreselectCase {
    const char* name;
    int stored; // -1: nothing stored
    int cards;
    int chosen;
};

class DauberPreselect : public DauberTest, public ::testing::WithParamInterface<PreselectCase> {};

// A stored choice is cut down to the number of cards, so 4 with three cards becomes 3. Both 0 and
// a missing value preselect all cards. As a start without auto-daub stores 0, the next overlay
// after a skip offers the full count again.
TEST_P(DauberPreselect, TheStoredChoiceIsPreselectedUpToTheCards) {
    const PreselectCase& c = GetParam();
    if (c.stored >= 0) Settings::getInstance()->setIntegerForKey("auto_daub", c.stored);
    DauberLayer* overlay = overlayFor(c.cards);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->selectedCount, c.chosen);
    // Exactly one choice carries the check mark, the one that selectedCount names.
    for (int n = 1; n <= c.cards; ++n) EXPECT_EQ(checked(choice(overlay, n)), n == c.chosen) << n;
}

INSTANTIATE_TEST_SUITE_P(Stored, DauberPreselect,
                         ::testing::Values(PreselectCase{"four_of_three", 4, 3, 3}, PreselectCase{"two", 2, 3, 2},
                                           PreselectCase{"zero_means_all", 0, 3, 3}, PreselectCase{"none", -1, 3, 3},
                                           PreselectCase{"one_of_four", 1, 4, 1}),
                         [](const ::testing::TestParamInfo<PreselectCase>& info) { return std::string(info.param.name); });

// The surcharge is fixed cost times base cost times the chosen count: 20 * 2 * 3 = 120, and 80 for
// two. Three digits take size 30 and two digits size 35, so the font has to be set again whenever
// the choice changes, not just when the overlay is built.
TEST_F(DauberTest, TheSurchargeShowsInTheSmallerFontFromOneHundredOn) {
    DauberLayer* overlay = overlayFor(3); // fixed cost 20, base cost 2
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->costLabel->getString(), "120");
    EXPECT_FLOAT_EQ(overlay->costLabel->getTTFConfig().fontSize, 30);
    touches.tapNode(choice(overlay, 2));
    frames.step();
    EXPECT_EQ(overlay->costLabel->getString(), "80");
    EXPECT_FLOAT_EQ(overlay->costLabel->getTTFConfig().fontSize, 35);
    EXPECT_TRUE(checked(choice(overlay, 2)));
    EXPECT_FALSE(checked(choice(overlay, 3))) << "the previous check mark goes";
    EXPECT_EQ(CardSelectRules::surchargeFontSize(99), 35);
    EXPECT_EQ(CardSelectRules::surchargeFontSize(100), 30);
}

// Three is already preselected for three cards, so the tap must neither remove the check mark nor
// play the sound.
TEST_F(DauberTest, ChoosingTheChosenCountAgainDoesNothing) {
    DauberLayer* overlay = overlayFor(3);
    ASSERT_NE(overlay, nullptr);
    // Choosing the card has already played the same sound, so the record is cleared before the tap
    // under test.
    Audio::getInstance()->clearRecord();
    touches.tapNode(choice(overlay, 3));
    frames.step();
    EXPECT_EQ(overlay->selectedCount, 3);
    EXPECT_TRUE(checked(choice(overlay, 3)));
    EXPECT_FALSE(bingotest::played("sounds/card_select.mp3"));
}

// Four cards cost 80 and three auto-daubed ones add 120, so 200 is sent. Card count and auto count
// are separate values and must reach the round as 4 and 3, together with the full cost.
TEST_F(DauberTest, AutoDaubSendsTheCardPriceAndSurchargeAndStoresTheChoice) {
    DauberLayer* overlay = overlayFor(4);
    ASSERT_NE(overlay, nullptr);
    touches.tapNode(choice(overlay, 3));
    frames.step();
    touches.tapNode(autoDaubButton(overlay));
    frames.step();
    ASSERT_EQ(network.count(REQUEST::BINGO_START_GAME), 1u);
    EXPECT_EQ(network.requests().back().body, startBody(7, 80 + 120, 1));
    EXPECT_EQ(Settings::getInstance()->getIntegerForKey("auto_daub"), 3);
    for (Button* b : overlay->buttons) EXPECT_TRUE(b->getEnable()) << "the overlay's buttons stay on";
    // Pressed again while the start is on its way: nothing more is sent.
    touches.tapNode(autoDaubButton(overlay));
    // Since the overlay's buttons are still enabled, the screen itself has to refuse these
    // presses. Skip is tried as well, because it would otherwise send a second start at a
    // different price.
    touches.tapNode(skipButton(overlay));
    frames.step(2);
    EXPECT_EQ(network.count(REQUEST::BINGO_START_GAME), 1u);

    answerStart();
    PreloadRecord::answer()->store(1);
    frames.advance(11);
    BingoGameScene* round = ScreenDriver::screen<BingoGameScene>();
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->_cardCount, 4);
    EXPECT_EQ(round->_autoCount, 3);
    EXPECT_EQ(round->_roundCost, 200) << "the round reports what the start sent";
}

// The test for chips uses the price with surcharge, so 60 + 120 = 180 is refused at a balance of
// 100 although the cards alone could be paid. The overlay stays in place, and lowering the choice
// to one gives 60 + 40 = 100, which is just enough.
TEST_F(DauberTest, ARefusedAutoDaubStartKeepsTheOverlayAndAFewerChoiceIsSent) {
    user->chips = 100; // 3 cards: 60; with 3 auto 180, with 1 auto 100
    DauberLayer* overlay = overlayFor(3);
    ASSERT_NE(overlay, nullptr);
    touches.tapNode(autoDaubButton(overlay));
    frames.step();
    EXPECT_EQ(network.count(), 0u);
    ASSERT_NE(noChipsPopup(), nullptr);
    EXPECT_EQ(select->dauberLayer, overlay);
    // The popup is taken away first so that the next tap reaches the overlay's button.
    select->removeChild(noChipsPopup());
    select->dauberLayer->menuActionSelectDaubCard(choice(overlay, 1));
    touches.tapNode(autoDaubButton(overlay));
    frames.step();
    ASSERT_EQ(network.count(REQUEST::BINGO_START_GAME), 1u);
    EXPECT_EQ(network.requests().back().body, startBody(7, 100, 1)) << "exactly enough";
}

// Skip sends the card price alone, 3 * 20 = 60, and replaces the stored 2 with 0. Unlike the
// auto-daub button it also switches off the overlay's own buttons.
TEST_F(DauberTest, SkipStartsWithoutSurchargeStoresZeroAndTurnsTheOverlayOff) {
    Settings::getInstance()->setIntegerForKey("auto_daub", 2);
    DauberLayer* overlay = overlayFor(3);
    ASSERT_NE(overlay, nullptr);
    touches.tapNode(skipButton(overlay));
    frames.step();
    ASSERT_EQ(network.count(REQUEST::BINGO_START_GAME), 1u);
    EXPECT_EQ(network.requests().back().body, startBody(7, 60, 1));
    EXPECT_EQ(Settings::getInstance()->getIntegerForKey("auto_daub"), 0);
    for (Button* b : overlay->buttons) EXPECT_FALSE(b->getEnable());
}

// The overlay lies over a screen that is still alive, so one key press could be answered twice.
// The link is replaced by a counter, which would then read 2.
TEST_F(DauberTest, TheBackKeyOverTheOverlayOpensOneExitAlert) {
    int alerts = 0;
    GameLinks::get().showAlert = [&alerts](const std::string&, const std::string&, const std::string&, std::function<void()>,
                                           const std::string&, std::function<void()>) { ++alerts; };
    ASSERT_NE(overlayFor(3), nullptr);
    touches.key(KeyCode::KEY_BACK);
    frames.step();
    EXPECT_EQ(alerts, 1);
}

} // namespace
