// Promotion popups and what their action button may open, against the stand-in activity.
#include "CaseName.h"
#include "ShellFixture.h"

#include "Button.h"
#include "ModalLayer.h"

#include "2d/Label.h"
#include "platform/Files.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace engine;
using shell::ActivityControl;
using shell::ActivityScreenTest;
using shell::all;

namespace {

// ---- Which links and app names are let through

struct LinkCase {
    // The same text goes to both checks, and the two flags hold the expected answers. A row may
    // expect false for both, but none expects true for both.
    const char* text;
    bool link;
    bool app;
};

class ServerLinks : public ::testing::TestWithParam<LinkCase> {};

// A link has to fail as a package name and a package name has to fail as a link, so loosening one
// check shows up even when the other still answers correctly.
TEST_P(ServerLinks, OnlyWebAndStoreLinksAndPackageNamesPass) {
    EXPECT_EQ(CommonLayer::isSafeLink(GetParam().text), GetParam().link) << GetParam().text;
    EXPECT_EQ(CommonLayer::isAppPackageName(GetParam().text), GetParam().app) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, ServerLinks,
                         ::testing::Values(LinkCase{"market://details?id=com.maker.slots", true, false},
                                           LinkCase{"https://quendiro.example/promo", true, false},
                                           LinkCase{"HTTP://quendiro.example/", true, false},
                                           LinkCase{"http://", false, false},
                                           LinkCase{"javascript:alert(1)", false, false},
                                           LinkCase{"file:///data/data/app/settings.json", false, false},
                                           LinkCase{"intent://scan/#Intent;scheme=zxing;end", false, false},
                                           LinkCase{"https://a.example/x y", false, false},
                                           LinkCase{"https://a.example/\nSet-Cookie", false, false},
                                           LinkCase{"", false, false},
                                           LinkCase{"com.maker.slots", false, true},
                                           LinkCase{"com.maker_2.slots", false, true},
                                           LinkCase{"slots", false, false},
                                           LinkCase{"com..maker", false, false},
                                           LinkCase{"com.maker.", false, false},
                                           LinkCase{"com.1maker", false, false},
                                           LinkCase{"fb123://open", false, false},
                                           LinkCase{"com.maker; rm -rf", false, false}),
                         [](const auto& info) { return testsupport::caseName(info.param.text); });

// ---- Popups

class Promotions : public ActivityScreenTest {
protected:
    // The base set-up has to run first, since startScreen builds on it. Without a running screen
    // there is nothing to call showPromotion on.
    void SetUp() override {
        ActivityScreenTest::SetUp();
        startScreen();
    }
    // A promotion at the end of the game state's list; its picture cached when asked.
    Model::PromotionPacket* addPromotion(const std::string& picture, int openRate, bool cached,
                                         const std::string& buttonName = "PLAY") {
        // The new packet starts with one reference. The list takes its own in pushBack, so the
        // release below leaves the list as the only owner.
        auto* promotion = new Model::PromotionPacket();
        promotion->picture = picture;
        promotion->openRate = openRate;
        promotion->buttonName = buttonName;
        StaticVars::s_promotionPacket.pushBack(promotion);
        promotion->release();
        // The picture is written to the path the layer itself derives from the address, and the
        // folder must exist before the write. Its size of 600 by 400 is what the button positions
        // in the tests are worked out from.
        if (cached) {
            fs::create_directories(writable.path() + "images");
            shell::writeFile(CommonLayer::pictureCachePath(picture), shell::pngBytes(600, 400));
        }
        // The pointer is borrowed from the list. Tests use it to set more fields before the popup
        // is shown, and it must not be used after the list is cleared.
        return promotion;
    }
    // Looks only at direct children of the screen and keeps their order, so with equal z orders
    // the last entry is the popup on top.
    std::vector<ModalLayer*> popups() const {
        std::vector<ModalLayer*> out;
        for (Node* child : screen->getChildren())
            if (auto* modal = dynamic_cast<ModalLayer*>(child)) out.push_back(modal);
        return out;
    }
    // The popup's buttons: close, then the action button.
    static std::vector<Button*> buttonsOf(ModalLayer* popup) { return all<Button>(popup); }
};

// A rate of 100 wins whatever number is drawn, so no random numbers are scripted here.
TEST_F(Promotions, EveryWinningPromotionGetsItsOwnPopupLaterOnesOnTop) {
    addPromotion("http://h/promo/p1.png", 100, true);
    addPromotion("http://h/promo/p2.png?v=2", 100, true);
    screen->showPromotion();
    std::vector<ModalLayer*> shown = popups();
    ASSERT_EQ(shown.size(), 2u);
    // Both popups share one z order, so only the order in which they were added decides which one
    // lies on top.
    for (ModalLayer* popup : shown) EXPECT_EQ(popup->getLocalZOrder(), 300);
    std::vector<Button*> second = buttonsOf(shown[1]);
    ASSERT_EQ(second.size(), 2u);
    // The action button's tag is the promotion's index in the list, so the second one carries 1.
    EXPECT_EQ(second[1]->getTag(), 1);
    // The close button sits 20 in from the right and top edges of the 600 by 400 picture, at (580,
    // 380). The action button is centred across it at 300.
    EXPECT_FLOAT_EQ(second[0]->getPositionX(), 600 - 20);
    EXPECT_FLOAT_EQ(second[0]->getPositionY(), 400 - 20);
    EXPECT_FLOAT_EQ(second[1]->getPositionX(), 300);

    frames.advance(0.3);
    touches.tapNode(second[0]);
    frames.step();
    // The popups are looked up again after the frame, because the closed one has left the screen
    // and its old pointer may no longer be valid.
    shown = popups();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(buttonsOf(shown[0])[1]->getTag(), 0) << "closing the top popup shows the first";
}

// Four ways to go through the list: no picture, a win without a cached file, a rate of 0 and a
// narrow win. Only the last may show a popup.
TEST_F(Promotions, PicturelessAndUncachedAndLosingPromotionsShowNothing) {
    addPromotion("", 100, false);                    // no number is drawn for it
    addPromotion("http://h/promo/missing.png", 100, false);
    addPromotion("http://h/promo/never.png", 0, true);
    addPromotion("http://h/promo/rate51.png", 51, true);
    // Drawn in order: missing (any), never (any), rate51 must get 50.
    Random::script({7, 7, 50, 99});
    screen->showPromotion();
    std::vector<ModalLayer*> shown = popups();
    ASSERT_EQ(shown.size(), 1u);
    // The tag is 3 although only one popup is shown, because skipped promotions still count in the
    // index.
    EXPECT_EQ(buttonsOf(shown[0])[1]->getTag(), 3);
}

TEST_F(Promotions, LongButtonNameIsShrunkToTheButtonLessTwenty) {
    addPromotion("http://h/promo/long.png", 100, true, "PLAY OUR NEWEST MACHINES TODAY");
    screen->showPromotion();
    ASSERT_EQ(popups().size(), 1u);
    Button* action = buttonsOf(popups()[0])[1];
    std::vector<Label*> labels = all<Label>(action);
    ASSERT_EQ(labels.size(), 1u);
    // The content size ignores scaling, so it is multiplied by the scale to get the width seen on
    // screen.
    float shown = labels[0]->getContentSize().width * labels[0]->getScaleX();
    EXPECT_NEAR(shown, action->getContentSize().width - 20, 0.01);
}

struct ActionCase {
    const char* name;
    const char* scheme;
    bool appStarts;
    const char* url;
    // The expected calls in order. An empty list means that the tap must reach neither
    // runApplication nor openUrl.
    std::vector<std::string> calls;
};

// Promotions already brings in the gtest base class, so only the parameter interface is added.
// TestWithParam would bring that base in a second time.
class PromotionAction : public Promotions, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(PromotionAction, LaunchesTheAppOrOpensOnlySafeLinks) {
    const ActionCase& c = GetParam();
    Model::PromotionPacket* promotion = addPromotion("http://h/promo/a.png", 100, true);
    // The list holds this same object, so fields set after adding it are still seen by
    // showPromotion.
    promotion->urlScheme = c.scheme;
    promotion->url = c.url;
    ActivityControl::setBool("runApplicationResult", c.appStarts);
    screen->showPromotion();
    ASSERT_EQ(popups().size(), 1u);
    frames.advance(0.3);
    Button* action = buttonsOf(popups()[0])[1];
    touches.tapNode(action);
    frames.step();
    // Lets the work for the activity finish before its call log is read.
    settle();
    std::vector<std::string> calls;
    // Keeps just the two kinds of call under test, matched by how the text begins, so other calls
    // to the activity cannot disturb the comparison.
    for (const std::string& call : ActivityControl::calls())
        if (call.rfind("runApplication", 0) == 0 || call.rfind("openUrl", 0) == 0) calls.push_back(call);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(popups().size(), 1u) << "the popup stays open";
}

INSTANTIATE_TEST_SUITE_P(
    Promotions, PromotionAction,
    ::testing::Values(
        ActionCase{"appInstalled", "com.maker.slots", true, "market://details?id=com.maker.slots",
                   {"runApplication|com.maker.slots"}},
        ActionCase{"appMissing", "com.maker.slots", false, "market://details?id=com.maker.slots",
                   {"runApplication|com.maker.slots", "openUrl|market://details?id=com.maker.slots|false"}},
        ActionCase{"linkOnly", "", true, "https://quendiro.example/promo", {"openUrl|https://quendiro.example/promo|false"}},
        ActionCase{"badSchemeFallsBackToTheLink", "javascript:alert(1)", true, "https://quendiro.example/p",
                   {"openUrl|https://quendiro.example/p|false"}},
        ActionCase{"unsafeLinkIgnored", "", true, "file:///data/data/app/settings.json", {}},
        ActionCase{"intentIgnored", "com.maker.slots", false, "intent://x#Intent;end", {"runApplication|com.maker.slots"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Promotions, ActionForAPromotionThatIsGoneDoesNothing) {
    // The link is one that would normally open, so the missing openUrl call can only come from the
    // missing promotion and not from the link check.
    addPromotion("http://h/promo/a.png", 100, true)->url = "https://quendiro.example/";
    screen->showPromotion();
    ASSERT_EQ(popups().size(), 1u);
    // The popup stays on screen and its button still carries index 0, which now lies past the end
    // of the empty list.
    StaticVars::s_promotionPacket.clear(); // a new login replaced the list
    frames.advance(0.3);
    touches.tapNode(buttonsOf(popups()[0])[1]);
    frames.step();
    settle();
    EXPECT_TRUE(callsNamed("openUrl").empty());
}

} // namespace
