/*
 * Finds the street's buildings by tag, drags the street until one is on screen, then taps it and
 * waits for another screen. scrollTo keeps no state: each call measures again and drags at most
 * once. enter uses _from as its switch: while it is null, begin reports the hotel and taps; after
 * that advance compares the running screen with it. _from is not cleared here, so a new entry
 * needs a fresh StreetPlayer.
 */
#include "StreetPlayer.h"

#include "Button.h"
#include "CommonLayer.h"
#include "MainScene.h"
#include "Model.h"
#include "Output.h"
#include "ScreenDriver.h"
#include "StaticVars.h"
#include "StreetLayout.h"

#include "2d/Node.h"
#include "2d/Scene.h"
#include "base/Director.h"

using engine::Director;
using engine::Node;
using engine::Vec2;
using testsupport::ScreenDriver;

namespace host {

namespace {

// Length of one drag, in the units of the window size.
const float kDragLength = 300;

// "open", "locked (level 3)", "coming soon", "open, pack version 0 (no pack yet)".
std::string stateOf(int hotel) {
    // Hotels count from 1 and the list from 0, so hotel 1 is at(0); a number outside the list
    // gives a null entry. The Locked and Open cases read the entry, so buildingState must answer
    // ComingSoon for a null one.
    const int count = static_cast<int>(StaticVars::s_hotelPacket.size());
    const Model::HotelPacket* entry =
        hotel >= 1 && hotel <= count ? StaticVars::s_hotelPacket.at(static_cast<std::size_t>(hotel - 1)) : nullptr;
    const int level = StaticVars::s_userPacket ? StaticVars::s_userPacket->level : 0;
    switch (street::buildingState(hotel, count, entry, level)) {
    case street::BuildingState::ComingSoon:
        return "coming soon";
    case street::BuildingState::Locked:
        return "locked (level " + std::to_string(entry->openLevel) + ")";
    case street::BuildingState::Open:
        break;
    }
    // Version 0 has to be tested first, as any installed version would pass the >= test below.
    // With version 3 offered and 2 installed the text is "open, pack 3 to install".
    if (entry->version == 0) return "open, pack version 0 (no pack yet)";
    const int installed = CommonLayer::getHotelVersion(hotel);
    return installed >= entry->version ? "open, pack installed"
                                       : "open, pack " + std::to_string(entry->version) + " to install";
}

// Lists the hotel's themes as number, name and category. Theme numbers count from 1, so 3 reads
// themes.at(2); themeNumbers is given the list's size and must stay within it. Null themes are
// skipped, and an empty result becomes "none".
std::string machinesOf(int hotel) {
    const int count = static_cast<int>(StaticVars::s_hotelPacket.size());
    if (hotel < 1 || hotel > count) return "none";
    const Model::HotelPacket* entry = StaticVars::s_hotelPacket.at(static_cast<std::size_t>(hotel - 1));
    std::string out;
    const auto& themes = StaticVars::s_themePacket;
    for (int number : street::themeNumbers(entry ? entry->machineTheme : "", static_cast<int>(themes.size()))) {
        const Model::ThemePacket* theme = themes.at(static_cast<std::size_t>(number - 1));
        if (!theme) continue;
        if (!out.empty()) out += ", ";
        out += std::to_string(number) + " \"" + theme->name + "\" (" + theme->category + ")";
    }
    return out.empty() ? "none" : out;
}

} // namespace

Node* StreetPlayer::runningStreet() {
    MainScene* screen = ScreenDriver::screen<MainScene>();
    return screen && screen->rootNode ? screen->rootNode->getChildByTag(MainScene::TAG_STREET) : nullptr;
}

// A building's tag is its hotel number.
Node* StreetPlayer::building(int hotel) {
    Node* street = runningStreet();
    return street ? street->getChildByTag(hotel) : nullptr;
}

// Only x is judged, since the street moves sideways. Both edges count as inside: in a window 960
// wide, 0 and 960 pass and -1 does not.
bool StreetPlayer::onScreen(const Node* building) {
    if (!building) return false;
    const Vec2 centre = testsupport::TouchInjector::centreOf(building);
    const engine::Size window = Director::getInstance()->getWinSize();
    return centre.x >= 0 && centre.x <= window.width;
}

StreetPlayer::Progress StreetPlayer::scrollTo(int hotel, std::string& error) {
    Node* target = building(hotel);
    if (!target) {
        // Without a street the screen may still be on its way, so the step waits; a street that
        // lacks the building is a failure.
        if (!runningStreet()) return Progress::Wait;
        error = "no building " + std::to_string(hotel) + " on the street";
        return Progress::Fail;
    }
    if (onScreen(target)) {
        const Vec2 centre = testsupport::TouchInjector::centreOf(target);
        printFormat("street: hotel %d on screen at x %.0f", hotel, centre.x);
        return Progress::Done;
    }
    // A drag from the middle of the window towards the building's side, as a finger would.
    const engine::Size window = Director::getInstance()->getWinSize();
    const Vec2 middle(window.width / 2, window.height / 2);
    // The street follows the finger, so a building off to the left needs a drag to the right. With
    // a window 960 wide and a building at x 1500, the finger goes from 480 to 180.
    const float towards = testsupport::TouchInjector::centreOf(target).x < 0 ? kDragLength : -kDragLength;
    testsupport::TouchInjector().drag(middle, middle + Vec2(towards, 0), 10);
    printFormat("drag street %s", towards > 0 ? "right" : "left");
    return Progress::Wait;
}

StreetPlayer::Progress StreetPlayer::enter(int hotel, std::string& error) {
    return _from ? advance(error) : begin(hotel, error);
}

StreetPlayer::Progress StreetPlayer::begin(int hotel, std::string& error) {
    Node* target = building(hotel);
    if (!target) return Progress::Wait;
    if (!onScreen(target)) {
        error = "hotel " + std::to_string(hotel) + " is not on screen (street " + std::to_string(hotel) + " first)";
        return Progress::Fail;
    }
    const int count = static_cast<int>(StaticVars::s_hotelPacket.size());
    const Model::HotelPacket* entry =
        hotel >= 1 && hotel <= count ? StaticVars::s_hotelPacket.at(static_cast<std::size_t>(hotel - 1)) : nullptr;
    // Printed before the button is tested, so a hotel that cannot be entered still reports its
    // state before the step fails.
    printFormat("hotel %d \"%s\": %s; machines: %s", hotel, entry ? entry->name.c_str() : "Coming Soon!",
                stateOf(hotel).c_str(), machinesOf(hotel).c_str());
    auto* button = dynamic_cast<Button*>(target);
    if (!button || !ScreenDriver::pressable(button)) {
        error = "hotel " + std::to_string(hotel) + " cannot be entered";
        return Progress::Fail;
    }
    // Set before the tap, so that the old screen is on record however soon the tap replaces it. It
    // cannot be null here: the building was found through this screen.
    _from = ScreenDriver::screen<MainScene>();
    _hotel = hotel;
    ScreenDriver::tap(target);
    return Progress::Wait;
}

StreetPlayer::Progress StreetPlayer::advance(std::string& error) {
    const std::string name = ScreenDriver::screenName();
    if (name.empty()) return Progress::Wait; // a transition runs
    // Null when the running screen is of another kind, which differs from _from and so counts as
    // entered.
    MainScene* street = ScreenDriver::screen<MainScene>();
    if (street == _from) {
        // Still on the street: a failed pack shows its warning and gives the buildings back.
        if (street && street->enteringHotel == 0) {
            error = "hotel " + std::to_string(_hotel) + " was not entered";
            return Progress::Fail;
        }
        return Progress::Wait;
    }
    printFormat("entered hotel %d: %s", _hotel, name.c_str());
    return Progress::Done;
}

} // namespace host
