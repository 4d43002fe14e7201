// End to end: game-host opens the collection overview from the street and hotel 1's board, its
// pack downloaded from its own local game-server in fast mode, and walks back; and the script
// checker knows the collection steps.
#include "HostRun.h"
#include "Script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef GAME_HOST_PATH
#define GAME_HOST_PATH "game-host"
#endif
#ifndef COLLECTION_STORY_SCRIPT
#define COLLECTION_STORY_SCRIPT "host/scripts/collections.txt"
#endif

namespace {

using testsupport::HostRun;

TEST(CollectionStory, TheOverviewAndABoardFromTheStreet) {
    HostRun run = HostRun::run(GAME_HOST_PATH, std::string("--script ") + COLLECTION_STORY_SCRIPT);
    ASSERT_EQ(run.status, 0) << run.dump();
    const std::vector<std::string> story = {
        "scene MainScene",
        "step collections",
        "scene CollectionScene",
        "collections: 4 hotels on 1 page",
        "  hotel 1: 0/16, 0 sets",
        "step board 1",
        "board: tapping hotel 1",
        "scene CollectionDetailScene",
        "board hotel 1: 0/16, 0 sets, 0 rewards taken",
        "scene CollectionScene",
        "scene MainScene",
        "end of script",
    };
    EXPECT_EQ(run.missingFromStory(story), "") << run.dump();
}

TEST(CollectionStory, TheScriptCheckerKnowsTheCollectionSteps) {
    struct Case {
        const char* line;
        const char* error; // "" for a step that parses
    };
    const std::vector<Case> cases = {
        {"collections", ""},
        {"collections 20", ""},
        {"board 2", ""},
        {"board 2 40", ""},
        {"collections now", "line 1: collections [SECONDS]"},
        {"board", "line 1: board HOTEL [SECONDS]"},
        {"board 0", "line 1: board HOTEL [SECONDS]"},
        {"board one", "line 1: board HOTEL [SECONDS]"},
        {"board 2 soon", "line 1: board HOTEL [SECONDS]"},
    };
    for (const Case& c : cases) {
        std::vector<host::Step> steps;
        std::string error;
        const bool ok = host::Script::parse(c.line, steps, error);
        EXPECT_EQ(ok, *c.error == '\0') << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
}

} // namespace
