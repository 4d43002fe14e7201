#pragma once
// The host's daily bonus wheel and the street's popups: `new day` moves the local server's clock
// a day on and waits for the lobby sync that brings the due wheel; `spin wheel` spins the wheel on
// the street, checks that the coins rose by the amount shown and closes it; news and event
// popups on the street are closed once they are up, as a player would.
#include <map>
#include <string>

namespace engine {
class Node;
}

class RouletteLayer;

namespace host {

class ObservingProxy;

class WheelPlayer {
public:
    enum class Progress { Wait, Done, Fail };

    explicit WheelPlayer(ObservingProxy& proxy) : _proxy(proxy) {}
    // The local server's base address; without one `new day` fails.
    void setLocalServer(const std::string& baseURL) { _serverBase = baseURL; }
    // A new step starts from scratch.
    void reset();

    // The wheel over the running main screen, null without one.
    static RouletteLayer* runningWheel();

    Progress newDay(std::string& error);
    Progress spin(std::string& error);
    // Called every frame: taps the close button of a news or event popup on the street that has
    // been up for half a second.
    void closeStreetPopups(long frame);
    // Whether a news or event popup was on the street at the last call: it takes every touch, so
    // the script's steps wait until it has been closed.
    bool streetPopupUp() const { return !_popupsSeen.empty(); }

private:
    ObservingProxy& _proxy;
    std::string _serverBase;
    int _phase = 0;
    std::size_t _syncs = 0;
    // Days the server's clock has moved in this step.
    int _days = 0;
    long long _coinsBefore = 0;
    std::map<const engine::Node*, long> _popupsSeen;
};

} // namespace host
