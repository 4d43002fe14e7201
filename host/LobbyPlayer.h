#pragma once
// The host's player in a hotel lobby: finds a cabinet's play button, says what the machine is,
// and finds the running screen's back button. Reads the screens only through their node tree.
#include <string>

class Button;
class LobbyScene;

namespace host {

class LobbyPlayer {
public:
    // The running lobby; null without one.
    static LobbyScene* runningLobby();
    // The play button of the theme's cabinet in the running lobby; null without.
    static Button* playButton(int theme);
    // "machine 2 \"Golden Nile\" (slot, 5 reels)" for the theme, as the host prints it.
    static std::string describe(int theme);
    // Whether the theme is a bingo room.
    static bool isBingoRoom(int theme);
    // The running screen's back button ("btn_back.png"); null without.
    static Button* backButton();
};

} // namespace host
