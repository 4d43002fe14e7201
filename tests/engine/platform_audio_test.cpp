/*
 * Checks the audio layer through the state it reports and the record it keeps of the calls made to
 * it. Stub files in a temporary folder stand in for sounds, and whether a name resolves there
 * decides if a call is marked missing. The record and the playing state are separate: a call can
 * be recorded without starting a sound, and clearing the record stops nothing. The audio and file
 * objects are shared instances, so the fixture resets both around each test.
 */
#include "TempDir.h"
#include "base/Director.h"
#include "platform/Audio.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

using namespace engine;

namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The parent folder is created first because an output stream does not create directories.
        // A few bytes are enough content, as these tests need the names to resolve and decode no
        // sound.
        for (const char* f : {"sounds/click.mp3", "sounds/win.mp3", "sounds/lobby_bg.mp3", "sounds/street_bg_0.mp3"}) {
            std::filesystem::create_directories(std::filesystem::path(assets.path() + f).parent_path());
            std::ofstream(assets.path() + f) << "ID3";
        }
        Files::getInstance()->reset();
        // The search path makes relative names such as "sounds/click.mp3" resolve to the stubs, so
        // it is set before a test plays anything.
        Files::getInstance()->setSearchPaths({assets.path()});
        audio = Audio::getInstance();
        audio->reset();
    }
    void TearDown() override {
        audio->reset();
        Files::getInstance()->reset();
    }

    testsupport::TempDir assets;
    Audio* audio = nullptr;
};

// Volume zero must not suppress the call: it still gets an id and a record entry holding the
// volume in force. Playing the same file twice gives two ids.
TEST_F(AudioTest, EffectsGetFreshIdsAndAreRecordedEvenWhenSilent) {
    audio->setEffectsVolume(0.0f);
    unsigned a = audio->playEffect("sounds/click.mp3");
    unsigned b = audio->playEffect("sounds/win.mp3", true, 1.5f, -0.5f, 0.25f);
    unsigned c = audio->playEffect("sounds/click.mp3");
    EXPECT_NE(a, 0u);
    EXPECT_EQ(std::set<unsigned>({a, b, c}).size(), 3u);

    auto plays = audio->callsOf("playEffect");
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].file, "sounds/click.mp3");
    EXPECT_EQ(plays[0].id, a);
    EXPECT_FLOAT_EQ(plays[0].effectsVolume, 0.0f);
    EXPECT_FALSE(plays[0].missing);
    EXPECT_TRUE(plays[1].loop);
    EXPECT_FLOAT_EQ(plays[1].pitch, 1.5f);
    EXPECT_FLOAT_EQ(plays[1].pan, -0.5f);
    EXPECT_FLOAT_EQ(plays[1].gain, 0.25f);
}

// Zero is the failure value, which is why a successful play has to return something else. The
// failed call still leaves an entry, marked missing, but does not count as a playing effect.
TEST_F(AudioTest, MissingEffectIsRecordedAndReturnsZero) {
    EXPECT_EQ(audio->playEffect("sounds/07_3.mp3"), 0u);
    auto plays = audio->callsOf("playEffect");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_TRUE(plays[0].missing);
    EXPECT_EQ(plays[0].id, 0u);
    EXPECT_EQ(audio->playingEffectCount(), 0u);
    // An absolute path is found as it is.
    EXPECT_NE(audio->playEffect(assets.path() + "sounds/win.mp3"), 0u);
}

TEST_F(AudioTest, EffectPlaysUntilStoppedAndUnknownIdsAreIgnored) {
    unsigned a = audio->playEffect("sounds/click.mp3");
    unsigned b = audio->playEffect("sounds/win.mp3");
    audio->stopEffect(a);
    // A second stop of the same id, the zero id and an id not handed out must all leave the other
    // effect playing.
    audio->stopEffect(a);
    audio->stopEffect(0);
    audio->stopEffect(12345);
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(b));

    audio->pauseAllEffects();
    EXPECT_TRUE(audio->areEffectsPaused());
    audio->resumeAllEffects();
    EXPECT_FALSE(audio->areEffectsPaused());
    audio->stopAllEffects();
    EXPECT_EQ(audio->playingEffectCount(), 0u);
}

// Values outside 0 to 1 go to the nearer end, so 7 becomes 1 and -0.5 becomes 0. NaN compares
// false with every number, so a clamp has to be written with it in mind to give the 0 expected
// here.
TEST_F(AudioTest, VolumesAreClamped) {
    struct Case {
        float in, out;
    } cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.1f, 0.1f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {7.0f, 1.0f}, {NAN, 0.0f}};
    for (const auto& c : cases) {
        audio->setEffectsVolume(c.in);
        audio->setBackgroundMusicVolume(c.in);
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.out) << c.in;
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), c.out) << c.in;
        // The newest entry carries the clamped volume, so the entry must be made after the new
        // value is stored.
        EXPECT_FLOAT_EQ(audio->calls().back().musicVolume, c.out) << c.in;
    }
}

TEST_F(AudioTest, MusicPlaysFromPlayUntilStopAndNotWhilePaused) {
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();  // nothing to pause
    audio->resumeBackgroundMusic();
    // A pause with no music must not leave a paused state that the resume could turn into playing.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    audio->playBackgroundMusic("sounds/lobby_bg.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->isBackgroundMusicPaused());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    audio->playBackgroundMusic("sounds/street_bg_0.mp3", false);  // replaces
    EXPECT_EQ(audio->currentBackgroundMusic(), "sounds/street_bg_0.mp3");
    // Pausing before the stop checks that stopping also ends the paused state; otherwise the
    // resume below could bring the music back.
    audio->pauseBackgroundMusic();
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();  // a stopped music stays stopped
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    auto plays = audio->callsOf("playBackgroundMusic");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_FALSE(plays[1].loop);
    // One entry, although the second play also ended the first track: replacing music is not
    // recorded as a stop.
    ASSERT_EQ(audio->callsOf("stopBackgroundMusic").size(), 1u);
    EXPECT_TRUE(audio->callsOf("stopBackgroundMusic")[0].releaseData);
}

// The old track ends even though the new one cannot start, so a bad name leads to silence rather
// than the previous music.
TEST_F(AudioTest, MissingMusicStopsTheOldOneAndPlaysNothing) {
    audio->playBackgroundMusic("sounds/lobby_bg.mp3", true);
    audio->playBackgroundMusic("sounds/bonus_bg_09.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->callsOf("playBackgroundMusic").back().missing);
}

TEST_F(AudioTest, PreloadOrderIsKeptAndClearRecordForgetsOnlyTheRecord) {
    audio->preloadEffect("sounds/win.mp3");
    audio->preloadEffect("sounds/click.mp3");
    audio->preloadEffect("sounds/win.mp3");
    audio->preloadEffect("sounds/none.mp3");
    // Repeated and missing names stay in the list, in call order, so it holds four entries for
    // three distinct names.
    EXPECT_EQ(audio->preloadOrder(),
              (std::vector<std::string>{"sounds/win.mp3", "sounds/click.mp3", "sounds/win.mp3", "sounds/none.mp3"}));
    EXPECT_TRUE(audio->callsOf("preloadEffect").back().missing);

    audio->setEffectsVolume(0.3f);
    unsigned id = audio->playEffect("sounds/click.mp3");
    audio->clearRecord();
    EXPECT_TRUE(audio->calls().empty());
    EXPECT_TRUE(audio->preloadOrder().empty());
    EXPECT_TRUE(audio->isEffectPlaying(id));
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.3f);
    // The first effect is still playing, so reusing its id after the clear would make two sounds
    // share one handle.
    EXPECT_NE(audio->playEffect("sounds/click.mp3"), id);  // ids keep counting
}

TEST_F(AudioTest, CallsCarryTheFrameNumber) {
    Director* director = Director::getInstance();
    director->setMainThread();
    audio->playEffect("sounds/click.mp3");
    director->step(1.0f / 60);
    director->step(1.0f / 60);
    audio->playEffect("sounds/click.mp3");
    auto plays = audio->callsOf("playEffect");
    ASSERT_EQ(plays.size(), 2u);
    // Compares the difference, not absolute numbers, so the test does not depend on the frame
    // count at its start. Two steps lie between the plays.
    EXPECT_EQ(plays[1].step, plays[0].step + 2);
    // The fixture resets audio and files but not the director, so the test that steps it resets it
    // here.
    director->reset();
}

} // namespace
