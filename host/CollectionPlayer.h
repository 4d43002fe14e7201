#pragma once
// The host's player of the collection screens: opens the overview from the running screen's
// bottom bar, and a hotel's board from the overview (turning its pages to the hotel's tile), and
// prints what they show. It taps through the screen driver as a finger would.
#include <string>

namespace host {

class CollectionPlayer {
public:
    enum class Progress { Wait, Done, Fail };

    // One frame of `collections`: taps the collection button once, then waits for the overview
    // and prints every hotel's owned items and complete sets.
    Progress overview(std::string& error);
    // One frame of `board HOTEL`: on the overview, pages to the hotel's tile and taps it once,
    // then waits for the hotel's board (its pack installed first) and prints its counts.
    Progress board(int hotel, std::string& error);

private:
    bool _tapped = false;
};

} // namespace host
