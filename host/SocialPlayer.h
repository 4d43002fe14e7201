#pragma once
// The host's social steps: `social inbox|friends|invite` opens the social popup from the bottom
// bar (or switches its tab by a touch on the tab), `collect` taps the first message's Collect,
// `gift N` taps friend N's gift button, `invite all` selects everybody and invites (the stand-in
// activity's dialog answers), `leaderboard THEME` taps a lobby's leaderboard button and prints
// the rows and the own rank.
#include "base/WeakNodeRef.h"

#include <string>

class LeaderboardLayer;
class SocialLayer;

namespace host {

class SocialPlayer {
public:
    enum class Progress { Wait, Done, Fail };

    // A new step starts from scratch.
    void reset() { _phase = 0; _framesSinceTap = 0; }

    static SocialLayer* runningPopup();
    static LeaderboardLayer* runningBoard();

    Progress social(const std::string& tab, std::string& error);
    Progress collect(std::string& error);
    Progress gift(int n, std::string& error);
    Progress inviteAll(std::string& error);
    Progress leaderboard(int theme, std::string& error);

private:
    int _phase = 0;
    // Frames since the social button was tapped without a popup coming (a street popup over it
    // takes the tap): the tap is made again after a second.
    int _framesSinceTap = 0;
    long long _coinsBefore = 0;
    engine::WeakNodeRef _tapped;
};

} // namespace host
