// The brand splash: the white layer over the whole window, the letters side by side, their
// fade-in timeline, and the change to the loading screen at 2.2 s (or none when left earlier).
#include "ShellFixture.h"

#include "Splash.h"

#include "2d/Label.h"
#include "2d/LayerColor.h"
#include "2d/Scene.h"
#include "2d/TransitionFade.h"
#include "base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using shell::all;

namespace {

class SplashScreen : public testsupport::GameTest {
protected:
    Splash* start() {
        Scene* scene = Splash::scene();
        runScene(scene);
        // Splash::scene() hands back only the scene, so the layer is searched for among its
        // children. The pointer stays null when none is found.
        for (Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<Splash*>(child)) splash = layer;
        return splash;
    }
    // The seven letters, left to right (the hidden whole word excluded).
    std::vector<Label*> letters() const {
        std::vector<Label*> out;
        for (Label* label : all<Label>(splash))
            if (label->getString().size() == 1) out.push_back(label);
        return out;
    }
    Label* word() const {
        for (Label* label : all<Label>(splash))
            if (label->getString() == "DRAVENO") return label;
        return nullptr;
    }
    Splash* splash = nullptr;
};

struct WindowCase {
    const char* name;
    float width, height;
};

class SplashWindows : public SplashScreen, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(SplashWindows, WhiteLayerCoversTheWholeWindow) {
    // The window gets its size before the splash is built, so that the layer is laid out for it.
    setWindowSize(GetParam().width, GetParam().height);
    start();
    ASSERT_NE(splash, nullptr);
    LayerColor* white = nullptr;
    for (Node* child : splash->rootNode->getChildren())
        if (auto* layer = dynamic_cast<LayerColor*>(child)) white = layer;
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->getOpacity(), 255);
    EXPECT_EQ(white->getColor(), Color3B(255, 255, 255));
    // The corners are compared in window coordinates, because a parent may scale or shift the
    // layer and its own size would not show that. The three windows have different proportions, so
    // a layer that fits only the 3:2 design size leaves a strip uncovered in the others.
    Vec2 low = white->convertToWorldSpace(Vec2(0, 0));
    const Size& size = white->getContentSize();
    Vec2 high = white->convertToWorldSpace(Vec2(size.width, size.height));
    EXPECT_NEAR(low.x, 0, 0.01);
    EXPECT_NEAR(low.y, 0, 0.01);
    EXPECT_NEAR(high.x, GetParam().width, 0.01);
    EXPECT_NEAR(high.y, GetParam().height, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Windows, SplashWindows,
                         ::testing::Values(WindowCase{"design", 960, 640}, WindowCase{"wide", 1136, 640},
                                           WindowCase{"tall", 2048, 1536}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplashScreen, LettersSitSideBySideInTwoColoursAndTheWholeWordNeverShows) {
    start();
    std::vector<Label*> row = letters();
    ASSERT_EQ(row.size(), 7u);
    ASSERT_NE(word(), nullptr);
    EXPECT_FALSE(word()->isVisible());
    // Running sum of the widths so far, which is where the next letter has to start.
    float x = 0;
    std::string spelled;
    for (std::size_t i = 0; i < row.size(); ++i) {
        spelled += row[i]->getString();
        EXPECT_FLOAT_EQ(row[i]->getPositionX(), x) << i;
        x += row[i]->getContentSize().width;
        Color4B colour = row[i]->getTextColor();
        // The colour changes after the fourth letter: "DRAV" is the lighter orange and "ENO" the
        // darker one.
        if (i <= 3)
            EXPECT_EQ(colour, Color4B(252, 103, 33, 255)) << i;
        else
            EXPECT_EQ(colour, Color4B(196, 69, 0, 255)) << i;
    }
    EXPECT_EQ(spelled, "DRAVENO");
    // After the loop the sum is the width of the whole row. It equals the hidden word's width only
    // if splitting the word has not changed its spacing.
    EXPECT_FLOAT_EQ(x, word()->getContentSize().width) << "the letters keep the word's spacing";
}

TEST_F(SplashScreen, LettersFadeInOneAfterTheOther) {
    start();
    std::vector<Label*> row = letters();
    ASSERT_EQ(row.size(), 7u);
    // Stops just short of 0.3 s, when the first letter appears, so nothing may be visible yet.
    frames.advance(0.28);
    for (Label* letter : row) EXPECT_EQ(letter->getOpacity(), 0);
    frames.advance(0.04); // 0.32 s: the first letter shows at once at 0.3 s
    EXPECT_EQ(row[0]->getOpacity(), 255);
    EXPECT_EQ(row[1]->getOpacity(), 0);
    frames.advance(0.9); // 1.22 s: the last one is halfway (0.9 s to 1.5 s)
    // At 1.22 s the last letter is 0.32 s into a fade of 0.6 s, which is about 136 of 255. The
    // wide bounds allow for rounding to whole frames.
    EXPECT_GT(row[6]->getOpacity(), 60);
    EXPECT_LT(row[6]->getOpacity(), 200);
    frames.advance(0.33); // 1.55 s
    for (Label* letter : row) EXPECT_EQ(letter->getOpacity(), 255);
}

TEST_F(SplashScreen, LoadingScreenTakesOverThroughWhiteAtTwoPointTwoSeconds) {
    start();
    int stepped = frames.framesStepped();
    // The log line marks the moment of the change. The limit of 200 frames makes the test fail
    // rather than run on when the change does not come.
    ASSERT_TRUE(frames.stepUntil([] { return Log::contains("Splash::enterMainView"); }, 200));
    int elapsed = frames.framesStepped() - stepped;
    // 2.2 s at 60 frames a second are 132 frames, with one frame of tolerance either way.
    EXPECT_GE(elapsed, 131);
    EXPECT_LE(elapsed, 133);
    // The fade is itself the running scene while the change is under way, so its length and colour
    // can be read from there.
    auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    EXPECT_EQ(fade->getQuadColor(), Color3B(255, 255, 255));
}

TEST_F(SplashScreen, LeavingEarlierCancelsTheTimeline) {
    start();
    frames.advance(1.0);
    Director::getInstance()->replaceScene(Scene::create());
    // Brings the total to 3 s, well past 2.2 s, so a timeline that was still alive would have
    // fired by now.
    frames.advance(2.0);
    EXPECT_FALSE(Log::contains("Splash::enterMainView"));
    EXPECT_EQ(dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene()), nullptr);
}

} // namespace
