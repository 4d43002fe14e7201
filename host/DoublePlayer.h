#pragma once
// The host's player of the double-up game, for the script's "double [GUESSES]" step: after a
// winning spin it presses DOUBLE, START, then guesses a colour up to GUESSES times (red, black,
// red...), takes the win after the last right guess (the fifth is taken by itself) or loses it,
// closes the end popup and waits until the machine is back. It prints each guess with the card it
// drew and the win, and the result. It reads the game through its node tree.
#include <string>

namespace host {

class DoublePlayer {
public:
    enum class Progress { Wait, Done, Fail };

    void begin(int guesses);
    // One frame; `error` says why on Fail.
    Progress advance(std::string& error);

private:
    enum class Phase { Open, Start, Guess, Flip, Take, End, Back };
    Phase _phase = Phase::Open;
    int _guesses = 1;
    int _made = 0;
    long _frames = 0;
};

} // namespace host
