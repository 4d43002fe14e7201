// Reel cells: pictures, win animations, decorations and pay-line colours.
#include "SlotMachineFixture.h"

#include "Number.h"
#include "SlotSprite.h"

#include "2d/ParticleSystem.h"
#include "2d/Scene.h"
#include "media/SpriteFrame.h"
#include "media/SpriteFrameCache.h"
#include "media/Texture2D.h"

#include <cmath>
#include <string>
#include <vector>

using namespace engine;
using testsupport::GameTest;

namespace {

// The length check comes first because the subtraction is unsigned: with a text shorter than the
// tail it would wrap to a huge offset and compare would throw. Tests match texture paths by their
// end, so the folder in front of the name does not matter.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A cell without a sprite frame gives an empty name, so a comparison fails with a readable message
// instead of following a null pointer. shownTexture does the same for textures.
std::string shownFrame(const SlotSprite* cell) {
    return cell->getSpriteFrame() ? cell->getSpriteFrame()->getName() : std::string();
}

std::string shownTexture(const SlotSprite* cell) {
    return cell->getTexture() ? cell->getTexture()->getPath() : std::string();
}

// Cells in a reel column on the stage, as the panel holds them.
class SymbolTest : public GameTest {
protected:
    // The theme 1 frames must be in the cache before a test adds a cell, because creating a cell
    // fails when its frame 0 is missing. Only theme 1 is loaded here; tests that use another theme
    // register the frames they need themselves.
    void SetUp() override {
        GameTest::SetUp();
        slotmachine::loadThemeAtlas(1);
        slotmachine::registerGemDigits();
        Scene* scene = Scene::create();
        column = Sprite::create();
        column->setContentSize(Size(167, 1950));
        scene->addChild(column);
        runScene(scene);
    }

    // Returns null, with nothing added to the column, when the cell cannot be created. The default
    // y of 975 is the middle of the 1950 high column; cells are 150 high, so 825 is the place
    // directly below it.
    SlotSprite* addCell(int theme, int image, float y = 975) {
        SlotSprite* cell = SlotSprite::createWithSpriteFrameName(theme, image);
        if (!cell) return nullptr;
        cell->setPosition(75, y);
        column->addChild(cell);
        return cell;
    }

    // Edge dots are children of the column, not of the cell, so they can only be matched by
    // position. A dot in the middle of an edge is 75 away on one axis and 0 on the other, giving a
    // sum of exactly 75; whole-number positions make the exact comparison work. Cells 150 apart
    // would share a point: the top dot of a cell at 975 and the bottom dot of one at 1125 are both
    // at 1050. Tests that tell two cells' dots apart therefore need a wider gap.
    std::vector<ParticleSystem*> dotsAround(const SlotSprite* cell) const {
        std::vector<ParticleSystem*> found;
        for (Node* child : column->getChildren()) {
            auto* system = dynamic_cast<ParticleSystem*>(child);
            if (!system) continue;
            Vec2 d = system->getPosition() - cell->getPosition();
            if (std::abs(d.x) + std::abs(d.y) == 75) found.push_back(system);
        }
        return found;
    }

    // The box is also a child of the column, and boxes of different cells carry the same tag, so
    // tag and position are both needed to find the one that belongs to this cell.
    Node* boxAt(const SlotSprite* cell) const {
        for (Node* child : column->getChildren())
            if (child->getTag() == SlotSprite::TAG_BOX && child->getPosition() == cell->getPosition()) return child;
        return nullptr;
    }

    // A plain pointer to a child of the running scene, set again by SetUp for each test.
    Sprite* column = nullptr;
};

TEST_F(SymbolTest, CreationShowsFrameZeroAndFailsWithoutIt) {
    SlotSprite* cell = addCell(1, 4);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(shownFrame(cell), "slot_1_4_0.png");
    EXPECT_EQ(cell->getContentSize(), Size(150, 150));
    EXPECT_FALSE(cell->isAnimation());
    EXPECT_EQ(SlotSprite::createWithSpriteFrameName(1, 14), nullptr); // the gem is not a theme frame
    EXPECT_EQ(SlotSprite::createWithSpriteFrameName(99, 1), nullptr);
}

TEST_F(SymbolTest, SetTypeShowsSymbolsAndTheGemOnAnyTheme) {
    // Theme 7 is not loaded by SetUp, so one frame is registered to let its cell be created with
    // image 2. The gem itself needs no theme frame, which is what the last case shows.
    SpriteFrameCache::getInstance()->registerTestFrame("slot_7_2_0.png", Size(150, 150));
    struct Case {
        int theme, image;
        bool gem;
        std::string frame;
    };
    const Case cases[] = {{1, 13, false, "slot_1_13_0.png"}, {1, 1, false, "slot_1_1_0.png"},
                          {1, 14, true, ""},                  {1, 15, true, ""},
                          {7, 14, true, ""}};
    for (const Case& c : cases) {
        SlotSprite* cell = addCell(c.theme, c.theme == 7 ? 2 : 5);
        ASSERT_NE(cell, nullptr);
        cell->setType(c.image);
        // The type is stored as given even when pictures are shared: 14 and 15 both show the gem
        // but stay distinct types.
        EXPECT_EQ(cell->getType(), c.image);
        if (c.gem) {
            EXPECT_TRUE(endsWith(shownTexture(cell), "ui/gem_150.png")) << c.theme << "/" << c.image;
        } else {
            EXPECT_EQ(shownFrame(cell), c.frame);
        }
    }
}

TEST_F(SymbolTest, MissingFramesLeaveThePictureAlone) {
    SlotSprite* cell = addCell(1, 3);
    // Theme 1 has no image 0, so the type changes to 0 while the picture of image 3 stays.
    cell->setType(0);
    EXPECT_EQ(shownFrame(cell), "slot_1_3_0.png");
    EXPECT_EQ(cell->getType(), 0);
    cell->setType(3);
    // Stopping normally returns the cell to frame 0. With that frame gone from the cache there is
    // nothing to switch to, and the cell must keep the picture it already shows.
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("slot_1_3_0.png");
    cell->runAnimation(1);
    frames.advance(0.5);
    cell->stopAnimation();
    EXPECT_EQ(shownFrame(cell), "slot_1_3_0.png");
}

TEST_F(SymbolTest, FrameSymbolsPlayTheirTenFramesWithAPulse) {
    for (int image : {10, 11, 12}) {
        SlotSprite* cell = addCell(1, image);
        cell->runAnimation(3);
        EXPECT_TRUE(cell->isAnimation());
        // Frames last 0.1 s each, so 0.32 s falls in the fourth one, index 3. These symbols pulse
        // but do not turn, hence the zero rotation.
        frames.advance(0.32);
        EXPECT_EQ(shownFrame(cell), "slot_1_" + std::to_string(image) + "_3.png");
        EXPECT_EQ(cell->getRotation(), 0);
        EXPECT_GT(cell->getScale(), 1.05f);
        cell->stopAnimation();
        frames.step(2);
        EXPECT_EQ(shownFrame(cell), "slot_1_" + std::to_string(image) + "_0.png");
        EXPECT_FLOAT_EQ(cell->getScale(), 1.0f);
        EXPECT_FALSE(cell->isAnimation());
    }
}

TEST_F(SymbolTest, OtherSymbolsWobble) {
    for (int image : {9, 13}) {
        SlotSprite* cell = addCell(1, image);
        cell->runAnimation(2);
        // The wobble peaks at +7 degrees at 0.225 s and at -7 degrees 0.35 s later, at 0.575 s.
        // The next check comes at 1.175 s, inside the hold of the pulse, and the last at 8.175 s,
        // just after the wobble has ended.
        frames.advance(0.225);
        EXPECT_NEAR(cell->getRotation(), 7, 0.5);
        EXPECT_EQ(shownFrame(cell), "slot_1_" + std::to_string(image) + "_0.png");
        frames.advance(0.35);
        EXPECT_NEAR(cell->getRotation(), -7, 0.5);
        // The pulse holds 1.1 between 0.4 s and 1.6 s, the wobble goes on for 8 s.
        frames.advance(0.6);
        EXPECT_NEAR(cell->getScale(), 1.1f, 1e-4);
        frames.advance(7.0);
        EXPECT_NEAR(cell->getScale(), 1.0f, 1e-4);
        EXPECT_EQ(cell->getNumberOfRunningActions(), 0u);
        EXPECT_TRUE(cell->isAnimation()); // only stopAnimation clears it
        cell->stopAnimation();
    }
}

// Only indexes 0 and 4 exist for this symbol, so the gaps are skipped and the animation has two
// frames of 0.1 s: index 4 shows at 0.15 s and index 0 again at 0.25 s.
TEST_F(SymbolTest, AnimationsUseOnlyTheFramesInTheCache) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->registerTestFrame("slot_50_11_0.png", Size(150, 150));
    cache->registerTestFrame("slot_50_11_4.png", Size(150, 150));
    SlotSprite* cell = addCell(50, 11);
    cell->runAnimationSpecial();
    frames.advance(0.15); // second of the two frames
    EXPECT_EQ(shownFrame(cell), "slot_50_11_4.png");
    frames.advance(0.1);
    EXPECT_EQ(shownFrame(cell), "slot_50_11_0.png");
}

TEST_F(SymbolTest, AnAnimationWithNoFrameIsNotRun) {
    // The cell has to be made before the frames are removed, since creation needs frame 0.
    SlotSprite* cell = addCell(1, 12);
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (int k = 0; k < 10; ++k) cache->removeSpriteFrameByName(SlotSprite::frameName(1, 12, k));
    cell->runAnimationSpecial();
    // The animation flag is set by the call itself, not by a running action, so it is true even
    // though nothing was started.
    EXPECT_TRUE(cell->isAnimation());
    EXPECT_EQ(cell->getNumberOfRunningActions(), 0u);
    // The line animation still pulses without its frames.
    cell->runAnimation(1);
    frames.advance(0.3);
    EXPECT_GT(cell->getScale(), 1.05f);
}

// runAnimationSpecial is the reduced form of runAnimation: symbol 12 plays its frames without
// pulse, box or dots, and symbol 5 gets only the flag.
TEST_F(SymbolTest, AllLinesViewAnimatesOnlyFrameSymbols) {
    SlotSprite* plain = addCell(1, 5);
    plain->runAnimationSpecial();
    EXPECT_TRUE(plain->isAnimation());
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(plain->isRectangled());
    EXPECT_EQ(boxAt(plain), nullptr);

    SlotSprite* wild = addCell(1, 12, 825);
    wild->runAnimationSpecial();
    frames.advance(0.25);
    EXPECT_EQ(shownFrame(wild), "slot_1_12_2.png");
    EXPECT_FLOAT_EQ(wild->getScale(), 1.0f);
    EXPECT_EQ(boxAt(wild), nullptr);
    EXPECT_TRUE(dotsAround(wild).empty());
}

TEST_F(SymbolTest, LineAnimationBlinksABoxInTheLineColourAndRunsEdgeDots) {
    SlotSprite* cell = addCell(1, 9, 825);
    cell->runAnimation(5);
    // The box is in the column as soon as runAnimation returns, before any frame is stepped, and
    // starts fully transparent. It is nearly opaque at 0.4 s and transparent again at 1.65 s.
    Node* box = boxAt(cell);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getColor(), SlotSprite::getLineColor(5));
    EXPECT_EQ(box->getOpacity(), 0);
    frames.advance(0.4);
    EXPECT_GE(box->getOpacity(), 250);
    frames.advance(1.25);
    EXPECT_EQ(box->getOpacity(), 0);

    EXPECT_TRUE(cell->isRectangled());
    std::vector<ParticleSystem*> dots = dotsAround(cell);
    ASSERT_EQ(dots.size(), 4u);
    for (ParticleSystem* dot : dots) {
        const Vec2 d = dot->getPosition() - cell->getPosition();
        // Each dot is offset on one axis only, so the sign of that offset names its edge. Its
        // position variance runs along the edge: 75 to either side covers the full 150 of the
        // cell, horizontally for top and bottom, vertically for left and right.
        const int tag = d.y > 0 ? SlotSprite::TAG_DOT_TOP
                        : d.y < 0 ? SlotSprite::TAG_DOT_BOTTOM
                        : d.x > 0 ? SlotSprite::TAG_DOT_RIGHT
                                  : SlotSprite::TAG_DOT_LEFT;
        EXPECT_EQ(dot->getTag(), tag);
        EXPECT_EQ(dot->getLocalZOrder(), 100);
        EXPECT_EQ(dot->getPosVar(), d.y != 0 ? Vec2(75, 0) : Vec2(0, 75));
        EXPECT_TRUE(dot->isAutoRemoveOnFinish());
        EXPECT_TRUE(endsWith(dot->getTexture() ? dot->getTexture()->getPath() : "", "particle_dot.png"));
    }
}

TEST_F(SymbolTest, ThemeSevenUsesRedDots) {
    SpriteFrameCache::getInstance()->registerTestFrame("slot_7_9_0.png", Size(150, 150));
    SlotSprite* cell = addCell(7, 9);
    // The dots can be started on their own, without an animation or a box; their picture depends
    // on the theme of the cell.
    cell->runSquareParticle();
    std::vector<ParticleSystem*> dots = dotsAround(cell);
    ASSERT_EQ(dots.size(), 4u);
    for (ParticleSystem* dot : dots)
        EXPECT_TRUE(endsWith(dot->getTexture() ? dot->getTexture()->getPath() : "", "particle_dot_red.png"));
}

TEST_F(SymbolTest, StoppingAGemKeepsItsPictureAndResetsTheCell) {
    SlotSprite* cell = addCell(1, 2);
    cell->setType(14);
    cell->runAnimation(4);
    // At 0.3 s the cell is still between its +7 peak at 0.225 s and the -7 peak at 0.575 s, and
    // has not yet swung back through zero.
    frames.advance(0.3);
    EXPECT_NE(cell->getRotation(), 0);
    cell->stopAnimation();
    frames.step(2);
    EXPECT_TRUE(endsWith(shownTexture(cell), "ui/gem_150.png"));
    EXPECT_FLOAT_EQ(cell->getRotation(), 0);
    EXPECT_FLOAT_EQ(cell->getScale(), 1.0f);
    EXPECT_EQ(boxAt(cell), nullptr);
    EXPECT_FALSE(cell->isRectangled());
    // Stopping only ends the emission. The dots may stay in the column while their particles fade,
    // so the test asks whether they are active, not whether they are gone.
    for (ParticleSystem* dot : dotsAround(cell)) EXPECT_FALSE(dot->isActive());
    // Stopped dots go once their last particles have died.
    frames.advance(1.0);
    EXPECT_TRUE(dotsAround(cell).empty());
}

// Cells of one column share the decoration tags; each one stops and removes only its own.
TEST_F(SymbolTest, EachCellStopsOnlyItsOwnDecorations) {
    // The cells are 300 apart so that their dots do not coincide: the lowest dot of the upper cell
    // is at 1200, the highest of the lower cell at 1050. Upper is decorated first, so a lookup by
    // tag alone would hit its decorations when lower is stopped.
    SlotSprite* upper = addCell(1, 4, 1275);
    SlotSprite* lower = addCell(1, 6, 975);
    upper->runAnimation(1); // upper's box and dots come first in the column
    lower->runAnimation(2);
    lower->stopAnimation();

    EXPECT_EQ(boxAt(lower), nullptr);
    ASSERT_NE(boxAt(upper), nullptr);
    for (ParticleSystem* dot : dotsAround(upper)) EXPECT_TRUE(dot->isActive());
    for (ParticleSystem* dot : dotsAround(lower)) EXPECT_FALSE(dot->isActive());
    EXPECT_TRUE(upper->isRectangled());

    lower->runSquareParticle();
    upper->stopSquareParticle();
    for (ParticleSystem* dot : dotsAround(upper)) EXPECT_FALSE(dot->isActive());
    std::vector<ParticleSystem*> lowerDots = dotsAround(lower);
    // No time has passed since lower was stopped, so its old dots can still be in the column
    // beside the new ones. Counting the active ones gives 4 where the size of the list might not.
    int active = 0;
    for (ParticleSystem* dot : lowerDots) active += dot->isActive() ? 1 : 0;
    EXPECT_EQ(active, 4);
}

TEST_F(SymbolTest, CollectionMarkerPulsesTwentyTimes) {
    SlotSprite* cell = addCell(1, 8);
    cell->removeCollection(); // nothing there: nothing happens
    // Without a marker there is nothing to pulse, and runCollection does not create one;
    // setCollection has to come first.
    cell->runCollection();
    EXPECT_EQ(cell->getChildrenCount(), 0u);

    cell->setCollection();
    Node* marker = cell->getChildByTag(SlotSprite::TAG_COLLECTION);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getPosition(), Vec2(75, 60));
    cell->runCollection();
    frames.advance(0.4);
    EXPECT_NEAR(marker->getScaleX(), 1.2f, 1e-3);
    EXPECT_FLOAT_EQ(marker->getScaleY(), 1.0f);
    // Twenty pulses of one second take 20 s: at 19.4 s the action is still running, at 20.1 s it
    // is over. The marker itself stays until removeCollection takes it away.
    frames.advance(19.0);
    EXPECT_EQ(marker->getNumberOfRunningActions(), 1u);
    frames.advance(0.7);
    EXPECT_EQ(marker->getNumberOfRunningActions(), 0u);

    cell->runCollection();
    cell->stopCollection();
    EXPECT_EQ(marker->getNumberOfRunningActions(), 0u);
    cell->removeCollection();
    EXPECT_EQ(cell->getChildByTag(SlotSprite::TAG_COLLECTION), nullptr);
}

TEST_F(SymbolTest, GemNumberAndItsEffect) {
    SlotSprite* cell = addCell(1, 1);
    cell->removeExp(); // nothing there
    cell->setType(14);
    cell->setExp(1500);
    auto* number = dynamic_cast<Number*>(cell->getChildByTag(SlotSprite::TAG_EXP));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getString(), "1500");
    EXPECT_EQ(number->getPrefix(), "num_xp_");
    EXPECT_EQ(number->getPosition(), Vec2(75, 60));

    // runGem works on two nodes at once: the number stretches in width to 1.2 while the cell
    // pulses to 1.1, with edge dots around it. The cell's pulse has its own action tag, and
    // stopGem must end all of these but leave the number in place.
    cell->runGem();
    EXPECT_TRUE(cell->isRectangled());
    EXPECT_NE(cell->getActionByTag(SlotSprite::ACTION_TAG_GEM_PULSE), nullptr);
    EXPECT_EQ(dotsAround(cell).size(), 4u);
    frames.advance(0.4);
    EXPECT_NEAR(number->getScaleX(), 1.2f, 1e-3);
    EXPECT_NEAR(cell->getScale(), 1.1f, 1e-3);

    cell->stopGem();
    EXPECT_EQ(cell->getActionByTag(SlotSprite::ACTION_TAG_GEM_PULSE), nullptr);
    EXPECT_EQ(number->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(cell->isRectangled());
    for (ParticleSystem* dot : dotsAround(cell)) EXPECT_FALSE(dot->isActive());

    cell->setExp(20); // a new number replaces the old one
    // Children are counted because getChildByTag returns a single match and would hide a leftover
    // number with the same tag.
    int numbers = 0;
    for (Node* child : cell->getChildren()) numbers += child->getTag() == SlotSprite::TAG_EXP ? 1 : 0;
    EXPECT_EQ(numbers, 1);
    cell->removeExp();
    EXPECT_EQ(cell->getChildByTag(SlotSprite::TAG_EXP), nullptr);
}

TEST_F(SymbolTest, BlackMaskIsMadeOnceAndHidden) {
    SlotSprite* cell = addCell(1, 2);
    // Hiding before the first show must not create a mask. Later hides only make it invisible, so
    // the same node is reused and the pointer held below stays valid through hide and show.
    cell->hideBlackMask();
    EXPECT_EQ(cell->getChildByTag(SlotSprite::TAG_BLACK_MASK), nullptr);
    cell->showBlackMask();
    cell->showBlackMask();
    EXPECT_EQ(cell->getChildrenCount(), 1u);
    Node* mask = cell->getChildByTag(SlotSprite::TAG_BLACK_MASK);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->getOpacity(), 200);
    EXPECT_EQ(mask->getLocalZOrder(), 100);
    EXPECT_EQ(mask->getPosition(), Vec2(75, 75));
    cell->hideBlackMask();
    EXPECT_FALSE(mask->isVisible());
    cell->showBlackMask();
    EXPECT_TRUE(mask->isVisible());
}

// The colour lookup is static and needs no stage, so this test runs without the fixture. Valid
// lines are 0 to 30; the cases at 30, 31 and -1 check both ends of the table.
TEST(SlotSpriteColours, PayLineColoursWithBlackOutsideTheTable) {
    struct Case {
        int line;
        Color3B colour;
    };
    const Case cases[] = {{0, Color3B(255, 255, 255)}, {1, Color3B(255, 0, 0)},   {11, Color3B(81, 193, 245)},
                          {22, Color3B(224, 53, 255)}, {29, Color3B(129, 129, 193)}, {30, Color3B(0, 218, 190)},
                          {31, Color3B(0, 0, 0)},      {-1, Color3B(0, 0, 0)}};
    for (const Case& c : cases) EXPECT_EQ(SlotSprite::getLineColor(c.line), c.colour) << "line " << c.line;
}

} // namespace
