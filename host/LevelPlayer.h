#pragma once
// The host's "player level N [keys K]" step (local server only): raises the signed-in player to a
// level (and sets its keys) on the local game-server through its test control, then reloads the device's copy of the player
// with the game's own player request, so the screens opened next see the new level, its card
// limit and its open hotels. It prints the level and the card limit the device now has.
#include <string>

namespace host {

class LevelPlayer {
public:
    enum class Progress { Wait, Done, Fail };

    void setLocalServer(const std::string& baseURL) { _serverBase = baseURL; }
    void reset() { _phase = Phase::Start; }
    // `keys` below 0 leaves the player's keys as they are.
    Progress raise(int level, int keys, std::string& error);

private:
    enum class Phase { Start, Sent, Answered, Failed };
    std::string _serverBase;
    Phase _phase = Phase::Start;
};

} // namespace host
