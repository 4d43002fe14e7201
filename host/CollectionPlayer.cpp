/*
 * Each call first checks whether the wanted screen is already up and prints it, and otherwise
 * takes at most one step towards it. The board is reached from the overview, so the overview has
 * to be running before a board can be opened. _tapped is shared by both steps, is set by the tap
 * that opens a screen and is not cleared here, so each step that has to tap needs a player whose
 * flag is still false.
 */
#include "CollectionPlayer.h"

#include "Output.h"
#include "ScreenDriver.h"

#include "Button.h"
#include "CollectionDetailScene.h"
#include "CollectionScene.h"
#include "Model.h"
#include "StaticVars.h"

#include "2d/Layer.h"
#include "base/Director.h"
#include "input/EventDispatcher.h"

#include <cstddef>

using engine::Director;
using testsupport::ScreenDriver;

namespace host {

namespace {

bool touchesOn() { return Director::getInstance()->getEventDispatcher()->isEnabled(); }

// Gives text such as "5/16, 2 sets"; the 16 is fixed here, and both counts come from StaticVars.
std::string counts(int hotel) {
    return std::to_string(StaticVars::getCollectionCount(hotel)) + "/16, " +
           std::to_string(StaticVars::getCollectionCompletionCount(hotel)) + " sets";
}

} // namespace

// An overview that is already open is printed without a tap, and the error text is never set.
CollectionPlayer::Progress CollectionPlayer::overview(std::string&) {
    if (CollectionScene* shown = ScreenDriver::screen<CollectionScene>()) {
        const int hotels = static_cast<int>(StaticVars::s_hotelPacket.size());
        printLine("collections: " + std::to_string(hotels) + " hotels on " + std::to_string(shown->pageCount) +
                  (shown->pageCount == 1 ? " page" : " pages"));
        for (int h = 1; h <= hotels; ++h) printLine("  hotel " + std::to_string(h) + ": " + counts(h));
        return Progress::Done;
    }
    // After the tap there is only waiting, so the button is not pressed twice while the screen
    // changes.
    if (_tapped) return Progress::Wait;
    engine::Scene* scene = ScreenDriver::scene();
    Button* button = scene ? ScreenDriver::button(scene, "bt_collection.png") : nullptr;
    // The bottom bar's button, on the street or in a lobby; the step's time-out ends a wait for it.
    if (!button || !ScreenDriver::pressable(button) || !touchesOn()) return Progress::Wait;
    ScreenDriver::tap(button);
    _tapped = true;
    return Progress::Wait;
}

// Works backwards from the goal: an open board is checked and printed, then a tap already made is
// waited for, and only then is the overview searched and paged.
CollectionPlayer::Progress CollectionPlayer::board(int hotel, std::string& error) {
    if (CollectionDetailScene* shown = ScreenDriver::screen<CollectionDetailScene>()) {
        if (shown->hotelId != hotel) {
            error = "the board of hotel " + std::to_string(shown->hotelId) + " opened";
            return Progress::Fail;
        }
        if (!shown->boardSprite) return Progress::Wait; // its pack is still coming
        printLine("board hotel " + std::to_string(hotel) + ": " + counts(hotel) + ", " +
                  std::to_string(StaticVars::getCollectionRewardedCount(hotel)) + " rewards taken");
        return Progress::Done;
    }
    if (_tapped) return Progress::Wait;
    CollectionScene* overview = ScreenDriver::screen<CollectionScene>();
    if (!overview || !touchesOn()) return Progress::Wait;
    Button* tile = nullptr;
    // Tiles carry the hotel number as their tag; a hotel without a tile fails at once, as waiting
    // would not be expected to add one.
    for (Button* t : overview->hotelTiles)
        if (t->getTag() == hotel) tile = t;
    if (!tile) {
        error = "hotel " + std::to_string(hotel) + " has no open tile";
        return Progress::Fail;
    }
    // A page slide still running ends first; then the page turns towards the tile.
    if (overview->pageLayer->getNumberOfRunningActions() > 0) return Progress::Wait;
    // Pages are 800 units wide, so a tile at x 1200 is on page 1 and one at x 400 on page 0.
    const int page = static_cast<int>(tile->getPositionX() / 800);
    if (page != overview->currentPage) {
        // One arrow tap per call, then the slide check above holds back the next until the page is
        // at rest. Page-turning taps leave _tapped false, so the search goes on.
        ScreenDriver::tap(page > overview->currentPage ? overview->nextButton : overview->prevButton);
        return Progress::Wait;
    }
    if (!ScreenDriver::pressable(tile)) return Progress::Wait;
    printLine("board: tapping hotel " + std::to_string(hotel));
    ScreenDriver::tap(tile);
    _tapped = true;
    return Progress::Wait;
}

} // namespace host
