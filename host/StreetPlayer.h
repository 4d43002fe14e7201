#pragma once
// The host's walk along the street of hotels: drags the street as a finger would until a
// building is on screen, and taps a hotel to enter it, waiting through its pack into the lobby.
// It reads the street through its node tree (the street by its tag, the buildings by theirs).
#include <string>

namespace engine {
class Node;
}

namespace host {

class StreetPlayer {
public:
    enum class Progress { Wait, Done, Fail };

    // The street of the running main screen, null without one.
    static engine::Node* runningStreet();
    // The building of a street position, null without the street or the building.
    static engine::Node* building(int hotel);
    // Whether the building's centre lies inside the window.
    static bool onScreen(const engine::Node* building);

    // One frame of `street HOTEL`: done once the building is on screen, else one drag towards it.
    static Progress scrollTo(int hotel, std::string& error);

    // One frame of `enter hotel HOTEL`: first taps the building and prints the hotel, its state
    // and its machines, then waits until another screen has replaced the street.
    Progress enter(int hotel, std::string& error);

private:
    Progress begin(int hotel, std::string& error);
    Progress advance(std::string& error);

    const engine::Node* _from = nullptr;
    int _hotel = 0;
};

} // namespace host
